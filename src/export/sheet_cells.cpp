#include "export/sheet_cells.h"

#include "core/decimal.h"
#include "core/texts.h"
#include "ui/query_model.h"

namespace lb {

QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dayText(value.toDate());
    case QMetaType::QDateTime:
        return timeText(value.toDateTime());
    default:
        return displayText(value);
    }
}

SheetCell sheetCell(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return {SheetCell::Kind::Number, Decimal::fromVariant(value).toDouble(), {}};
    default: {
        // An empty text is an empty cell, as a paste of it would leave.
        QString text = cellText(value);
        return text.isEmpty() ? SheetCell{} : SheetCell{SheetCell::Kind::Text, 0, std::move(text)};
    }
    }
}

} // namespace lb
