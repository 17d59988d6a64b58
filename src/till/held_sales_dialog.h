#pragma once

#include "till/held_sales.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace lb {

// "取单": this till's held sales (time, lines, total, member, note), oldest first. Enter
// (or a double click) takes the current one back, Delete discards it after a question,
// Esc closes.
class HeldSalesDialog : public QDialog {
    Q_OBJECT

public:
    explicit HeldSalesDialog(QWidget *parent = nullptr);
    // The held sale chosen, once the dialog was accepted.
    std::optional<qint64> chosen() const { return chosen_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void choose();
    void discardCurrent();

    QTableWidget *list_ = nullptr;
    QList<HeldSale> sales_;
    std::optional<qint64> chosen_;
};

} // namespace lb
