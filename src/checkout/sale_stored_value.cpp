/*
 * Moves the stored value part of a payment on the shop server and turns a refusal into an
 * ActionError worded for a sale or for a return.
 */
#include "checkout/sale_stored_value.h"

#include "core/action_error.h"
#include "shop_server/window_server.h"
#include "till/selected_member.h"

namespace lb {

std::optional<StoredValueMove> takeSaleStoredValue(const SelectedMember &member, const Decimal &stored)
{
    WindowServer *server = windowServer();
    if (!server || stored.isZero())
        return std::nullopt;
    // The sign turns because the payment is seen from the till and the move from the card: a sale
    // paying 20 moves -20, a return with -20 moves +20.
    const auto taken = moveStoredValue(*server, member.cardNumber, -stored);
    if (taken)
        return *taken;
    // A return puts the stored value back (a negative payment), under the same rule.
    const bool back = stored.sign() < 0;
    const StoredValueRefusal &refusal = taken.refusal();
    switch (refusal.kind) {
    case StoredValueRefusal::Kind::NotJoined:
        throw ActionError(back ? QStringLiteral("本机还没有加入商店服务器，不能把储值退回会员卡。")
                               : QStringLiteral("本机还没有加入商店服务器，不能使用储值卡付款，请改收现金或银行卡。"));
    case StoredValueRefusal::Kind::Unreachable:
        throw ActionError(back ? QStringLiteral("商店服务器未连接，不能把储值退回会员卡，请稍后再退货。")
                               : QStringLiteral("商店服务器未连接，不能使用储值卡付款，请改收现金或银行卡。"));
    case StoredValueRefusal::Kind::Refused:
        throw ActionError(refusal.reason
                          + (back ? QStringLiteral("。储值不能退回会员卡。")
                                  : QStringLiteral("。不能使用储值卡付款，请改收现金或银行卡。")));
    // Answered by the throw after the switch. Putting value back needs no balance, so a return
    // reports the card as missing on the server instead.
    case StoredValueRefusal::Kind::NotEnough:
        break;
    }
    throw ActionError(back ? QStringLiteral("商店服务器上没有这张会员卡，储值不能退回。")
                           : QStringLiteral("您的储值卡余额不足！"));
}

} // namespace lb
