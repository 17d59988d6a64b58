/*
 * Changes a member's points by a typed whole number and keeps a history row of it. The text and
 * then the card are checked before the transaction opens, so bad input never reaches the database.
 * Inside it come the read, the update, the history row and the queued server entry, with the
 * commit last.
 */
#include "members/points_exchange.h"

#include "core/clock.h"
#include "core/decimal.h"
#include "core/session.h"
#include "core/texts.h"
#include "core/typed_figure.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/store.h"

namespace lb {

QString exchangePoints(const QString &card, const QString &changeText)
{
    const QString trimmed = changeText.trimmed();
    bool whole = false;
    // Signs are accepted, so "-20" subtracts 20; empty text, "1.5" and "3000000000", which
    // overflows an int, are refused.
    const int change = trimmed.toInt(&whole);
    if (!whole)
        return QStringLiteral("“%1”不是有效的整数，负数为减。").arg(trimmed);
    if (const std::optional<QString> refusal = figureRefusal(Decimal(change), Figure::Points))
        return *refusal;
    if (card.isEmpty())
        return QStringLiteral("请先选择会员！");

    static const RecordedInsert exchangeRow(QStringLiteral("jfdf"),
                                            {QStringLiteral("hyid"), QStringLiteral("hymc"), QStringLiteral("jf"),
                                             QStringLiteral("ye"), QStringLiteral("rq"), QStringLiteral("czy")});
    Transaction transaction(Transaction::Kind::Posting);
    ServerEntry entry(QStringLiteral("points"));
    // The points as they stand now: a sale at the till may have added some since the list was loaded.
    QSqlQuery member = Store::run(QStringLiteral("SELECT mc, ye FROM hyxx WHERE id = ?"), {card});
    if (!Store::next(member))
        return QStringLiteral("该会员已不存在！");
    const Decimal points = Decimal::fromVariant(member.value(1)) + change;
    Store::run(QStringLiteral("UPDATE hyxx SET ye = ? WHERE id = ?"), {points.toVariant(), card});
    // The entry carries the change, not the total: with 120 points and "-20", hyxx gets 100 and
    // the effect is -20. The jfdf row holds both.
    entry.addEffect("hyxx", card, {{"ye", Decimal(change)}});
    exchangeRow.write(entry, {card, member.value(0), change, points.toVariant(), dayText(Clock::now().date()),
                              session().currentOperator});
    entry.queue();
    transaction.commit();
    return {};
}

} // namespace lb
