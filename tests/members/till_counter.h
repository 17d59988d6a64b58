#pragma once

// The till beside the member window: a member card attached by the till's own lookup,
// products entered as the scanner does, the sale posted as the checkout does.

#include "checkout/sale_posting.h"
#include "core/decimal.h"
#include "store/store.h"
#include "till/item_entry.h"
#include "till/member_lookup.h"
#include "till/sale.h"

namespace memberstest {

class TillCounter {
public:
    TillCounter() { sale.renumber(); }

    // False when the till does not find the member (inactive, unknown, or no category of its name).
    bool attach(const QString &card)
    {
        const std::optional<lb::SelectedMember> member = lb::findActiveMember(card);
        if (member)
            sale.setMember(*member);
        return member.has_value();
    }
    void scan(const QString &code) { entry.enter(code); }
    // The rate of the line entered last.
    QString lastRate() const
    {
        return lb::Decimal::fromVariant(
                   lb::Store::scalar(QStringLiteral("SELECT dzl FROM posxssp ORDER BY id DESC LIMIT 1")))
            .toPlainText();
    }
    // Settled in cash, no receipt.
    void post()
    {
        const QString due = sale.totalText();
        lb::postSale(sale, {due, due, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    }

    lb::Sale sale;

private:
    static lb::ItemEntryHost host()
    {
        lb::ItemEntryHost h;
        h.showUnitPrice = [](const QString &) {};
        h.scalePort = [] { return QStringLiteral("无"); };
        h.weigh = [] { return lb::Weighing{}; };
        h.offerNewProduct = [](const QString &) { return false; };
        return h;
    }

    lb::ItemEntry entry{sale, host()};
};

} // namespace memberstest
