#pragma once

#include "ui/query_model.h"

#include <QDate>
#include <QString>

namespace lb {

// The two record lists of the member window: manual points changes (jfdf) and top-ups (czxf).
enum class HistoryKind { PointsChanges, TopUps };

struct HistoryLayout {
    QString tabCaption;
    QString searchCaption;
    QString exportPrefix; // the export's proposed name before today's date
    QList<GridColumn> columns;
};

const HistoryLayout &historyLayout(HistoryKind kind);

// Every record. Throws ActionError.
void loadHistory(QueryModel &list, HistoryKind kind);
// "查询": the records whose day lies from `from` through `to`, and, with a search text,
// whose card number or name (points) or card number or phone (top-ups) equals it.
void loadHistory(QueryModel &list, HistoryKind kind, const QDate &from, const QDate &to, const QString &text);

} // namespace lb
