/*
 * Turns a ShopReportQuery into SQL and reads it as pages of records and as footer totals. Page
 * reads go through runOnWindowServer, which reports a failure as an ActionError, while a failed
 * footer read just gives no result. next() continues from the key kept in after_; forEach keeps a
 * key of its own, so an export does not move the window's position.
 */
#include "reports/shop_report_source.h"

#include "core/action_error.h"
#include "core/decimal.h"
#include "shop_server/call_watchdog.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"
#include "shop_server/window_server.h"

#include <memory>

namespace lb {
namespace {

// An export reads the report again from its start in pages this long.
constexpr qsizetype kExportPage = 5000;

// The footers sum a year of lines: a limit of their own, still bounded, off the window's thread.
UploadTimings footerTimings()
{
    // Starts from the window's timings and replaces two of them. The call deadline lies five
    // seconds past the statement limit, so that the statement limit runs out first.
    UploadTimings timings = WindowServer::windowTimings();
    timings.statementTimeoutMs = 60000;
    timings.callDeadlineMs = 65000;
    return timings;
}

QList<QVariantList> runOnWindowServer(const QString &sql, const QVariantList &values)
{
    // Having no server is told with the same text as a lost connection. Server failures are
    // rethrown as ActionError, so callers of a page read meet one kind of error for both.
    WindowServer *server = windowServer();
    if (!server)
        throw ActionError(shopReportFailure(QString(), false));
    try {
        return server->run(sql, values);
    } catch (const UploadFailure &failure) {
        throw ActionError(shopReportFailure(failure.text, failure.refused));
    }
}

// Numeric values come as their exact text: held as the store's numbers are, so that they
// show, sort, sum and export alike.
QVariant shownValue(const ShopField &field, const QVariant &value)
{
    // Nulls stay null instead of turning into zero, and text that does not parse as a number is
    // shown unchanged.
    if (!field.number || value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const std::optional<Decimal> number = Decimal::parse(value.toString());
    return number ? number->toVariant() : value;
}

} // namespace

QString shopReportFailure(const QString &reason, bool refused)
{
    if (refused)
        return QStringLiteral("不能查看全店报表：") + reason;
    const QString text = QStringLiteral("商店服务器未连接，不能查看全店报表。");
    return reason.isEmpty() ? text : text + u'\n' + reason;
}

ShopReportSource::ShopReportSource(ShopReportQuery query) : query_(std::move(query))
{
}

QStringList ShopReportSource::fields() const
{
    QStringList names;
    for (const ShopField &field : query_.fields)
        names << field.name;
    return names;
}

QString ShopReportSource::pageStatement(bool afterKey, qsizetype count) const
{
    QStringList selected;
    for (const ShopField &field : query_.fields)
        selected << (field.expression.isEmpty() ? field.name : field.expression + QStringLiteral(" AS ") + field.name);
    // The order columns are selected again behind the report's fields, so page() can cut the key
    // off the end of each row.
    selected += query_.order;
    QStringList conditions = query_.conditions;
    // Compares whole keys column by column: for the journal, (xsrq, till, origin, id) > (?, ?, ?,
    // ?). Rows of the same time are thus neither skipped nor repeated at a page break. These
    // placeholders come after those of the filters, so the key must be bound last.
    if (afterKey)
        conditions << QStringLiteral("(%1) > (%2)")
                          .arg(query_.order.join(QStringLiteral(", ")),
                               QStringList(query_.order.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
        .arg(selected.join(QStringLiteral(", ")), query_.table, conditions.join(QStringLiteral(" AND ")),
             query_.order.join(QStringLiteral(", ")))
        .arg(count + 1);
}

QString ShopReportSource::footerStatement(const QStringList &sumFields) const
{
    // The count comes first and the sums follow in the order of sumFields, which is how footers()
    // reads them, so each name must be one of the report's fields. A calculated field is summed by
    // its expression, as with sum(yfje - cbje - yhje) for lr.
    QStringList selected{QStringLiteral("count(*)")};
    for (const QString &name : sumFields)
        for (const ShopField &field : query_.fields)
            if (field.name == name)
                selected << QStringLiteral("sum(%1)").arg(field.expression.isEmpty() ? field.name : field.expression);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(selected.join(QStringLiteral(", ")), query_.table, query_.conditions.join(QStringLiteral(" AND ")));
}

ResultBlock ShopReportSource::page(QVariantList &after, qsizetype count) const
{
    // An empty key means the first page. If the call throws, the key is still unchanged and the
    // same page can be asked for again.
    const QList<QVariantList> rows = runOnWindowServer(pageStatement(!after.isEmpty(), count), query_.values + after);
    ResultBlock block;
    // With a count of 5000 and 5001 rows returned, more is true, 5000 records are kept and the key
    // is that of row 5000; the extra row is read again as the first of the next page.
    block.more = rows.size() > count;
    const qsizetype fieldCount = query_.fields.size();
    for (qsizetype r = 0; r < std::min(count, rows.size()); ++r) {
        QList<QVariant> record;
        record.reserve(fieldCount);
        for (qsizetype f = 0; f < fieldCount; ++f)
            record << shownValue(query_.fields[f], rows[r].value(f));
        block.records << std::move(record);
        // The key is taken from the raw row, so it is bound again just as the server gave it, not
        // as converted for showing.
        after = rows[r].mid(fieldCount);
    }
    return block;
}

ResultBlock ShopReportSource::next(qsizetype count)
{
    return page(after_, count);
}

void ShopReportSource::forEach(const std::function<bool(const QList<QVariant> &record)> &visit) const
{
    QVariantList after;
    for (;;) {
        const ResultBlock block = page(after, kExportPage);
        // A visitor that returns false ends the export at once, with no further page read.
        for (const QList<QVariant> &record : block.records)
            if (!visit(record))
                return;
        if (!block.more)
            return;
    }
}

RecordSource::FooterRead ShopReportSource::footers(const QStringList &sumFields) const
{
    using Outcome = std::optional<ResultAggregates>;
    WindowServer *server = windowServer();
    if (!server)
        return {[] { return Outcome(); }, [] {}};
    // Both returned functions share the watchdog, and the reading one holds copies of everything
    // else it needs, so neither refers back to this source while another thread runs the read.
    auto watchdog = std::make_shared<CallWatchdog>();
    const ServerSettings settings = server->settings();
    const QString sql = footerStatement(sumFields);
    const QVariantList values = query_.values;
    const qsizetype sums = sumFields.size();
    const auto read = [watchdog, settings, sql, values, sums]() -> Outcome {
        try {
            ServerConnection connection(settings, footerTimings(), *watchdog);
            connection.open();
            const QVariantList row = connection.run(sql, values).value(0);
            ResultAggregates aggregates;
            aggregates.count = row.value(0).toLongLong();
            for (qsizetype i = 1; i <= sums; ++i) {
                const QVariant sum = row.value(i);
                // SQL gives null for a sum over no rows, which counts as zero here. A sum that
                // cannot be parsed drops all the footers instead of showing a part of them.
                const std::optional<Decimal> value =
                    sum.isNull() ? std::optional(Decimal()) : Decimal::parse(sum.toString());
                if (!value)
                    return std::nullopt;
                aggregates.sums << *value;
            }
            return aggregates;
        } catch (const UploadFailure &) {
            return std::nullopt; // the footers stay empty; the rows show
        }
    };
    return {read, [watchdog] { watchdog->abandon(); }};
}

} // namespace lb
