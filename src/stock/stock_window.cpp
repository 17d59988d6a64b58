/*
 * Assembles the four stock tabs in one dialog and carries the traffic between them. A document
 * chosen in the query tab has its lines shown in the movement tab, which then comes to the front.
 * Showing the window or closing the supplier register refills the supplier choices, and showing it
 * also refreshes the entry tab.
 */
#include "stock/stock_window.h"

#include "core/action_error.h"
#include "stock/document_query_tab.h"
#include "stock/movement_tab.h"
#include "stock/stock_entry_tab.h"
#include "stock/stock_list_tab.h"
#include "suppliers/supplier_register.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lb {

StockWindow::StockWindow(QWidget *parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), stockList_(new StockListTab), entry_(new StockEntryTab),
      documents_(new DocumentQueryTab), movements_(new MovementTab)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("库存管理"));
    resize(960, 620);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // The tabs were created without a parent; addTab hands them to the tab widget, which deletes
    // them with the window.
    tabs_->addTab(stockList_, QStringLiteral("库存查询"));
    tabs_->addTab(entry_, QStringLiteral("库存调整"));
    tabs_->addTab(documents_, QStringLiteral("单据查询"));
    tabs_->addTab(movements_, QStringLiteral("进出明细"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);

    connect(documents_, &DocumentQueryTab::documentChosen, this, [this](const QVariant &documentId) {
        movements_->showDocumentLines(documentId);
        tabs_->setCurrentWidget(movements_);
    });
    // suppliers_ is read when the callback runs, so setSupplierWindow may be called after
    // construction; until then the callback does nothing.
    entry_->openSuppliers = [this] {
        if (suppliers_)
            suppliers_->exec();
    };
}

void StockWindow::setSupplierWindow(QDialog *suppliers)
{
    suppliers_ = suppliers;
    // finished comes for accepting and rejecting alike, so the names are refilled however the
    // register was closed.
    connect(suppliers, &QDialog::finished, this, &StockWindow::refillSuppliers);
}

void StockWindow::refillSuppliers()
{
    QComboBox *box = entry_->supplierBox();
    runAction([box] { replaceChoices(box, supplierNames()); });
}

void StockWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not trigger a reload.
    if (!event->spontaneous())
        FormShow();
}

void StockWindow::FormShow()
{
    refillSuppliers();
    entry_->FormShow();
}

} // namespace lb
