#include "shop_server/master_pull_writer.h"

#include "shop_server/master_local.h"
#include "store/master_tables.h"

namespace lb {

// One master table's rows written the way the till's own writers store them.
class MasterTableWriter {
public:
    MasterTableWriter(MasterLocalStore &local, const MasterTable &table, const PendingCounts &pending)
        : local_(local), table_(table), pending_(pending)
    {
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        // A supplier is known by its name, the settings are the one row: what was there goes.
        if (table.oneRow)
            clear_ = local.prepare(QStringLiteral("DELETE FROM %1").arg(table.name));
        else if (clearsByKey_)
            clear_ = local.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table.name, table.key));
        // A keyed row is updated where it stands, so that the lists' own order (the order
        // rows were added in) stays as the shop knows it.
        QString onConflict;
        if (!table.oneRow && !clearsByKey_) {
            QStringList updates;
            for (const QString &column : table.columns)
                if (column != table.key)
                    updates << QStringLiteral("%1 = excluded.%1").arg(column);
            onConflict = QStringLiteral(" ON CONFLICT(%1) DO UPDATE SET %2").arg(table.key, updates.join(u','));
        }
        insert_ = local.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)%4")
                                    .arg(table.name, table.columns.join(u','), marks.join(u','), onConflict));
    }

    // The server's row: its columns in the table's order, after the change number.
    void write(const QVariantList &row)
    {
        const QString key = table_.oneRow ? QString() : row.value(1).toString();
        QVariantList values;
        for (int i = 0; i < table_.columns.size(); ++i) {
            const QString &column = table_.columns.at(i);
            const QVariant value = row.value(i + 1);
            if (table_.counted.contains(column))
                values << pending_.onServerValue(table_, key, column, value);
            else if (table_.numberColumns.contains(column) && !value.isNull())
                values << Decimal::parseOrZero(value.toString()).toVariant();
            else
                values << value;
        }
        if (table_.oneRow)
            local_.runPrepared(clear_, {});
        else if (clearsByKey_)
            local_.runPrepared(clear_, {key});
        local_.runPrepared(insert_, values);
    }

private:
    MasterLocalStore &local_;
    const MasterTable &table_;
    const PendingCounts &pending_;
    // Suppliers have no key here but their rowid.
    const bool clearsByKey_ = table_.name == QLatin1String("ghsxx");
    QSqlQuery clear_;
    QSqlQuery insert_;
};

MasterPullWriter::MasterPullWriter(MasterLocalStore &local, QSet<qint64> appliedUnsent, int rowsPerWrite,
                                   std::function<void(qint64 rows)> written)
    : local_(local), appliedUnsent_(std::move(appliedUnsent)), rowsPerWrite_(rowsPerWrite), told_(std::move(written))
{
}

MasterPullWriter::~MasterPullWriter() = default;

void MasterPullWriter::begin()
{
    tables_.clear();
    writing_.emplace(local_, LocalTransaction::Write);
    pending_ = PendingCounts::read(local_, appliedUnsent_);
    for (const MasterTable &table : masterTables())
        tables_.push_back(std::make_unique<MasterTableWriter>(local_, table, *pending_));
}

void MasterPullWriter::clearAll()
{
    for (const MasterTable &table : masterTables())
        if (!table.oneRow)
            local_.run(QStringLiteral("DELETE FROM %1").arg(table.name));
}

void MasterPullWriter::remove(const QVariantList &row)
{
    const MasterTable *table = findMasterTable(row.value(1).toString());
    // The settings row stays: a till always has one.
    if (table && !table->oneRow)
        local_.run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table->name, table->key), {row.value(2)});
    counted();
}

void MasterPullWriter::write(qsizetype table, const QVariantList &row)
{
    tables_.at(size_t(table))->write(row);
    counted();
}

void MasterPullWriter::counted()
{
    ++written_;
    const bool partDone = rowsPerWrite_ > 0 && written_ % rowsPerWrite_ == 0;
    if (partDone) {
        writing_->commit();
        tables_.clear();
    }
    if (partDone || written_ % 1000 == 0) {
        told_(written_ - reported_);
        reported_ = written_;
    }
    if (partDone)
        begin();
}

void MasterPullWriter::finish(qint64 highest)
{
    local_.run(QStringLiteral("DELETE FROM shop_join"));
    local_.run(QStringLiteral("INSERT INTO shop_join (last_change) VALUES (?)"), {highest});
    writing_->commit();
}

} // namespace lb
