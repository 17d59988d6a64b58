#pragma once

#include "promotions/promotion.h"

#include <QDialog>

class QTableWidget;

namespace lb {

class PromotionEditor;
class PromotionReport;

// "促销管理": every promotion in a list; add, edit, copy, end now, import, export and
// "促销统计". Saving
// warns when another promotion covers the same products on the same days.
class PromotionWindow : public QDialog {
    Q_OBJECT

public:
    explicit PromotionWindow(QWidget *parent = nullptr);
    ~PromotionWindow() override;

    // Reads the promotions anew into the list; throws ActionError.
    void reload();
    PromotionEditor *editor() const { return editor_; }

private:
    void add();
    void edit();
    void copy();
    void endNow();
    void importList(); // "导入": the promotions of a file, as new ones unless their 编号 is held
    void exportList(); // "导出xls": every promotion with every field an import takes back
    void editAndSave(const Promotion &start);
    const Promotion *current() const;

    QTableWidget *list_ = nullptr;
    PromotionEditor *editor_ = nullptr;
    PromotionReport *report_ = nullptr; // made at its first opening
    QList<Promotion> promotions_;
};

} // namespace lb
