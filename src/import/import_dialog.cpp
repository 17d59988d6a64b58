/*
 * Runs the import of a file into one table from a dialog. Choosing a file detects the CSV format,
 * then showPreview() reads the first rows and fills the mapping with guesses; a new encoding or
 * delimiter reads the file again. The widgets hold the user's choices, and request() collects them
 * for preview, import and saving alike. An import keeps its result in outcome_, lists the refused
 * rows and emits imported() once data is written.
 */
#include "import/import_dialog.h"

#include "core/action_error.h"
#include "core/dialogs.h"
#include "import/column_mapping.h"
#include "import/progress_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lb {
namespace {

constexpr int kPreviewRows = 100;
constexpr int kRefusalsShown = 1000;
// In the order of the entries of delimiter_, whose index picks the character in request().
const char kDelimiters[] = {',', ';', '\t'};

QPushButton *namedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one,
    // such as the one that starts the import.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ImportDialog::ImportDialog(const ImportTable &table, QWidget *parent) : QDialog(parent), table_(table)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("导入%1").arg(table.title));
    resize(860, 640);

    fileName_ = new QLabel(QStringLiteral("请选择要导入的文件（CSV、xls、xlsx）"), this);
    QPushButton *choose = namedButton("chooseFileButton", QStringLiteral("选择文件…"), this);
    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("encodingBox"));
    encoding_->addItems({QStringLiteral("UTF-8"), QStringLiteral("GBK")});
    delimiter_ = new QComboBox(this);
    delimiter_->setObjectName(QStringLiteral("delimiterBox"));
    delimiter_->addItems({QStringLiteral("逗号"), QStringLiteral("分号"), QStringLiteral("制表符")});
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(choose);
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(new QLabel(QStringLiteral("编码："), this));
    fileRow->addWidget(encoding_);
    fileRow->addWidget(new QLabel(QStringLiteral("分隔符："), this));
    fileRow->addWidget(delimiter_);

    mapping_ = new QTableWidget(0, 2, this);
    mapping_->setObjectName(QStringLiteral("mappingTable"));
    mapping_->setHorizontalHeaderLabels({QStringLiteral("文件中的列"), QStringLiteral("导入到")});
    mapping_->horizontalHeader()->setStretchLastSection(true);
    mapping_->verticalHeader()->hide();
    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("previewTable"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *tables = new QHBoxLayout;
    tables->addWidget(mapping_, 1);
    tables->addWidget(preview_, 3);

    // Both radio buttons have the same parent, so Qt makes them exclusive, and request() needs to
    // ask only update_.
    auto *skip = new QRadioButton(QStringLiteral("跳过"), this);
    skip->setChecked(true);
    update_ = new QRadioButton(QStringLiteral("用文件中的列更新"), this);
    update_->setObjectName(QStringLiteral("updateExisting"));
    import_ = namedButton("startImportButton", QStringLiteral("开始导入"), this);
    // showPreview() enables it once there are rows to import.
    import_->setEnabled(false);
    saveRefused_ = namedButton("saveRefusedButton", QStringLiteral("保存未导入的行"), this);
    saveRefused_->setEnabled(false);
    QPushButton *close = namedButton("closeButton", QStringLiteral("关闭"), this);
    auto *actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("%1已存在时：").arg(table.captionOf(table.key)), this));
    actions->addWidget(skip);
    actions->addWidget(update_);
    actions->addStretch(1);
    for (QPushButton *b : {import_, saveRefused_, close})
        actions->addWidget(b);

    refused_ = new QListWidget(this);
    refused_->setObjectName(QStringLiteral("refusedList"));
    refused_->setMaximumHeight(140);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(tables, 1);
    layout->addLayout(actions);
    layout->addWidget(new QLabel(QStringLiteral("未导入的行："), this));
    layout->addWidget(refused_);

    connect(choose, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(import_, &QPushButton::clicked, this, &ImportDialog::startImport);
    connect(saveRefused_, &QPushButton::clicked, this, &ImportDialog::saveRefused);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // activated comes from the user's choice only, not from setCurrentIndex(), so openFile() can
    // set both boxes and read the preview just once.
    for (QComboBox *box : {encoding_, delimiter_})
        connect(box, &QComboBox::activated, this, [this] { runAction([this] { showPreview(); }); });
}

