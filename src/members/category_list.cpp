/*
 * Keeps the member categories of table hyjbxx in a query model, together with at most one new row
 * that exists only in memory. The add method checks its input and starts that pending row,
 * writePending inserts it, and open or deleteSelected drops it. Edits to the pending row stay in
 * memory, while edits to stored rows go to the table at once. Changes end in reload, which
 * rebuilds the model from the table plus the pending row.
 */
#include "members/category_list.h"

#include "core/typed_figure.h"
#include "store/store.h"

namespace lb {
namespace {

// The rowid identifies a category while its name is being changed; it is read through the model as
// rid and has no grid column.
const QString kSelect = QStringLiteral("SELECT rowid AS rid, jbid, zkl FROM hyjbxx");
const QString kNameTaken = QStringLiteral("该类别名称已经存在！");
const QString kNameEmpty = QStringLiteral("类别名称不能为空！");
const QString kRateNotNumber = QStringLiteral("折扣率必须是数字！");

QList<GridColumn> categoryColumns()
{
    GridColumn name{QStringLiteral("jbid"), QStringLiteral("类别名称"), 90};
    GridColumn rate{QStringLiteral("zkl"), QStringLiteral("折扣率"), 60, Qt::AlignRight | Qt::AlignVCenter};
    name.editable = true;
    rate.editable = true;
    return {name, rate};
}

// Another category than the one in row `self` (none: -1) already has the name.
bool nameTaken(const QString &name, const QVariant &self = qlonglong(-1))
{
    // The default -1 excludes no row, as SQLite numbers rows from 1 by itself. A null rid must not
    // be passed: comparing with NULL matches nothing, so a duplicate would go unnoticed.
    return Store::scalar(QStringLiteral("SELECT 1 FROM hyjbxx WHERE jbid = ? AND rowid <> ?"), {name, self}).isValid();
}

// A rate typed into the list stays text until it reads as a number.
std::optional<Decimal> rateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return Decimal::parse(value.toString().trimmed());
    bool ok = false;
    const Decimal rate = Decimal::fromVariant(value, &ok);
    return ok ? std::optional<Decimal>(rate) : std::nullopt;
}

// Why a rate read by rateOf is refused; empty when it may be kept.
QString rateRefusal(const std::optional<Decimal> &rate)
{
    if (!rate)
        return kRateNotNumber;
    return figureRefusal(*rate, Figure::Rate).value_or(QString());
}

} // namespace

CategoryList::CategoryList(QObject *parent) : QObject(parent), model_(categoryColumns())
{
    model_.followMasterData(); // a category being added is part of the statement
}

void CategoryList::open()
{
    pending_.reset();
    reload();
}

// The pending row is shown as the last row of the list until it is written.
void CategoryList::reload(int record)
{
    // The NULL in place of the rowid marks the pending row for isPendingRow. The column names come
    // from the first SELECT, so rid, jbid and zkl can be read from this row too.
    if (pending_)
        model_.load(kSelect + QStringLiteral(" UNION ALL SELECT NULL, ?, ?"), {pending_->name, pending_->rate.toVariant()});
    else
        model_.load(kSelect);
    model_.setCurrentRecord(record);
}

bool CategoryList::isPendingRow(int record) const
{
    return pending_ && record >= 0 && model_.value(record, QStringLiteral("rid")).isNull();
}

QString CategoryList::add(const QString &nameText, const QString &rateText)
{
    const QString name = nameText.trimmed();
    const QString rateTrimmed = rateText.trimmed();
    if (name.isEmpty() || rateTrimmed.isEmpty())
        return QStringLiteral("类别名称与折扣率均不能为空！");
    const std::optional<Decimal> rate = Decimal::parse(rateTrimmed);
    if (const QString refusal = rateRefusal(rate); !refusal.isEmpty())
        return refusal;
    // The new input has passed its own checks before the older pending row is written. The name is
    // looked up only afterwards, because nameTaken sees stored rows alone: adding the name of the
    // older pending row again is refused.
    if (const QString refusal = writePending(); !refusal.isEmpty())
        return refusal;
    if (nameTaken(name))
        return kNameTaken;
    pending_ = Pending{name, *rate};
    // The model does not hold the new row yet, so its count is the index that row will get: with
    // three categories in rows 0 to 2, row 3 is selected.
    reload(model_.recordCount()); // the new row, last
    return {};
}

QString CategoryList::writePending()
{
    if (!pending_)
        return {};
    // Checked again here because pendingEdit can change the name without looking for duplicates.
    if (nameTaken(pending_->name))
        return kNameTaken;
    Store::run(QStringLiteral("INSERT INTO hyjbxx (jbid, jbmc, zkl) VALUES (?, ?, ?)"),
               {pending_->name, pending_->name, pending_->rate.toVariant()});
    // Dropped only after the insert: if that throws, the row stays pending and can be written
    // later.
    pending_.reset();
    reload(model_.currentRecord());
    return {};
}

void CategoryList::deleteSelected()
{
    const int record = model_.currentRecord();
    // A pending row is dropped whichever row is selected, and the table is left alone.
    if (pending_) {
        pending_.reset();
        reload();
        return;
    }
    if (record < 0)
        return;
    Store::run(QStringLiteral("DELETE FROM hyjbxx WHERE rowid = ?"), {model_.value(record, QStringLiteral("rid"))});
    reload();
}

// Changes the pending row in memory only. A refusal leaves its old value, which the reload in
// edited then shows again.
QString CategoryList::pendingEdit(int record, const QString &field)
{
    const QVariant typed = model_.value(record, field);
    if (field == QLatin1String("jbid")) {
        const QString name = typed.toString().trimmed();
        if (name.isEmpty())
            return kNameEmpty;
        pending_->name = name;
    } else {
        const std::optional<Decimal> rate = rateOf(typed);
        if (const QString refusal = rateRefusal(rate); !refusal.isEmpty())
            return refusal;
        pending_->rate = *rate;
    }
    return {};
}

QString CategoryList::edited(int record, const QString &field)
{
    QString refusal;
    if (isPendingRow(record)) {
        refusal = pendingEdit(record, field);
    } else if (field == QLatin1String("jbid")) {
        // The row's own rid is passed to nameTaken below, so that entering the unchanged name is
        // not refused as a duplicate.
        const QString name = model_.value(record, field).toString().trimmed();
        if (name.isEmpty())
            refusal = kNameEmpty;
        else if (nameTaken(name, model_.value(record, QStringLiteral("rid"))))
            refusal = kNameTaken;
        else
            Store::run(QStringLiteral("UPDATE hyjbxx SET jbid = ? WHERE rowid = ?"),
                       {name, model_.value(record, QStringLiteral("rid"))});
    } else {
        const std::optional<Decimal> rate = rateOf(model_.value(record, field));
        refusal = rateRefusal(rate);
        // An empty refusal also means that the rate holds a value, so it can be dereferenced.
        if (refusal.isEmpty())
            Store::run(QStringLiteral("UPDATE hyjbxx SET zkl = ? WHERE rowid = ?"),
                       {rate->toVariant(), model_.value(record, QStringLiteral("rid"))});
    }
    // Reloaded after a refusal as well: the model still holds the typed value, and this puts the
    // kept one back.
    reload(record);
    return refusal;
}

} // namespace lb
