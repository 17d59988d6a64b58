/*
 * Lists the master tables once, as data, for the code that copies rows between the store and the
 * server. Each entry names a table, its key and its columns, then sorts columns into exact
 * numbers, whole numbers and counted figures. findMasterTable looks an entry up by name.
 */
#include "store/master_tables.h"

namespace lb {
namespace {

// Splits at single spaces, so a doubled space would yield an empty column name. The empty text is
// handled apart because split would return one empty string for it.
QStringList words(const char *text)
{
    const QString all = QString::fromLatin1(text);
    return all.isEmpty() ? QStringList() : all.split(u' ');
}

} // namespace

const QList<MasterTable> &masterTables()
{
    // Built once and const, so pointers to its entries stay valid; the write gate holds them and
    // uses them as map keys.
    static const QList<MasterTable> tables{
        {QStringLiteral("spxx"), QStringLiteral("id"), words("id spmc lbid dw ggxh sccs sj cbj scjj kc jf zk"),
         words("sj cbj scjj kc"), words("lbid jf zk"), words("kc")},
        {QStringLiteral("hyxx"), QStringLiteral("id"), words("id mc xb jb dh sr jrrq dqrq zt ye jf zhje zje mm"),
         words("ye jf zhje zje"), words("zt"), words("ye jf zhje zje")},
        {QStringLiteral("hyjbxx"), QStringLiteral("jbid"), words("jbid jbmc zkl"), words("zkl"), {}, {}},
        {QStringLiteral("ghsxx"), QStringLiteral("ghsmc"), words("ghsmc lxr lxdh lxdz bz"), {}, {}, {}},
        {QStringLiteral("czy"), QStringLiteral("id"), words("id mc zw mm"), {}, words("id"), {}},
        {QStringLiteral("prt"),
         QStringLiteral("lb_one"),
         words("bt1 bt2 foot1 foot2 zk jf dayinji"),
         words("zk jf"),
         {},
         {},
         true},
        {QStringLiteral("label_rule"),
         QStringLiteral("id"),
         words("id prefixes code_length plu_start plu_length value_start value_length value_kind value_decimals"
               " check_digit"),
         {},
         words("id code_length plu_start plu_length value_start value_length value_decimals check_digit"),
         {}},
        {QStringLiteral("payment_method"),
         QStringLiteral("id"),
         words("id mc gives_change may_exceed sort_order enabled code_prefixes code_lengths"),
         {},
         words("id gives_change may_exceed sort_order enabled"),
         {}},
        {QStringLiteral("promotion"),
         QStringLiteral("id"),
         words("id name kind first_day last_day from_time until_time weekdays coverage lbid members_only"
               " member_category enabled price unit_count free_count threshold off per_threshold products"),
         words("price threshold off"),
         words("id weekdays lbid members_only enabled unit_count free_count per_threshold"),
         {}},
    };
    return tables;
}

// The name must match exactly, case included; null for a table not listed.
const MasterTable *findMasterTable(const QString &name)
{
    for (const MasterTable &table : masterTables())
        if (table.name == name)
            return &table;
    return nullptr;
}

} // namespace lb
