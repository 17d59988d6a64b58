/*
 * Runs the member query and exposes the selected member. The last search text stays in search_, so
 * reload() can repeat the same query after a change, and search() is a new text followed by
 * reload(). The model's current record is the selection: its changes are passed on as
 * selectionChanged, and selected() reads from it.
 */
#include "members/member_list.h"

namespace lb {
namespace {

// The member row without its password hash.
const QString kSelect = QStringLiteral("SELECT id, mc, xb, jb, dh, sr, jrrq, dqrq, zt, ye, jf, zhje, zje FROM hyxx");

} // namespace

QList<GridColumn> memberListColumns()
{
    // The member import builds its fields from these columns too, so a column added here also
    // becomes an import field. To show a value it must be named in kSelect as well.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    return {
        {QStringLiteral("id"), QStringLiteral("会员卡号"), 110},
        {QStringLiteral("mc"), QStringLiteral("姓名"), 80, Qt::AlignLeft | Qt::AlignVCenter, Footer::Count},
        {QStringLiteral("xb"), QStringLiteral("性别"), 40, centre},
        {QStringLiteral("jb"), QStringLiteral("类别"), 60, centre},
        {QStringLiteral("ye"), QStringLiteral("积分"), 70, right, Footer::Sum},
        {QStringLiteral("zhje"), QStringLiteral("余额"), 80, right, Footer::Sum},
        {QStringLiteral("zje"), QStringLiteral("总消费"), 80, right, Footer::Sum},
        {QStringLiteral("zt"), QStringLiteral("状态"), 40, centre},
        {QStringLiteral("dqrq"), QStringLiteral("期限"), 85, centre},
        {QStringLiteral("dh"), QStringLiteral("电话"), 100},
        {QStringLiteral("sr"), QStringLiteral("生日"), 85, centre},
    };
}

MemberList::MemberList(QObject *parent) : QObject(parent), model_(memberListColumns())
{
    model_.followMasterData();
    connect(&model_, &QueryModel::currentRecordChanged, this, &MemberList::selectionChanged);
}

void MemberList::search(const QString &text)
{
    search_ = text.trimmed();
    reload();
}

void MemberList::reload()
{
    // One text is bound to all three columns; the match is exact.
    if (search_.isEmpty())
        model_.load(kSelect);
    else
        model_.load(kSelect + QStringLiteral(" WHERE id = ? OR mc = ? OR dh = ?"), {search_, search_, search_});
}

void MemberList::reloadInPlace()
{
    // Taken before reload(), which moves the selection to the first row. The row is kept by
    // position, not by card.
    const int row = model_.currentRecord();
    reload();
    // A row further down than the first block is fetched again before it is selected.
    model_.fetchThrough(row);
    model_.setCurrentRecord(row);
}

QVariant MemberList::selected(const char *field) const
{
    return hasSelection() ? model_.value(model_.currentRecord(), QLatin1String(field)) : QVariant();
}

QString MemberList::selectedCard() const
{
    return selected("id").toString();
}

} // namespace lb
