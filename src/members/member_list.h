#pragma once

#include "ui/query_model.h"

#include <QObject>
#include <QString>

namespace lb {

// The member list's columns: the stored fields with the captions a person reads.
QList<GridColumn> memberListColumns();

// The member list of the first tab and the query it keeps: all members, or the exact
// matches of the last search on card number, name or phone. The password column is not
// part of the result, so neither the grid nor an export can show it. Every panel of the
// tab works on the selected member, the list's current record.
class MemberList : public QObject {
    Q_OBJECT

public:
    explicit MemberList(QObject *parent = nullptr);

    QueryModel *model() { return &model_; }
    const QueryModel &model() const { return model_; }

    // "查询": the trimmed text; empty lists every member. Throws ActionError.
    void search(const QString &text);
    // Runs the kept query again; the selection goes to the first row. Throws.
    void reload();
    // Runs the kept query again and stays on the same row (a member changed in place). Throws.
    void reloadInPlace();

    bool hasSelection() const { return model_.currentRecord() >= 0; }
    // A value of the selected member; invalid when none is selected.
    QVariant selected(const char *field) const;
    // The selected member's card number; empty when none is selected.
    QString selectedCard() const;

signals:
    // The selected member changed (another row, or a reload).
    void selectionChanged();

private:
    QueryModel model_;
    QString search_;
};

} // namespace lb
