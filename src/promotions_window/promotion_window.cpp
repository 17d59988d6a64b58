/*
 * Shows the stored promotions in a table and runs the actions of its buttons on them. Row r of the
 * table is promotions_[r]; reload fills both together, and the constructor does not call it, so
 * the list stays empty until someone does. Adding, editing and copying differ only in the
 * promotion they start from and share editAndSave, which loads the one editor, asks about overlaps
 * and saves. Each change made here is saved first and followed by a reload, so the rows show what
 * the store holds.
 */
#include "promotions_window/promotion_window.h"

#include "core/action_error.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "export/spreadsheet_export.h"
#include "import/import_dialog.h"
#include "promotions/promotion_import.h"
#include "promotions/promotion_rules.h"
#include "promotions/promotion_sheet.h"
#include "promotions/promotion_store.h"
#include "promotions_window/promotion_editor.h"
#include "promotions_window/promotion_report.h"
#include "ui/query_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lb {

namespace {

QString coverageText(const Promotion &p)
{
    switch (p.coverage) {
    case PromotionCoverage::Products:
        return QStringLiteral("%1种商品").arg(p.products.size());
    case PromotionCoverage::Category:
        return QStringLiteral("类别%1").arg(p.category);
    case PromotionCoverage::All:
        return QStringLiteral("全部商品");
    }
    // Reached only by a coverage value outside the three cases.
    return {};
}

QStringList rowTexts(const Promotion &p)
{
    // Takes it that until is set whenever from is: a period has both hours or neither, and neither
    // means the whole day.
    const QString hours = p.period.from ? p.period.from->toString(u"HH:mm") + u'-' + p.period.until->toString(u"HH:mm")
                                        : QStringLiteral("全天");
    // The narrowest group wins: a member category shows its own name, then come members in
    // general. A MemberPrice promotion reads as for members even when membersOnly is off.
    const QString who = p.memberCategory                                          ? *p.memberCategory
                        : (p.membersOnly || p.kind == PromotionKind::MemberPrice) ? QStringLiteral("会员")
                                                                                  : QStringLiteral("所有顾客");
    // Seven texts in the order of the header labels set in the constructor; reload places them by
    // index, so a new column has to be added in both and in the table's column count.
    return {p.name,
            promotionKindName(p.kind),
            p.period.firstDay.toString(u"yyyy-MM-dd") + QStringLiteral(" 至 ") + p.period.lastDay.toString(u"yyyy-MM-dd"),
            hours,
            coverageText(p),
            who,
            p.enabled ? QStringLiteral("启用") : QStringLiteral("停用")};
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

PromotionWindow::PromotionWindow(QWidget *parent) : QDialog(parent), editor_(new PromotionEditor(this))
{
    setWindowTitle(QStringLiteral("促销管理"));
    resize(860, 480);
    list_ = new QTableWidget(0, 7, this);
    list_->setObjectName(QStringLiteral("promotionList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("日期"),
                                      QStringLiteral("时段"), QStringLiteral("范围"), QStringLiteral("对象"),
                                      QStringLiteral("状态")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QHBoxLayout;
    // Ties each caption to its object name and the method it runs, so a new action takes one more
    // line here.
    const struct {
        const char *text, *name;
        void (PromotionWindow::*run)();
    } actions[] = {{"新增", "addPromotion", &PromotionWindow::add},
                   {"修改", "editPromotion", &PromotionWindow::edit},
                   {"复制", "copyPromotion", &PromotionWindow::copy},
                   {"立即结束", "endPromotion", &PromotionWindow::endNow},
                   {"导入", "importPromotions", &PromotionWindow::importList},
                   {"导出xls", "exportPromotionList", &PromotionWindow::exportList}};
    for (const auto &a : actions) {
        QPushButton *b = button(QString::fromUtf8(a.text), a.name, this);
        connect(b, &QPushButton::clicked, this, a.run);
        buttons->addWidget(b);
    }
    QPushButton *report = button(QStringLiteral("促销统计"), "promotionReport", this);
    connect(report, &QPushButton::clicked, this, [this] {
        // Made once and kept, so the dates chosen in it are still there at the next opening; its
        // constructor alone sets the first ones.
        if (!report_)
            report_ = new PromotionReport(this);
        report_->exec();
    });
    buttons->addWidget(report);
    buttons->addStretch(1);
    QPushButton *close = button(QStringLiteral("关闭"), "closePromotions", this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
}

PromotionWindow::~PromotionWindow() = default;

void PromotionWindow::reload()
{
    // Reads before the table is touched: if this throws, the former list and its rows stay as they
    // were and still match.
    promotions_ = readPromotions();
    list_->setRowCount(int(promotions_.size()));
    for (int r = 0; r < promotions_.size(); ++r) {
        const QStringList texts = rowTexts(promotions_[r]);
        for (int c = 0; c < texts.size(); ++c)
            list_->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

// The result points into promotions_ and holds only until reload replaces that list. Callers must
// have copied what they need by then. With no row chosen it tells the user and returns null, so
// callers just stop.
const Promotion *PromotionWindow::current() const
{
    const int r = list_->currentRow();
    if (r < 0 || r >= promotions_.size()) {
        dialogs().message(QStringLiteral("请先选择一个促销！"));
        return nullptr;
    }
    return &promotions_[r];
}

void PromotionWindow::add()
{
    Promotion start;
    // Both ends count, so six days on makes a week: a promotion begun on the 1st runs to the 7th.
    start.period.firstDay = start.period.lastDay = Clock::now().date();
    start.period.lastDay = start.period.firstDay.addDays(6);
    editAndSave(start);
}

void PromotionWindow::edit()
{
    if (const Promotion *p = current())
        editAndSave(*p);
}

void PromotionWindow::copy()
{
    if (const Promotion *p = current())
        editAndSave(copiedPromotion(*p));
}

void PromotionWindow::endNow()
{
    const Promotion *p = current();
    // The null test comes first, as the question reads p->name.
    if (!p || !dialogs().confirm(QStringLiteral("确定立即结束“%1”吗？").arg(p->name)))
        return;
    // A value of its own, worked out before the action, because reload replaces the list p points
    // into.
    const Promotion ended = endedPromotion(*p, Clock::now().date());
    runAction([&] {
        savePromotion(ended);
        reload();
    });
}

void PromotionWindow::importList()
{
    showImportDialog(promotionImportTable(), this, [this] { reload(); });
}

void PromotionWindow::exportList()
{
    // Reads the store again instead of using promotions_, so the sheet does not depend on when the
    // window was last filled.
    runAction([] {
        QList<GridColumn> columns;
        // The caption serves as field name too, so the same list of captions names both the
        // columns and the records set below.
        for (const QString &caption : promotionSheetCaptions())
            columns << GridColumn{caption, caption};
        QueryModel sheet(columns);
        sheet.setRecords(promotionSheetCaptions(), promotionSheetRows(readPromotions()));
        ExportToSpreadsheet(QStringLiteral("促销信息"), sheet);
    });
}

void PromotionWindow::editAndSave(const Promotion &start)
{
    // Loaded once, before the loop: after a refused warning the editor opens again with what the
    // user typed, not with the starting values. Cancelling ends the loop with nothing saved.
    editor_->load(start);
    while (editor_->exec() == QDialog::Accepted) {
        QString refusal;
        const Promotion edited = editor_->promotion(&refusal);
        // A disabled promotion is saved without the question. The others are taken from the list
        // as last read, not from a fresh read.
        const QStringList others = edited.enabled ? overlappingPromotions(promotions_, edited) : QStringList();
        // The separator closes and reopens the quotes, so names A and B come out as “A”、“B” inside
        // the outer pair. Both texts go in through one arg call, which keeps a name containing %2
        // from being filled in itself.
        if (!others.isEmpty()
            && !dialogs().confirm(
                QStringLiteral("“%1”与“%2”在同一时间促销同一商品，结算时按对顾客最优惠的计算。仍要保存吗？")
                    .arg(edited.name, others.join(QStringLiteral("”、“")))))
            continue;
        runAction([&] {
            savePromotion(edited);
            reload();
        });
        // One attempt at saving ends the edit; only a declined warning leads back to the editor.
        return;
    }
}

} // namespace lb
