#include "members/member_top_up.h"

#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "core/typed_figure.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/shift_record.h"
#include "store/store.h"
#include "store/summary_posting.h"

namespace lb {
namespace {

TopUpOutcome refused(const char *text)
{
    return {QString::fromUtf8(text), std::nullopt};
}

} // namespace

TopUpOutcome topUpMember(const QString &card, const QString &receivedText, const QString &creditedText)
{
    const QString receivedTrimmed = receivedText.trimmed();
    const QString creditedTrimmed = creditedText.trimmed();
    if (receivedTrimmed.isEmpty() || creditedTrimmed.isEmpty())
        return refused("收款金额与实充金额不能为空！");
    const std::optional<Decimal> received = parseTypedFigure(receivedTrimmed, Figure::Amount);
    const std::optional<Decimal> credited = parseTypedFigure(creditedTrimmed, Figure::Amount);
    if (!received || !credited)
        return refused("收款金额与实充金额必须是数字！");
    if (card.isEmpty())
        return refused("请先选择要充值的会员！");

    static const RecordedInsert topUpRow(QStringLiteral("czxf"),
                                         {QStringLiteral("hy"), QStringLiteral("hyid"), QStringLiteral("je"),
                                          QStringLiteral("ss"), QStringLiteral("zs"), QStringLiteral("ye"),
                                          QStringLiteral("rq"), QStringLiteral("crq"), QStringLiteral("czy"),
                                          QStringLiteral("hymc"), QStringLiteral("hydh")});
    Transaction transaction;
    ServerEntry entry(QStringLiteral("top_up"));
    const NewRowsToSummaries summaries({"czxf"});
    // The balance as it stands now: a sale at the till may have changed it since the list was loaded.
    QSqlQuery member = Store::run(QStringLiteral("SELECT mc, dh, zhje FROM hyxx WHERE id = ?"), {card});
    if (!Store::next(member))
        return refused("该会员已不存在！");
    TopUp t;
    t.card = card;
    t.name = member.value(0).toString();
    t.receivedText = receivedTrimmed;
    t.creditedText = creditedTrimmed;
    t.bonus = *credited - *received;
    t.balance = Decimal::fromVariant(member.value(2)) + *credited;
    t.time = Clock::now();
    const QVariant phone = member.value(1);
    Store::run(QStringLiteral("UPDATE hyxx SET zhje = ? WHERE id = ?"), {t.balance.toVariant(), card});
    entry.addEffect("hyxx", card, {{"zhje", *credited}});
    topUpRow.write(entry, {card, card, credited->toVariant(), received->toVariant(), t.bonus.toVariant(),
                           t.balance.toVariant(), dayText(t.time.date()), timeText(t.time), session().currentOperator,
                           t.name, phone});
    countTopUpInShift(Store::scalar(QStringLiteral("SELECT last_insert_rowid()")));
    summaries.addNewRows();
    entry.queue();
    transaction.commit();
    return {QString(), t};
}

} // namespace lb
