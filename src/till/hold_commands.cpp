/*
 * Carries out the till's hold and resume keys by joining the dialogs, the stored held sales and
 * the Sale on screen. Both commands check the loaded lines before asking anything, and the
 * functions they call check the table again. The Sale is changed only after the stored move has
 * succeeded.
 */
#include "till/hold_commands.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "till/held_sales.h"
#include "till/held_sales_dialog.h"
#include "till/member_lookup.h"
#include "till/sale.h"

namespace lb {

void holdSaleInProgress(Sale &sale)
{
    if (sale.lines()->recordCount() == 0)
        throw ActionError(QStringLiteral("没有可挂单的商品！"));
    QString note;
    if (!dialogs().input(QStringLiteral("挂单"), QStringLiteral("备注（可不填）："), note))
        return;
    holdSale(sale, note.trimmed());
    // The member is released only now because holdSale reads it from the sale.
    sale.releaseMember();
    sale.reload(true);
}

void resumeAHeldSale(Sale &sale, QWidget *parent)
{
    if (sale.lines()->recordCount() > 0)
        throw ActionError(QStringLiteral("请先结算或挂单当前的商品，再取单！"));
    HeldSalesDialog list(parent);
    if (list.exec() != QDialog::Accepted || !list.chosen())
        return;
    // The resumed lines are written under sale.number(), so the number has to be settled first.
    sale.ensureUnpostedNumber();
    const HeldSale held = resumeHeldSale(*list.chosen(), sale.number());
    sale.reload(true);
    if (held.memberCard.isEmpty()) {
        sale.releaseMember();
        return;
    }
    const std::optional<SelectedMember> member = findActiveMember(held.memberCard);
    // findActiveMember also matches names and telephone numbers, so the held card number could
    // find somebody else; only an equal card number is accepted.
    if (member && member->cardNumber == held.memberCard) {
        sale.setMember(*member);
        return;
    }
    sale.releaseMember();
    dialogs().message(
        QStringLiteral("会员“%1”（%2）已不存在或已停用，这笔单取回时没有带会员。").arg(held.memberName, held.memberCard));
}

} // namespace lb
