#pragma once

#include "members/member_history.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;

namespace lb {

// One history tab: start and end dates, a search box, "查询", "导出xls" and the list.
class MemberHistoryTab : public QWidget {
    Q_OBJECT

public:
    // Object names start with `prefix` (prefixFrom, prefixTo, prefixSearch,
    // prefixSearchButton, prefixExport, prefixGrid).
    MemberHistoryTab(HistoryKind kind, const QString &prefix, QWidget *parent);

    // Showing the member window: the end date becomes today and every record is listed;
    // the start date stays. Throws ActionError.
    void reset();

    QueryModel *model() { return &model_; }

private:
    void search();

    HistoryKind kind_;
    QueryModel model_;
    QDateEdit *from_;
    QDateEdit *to_;
    QLineEdit *text_;
};

} // namespace lb
