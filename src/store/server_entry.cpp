#include "store/server_entry.h"

#include "store/outbox.h"

namespace lb {
namespace {

// A bound value as the store keeps it: whole numbers exactly, other numbers at the 15
// digits they read back with.
QJsonValue storedText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // Decimal's text at 15 digits, without the detour through a fraction when the
        // shortest form is already plain.
        const QString text = QString::number(value.toDouble(), 'g', 15);
        if (!text.contains(u'e') && !text.contains(u'n') && text != QLatin1String("-0"))
            return text;
        return Decimal::fromVariant(value).toPlainText();
    }
    default:
        return value.toString();
    }
}

QJsonObject figureTexts(ServerEntry::Figures figures)
{
    QJsonObject texts;
    for (const auto &[column, figure] : figures)
        texts.insert(QLatin1String(column), figure.toPlainText());
    return texts;
}

} // namespace

ServerEntry::ServerEntry(QString kind) : kind_(std::move(kind)), gathering_(outboxEnabled()) {}

void ServerEntry::addRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    if (!gathering_)
        return;
    QJsonObject row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row.insert(columns[i], storedText(values.value(i)));
    rows_[table].append(row);
}

void ServerEntry::addEffect(const char *table, const QString &key, Figures add, Figures set)
{
    if (!gathering_)
        return;
    QJsonObject effect{{QStringLiteral("table"), QLatin1String(table)}, {QStringLiteral("key"), key}};
    if (add.size() > 0)
        effect.insert(QStringLiteral("add"), figureTexts(add));
    if (set.size() > 0)
        effect.insert(QStringLiteral("set"), figureTexts(set));
    effects_.append(effect);
}

void ServerEntry::queue() const
{
    if (!gathering_)
        return;
    QJsonObject rows;
    for (auto table = rows_.cbegin(); table != rows_.cend(); ++table)
        rows.insert(table.key(), table.value());
    queueServerEntry(kind_, {{QStringLiteral("rows"), rows}, {QStringLiteral("effects"), effects_}});
}

} // namespace lb
