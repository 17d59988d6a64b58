#pragma once

#include "core/decimal.h"
#include "ui/query_model.h"

#include <QObject>
#include <QString>
#include <optional>

namespace lb {

// The category list of "会员类别设置", edited in place: each row a category name (jbid)
// and its discount rate (zkl). "增加类别" starts a pending row that is written by
// "保存并退出", by the next "增加类别" or when the selection leaves it; "删除" or opening
// the panel again discards it. Methods return the message that refuses an action
// (nothing written), empty when done; database errors throw ActionError.
class CategoryList : public QObject {
    Q_OBJECT

public:
    explicit CategoryList(QObject *parent = nullptr);

    QueryModel *model() { return &model_; }

    // Showing the panel: a pending row is dropped and the categories are loaded.
    void open();
    QString add(const QString &name, const QString &rate);
    // Writes the pending row, if there is one; the selection stays on its row.
    QString writePending();
    bool hasPending() const { return pending_.has_value(); }
    bool isPendingRow(int record) const;
    // "删除": drops the pending row, or deletes the selected category at once.
    void deleteSelected();
    // A name or rate typed into the list; the list then shows what is stored.
    QString edited(int record, const QString &field);

private:
    struct Pending {
        QString name;
        Decimal rate;
    };
    void reload(int record = 0);
    QString pendingEdit(int record, const QString &field);

    QueryModel model_;
    std::optional<Pending> pending_;
};

} // namespace lb
