#include "export/sheet_cells.h"

#include "core/texts.h"
#include "ui/query_model.h"

namespace lb {

SheetCell sheetCell(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        // The nearest double, as a parse of its digits would give, without the parse.
        const qlonglong number = value.toLongLong();
        return {SheetCell::Kind::Number, double(number), QString::number(number)};
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        QString text = displayText(value);
        const double number = text.toDouble();
        return {SheetCell::Kind::Number, number, std::move(text)};
    }
    case QMetaType::QDate:
        return {SheetCell::Kind::Text, 0, dayText(value.toDate())};
    case QMetaType::QDateTime:
        return {SheetCell::Kind::Text, 0, timeText(value.toDateTime())};
    default: {
        // An empty text is an empty cell, as a paste of it would leave.
        QString text = value.toString();
        return text.isEmpty() ? SheetCell{} : SheetCell{SheetCell::Kind::Text, 0, std::move(text)};
    }
    }
}

QList<SheetCell> headerCells(const QStringList &names)
{
    QList<SheetCell> cells;
    for (const QString &name : names)
        cells << SheetCell{SheetCell::Kind::Text, 0, name};
    return cells;
}

} // namespace lb