void ImportDialog::chooseFile()
{
    const QString path =
        dialogs().openFileName(QStringLiteral("导入"), QStringLiteral("表格文件 (*.csv *.txt *.xls *.xlsx);;所有文件 (*)"));
    // An empty path means the file dialog was cancelled; the file chosen before and its mapping
    // stay.
    if (!path.isEmpty())
        runAction([&] { openFile(path); });
}

void ImportDialog::openFile(const QString &path)
{
    path_ = path;
    fileName_->setText(QFileInfo(path).fileName());
    const bool csv = isCsvPath(path);
    encoding_->setEnabled(csv);
    delimiter_->setEnabled(csv);
    if (csv) {
        const CsvFormat format = detectCsvFormat(fileHead(path));
        encoding_->setCurrentIndex(format.encoding == TextEncoding::Utf8 ? 0 : 1);
        // A semicolon is found at 1, the second entry of the box.
        delimiter_->setCurrentIndex(
            int(std::find(std::begin(kDelimiters), std::end(kDelimiters), format.delimiter) - std::begin(kDelimiters)));
    }
    showPreview();
}

void ImportDialog::showPreview()
{
    // Cleared before the reading starts, so that a cancel or an error cannot leave the old file's
    // mapping ready to import.
    import_->setEnabled(false);
    mapping_->setRowCount(0);
    preview_->clear();
    // The mapping is empty by now; only the path and the format are used here.
    const ImportRequest file = request();
    ProgressWindow progress(QStringLiteral("正在读取文件…"), this);
    const TablePreview preview = readPreview(file.path, file.format, kPreviewRows,
                                             [&progress](double fraction) { return progress.advance(fraction); });
    progress.close();
    if (preview.cancelled)
        return;
    const QStringList guessed = guessMapping(preview.header, table_.fields);
    mapping_->setRowCount(int(preview.header.size()));
    for (int c = 0; c < preview.header.size(); ++c) {
        mapping_->setItem(c, 0, new QTableWidgetItem(preview.header[c]));
        auto *field = new QComboBox(mapping_);
        field->setAccessibleName(QStringLiteral("文件的“%1”列导入为").arg(preview.header[c]));
        // Its empty data is what request() passes on for a column left out.
        field->addItem(QStringLiteral("（不导入）"), QString());
        for (const ImportField &f : table_.fields)
            field->addItem(f.shown(), f.field);
        // An unguessed column has an empty name, the data of entry 0; max() turns a failed search,
        // -1, into the same entry.
        field->setCurrentIndex(std::max(0, field->findData(guessed.value(c))));
        mapping_->setCellWidget(c, 1, field);
    }
    preview_->setColumnCount(int(preview.header.size()));
    preview_->setHorizontalHeaderLabels(preview.header);
    preview_->setRowCount(int(preview.rows.size()));
    QStringList lines;
    for (int r = 0; r < preview.rows.size(); ++r) {
        // Rows are labelled with their line in the file, not their place in the preview, because
        // the refusals listed after an import name a line as well.
        lines << QString::number(preview.rows[r].line);
        // Cells beyond the header have no column and are not shown; a short row leaves its last
        // cells blank.
        for (int c = 0; c < preview.rows[r].cells.size() && c < preview.header.size(); ++c)
            preview_->setItem(r, c, new QTableWidgetItem(preview.rows[r].cells[c]));
    }
    preview_->setVerticalHeaderLabels(lines);
    import_->setEnabled(!preview.rows.isEmpty());
    // Nothing to import is said, rather than a dialog standing still.
    if (preview.header.isEmpty())
        dialogs().message(QStringLiteral("文件是空的，没有可导入的数据。"), QStringLiteral("系统提示"));
    else if (preview.rows.isEmpty())
        dialogs().message(QStringLiteral("文件里只有标题行，没有可导入的数据。"), QStringLiteral("系统提示"));
}

