// An export of a large list from the store: the file is written beside the window's
// thread, whose event loop keeps turning until the end, and it holds what it always held.
#include "core/clock.h"
#include "export/spreadsheet_export.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/temp_store.h"
#include "ui/query_model.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <map>
#include <optional>

using lb::SpreadsheetFormat;

Q_DECLARE_METATYPE(SpreadsheetFormat)

namespace {

constexpr int Products = 99999; // not a round number: no step of the progress lands on the last record
const QString Done = QStringLiteral("数据导出完毕！");

// Where an export stands, as the window's thread sees it: its progress window, and the
// file in place or not.
enum class Phase { NotStarted, WritingRecords, CompletingFile, FileInPlace };

QProgressDialog *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
            return dialog;
    return nullptr;
}

// A timer on the window's thread, firing whenever its event loop turns: it counts the
// turns in each phase of the export to `path` (in place once larger than it was), and
// presses the progress window's cancel once the export reaches `cancelIn`.
class ExportWatch {
public:
    ExportWatch(const QString &path, std::optional<Phase> cancelIn)
        : path_(path), sizeBefore_(QFileInfo(path).size()), cancelIn_(cancelIn)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(0);
    }

    int turnsIn(Phase phase) const { return turns_.contains(phase) ? turns_.at(phase) : 0; }
    bool cancelPressed() const { return cancelPressed_; }

private:
    void tick()
    {
        const Phase now = phase();
        ++turns_[now];
        if (cancelIn_ == now && !cancelPressed_) {
            progressWindow()->cancel();
            cancelPressed_ = true;
        }
    }

    Phase phase() const
    {
        if (QFileInfo(path_).size() > sizeBefore_)
            return Phase::FileInPlace;
        const QProgressDialog *dialog = progressWindow();
        if (!dialog || dialog->value() <= 0)
            return Phase::NotStarted;
        return dialog->value() < dialog->maximum() ? Phase::WritingRecords : Phase::CompletingFile;
    }

    QString path_;
    qint64 sizeBefore_;
    std::optional<Phase> cancelIn_;
    QTimer timer_;
    std::map<Phase, int> turns_;
    bool cancelPressed_ = false;
};

// A code with leading zeros, a Chinese name, a price that is not whole.
QList<QList<QVariant>> productRows()
{
    QList<QList<QVariant>> rows;
    for (int i = 1; i <= Products; ++i)
        rows << QList<QVariant>{QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
                                i % 1000 + 0.5};
    return rows;
}

QString transferText(const QList<QList<QVariant>> &rows)
{
    QString text = QStringLiteral("id\tspmc\tsj\t\r\n");
    for (const QList<QVariant> &row : rows)
        text += row[0].toString() + u'\t' + row[1].toString() + u'\t' + QString::number(row[2].toDouble()) + u'\t'
                + QStringLiteral("\r\n");
    return text;
}

} // namespace

