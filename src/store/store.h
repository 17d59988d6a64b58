#pragma once

#include "core/action_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>

namespace lb {

// The one connection to the store database. Opening creates the file with its schema
// on first start; a store that cannot be opened leaves every later statement failing
// with the reason it could not be opened.
class Store {
public:
    static constexpr const char *kConnectionName = "store";

    // Opens (creating when missing) the store file; returns the error text, empty on success.
    static QString open(const QString &filePath);
    static void close();
    static bool isOpen();
    static QSqlDatabase database();

    // Prepares and runs a statement with its values bound in order; throws ActionError
    // with the database's text on failure.
    static QSqlQuery run(const QString &sql, std::initializer_list<QVariant> values = {});
    // The same for values gathered at run time (a filter built from the fields filled in).
    static QSqlQuery run(const QString &sql, const QVariantList &values);
    // Steps to the next row; false when there is none. A failure while stepping throws
    // ActionError: a failed read is never taken for "no row".
    static bool next(QSqlQuery &query);
    // The first column of the first row, or an invalid QVariant when there is no row.
    // Runs on a kept statement (PreparedQuery).
    static QVariant scalar(const QString &sql, std::initializer_list<QVariant> values = {});

    // The text an ActionError carries for a failure of the database.
    static QString failureText(const QSqlError &error);
    // Throws the reason the store could not be opened, if it was not.
    static void throwIfClosed();

private:
    static QString openError_;
};

// All statements between construction and commit() land together or not at all:
// leaving the scope without commit() rolls them back.
//
// A transaction says what it is. A posting (a sale, a handover, a top-up, a points
// exchange, a stock document) queues one entry for the shop server whose effects carry
// the counted figures it changes (stock, balances); every other transaction is a master
// edit, whose changes go to the server first. The default fails closed: an entry queued
// in a transaction not declared a posting is refused.
class Transaction {
public:
    enum class Kind { MasterEdit, Posting };

    explicit Transaction(Kind kind = Kind::MasterEdit);
    // The kind of the transaction open on the store's connection (a master edit when none).
    static Kind current();
    // An entry for the shop server was queued in the open transaction: its commit says so
    // (OutboxNotice).
    static void noteEntryQueued();
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    bool open_ = false;
};

} // namespace lb
