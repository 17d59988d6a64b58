/*
 * Gives a test its own home folder, configuration path and store file, and fills the store with
 * rows through plain SQL. The store is reached through static calls and the folder through
 * environment variables, so both are shared by the whole process and two of these objects must not
 * overlap. The helpers that add rows go through exec, and number goes through scalar; a statement
 * that fails ends the test program through qFatal, so callers have no error to check.
 */
#include "support/temp_store.h"

#include "core/password_hash.h"
#include "store/store.h"
#include "store/summary_build.h"
#include "ui/query_model.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace lbtest {

TempStore::TempStore(bool openStore)
{
    // Both variables are set before the store opens, so code that runs during opening already sees
    // the temporary paths. They stay set after the object is gone.
    qputenv("LBPOS_HOME", dir_.path().toUtf8());
    qputenv("LBPOS_CONFIG", configPath().toUtf8());
    if (openStore) {
        const QString error = lb::Store::open(storePath());
        if (!error.isEmpty())
            qFatal("store: %s", qPrintable(error));
    }
}

TempStore::~TempStore()
{
    lb::Store::close();
}

QString TempStore::configPath() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("config.ini"));
}

QString TempStore::storePath() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("data/mpdata.db"));
}

void TempStore::exec(const QString &sql, std::initializer_list<QVariant> values)
{
    try {
        lb::Store::run(sql, values);
    } catch (const lb::ActionError &e) {
        qFatal("%s: %s", qPrintable(sql), qPrintable(e.text()));
    }
}

QVariant TempStore::scalar(const QString &sql, std::initializer_list<QVariant> values)
{
    try {
        return lb::Store::scalar(sql, values);
    } catch (const lb::ActionError &e) {
        qFatal("%s: %s", qPrintable(sql), qPrintable(e.text()));
    }
    // Not reached in practice, since qFatal aborts; it gives the path after the handler a value.
    return {};
}

lb::Decimal TempStore::number(const QString &sql, std::initializer_list<QVariant> values)
{
    return lb::Decimal::fromVariant(scalar(sql, values));
}

void TempStore::rebuildSummaries()
{
    try {
        lb::Transaction transaction;
        if (const QSqlError error = lb::buildSummaries(lb::Store::database()); error.isValid())
            qFatal("summaries: %s", qPrintable(error.text()));
        // Reached only when the build reported no error, so a failed build is never committed.
        transaction.commit();
    } catch (const lb::ActionError &e) {
        qFatal("summaries: %s", qPrintable(e.text()));
    }
}

QStringList TempStore::rows(const QString &sql, std::initializer_list<QVariant> values)
{
    QStringList out;
    try {
        QSqlQuery query = lb::Store::run(sql, values);
        // Stepping is inside the try too, so an error raised while reading later rows also ends
        // the program with the SQL in its message.
        while (lb::Store::next(query)) {
            QStringList cells;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = query.value(i);
                // Each row becomes one line of column=value cells parted by spaces; a null dh, for
                // example, reads dh=NULL.
                cells << record.fieldName(i) + u'=' + (v.isNull() ? QStringLiteral("NULL") : lb::displayText(v));
            }
            out << cells.join(u' ');
        }
    } catch (const lb::ActionError &e) {
        qFatal("%s: %s", qPrintable(sql), qPrintable(e.text()));
    }
    return out;
}

void TempStore::addProduct(const QString &id, const QString &name, const QString &price, bool discountable, bool earnsPoints,
                           const QString &cost, int category)
{
    // Values follow the column list, not the parameter order: category comes before price, and
    // earnsPoints (jf) before discountable (zk). Swapping the last two would still run, but with
    // the flags exchanged.
    exec(QStringLiteral("INSERT INTO spxx (id, spmc, lbid, dw, ggxh, sccs, sj, cbj, kc, jf, zk)"
                        " VALUES (?, ?, ?, '个', '', '', ?, ?, 0, ?, ?)"),
         {id, name, category, lb::Decimal::parseOrZero(price).toVariant(), lb::Decimal::parseOrZero(cost).toVariant(),
          earnsPoints ? 1 : 0, discountable ? 1 : 0});
}

void TempStore::addOperator(int id, const QString &name, const QString &role, const QString &password)
{
    exec(QStringLiteral("INSERT INTO czy (id, mc, zw, mm) VALUES (?, ?, ?, ?)"),
         {id, name, role, lb::makePasswordHash(password, lb::HashCost::Minimal)});
}

void TempStore::addMemberCategory(const QString &name, const QString &rate)
{
    // The name fills both jbid and jbmc, so the category text that addMember puts in jb matches
    // either column.
    exec(QStringLiteral("INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES (?, ?, ?)"),
         {name, name, lb::Decimal::parseOrZero(rate).toVariant()});
}

void TempStore::addMember(const QString &card, const QString &name, const QString &phone, const QString &category,
                          const QString &balance, const QString &password, bool active, const QString &points)
{
    // Here points goes into ye and balance into zhje, while jf and zje start at 0. A password is
    // hashed only when one is given.
    exec(QStringLiteral("INSERT INTO hyxx (id, mc, xb, jb, dh, zt, ye, jf, zhje, zje, mm)"
                        " VALUES (?, ?, '男', ?, ?, ?, ?, 0, ?, 0, ?)"),
         {card, name, category, phone, active ? 1 : 0, lb::Decimal::parseOrZero(points).toVariant(),
          lb::Decimal::parseOrZero(balance).toVariant(),
          password.isEmpty() ? QStringLiteral("") : lb::makePasswordHash(password, lb::HashCost::Minimal)});
}

} // namespace lbtest
