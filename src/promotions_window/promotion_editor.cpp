/*
 * Dialog for editing one promotion. load() puts a promotion into the widgets, and promotion()
 * builds a new one from them and reports through its argument why it can't be accepted. The save
 * button leads to save(), which shows that reason and stays open, or closes the dialog as
 * accepted. save() keeps no result, so the edited promotion is obtained by calling promotion()
 * again. The id has no widget and travels in id_.
 */
#include "promotions_window/promotion_editor.h"

#include "core/dialogs.h"
#include "promotions/promotion_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace lb {

namespace {

// The index in this array is the row in the kind box: the constructor fills the box from it,
// load() searches it and promotion() indexes it.
const PromotionKind kKinds[] = {PromotionKind::SpecialPrice, PromotionKind::Multibuy, PromotionKind::BuyXGetY,
                                PromotionKind::Threshold, PromotionKind::MemberPrice};
const char *const kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

QLineEdit *field(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// "08:00-10:00", or nothing for all day.
bool readHours(const QString &text, PromotionPeriod &period)
{
    // Cleared first, so blank text means all day and a refused text leaves no half-read hours.
    // "08:00" has one part and fails, as does "8-10", whose parts lack minutes. The order of the
    // two times is not compared here.
    period.from.reset();
    period.until.reset();
    if (text.trimmed().isEmpty())
        return true;
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 2)
        return false;
    const QTime from = QTime::fromString(parts[0].trimmed(), u"H:mm"),
                until = QTime::fromString(parts[1].trimmed(), u"H:mm");
    if (!from.isValid() || !until.isValid())
        return false;
    period.from = from;
    period.until = until;
    return true;
}

} // namespace

