/*
 * Builds outbox payloads and writes them to the store with plain SQL through TempStore, without
 * going through a posting. saleEntry() turns sold lines into the rows and effects of one sale,
 * queueEntry() stores such an object as compact JSON, and pendingEntries() counts the rows that
 * have no sent time yet. Amounts and quantities go into the JSON as text, not as JSON numbers.
 */
#include "support/outbox_entries.h"

#include "core/clock.h"
#include "core/texts.h"
#include "support/temp_store.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace lbtest {

void setOutboxOrigin(const QString &origin)
{
    // There is no WHERE, so this changes the row that is already there; on an empty table it would
    // do nothing.
    TempStore::exec(QStringLiteral("UPDATE outbox_origin SET origin = ?"), {origin});
}

void queueEntry(const QJsonObject &payload, const QString &made)
{
    // The kind is copied from the payload into its own column, so a payload without one is queued
    // with an empty kind. An empty `made` means now.
    TempStore::exec(QStringLiteral("INSERT INTO outbox (kind, made, payload) VALUES (?, ?, ?)"),
                    {payload.value(QStringLiteral("kind")).toString(),
                     made.isEmpty() ? lb::timeText(lb::Clock::now()) : made,
                     QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))});
}

qint64 pendingEntries()
{
    return TempStore::scalar(QStringLiteral("SELECT count(*) FROM outbox WHERE sent IS NULL")).toLongLong();
}

QJsonObject saleEntry(const QString &saleNumber, const QList<SoldLine> &lines, const QString &member, const QString &points,
                      const QString &storedValue)
{
    // Taken once, so that the sale and its lines carry the same time.
    const QString time = lb::timeText(lb::Clock::now());
    lb::Decimal total;
    QJsonArray lineRows, effects;
    for (const SoldLine &line : lines) {
        // The amount is the total of the line and is not multiplied by the quantity: 2 pieces with
        // amount 5 and 1 piece with amount 3 give a sale of 8.
        total += lb::Decimal::parseOrZero(line.amount);
        lineRows.append(QJsonObject{{"xsid", saleNumber},
                                    {"spid", line.product},
                                    {"spmc", "商品"},
                                    {"lbid", "1"},
                                    {"dj", line.amount},
                                    {"dzl", "1"},
                                    {"zje", line.amount},
                                    {"sl", line.quantity},
                                    {"zhje", line.amount},
                                    {"czy", "收银员"},
                                    {"cbj", QJsonValue()},
                                    {"xsrq", time}});
        // Stock effects are differences, not new levels: a sold quantity of 2 becomes an add of -2
        // to kc.
        effects.append(QJsonObject{{"table", "spxx"},
                                   {"key", line.product},
                                   {"add", QJsonObject{{"kc", (-lb::Decimal::parseOrZero(line.quantity)).toPlainText()}}}});
    }
    // Without a member there is no hyxx effect at all. With one, the points are added to ye and
    // set as jf, while the stored value is taken off zhje.
    if (!member.isEmpty())
        effects.append(QJsonObject{{"table", "hyxx"},
                                   {"key", member},
                                   {"add", QJsonObject{{"ye", points},
                                                       {"zhje", (-lb::Decimal::parseOrZero(storedValue)).toPlainText()}}},
                                   {"set", QJsonObject{{"jf", points}}}});
    const QJsonObject sale{{"id", saleNumber},
                           {"xsrq", time},
                           {"czy", "收银员"},
                           {"yfje", total.toPlainText()},
                           {"sfje", total.toPlainText()},
                           {"yhje", "0"},
                           {"xj", total.toPlainText()},
                           {"xyk", "0"},
                           {"czk", storedValue},
                           {"cbje", "0"},
                           {"zffs", "1"},
                           {"djj", "0"},
                           {"hy", member},
                           {"hymc", member.isEmpty() ? QString() : QStringLiteral("会员")}};
    // The sale's id equals the xsid of its lines. An empty list of lines still gives a valid
    // object, with empty lsxssp and effects arrays.
    return QJsonObject{{"kind", "sale"},
                       {"rows", QJsonObject{{"posxsd", QJsonArray{sale}}, {"lsxssp", lineRows}}},
                       {"effects", effects}};
}

} // namespace lbtest
