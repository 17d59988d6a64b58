/*
 * Credits a member's card and records the top-up. topUpMember() checks the figures and the member,
 * has putOnServer() credit the card on the shop server if there is one, then in one transaction
 * updates hyxx, writes the czxf row, counts it in the shift and the summaries and queues the
 * server entry. The server's move comes first because its balance is the one stored here; an
 * exception in the later steps takes that move back. Refused input comes back as a text in the
 * outcome, while failures in the transaction are thrown.
 */
#include "members/member_top_up.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/expected.h"
#include "core/session.h"
#include "core/texts.h"
#include "core/typed_figure.h"
#include "shop_server/stored_value.h"
#include "shop_server/window_server.h"
#include "store/recorded_insert.h"
#include "store/server_entry.h"
#include "store/shift_record.h"
#include "store/store.h"
#include "store/summary_posting.h"

namespace lb {
namespace {

TopUpOutcome refusedTopUp(const char *text)
{
    return {QString::fromUtf8(text), std::nullopt};
}

// With a shop server the credited amount goes on the card there first; the refusal text
// when it cannot. nullopt: no shop server, or nothing to put on.
Expected<std::optional<StoredValueMove>, QString> putOnServer(const QString &card, const Decimal &credited)
{
    WindowServer *server = windowServer();
    // A credit of zero is not sent; the caller then works out the balance from hyxx.
    if (!server || credited.isZero())
        return std::optional<StoredValueMove>();
    const auto put = moveStoredValue(*server, card, credited);
    if (put)
        return std::optional<StoredValueMove>(*put);
    const StoredValueRefusal &refusal = put.refusal();
    switch (refusal.kind) {
    case StoredValueRefusal::Kind::NotJoined:
        return refused(QStringLiteral("本机还没有加入商店服务器，不能充值。"));
    case StoredValueRefusal::Kind::Unreachable:
        return refused(QStringLiteral("商店服务器未连接，不能充值。"));
    case StoredValueRefusal::Kind::Refused:
        return refused(refusal.reason + QStringLiteral("。不能充值。"));
    case StoredValueRefusal::Kind::NotEnough:
        // NotEnough leaves the switch for the return below, which gives the function a result on
        // every path.
        break;
    }
    return refused(QStringLiteral("商店服务器上没有这张会员卡，或卡上余额不足，不能充值。"));
}

} // namespace

TopUpOutcome topUpMember(const QString &card, const QString &receivedText, const QString &creditedText)
{
    const QString receivedTrimmed = receivedText.trimmed();
    const QString creditedTrimmed = creditedText.trimmed();
    // Blank boxes are refused, unlike an empty imported cell, which counts as zero.
    if (receivedTrimmed.isEmpty() || creditedTrimmed.isEmpty())
        return refusedTopUp("收款金额与实充金额不能为空！");
    const std::optional<Decimal> received = parseTypedFigure(receivedTrimmed, Figure::Amount);
    const std::optional<Decimal> credited = parseTypedFigure(creditedTrimmed, Figure::Amount);
    if (!received || !credited)
        return refusedTopUp("收款金额与实充金额必须是数字！");
    if (card.isEmpty())
        return refusedTopUp("请先选择要充值的会员！");

    // The values passed to topUpRow.write() below follow the order of these columns; change both
    // together.
    static const RecordedInsert topUpRow(QStringLiteral("czxf"),
                                         {QStringLiteral("hy"), QStringLiteral("hyid"), QStringLiteral("je"),
                                          QStringLiteral("ss"), QStringLiteral("zs"), QStringLiteral("ye"),
                                          QStringLiteral("rq"), QStringLiteral("crq"), QStringLiteral("czy"),
                                          QStringLiteral("hymc"), QStringLiteral("hydh")});
    // Asked before putOnServer(), so that nothing is credited there for a member already gone. The
    // row is read again inside the transaction, as it may be deleted in between.
    if (!Store::scalar(QStringLiteral("SELECT 1 FROM hyxx WHERE id = ?"), {card}).isValid())
        return refusedTopUp("该会员已不存在！");
    const Expected<std::optional<StoredValueMove>, QString> put = putOnServer(card, *credited);
    if (!put)
        return {put.refusal(), std::nullopt};
    const std::optional<StoredValueMove> &onServer = *put;
    try {
        Transaction transaction(Transaction::Kind::Posting);
        ServerEntry entry(QStringLiteral("top_up"));
        const NewRowsToSummaries summaries({"czxf"});
        // The balance as it stands now: a sale at the till may have changed it since the list was loaded.
        QSqlQuery member = Store::run(QStringLiteral("SELECT mc, dh, zhje FROM hyxx WHERE id = ?"), {card});
        if (!Store::next(member))
            throw ActionError(QStringLiteral("该会员已不存在！"));
        TopUp t;
        t.card = card;
        t.name = member.value(0).toString();
        t.receivedText = receivedTrimmed;
        t.creditedText = creditedTrimmed;
        // Received 100 and credited 120 give a bonus of 20; without a shop server a stored balance
        // of 35 becomes 155.
        t.bonus = *credited - *received;
        // With a shop server the card's balance is the one it counts.
        t.balance = onServer ? onServer->balance : Decimal::fromVariant(member.value(2)) + *credited;
        t.time = Clock::now();
        const QVariant phone = member.value(1);
        Store::run(QStringLiteral("UPDATE hyxx SET zhje = ? WHERE id = ?"), {t.balance.toVariant(), card});
        // The server has already made this move, so the entry names it by its key. Otherwise the
        // entry carries the change of zhje, not the new balance.
        if (onServer)
            entry.setStoredValue(onServer->key, card, onServer->amount);
        else
            entry.addEffect("hyxx", card, {{"zhje", *credited}});
        topUpRow.write(entry,
                       {card, card, credited->toVariant(), received->toVariant(), t.bonus.toVariant(), t.balance.toVariant(),
                        dayText(t.time.date()), timeText(t.time), session().currentOperator, t.name, phone});
        // The id must be read before any further insert, because last_insert_rowid() gives that of
        // the latest one on the connection.
        countTopUpInShift(Store::scalar(QStringLiteral("SELECT last_insert_rowid()")));
        summaries.addNewRows();
        entry.queue();
        transaction.commit();
        return {QString(), t};
    } catch (...) {
        // The objects of the try block are gone by now, the transaction among them. onServer is
        // set only when putOnServer() found a server and the move succeeded, so there is a move to
        // take back.
        if (onServer)
            undoStoredValueMove(*windowServer(), *onServer);
        throw;
    }
}

} // namespace lb
