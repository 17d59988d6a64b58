/*
 * Builds one tab that lists a kind of history record, with a single query model behind both the
 * grid and the export. The layout looked up for the kind supplies columns, captions and export
 * name, so the same code serves either kind. Two loads fill the model: reset() lists every record
 * and lets an error pass to its caller, while search() applies the dates and the text and runs
 * inside runAction.
 */
#include "members/member_history_tab.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "export/spreadsheet_export.h"
#include "ui/data_grid.h"
#include "ui/enter_moves.h"
#include "ui/form_controls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {
MemberHistoryTab::MemberHistoryTab(HistoryKind kind, const QString &prefix, QWidget *parent)
    : QWidget(parent), kind_(kind), model_(historyLayout(kind).columns),
      from_(namedDateEdit(prefix + QLatin1String("From"), this)), to_(namedDateEdit(prefix + QLatin1String("To"), this)),
      text_(namedLineEdit(prefix + QLatin1String("Search"), this))
{
    const HistoryLayout &layout = historyLayout(kind);
    const QDate today = Clock::now().date();
    from_->setDate(today);
    to_->setDate(today);
    QPushButton *searchButton = namedButton(prefix + QLatin1String("SearchButton"), QStringLiteral("查询"), this);
    QPushButton *exportButton = namedButton(prefix + QLatin1String("Export"), QStringLiteral("导出xls"), this);
    auto *grid = new DataGrid(this);
    grid->setObjectName(prefix + QLatin1String("Grid"));
    grid->setModel(&model_);
    grid->setKeyColumn(1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("开始时间："), this));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("结束时间"), this));
    bar->addWidget(to_);
    bar->addWidget(new QLabel(layout.searchCaption, this));
    bar->addWidget(text_);
    bar->addWidget(searchButton);
    bar->addWidget(exportButton);
    bar->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(grid, 1);

    connect(searchButton, &QPushButton::clicked, this, &MemberHistoryTab::search);
    // The export gets the model and not the input fields, so changed dates or text count only once
    // a search has run.
    connect(exportButton, &QPushButton::clicked, this,
            [this] { ExportToSpreadsheet(historyLayout(kind_).exportPrefix, model_); });
    auto *enter = new EnterMoves(this);
    enter->run(text_, [this] { search(); });
}

// The start date and the search text stay but are not applied: with a start date of 1 May, April's
// records are listed too until search() runs.
void MemberHistoryTab::reset()
{
    to_->setDate(Clock::now().date());
    loadHistory(model_, kind_);
}

void MemberHistoryTab::search()
{
    runAction([this] { loadHistory(model_, kind_, from_->date(), to_->date(), text_->text()); });
}

} // namespace lb
