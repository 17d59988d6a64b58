/*
 * Finds a member by card number, name or telephone and attaches the result to the sale.
 * findActiveMember only reads and returns a SelectedMember; lookUpMember asks the cashier and
 * passes each state to the sale through setMember. Figures are kept as text, and the rate is
 * parsed later, when a line is priced.
 */
#include "till/member_lookup.h"

#include "core/decimal.h"
#include "core/dialogs.h"
#include "store/store.h"
#include "till/sale.h"

#include <QSqlQuery>

namespace lb {
namespace {

// SQLite may return the same column as a number or as text. Numbers go through Decimal to get
// plain digits, and null becomes empty text.
QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Decimal::fromVariant(v).toPlainText();
    default:
        return v.toString();
    }
}

} // namespace

std::optional<SelectedMember> findActiveMember(const QString &v)
{
    // SQLite answers the OR from the card, name and telephone indexes; the first row wins.
    QSqlQuery q =
        Store::run(QStringLiteral("SELECT h.id, h.mc, h.ye, h.zhje, h.jb, j.zkl, h.mm FROM hyxx h, hyjbxx j"
                                  " WHERE h.jb = j.jbid AND h.zt = 1 AND (h.id = ? OR h.mc = ? OR h.dh = ?) LIMIT 1"),
                   {v, v, v});
    if (!Store::next(q))
        return std::nullopt;
    SelectedMember m;
    m.attached = true;
    m.cardNumber = valueText(q.value(0));
    m.name = valueText(q.value(1));
    m.points = valueText(q.value(2));
    m.balance = valueText(q.value(3));
    m.category = valueText(q.value(4));
    m.rate = valueText(q.value(5));
    m.passwordHash = q.value(6).toString();
    return m;
}

void lookUpMember(Sale &sale)
{
    // The fields are blanked before the question, so the former member's details are gone from the
    // sale while the cashier types. The attached flag is left as it was until the outcome is
    // known.
    SelectedMember cleared = sale.member();
    cleared.cardNumber.clear();
    cleared.name.clear();
    cleared.points.clear();
    cleared.balance.clear();
    cleared.rate.clear();
    cleared.category.clear();
    sale.setMember(cleared);

    QString answer;
    if (!dialogs().input(QStringLiteral("使用会员卡"), QStringLiteral("输入卡号/电话/姓名........"), answer)
        || answer.isEmpty()) {
        // Cancelling or answering nothing detaches the member, which makes this also the way to go
        // on without one.
        cleared.attached = false;
        sale.setMember(cleared);
        return;
    }
    try {
        const std::optional<SelectedMember> found = findActiveMember(answer);
        if (found) {
            sale.setMember(*found);
            return;
        }
        dialogs().message(QStringLiteral("您输入的会员不存在！"));
        cleared.attached = false;
        sale.setMember(cleared);
    } catch (const ActionError &) {
        // A failing lookup is silent; the panel stays as it was.
    }
}

} // namespace lb
