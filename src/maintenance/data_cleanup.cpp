#include "maintenance/data_cleanup.h"

#include "core/texts.h"
#include "store/store.h"
#include "store/summary_posting.h"

namespace lb {
namespace {

void emptyTables(std::initializer_list<const char *> tables)
{
    for (const char *table : tables) {
        Store::run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        emptySummariesOf(QLatin1String(table));
    }
}

} // namespace

void cleanUpStore(const CleanupChoice &choice)
{
    const QString start = dayText(choice.from) + QStringLiteral(" 00:00:00");
    const QString end = dayText(choice.to) + QStringLiteral(" 23:59:59");
    // The running shift record stays: an open shift still counts what was taken in.
    Transaction transaction;
    Store::run(QStringLiteral("DELETE FROM lsxssp WHERE xsrq >= ? AND xsrq <= ?"), {start, end});
    Store::run(QStringLiteral(
                   "DELETE FROM sale_payment WHERE xsid IN (SELECT id FROM posxsd WHERE xsrq >= ? AND xsrq <= ?)"),
               {start, end});
    Store::run(QStringLiteral("DELETE FROM posxsd WHERE xsrq >= ? AND xsrq <= ?"), {start, end});
    Store::run(QStringLiteral("DELETE FROM promoted_line WHERE xsrq >= ? AND xsrq <= ?"), {start, end});
    // The summaries hold exactly the rows whose time lies within their day: those of the
    // days deleted here.
    for (const QString &source : {QStringLiteral("lsxssp"), QStringLiteral("posxsd")})
        removeSummaryDays(source, choice.from, choice.to);
    if (choice.shifts)
        emptyTables({"jbbb", "handover_payment"});
    if (choice.products)
        emptyTables({"spxx", "jhd", "jhsp", "jhsp2", "posxssp"});
    if (choice.members)
        emptyTables({"hyxx", "jfdf", "czxf"});
    if (choice.zeroStock && !choice.products)
        Store::run(QStringLiteral("UPDATE spxx SET kc = 0"));
    transaction.commit();
}

} // namespace lb
