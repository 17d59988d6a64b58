/*
 * Builds the member dialog and routes its button clicks to the panels or to the database actions.
 * The one MemberList object is the shared state: its model feeds the grid, and the edit, top-up,
 * exchange and add widgets are handed the same object, so a change made in one of them shows in
 * the grid after a reload. Actions that write take the selected card from that list, run inside
 * runAction and reload last. The constructor only builds widgets; data arrives with the first
 * showing.
 */
#include "members/member_window.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "export/spreadsheet_export.h"
#include "import/import_dialog.h"
#include "members/add_member_box.h"
#include "members/category_panel.h"
#include "members/member_edit_panel.h"
#include "members/member_history_tab.h"
#include "members/member_import.h"
#include "members/member_register.h"
#include "members/points_exchange_panel.h"
#include "members/points_settings_panel.h"
#include "members/top_up_panel.h"
#include "ui/data_grid.h"
#include "ui/enter_moves.h"
#include "ui/form_controls.h"
#include "ui/receipt_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lb {

// Loads nothing itself. FormShow uses the add box, the edit panel and both history tabs without
// null checks, so all of them must exist by the end of this constructor.
MemberWindow::MemberWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("会员管理"));
    resize(1000, 640);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("memberTabs"));
    tabs->addTab(buildMemberTab(), QStringLiteral("会员管理"));
    pointsHistory_ = new MemberHistoryTab(HistoryKind::PointsChanges, QStringLiteral("pointsHistory"), tabs);
    topUpHistory_ = new MemberHistoryTab(HistoryKind::TopUps, QStringLiteral("topUpHistory"), tabs);
    tabs->addTab(pointsHistory_, historyLayout(HistoryKind::PointsChanges).tabCaption);
    tabs->addTab(topUpHistory_, historyLayout(HistoryKind::TopUps).tabCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs);
    // A top-up receipt that did not print is said here, as on the till, without a box.
    layout->addWidget(makeReceiptNotice(this));
}

// Fills the grid, search and panel pointers as it goes and returns the finished page. The page is
// created without a parent, because addTab in the constructor gives it to the tab widget, which
// then owns it.
QWidget *MemberWindow::buildMemberTab()
{
    auto *tab = new QWidget;
    search_ = namedLineEdit("searchEdit", tab);
    QPushButton *searchButton = namedButton("searchButton", QStringLiteral("查询"), tab);
    QPushButton *topUp = namedButton("showTopUpButton", QStringLiteral("充值"), tab);
    QPushButton *exchange = namedButton("showExchangeButton", QStringLiteral("积分兑换"), tab);
    QPushButton *state = namedButton("stateButton", QStringLiteral("改状态"), tab);
    QPushButton *remove = namedButton("deleteButton", QStringLiteral("删除"), tab);
    QPushButton *edit = namedButton("editButton", QStringLiteral("修改"), tab);
    QPushButton *exportButton = namedButton("exportButton", QStringLiteral("导出xls"), tab);
    QPushButton *importButton = namedButton("importButton", QStringLiteral("导入"), tab);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("会员卡号、姓名、电话"), tab));
    bar->addWidget(search_);
    for (QPushButton *button : {searchButton, topUp, exchange, state, remove, edit, exportButton, importButton})
        bar->addWidget(button);
    bar->addStretch(1);

    // The panels float over the list area, each at its own first place.
    auto *listArea = new QWidget(tab);
    grid_ = new DataGrid(listArea);
    grid_->setObjectName(QStringLiteral("memberGrid"));
    grid_->setModel(list_.model());
    grid_->setKeyColumn(1);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(grid_);
    // The panels are children of the list area but stay out of its layout, so the layout stretches
    // only the grid and leaves their positions alone. Being created after the grid also puts them
    // above it in the stacking order; created earlier, they would lie beneath it.
    editPanel_ = new MemberEditPanel(list_, listArea);
    topUpPanel_ = new TopUpPanel(list_, listArea);
    exchangePanel_ = new PointsExchangePanel(list_, listArea);
    pointsPanel_ = new PointsSettingsPanel(listArea);
    categoryPanel_ = new CategoryPanel(listArea);
    editPanel_->move(20, 20);
    topUpPanel_->move(270, 20);
    exchangePanel_->move(270, 170);
    pointsPanel_->move(600, 0);
    categoryPanel_->move(600, 0);

    addBox_ = new AddMemberBox(list_, tab);
    auto *column = new QVBoxLayout(tab);
    column->addLayout(bar);
    column->addWidget(listArea, 1);
    column->addWidget(addBox_);

    connect(searchButton, &QPushButton::clicked, this, &MemberWindow::search);
    auto *enter = new EnterMoves(this);
    // Enter in the search field runs the same search as the button.
    enter->run(search_, [this] { search(); });
    connect(topUp, &QPushButton::clicked, topUpPanel_, &TopUpPanel::open);
    connect(exchange, &QPushButton::clicked, exchangePanel_, &PointsExchangePanel::open);
    connect(state, &QPushButton::clicked, this, &MemberWindow::switchState);
    connect(remove, &QPushButton::clicked, this, &MemberWindow::deleteSelected);
    connect(edit, &QPushButton::clicked, editPanel_, &MemberEditPanel::open);
    connect(grid_->view(), &QTableView::doubleClicked, editPanel_, &MemberEditPanel::open);
    // Exports the model behind the grid as it stands at the click, without a new query.
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportToSpreadsheet(QStringLiteral("会员信息"), *list_.model()); });
    // The reload is passed as a callback, so the import dialog needs no knowledge of this list.
    connect(importButton, &QPushButton::clicked, this,
            [this] { showImportDialog(memberImportTable(), this, [this] { list_.reload(); }); });
    connect(addBox_, &AddMemberBox::categorySettingsRequested, categoryPanel_, &CategoryPanel::open);
    connect(addBox_, &AddMemberBox::pointsSettingsRequested, pointsPanel_, &PointsSettingsPanel::open);
    return tab;
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Skipping them keeps the current search result; only a showing started by the program
// loads everything afresh.
void MemberWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The steps share one action, so an exception in one skips those after it: if reading the category
// names throws, the history tabs are not reset. The names are read once and given to both boxes,
// so the two offer the same choices.
void MemberWindow::FormShow()
{
    runAction([this] {
        list_.search(QString());
        const QStringList categories = memberCategoryNames();
        addBox_->setCategoryNames(categories);
        editPanel_->setCategoryNames(categories);
        pointsHistory_->reset();
        topUpHistory_->reset();
    });
}

void MemberWindow::search()
{
    runAction([this] { list_.search(search_->text()); });
}

// Does nothing without a selected member. The reload follows the switch in the same action, so a
// switch that throws leaves the list as it was.
void MemberWindow::switchState()
{
    const QString card = list_.selectedCard();
    if (card.isEmpty())
        return;
    runAction([&] {
        switchMemberState(card);
        list_.reload();
    });
}

// The card is read before the question is asked, so the deletion applies to the member selected at
// that moment. With nothing selected, the short-circuit means no question appears.
void MemberWindow::deleteSelected()
{
    const QString card = list_.selectedCard();
    if (card.isEmpty() || !dialogs().confirm(QStringLiteral("确认删除当前记录?")))
        return;
    runAction([&] {
        deleteMember(card);
        list_.reload();
    });
}

} // namespace lb