ImportRequest ImportDialog::request() const
{
    ImportRequest r;
    r.path = path_;
    // A pointer, not a copy: the request must not outlive the table.
    r.table = &table_;
    r.format.encoding = encoding_->currentIndex() == 1 ? TextEncoding::Gbk : TextEncoding::Utf8;
    r.format.delimiter = kDelimiters[std::max(0, delimiter_->currentIndex())];
    // Adds one entry for each column in file order. The cast holds because showPreview() puts a
    // combo box in every row it makes.
    for (int c = 0; c < mapping_->rowCount(); ++c)
        r.mapping << static_cast<QComboBox *>(mapping_->cellWidget(c, 1))->currentData().toString();
    r.existing = update_->isChecked() ? ExistingRows::Update : ExistingRows::Skip;
    return r;
}

// The answer goes back to importFile() through `keep`; yes stands for importing the remaining
// rows.
bool ImportDialog::keepAccepted(const ImportOutcome &outcome)
{
    return dialogs()
        .confirm(QStringLiteral("有%1行未通过检查（见“未导入的行”），是否导入其余的行？").arg(outcome.refused.size()),
                 QStringLiteral("询问"));
}

void ImportDialog::startImport()
{
    refused_->clear();
    saveRefused_->setEnabled(false);
    runAction([this] {
        ProgressWindow progress(QStringLiteral("正在导入数据…"), this);
        const auto advance = [&progress](double fraction) { return progress.advance(fraction); };
        const auto keep = [this, &progress](const ImportOutcome &outcome) {
            // The question goes first: a progress window left above it would take its clicks and keys.
            progress.close();
            // With 1,500 refused rows the list gets the first 1,000 and one more line that gives
            // the total.
            for (qsizetype i = 0; i < outcome.refused.size() && i < kRefusalsShown; ++i)
                refused_->addItem(QStringLiteral("第%1行：%2").arg(outcome.refused[i].line).arg(outcome.refused[i].reason));
            if (outcome.refused.size() > kRefusalsShown)
                refused_->addItem(QStringLiteral("……共%1行，全部见“保存未导入的行”").arg(outcome.refused.size()));
            // Enabled before the question, so the refused rows can be saved even when the answer
            // is no.
            saveRefused_->setEnabled(true);
            return keepAccepted(outcome);
        };
        outcome_ = importFile(request(), advance, keep);
        // Needed when `keep` was not called and the window is still open; it must not cover the
        // message.
        progress.close();
        if (!outcome_.written) {
            dialogs().message(QStringLiteral("导入已取消，没有写入任何数据。"), QStringLiteral("系统提示"));
            return;
        }
        // Sent before the message waits for the user, so the caller reloads without delay.
        emit imported();
        dialogs().message(QStringLiteral("导入完毕：新增%1行，更新%2行，跳过%3行，未导入%4行。")
                              .arg(outcome_.added)
                              .arg(outcome_.updated)
                              .arg(outcome_.skipped)
                              .arg(outcome_.refused.size()),
                          QStringLiteral("系统提示"));
    });
}

void ImportDialog::saveRefused()
{
    // completeBaseName() drops only the last suffix: items.old.csv suggests items.old_未导入.csv.
    const QString target = dialogs().saveFileName(QStringLiteral("保存未导入的行"),
                                                  QFileInfo(path_).completeBaseName() + QStringLiteral("_未导入.csv"),
                                                  QStringLiteral("CSV文件 (*.csv)"));
    if (target.isEmpty())
        return;
    ProgressWindow progress(QStringLiteral("正在保存未导入的行…"), this);
    // Turns true only when saveRefusedRows() returns true, so that a cancelled save is not
    // announced as done.
    bool saved = false;
    runAction([&] {
        saved = saveRefusedRows(request(), target, [&progress](double fraction) { return progress.advance(fraction); });
    });
    progress.close();
    if (saved)
        dialogs().message(QStringLiteral("未导入的行已保存，改正后可再次导入。"), QStringLiteral("系统提示"));
}

// exec() returns only when the dialog closes, so `reload` can be captured by reference. The dialog
// stays open after an import, and each one that writes calls `reload` again.
void showImportDialog(const ImportTable &table, QWidget *parent, const std::function<void()> &reload)
{
    ImportDialog dialog(table, parent);
    QObject::connect(&dialog, &ImportDialog::imported, &dialog, [&reload] { runAction(reload); });
    dialog.exec();
}

} // namespace lb
