/*
 * Stands between postSale and the shop server's stored-value account. A successful move is handed
 * back so that postSale can undo it when the posting fails, and each refusal becomes a text for
 * the cashier.
 */
#include "checkout/sale_stored_value.h"

#include "core/action_error.h"
#include "shop_server/window_server.h"
#include "till/selected_member.h"

namespace lb {

std::optional<StoredValueMove> takeSaleStoredValue(const SelectedMember &member, const Decimal &stored)
{
    WindowServer *server = windowServer();
    if (!server || stored.sign() <= 0)
        return std::nullopt;
    // Negative because a payment lowers the balance: paying 20 moves -20.
    const auto taken = moveStoredValue(*server, member.cardNumber, -stored);
    if (const auto *move = std::get_if<StoredValueMove>(&taken))
        return *move;
    switch (std::get<StoredValueRefusal>(taken)) {
    case StoredValueRefusal::NotJoined:
        throw ActionError(QStringLiteral("本机还没有加入商店服务器，不能使用储值卡付款，请改收现金或银行卡。"));
    case StoredValueRefusal::Unreachable:
        throw ActionError(QStringLiteral("商店服务器未连接，不能使用储值卡付款，请改收现金或银行卡。"));
    case StoredValueRefusal::NotEnough:
        // Leaves the switch for the throw below it.
        break;
    }
    throw ActionError(QStringLiteral("您的储值卡余额不足！"));
}

} // namespace lb