class TestExportWhilePainting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        lb::Clock::setFixed(QDateTime(QDate(2014, 7, 24), QTime(15, 30)));
        store_ = std::make_unique<lbtest::TempStore>();
        lbtest::TempStore::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                                               " INSERT INTO spxx (id, spmc, sj) SELECT printf('%013d', i), '商品' || i,"
                                               " i % 1000 + 0.5 FROM n"),
                                {Products});
        window_.show();
        window_.activateWindow();
    }

    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        model_ = std::make_unique<lb::QueryModel>(QList<lb::GridColumn>{{"id", "id"}, {"spmc", "spmc"}, {"sj", "sj"}});
        model_->load(QStringLiteral("SELECT id, spmc, sj FROM spxx ORDER BY id"));
        QVERIFY(!model_->isComplete());
        QTRY_VERIFY(model_->footersReady()); // the progress window counts to the whole list
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void formats_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::newRow("xls") << SpreadsheetFormat::Xls;
        QTest::newRow("xlsx") << SpreadsheetFormat::Xlsx;
    }

    // The window's event loop turns while the records are written and while the workbook
    // is completed (an .xlsx zipped, an .xls put in its container); the file and the
    // clipboard hold every record as before.
    void theWindowTurnsWhileTheFileIsWritten_data() { formats_data(); }
    void theWindowTurnsWhileTheFileIsWritten()
    {
        QFETCH(SpreadsheetFormat, format);
        const QString path = target(format);
        lbtest::ScriptedDialogs dialogs;
        dialogs.fileNames << path;
        dialogs.filters << filterFor(format);
        const ExportWatch watch(path, std::nullopt);
        lb::ExportToSpreadsheet(QStringLiteral("商品信息"), *model_);

        QCOMPARE(dialogs.shown, (QStringList{QStringLiteral("导出xls"), Done}));
        QVERIFY(watch.turnsIn(Phase::WritingRecords) > 0);
        QVERIFY(watch.turnsIn(Phase::CompletingFile) > 0);
        const QList<lbtest::ReadSheet> sheets =
            format == SpreadsheetFormat::Xls ? lbtest::readXls(path) : lbtest::readXlsx(path);
        QCOMPARE(sheets.size(), format == SpreadsheetFormat::Xls ? 2 : 1); // an .xls sheet holds 65,535 records
        QList<QList<QVariant>> read;
        for (const lbtest::ReadSheet &sheet : sheets) {
            QCOMPARE(sheet.rows.value(0), (QList<QVariant>{"id", "spmc", "sj"}));
            read += sheet.rows.mid(1);
        }
        const QList<QList<QVariant>> expected = productRows();
        QCOMPARE(read, expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), transferText(expected));
    }

    // A cancel, pressed while the records are written or while the file is completed,
    // leaves no file (an old one as it was), nothing beside it and the clipboard as it was.
    void aCancelLeavesNoFile_data()
    {
        QTest::addColumn<SpreadsheetFormat>("format");
        QTest::addColumn<Phase>("cancelIn");
        QTest::addColumn<bool>("oldFile");
        for (const auto &[name, format] :
             {std::pair{"xls", SpreadsheetFormat::Xls}, std::pair{"xlsx", SpreadsheetFormat::Xlsx}}) {
            QTest::addRow("%s, while the records are written", name) << format << Phase::WritingRecords << false;
            QTest::addRow("%s, while the file is completed", name) << format << Phase::CompletingFile << false;
            QTest::addRow("%s, while completed over an old file", name) << format << Phase::CompletingFile << true;
        }
    }

    void aCancelLeavesNoFile()
    {
        QFETCH(SpreadsheetFormat, format);
        QFETCH(Phase, cancelIn);
        QFETCH(bool, oldFile);
        const QString path = target(format);
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        const QStringList before = QDir(dir_->path()).entryList(QDir::Files);
        lbtest::ScriptedDialogs dialogs;
        dialogs.fileNames << path;
        dialogs.filters << filterFor(format);
        dialogs.answers << true;
        const ExportWatch watch(path, cancelIn);
        lb::ExportToSpreadsheet(QStringLiteral("商品信息"), *model_);

        QVERIFY(watch.cancelPressed());
        QVERIFY(!dialogs.shown.contains(Done));
        QCOMPARE(dialogs.shown.size(), oldFile ? 2 : 1); // the save dialog and the question alone
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), before);
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old contents"));
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

private:
    QString target(SpreadsheetFormat format) const
    {
        return dir_->filePath(format == SpreadsheetFormat::Xls ? QStringLiteral("商品.xls") : QStringLiteral("商品.xlsx"));
    }

    static QString filterFor(SpreadsheetFormat format)
    {
        return format == SpreadsheetFormat::Xls ? QStringLiteral("Excel文件(*.xls)") : lb::xlsxFilter();
    }

    std::unique_ptr<lbtest::TempStore> store_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<lb::QueryModel> model_;
    QWidget window_; // the list's window, under the progress window
};

QTEST_MAIN(TestExportWhilePainting)
#include "tst_export_while_painting.moc"
