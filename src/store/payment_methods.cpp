/*
 * Reads, checks and saves the rows of payment_method. A save checks the whole edited list before
 * its transaction opens, then compares the list with the stored rows by id and deletes, inserts or
 * updates only where they differ. Reading and writing share one column order, which the row
 * helpers follow by position.
 */
#include "store/payment_methods.h"

#include "store/store.h"

#include <QSet>
#include <QSqlQuery>

namespace lb {
namespace {

// methodOf reads these by position 0 to 7 and valuesOf lists its values in the same order, so a
// change here must be made in both. The id stays first because the update cuts it off.
const QString kColumns =
    QStringLiteral("id, mc, gives_change, may_exceed, sort_order, enabled, code_prefixes, code_lengths");

PaymentMethod methodOf(const QSqlQuery &row)
{
    return {row.value(0).toInt(),
            row.value(1).toString(),
            row.value(2).toInt() != 0,
            row.value(3).toInt() != 0,
            row.value(4).toInt(),
            row.value(5).toInt() != 0,
            {row.value(6).toString(), row.value(7).toString()}};
}

QString refusalOf(const QList<PaymentMethod> &methods)
{
    // Names are compared trimmed but with case: "Card " repeats "Card", while "card" passes as
    // another name. Methods switched off count too.
    QSet<QString> names;
    for (const PaymentMethod &method : methods) {
        const QString name = method.name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("支付方式的名称不能为空。");
        if (builtInPaymentNames().contains(name))
            return QStringLiteral("“%1”是固有的支付方式，请换一个名称。").arg(name);
        if (names.contains(name))
            return QStringLiteral("支付方式“%1”重复了。").arg(name);
        names.insert(name);
        if (method.givesChange || method.mayExceed)
            return QStringLiteral("只有现金可以找零，支付方式“%1”的金额不能超过应收。").arg(name);
        if (const std::optional<QString> refusal = paymentCodeRuleRefusal(method.codes))
            return QStringLiteral("支付方式“%1”：").arg(name) + *refusal;
    }
    return QString();
}

QVariantList valuesOf(const PaymentMethod &method, int id)
{
    return {id,           method.name.trimmed(), int(method.givesChange),         int(method.mayExceed),
            method.order, int(method.enabled),   method.codes.prefixes.trimmed(), method.codes.lengths.trimmed()};
}

} // namespace

const QStringList &builtInPaymentNames()
{
    static const QStringList names{QStringLiteral("现金"), QStringLiteral("银联"), QStringLiteral("储值"),
                                   QStringLiteral("银行卡"), QStringLiteral("储值卡")};
    return names;
}

QList<PaymentMethod> readPaymentMethods(bool enabledOnly)
{
    QSqlQuery query = Store::run(QStringLiteral("SELECT %1 FROM payment_method%2 ORDER BY sort_order, id")
                                     .arg(kColumns, enabledOnly ? QStringLiteral(" WHERE enabled <> 0") : QString()));
    QList<PaymentMethod> methods;
    while (Store::next(query))
        methods << methodOf(query);
    return methods;
}

std::optional<PaymentMethod> paymentMethodForCode(const QList<PaymentMethod> &methods, const QString &code)
{
    // Where two rules match, the earlier method wins. The enabled flag is not looked at here, so a
    // caller wanting only enabled methods passes a list read that way.
    for (const PaymentMethod &method : methods)
        if (paymentCodeMatches(method.codes, code))
            return method;
    return std::nullopt;
}

bool paymentMethodsInUse()
{
    // Past payments count too, so the answer stays true after the last method is removed if sales
    // or handovers hold payment rows.
    return Store::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM payment_method) OR EXISTS (SELECT 1 FROM sale_payment)"
                                        " OR EXISTS (SELECT 1 FROM handover_payment)"))
        .toBool();
}

QString savePaymentMethods(const QList<PaymentMethod> &edited)
{
    if (const QString refusal = refusalOf(edited); !refusal.isEmpty())
        return refusal;
    Transaction transaction;
    QHash<int, PaymentMethod> stored;
    for (const PaymentMethod &method : readPaymentMethods())
        stored.insert(method.id, method);
    // Taken before the deletes, so a removed id is not given out again in this save: with 1, 2 and
    // 3 stored and 3 removed, a new method gets 4.
    int next = Store::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM payment_method")).toInt();
    QSet<int> kept;
    for (const PaymentMethod &method : edited)
        kept.insert(method.id);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!kept.contains(it.key()))
            Store::run(QStringLiteral("DELETE FROM payment_method WHERE id = ?"), {it.key()});
    for (const PaymentMethod &method : edited) {
        // An id that is set but no longer stored is inserted again under that same id.
        if (method.id == 0 || !stored.contains(method.id)) {
            Store::run(QStringLiteral("INSERT INTO payment_method (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns),
                       valuesOf(method, method.id == 0 ? next++ : method.id));
        } else if (stored.value(method.id) != method) {
            // The UPDATE takes the id last, for its WHERE, so it moves from the front of the eight
            // values to the end.
            QVariantList values = valuesOf(method, method.id).mid(1);
            values << method.id;
            Store::run(QStringLiteral("UPDATE payment_method SET mc = ?, gives_change = ?, may_exceed = ?, sort_order = ?,"
                                      " enabled = ?, code_prefixes = ?, code_lengths = ? WHERE id = ?"),
                       values);
        }
    }
    transaction.commit();
    return QString();
}

} // namespace lb
