#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <initializer_list>

namespace lbtest {

// A fresh program folder in a temporary directory: LBPOS_HOME and LBPOS_CONFIG point
// into it and the store is opened (created) there. Removed with the object.
class TempStore {
public:
    explicit TempStore(bool openStore = true);
    ~TempStore();

    QString home() const { return dir_.path(); }
    QString configPath() const;
    QString storePath() const;

    // Test data: runs a statement with bound values; fails the test on an error.
    static void exec(const QString &sql, std::initializer_list<QVariant> values = {});
    static QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {});
    static lb::Decimal number(const QString &sql, std::initializer_list<QVariant> values = {});
    // Every row of a query as "column=value" texts, numbers in plain number text, NULL for none.
    static QStringList rows(const QString &sql, std::initializer_list<QVariant> values = {});
    // The daily summaries built anew, after test data written straight into the detail
    // tables (the postings keep them as they write).
    static void rebuildSummaries();

    // Test fixtures: a product, an operator (cheap hash), a member category and a member.
    static void addProduct(const QString &id, const QString &name, const QString &price, bool discountable = true,
                           bool earnsPoints = true, const QString &cost = QStringLiteral("0"), int category = 1);
    static void addOperator(int id, const QString &name, const QString &role, const QString &password);
    static void addMemberCategory(const QString &name, const QString &rate);
    static void addMember(const QString &card, const QString &name, const QString &phone, const QString &category,
                          const QString &balance, const QString &password = QString(), bool active = true,
                          const QString &points = QStringLiteral("0"));

private:
    QTemporaryDir dir_;
};

} // namespace lbtest