PromotionEditor::PromotionEditor(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("促销"));
    name_ = field("promotionName", this);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("promotionKind"));
    for (const PromotionKind kind : kKinds)
        kind_->addItem(promotionKindName(kind));
    firstDay_ = new QDateEdit(this);
    lastDay_ = new QDateEdit(this);
    firstDay_->setObjectName(QStringLiteral("firstDay"));
    lastDay_->setObjectName(QStringLiteral("lastDay"));
    for (QDateEdit *day : {firstDay_, lastDay_}) {
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        day->setCalendarPopup(true);
    }
    hours_ = field("hours", this);
    hours_->setPlaceholderText(QStringLiteral("全天，或如 08:00-10:00"));
    auto *weekdays = new QHBoxLayout;
    // Boxes are added Monday first, so box d stands for bit d + 1 of the weekday mask in load()
    // and promotion().
    for (const char *day : kWeekdays) {
        weekdays_ << new QCheckBox(QString::fromUtf8(day), this);
        weekdays->addWidget(weekdays_.last());
    }
    coverage_ = new QComboBox(this);
    coverage_->setObjectName(QStringLiteral("coverage"));
    // The row number is cast straight to PromotionCoverage and back, so these items must stay in
    // the order of the enum's values.
    coverage_->addItems({QStringLiteral("指定商品"), QStringLiteral("商品类别"), QStringLiteral("全部商品")});
    covered_ = field("covered", this);
    covered_->setPlaceholderText(QStringLiteral("商品编号，以逗号分开；或类别编号"));
    membersOnly_ = new QCheckBox(QStringLiteral("仅限会员"), this);
    membersOnly_->setObjectName(QStringLiteral("membersOnly"));
    memberCategory_ = field("memberCategory", this);
    memberCategory_->setPlaceholderText(QStringLiteral("所有会员"));
    enabled_ = new QCheckBox(QStringLiteral("启用"), this);
    enabled_->setObjectName(QStringLiteral("enabled"));
    price_ = field("price", this);
    count_ = field("count", this);
    free_ = field("free", this);
    threshold_ = field("threshold", this);
    off_ = field("off", this);
    perThreshold_ = new QCheckBox(QStringLiteral("每满一次都减"), this);
    perThreshold_->setObjectName(QStringLiteral("perThreshold"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("类型"), kind_);
    form->addRow(QStringLiteral("开始日期"), firstDay_);
    form->addRow(QStringLiteral("结束日期"), lastDay_);
    form->addRow(QStringLiteral("时段"), hours_);
    form->addRow(QStringLiteral("星期（不选为每天）"), weekdays);
    form->addRow(QStringLiteral("范围"), coverage_);
    form->addRow(QStringLiteral("商品/类别"), covered_);
    form->addRow(QString(), membersOnly_);
    form->addRow(QStringLiteral("会员类别"), memberCategory_);
    form->addRow(QStringLiteral("特价/会员价/组合价"), price_);
    form->addRow(QStringLiteral("件数N/买X"), count_);
    form->addRow(QStringLiteral("送Y"), free_);
    form->addRow(QStringLiteral("满A元"), threshold_);
    form->addRow(QStringLiteral("减B元"), off_);
    form->addRow(QString(), perThreshold_);
    form->addRow(QString(), enabled_);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("savePromotion"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Goes to save() rather than to accept(), so that a refused promotion leaves the dialog open
    // with the input intact.
    connect(buttons, &QDialogButtonBox::accepted, this, &PromotionEditor::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void PromotionEditor::load(const Promotion &p)
{
    // Kept so that promotion() returns the same id and writePromotion replaces that row; an id of
    // 0 would add a new one.
    id_ = p.id;
    name_->setText(p.name);
    kind_->setCurrentIndex(int(std::find(std::begin(kKinds), std::end(kKinds), p.kind) - std::begin(kKinds)));
    firstDay_->setDate(p.period.firstDay);
    lastDay_->setDate(p.period.lastDay);
    hours_->setText(p.period.from ? p.period.from->toString(u"HH:mm") + u'-' + p.period.until->toString(u"HH:mm")
                                  : QString());
    // A mask of 42 has bits 1, 3 and 5 set and checks boxes 0, 2 and 4. A mask of 0, meaning every
    // day, leaves all boxes empty, as the form's label says.
    for (int d = 0; d < 7; ++d)
        weekdays_[d]->setChecked((p.period.weekdays & (1 << (d + 1))) != 0);
    coverage_->setCurrentIndex(int(p.coverage));
    QStringList products(p.products.begin(), p.products.end());
    products.sort();
    covered_->setText(p.coverage == PromotionCoverage::Category ? QString::number(p.category) : products.join(u','));
    membersOnly_->setChecked(p.membersOnly);
    memberCategory_->setText(p.memberCategory.value_or(QString()));
    enabled_->setChecked(p.enabled);
    price_->setText(p.price.toPlainText());
    count_->setText(QString::number(p.count));
    free_->setText(QString::number(p.free));
    threshold_->setText(p.threshold.toPlainText());
    off_->setText(p.off.toPlainText());
    perThreshold_->setChecked(p.perThreshold);
}

Promotion PromotionEditor::promotion(QString *refusal) const
{
    // Starts from a fresh promotion, not the one loaded, so a field without a widget or id_ behind
    // it would fall back to its default on editing.
    Promotion p;
    p.id = id_;
    p.name = name_->text().trimmed();
    p.kind = kKinds[kind_->currentIndex()];
    p.period.firstDay = firstDay_->date();
    p.period.lastDay = lastDay_->date();
    for (int d = 0; d < 7; ++d)
        if (weekdays_[d]->isChecked())
            p.period.weekdays |= 1 << (d + 1);
    p.coverage = PromotionCoverage(coverage_->currentIndex());
    const QStringList covered = covered_->text().split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
    if (p.coverage == PromotionCoverage::Products)
        p.products = QSet<QString>(covered.begin(), covered.end());
    p.membersOnly = membersOnly_->isChecked();
    if (!memberCategory_->text().trimmed().isEmpty())
        p.memberCategory = memberCategory_->text().trimmed();
    p.enabled = enabled_->isChecked();
    // A failed toInt gives 0, which is accepted for kinds that don't use the number. Multibuy
    // needs a whole count, and buy X get Y needs both count and free: with "2" and "x" the second
    // check turns whole false. Each check must directly follow its own toInt, since both write the
    // same ok.
    bool whole = true, ok = true;
    p.count = count_->text().trimmed().toInt(&ok);
    whole = whole && (ok || p.kind != PromotionKind::Multibuy) && (ok || p.kind != PromotionKind::BuyXGetY);
    p.free = free_->text().trimmed().toInt(&ok);
    whole = whole && (ok || p.kind != PromotionKind::BuyXGetY);
    const std::optional<Decimal> price = Decimal::parse(price_->text().trimmed()),
                                 threshold = Decimal::parse(threshold_->text().trimmed()),
                                 off = Decimal::parse(off_->text().trimmed());
    // An unreadable price becomes -1 so that it stays distinct from a typed 0; an unreadable
    // threshold or reduction becomes 0.
    p.price = price.value_or(Decimal(-1));
    p.threshold = threshold.value_or(Decimal());
    p.off = off.value_or(Decimal());
    p.perThreshold = perThreshold_->isChecked();
    // Stays true for other coverages, where no category is read. With category coverage the first
    // piece of the text is converted, and an empty field fails, since value(0) then gives an empty
    // string.
    bool category = true;
    if (p.coverage == PromotionCoverage::Category)
        p.category = covered.value(0).toInt(&category);
    // readHours also fills p.period, so it has to run before promotionRefusal judges the whole
    // promotion. The first problem found is the one reported. Each branch writes to refusal, so
    // the pointer must not be null.
    if (!readHours(hours_->text(), p.period))
        *refusal = QStringLiteral("时段“%1”无效，请输入如 08:00-10:00，或留空为全天！").arg(hours_->text().trimmed());
    else if (!category)
        *refusal = QStringLiteral("请输入有效的类别编号！");
    else if (!whole)
        *refusal = QStringLiteral("件数须为整数！");
    else
        *refusal = promotionRefusal(p);
    return p;
}

void PromotionEditor::save()
{
    QString refusal;
    // Called for the refusal alone; an empty text means the promotion can be accepted.
    promotion(&refusal);
    if (!refusal.isEmpty()) {
        dialogs().message(refusal);
        return;
    }
    accept();
}

} // namespace lb
