/*
 * Reads and writes the label_rule table and keeps the usable rules in memory for scanning. Adding
 * and changing check the rule against the stored rows inside the transaction that writes it. Each
 * write drops the kept rules after its commit, and so does the notice of new master data; the next
 * keptLabelRules call then reads the table again.
 */
#include "store/label_rule_table.h"

#include "core/action_error.h"
#include "core/program_log.h"
#include "store/label_rule_check.h"
#include "store/master_data_notice.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <optional>

namespace lb {
namespace {

const QString kPrice = QStringLiteral("price");
const QString kWeight = QStringLiteral("weight");

// Unset rules mean the table must be read; a set but empty list means it was read and held no
// usable rule, so it is not read again.
struct Kept {
    std::optional<QList<LabelRule>> rules;
    bool listening = false;
};

Kept &kept()
{
    static Kept kept;
    return kept;
}

LabelRule ruleOf(const PreparedQuery &q)
{
    LabelRule rule;
    rule.id = q.value(0).toInt();
    // Prefixes that cannot be parsed become an empty list, which labelRuleRefusal refuses, so
    // keptLabelRules leaves such a row out.
    rule.prefixes = parsePrefixes(q.value(1).toString()).value_or(QList<int>());
    rule.codeLength = q.value(2).toInt();
    rule.pluStart = q.value(3).toInt();
    rule.pluLength = q.value(4).toInt();
    rule.valueStart = q.value(5).toInt();
    rule.valueLength = q.value(6).toInt();
    // Any stored text other than "weight" reads as a price.
    rule.value = q.value(7).toString() == kWeight ? LabelRule::Value::Weight : LabelRule::Value::Price;
    rule.valueDecimals = q.value(8).toInt();
    rule.checkDigit = q.value(9).toInt() != 0;
    return rule;
}

// The order must match the placeholders of both statements: the id stands last because the UPDATE
// takes it in its WHERE, and the INSERT names its columns to suit.
QVariantList columnsOf(const LabelRule &rule)
{
    return {prefixesText(rule.prefixes),
            rule.codeLength,
            rule.pluStart,
            rule.pluLength,
            rule.valueStart,
            rule.valueLength,
            rule.value == LabelRule::Value::Weight ? kWeight : kPrice,
            rule.valueDecimals,
            rule.checkDigit ? 1 : 0,
            rule.id};
}

void refuseUnlessFits(const LabelRule &rule)
{
    if (const auto refusal = labelRuleRefusal(rule, readLabelRules()))
        throw ActionError(*refusal + QStringLiteral("规则没有保存。"));
}

} // namespace

QList<LabelRule> readLabelRules()
{
    PreparedQuery q = PreparedQuery::run(
        QStringLiteral("SELECT id, prefixes, code_length, plu_start, plu_length, value_start, value_length, value_kind,"
                       " value_decimals, check_digit FROM label_rule ORDER BY id"));
    QList<LabelRule> rules;
    while (q.next())
        rules << ruleOf(q);
    return rules;
}

int addLabelRule(LabelRule rule)
{
    Transaction transaction;
    // An empty table gives 1, and ids 1, 2 and 5 give 6. The id is set before the check, so it
    // equals no stored rule's id and none is skipped in the comparison.
    rule.id = Store::scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM label_rule")).toInt();
    refuseUnlessFits(rule);
    Store::run(QStringLiteral("INSERT INTO label_rule (prefixes, code_length, plu_start, plu_length, value_start,"
                              " value_length, value_kind, value_decimals, check_digit, id)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               columnsOf(rule));
    transaction.commit();
    forgetKeptLabelRules();
    return rule.id;
}

void changeLabelRule(const LabelRule &rule)
{
    Transaction transaction;
    refuseUnlessFits(rule);
    const QSqlQuery changed =
        Store::run(QStringLiteral("UPDATE label_rule SET prefixes = ?, code_length = ?, plu_start = ?, plu_length = ?,"
                                  " value_start = ?, value_length = ?, value_kind = ?, value_decimals = ?, check_digit = ?"
                                  " WHERE id = ?"),
                   columnsOf(rule));
    // No row matched the id. Throwing here comes before the commit and leaves the kept rules as
    // they were.
    if (changed.numRowsAffected() == 0)
        throw ActionError(QStringLiteral("这条规则已不存在（可能已被别的收银台删除），规则没有保存。"));
    transaction.commit();
    forgetKeptLabelRules();
}

// An id that is not in the table is no error here, unlike in changeLabelRule.
void deleteLabelRule(int id)
{
    Transaction transaction;
    Store::run(QStringLiteral("DELETE FROM label_rule WHERE id = ?"), {id});
    transaction.commit();
    forgetKeptLabelRules();
}

QList<LabelRule> keptLabelRules()
{
    Kept &k = kept();
    // The connection is made once, on the first call; forgetKeptLabelRules leaves this flag set,
    // so later calls do not connect again.
    if (!k.listening) {
        // Rules another till changed arrive with the master data.
        MasterDataNotice &notice = MasterDataNotice::instance();
        QObject::connect(&notice, &MasterDataNotice::cameDown, &notice, [] { forgetKeptLabelRules(); });
        k.listening = true;
    }
    if (!k.rules) {
        QList<LabelRule> usable;
        for (const LabelRule &rule : readLabelRules()) {
            // Each rule is checked by itself here, not against the others. Should two rows take
            // the same codes, the lower id comes first and wins in labelRuleFor.
            if (const auto refusal = labelRuleRefusal(rule))
                qCWarning(lbStore).noquote() << QStringLiteral("条码规则%1不能使用：").arg(rule.id) + *refusal;
            else
                usable << rule;
        }
        k.rules = usable;
    }
    return *k.rules;
}

void forgetKeptLabelRules()
{
    kept().rules.reset();
}

} // namespace lb
