/*
 * Lets the user add a product in the middle of a sale: proposes values from the catalogue, checks
 * what was typed, stores it and reloads the sale. openFor() is the way in; it sets the code, has
 * FormShow() ask the catalogue and then runs the dialog modally. The reply stays in answer_ until
 * Button1Click() uses it to decide on queueing the product for upload. The dialog is accepted only
 * after the product was stored.
 */
#include "catalogue/new_product_dialog.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "ui/form_controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lb {

NewProductDialog::NewProductDialog(SaleInProgress sale, QWidget *parent) : QDialog(parent), sale_(std::move(sale))
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("增加新商品"));
    setFixedSize(303, 362);

    category_ = namedDropDown(QStringLiteral("ComboBox2"), productCategoryNames(), QStringLiteral("其它类"), this);
    code_ = namedLineEdit(QStringLiteral("Edit1"), this);
    keepCodeOnOneLine(code_);
    name_ = namedLineEdit(QStringLiteral("Edit2"), this, QStringLiteral("商品"));
    modelSize_ = namedLineEdit(QStringLiteral("Edit3"), this);
    origin_ = namedLineEdit(QStringLiteral("Edit5"), this);
    unit_ = namedDropDown(QStringLiteral("ComboBox1"), productUnitNames(), QStringLiteral("个"), this);
    price_ = namedLineEdit(QStringLiteral("Edit6"), this, QStringLiteral("0"));
    cost_ = namedLineEdit(QStringLiteral("Edit4"), this, QStringLiteral("0"));
    openingStock_ = namedLineEdit(QStringLiteral("Edit7"), this, QStringLiteral("0"));
    // Enter clicks the button only when it has the focus (see keyPressEvent).
    add_ = namedButton(QStringLiteral("Button1"), QStringLiteral("增加"), this);

    auto *pluNote = new QLabel(QStringLiteral("货号1----999为条码秤编码"), this);
    pluNote->setObjectName(QStringLiteral("PluNote"));
    pluNote->setStyleSheet(QStringLiteral("color: red"));
    pluNote->setToolTip(QStringLiteral("如没有条码秤，则不用管它。"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类别："), category_);
    form->addRow(QStringLiteral("货号："), code_);
    form->addRow(QString(), pluNote);
    form->addRow(QStringLiteral("品名："), name_);
    form->addRow(QStringLiteral("规格："), modelSize_);
    form->addRow(QStringLiteral("产地："), origin_);
    form->addRow(QStringLiteral("单位："), unit_);
    form->addRow(QStringLiteral("售价："), price_);
    form->addRow(QStringLiteral("进货价："), cost_);
    form->addRow(QStringLiteral("期初数："), openingStock_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(add_, 0, Qt::AlignHCenter);

    // The only path to storing; Enter on the button also arrives here, through click().
    connect(add_, &QPushButton::clicked, this, &NewProductDialog::Button1Click);
}

int NewProductDialog::openFor(const QString &code)
{
    // Set before FormShow(), which reads the code back from this field for the lookup.
    code_->setText(code);
    FormShow();
    return exec();
}

void NewProductDialog::FormShow()
{
    // Without this reset, the answer for an earlier product would decide the queueing of this one
    // whenever the catalogue is not in use.
    answer_ = {};
    if (session().catalogueInUse()) {
        // A failed lookup comes back as an answer without a product, and proposeFrom() then sets
        // the defaults.
        answer_ = askCatalogue(tillCatalogue(), code_->text());
        proposeFrom(answer_);
    }
    price_->setFocus();
    // With the whole price selected, the first key typed replaces it.
    price_->selectAll();
}

void NewProductDialog::proposeFrom(const CatalogueAnswer &answer)
{
    // Covers a failed lookup as well as an unknown code; the code field keeps its text. A product
    // stored under the name "商品" is one that fillInPlaceholderProducts() later tries to complete.
    if (!answer.product) {
        name_->setText(QStringLiteral("商品"));
        modelSize_->clear();
        unit_->setEditText(QStringLiteral("个"));
        origin_->clear();
        return;
    }
    const CatalogueProduct &row = *answer.product;
    // The server may match loosely, so the product is stored under the barcode as the catalogue
    // writes it, not as it was passed in. askCatalogue() lets through only rows whose barcode and
    // name are not blank.
    code_->setText(row.barcode.trimmed());
    name_->setText(row.name.trimmed());
    // A column without value leaves its field as it was.
    if (!row.modelSize.isNull())
        modelSize_->setText(row.modelSize);
    if (!row.unit.isNull())
        unit_->setEditText(row.unit);
    if (!row.origin.isNull())
        origin_->setText(row.origin);
}

NewProduct NewProductDialog::typedProduct() const
{
    // Texts are taken over as typed; newProductProblem() and storeNewProduct() do the trimming of
    // code and figures. A category text that is not in the list makes findText() return -1, which
    // becomes lbid 1.
    NewProduct product;
    product.code = code_->text();
    product.name = name_->text();
    product.modelSize = modelSize_->text();
    product.origin = origin_->text();
    product.unit = unit_->currentText();
    // The category shown counts as chosen when it is one of the list's.
    product.categoryId = categoryIdFor(category_->findText(category_->currentText(), Qt::MatchExactly));
    product.priceText = price_->text();
    product.costText = cost_->text();
    product.openingStockText = openingStock_->text();
    return product;
}

void NewProductDialog::Button1Click()
{
    const NewProduct product = typedProduct();
    const QString problem = newProductProblem(product);
    // The dialog stays open with its fields unchanged, so the user can correct the one that was
    // refused.
    if (!problem.isEmpty()) {
        dialogs().message(problem);
        return;
    }
    // A failure wrote nothing, so the dialog stays open and the button can be pressed again.
    const bool stored = runAction([&] { storeNewProduct(product, sale_.number(), queuesForCatalogue(product, answer_)); });
    if (!stored)
        return;
    // The product and its sale line are committed by now. A failing reload is therefore kept apart
    // and the dialog still closes: with it left open, another click would try to insert the same
    // product again.
    runAction([this] { sale_.reload(); });
    accept();
}

void NewProductDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    // Enter is not passed on to QDialog, which could click a default button from any field. With a
    // code present, Enter in the price moves the focus to the button and a second Enter clicks it;
    // with a blank code, or in another field, it does nothing.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Edit6KeyPress: Enter in the price moves on to the button once there is a code.
        if (focusWidget() == price_ && !code_->text().trimmed().isEmpty())
            add_->setFocus();
        else if (focusWidget() == add_)
            add_->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace lb
