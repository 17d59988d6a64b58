// The program's log: what went wrong on a till is there afterwards, one line each, in a
// file that never grows past its size and keeps the latest few; no password in it.
#include "core/action_error.h"
#include "core/program_log.h"
#include "devices/receipt_status.h"
#include "import/import_run.h"
#include "products/product_import.h"
#include "store/store.h"
#include "store/store_upgrade.h"
#include "support/scripted_dialogs.h"
#include "support/temp_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using lbtest::TempStore;

namespace {

// Joins the log files from oldest to newest, so the text reads in the order it was written. With
// three files kept, that is .2, then .1, then the file without a number. Files that do not exist
// yet are skipped.
QString logText()
{
    QString all;
    for (int n = lb::kLogFilesKept - 1; n >= 0; --n) {
        QFile file(lb::programLogPath() + (n > 0 ? QStringLiteral(".%1").arg(n) : QString()));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

} // namespace

class ProgramLogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, also a failed one, so the next startProgramLog() begins from a stopped
    // log.
    void cleanup() { lb::stopProgramLog(); }

    // Each kind of trouble leaves its line: time, area, level and the text as shown.
    void whatWentWrongIsInTheLog()
    {
        TempStore store;
        lbtest::ScriptedDialogs boxes;
        lb::startProgramLog();
        // The error does not leave runAction(): it is caught there and its text becomes the
        // lb.action line.
        lb::runAction([] { throw lb::ActionError(QStringLiteral("数据库已满，无法保存")); });
        lb::ReceiptStatus::instance().reportNotPrinted(QStringLiteral("打印服务无响应"));
        const QString file = QDir(store.home()).filePath(QStringLiteral("rows.csv"));
        QFile rows(file);
        QVERIFY(rows.open(QIODevice::WriteOnly));
        rows.write("id,spmc,lbid\n1,a,1\n2,b,99\n");
        rows.close();
        lb::ImportRequest request;
        request.table = &lb::productImportTable();
        request.path = file;
        request.mapping = {QStringLiteral("id"), QStringLiteral("spmc"), QStringLiteral("lbid")};
        lb::importFile(request, {}, [](const lb::ImportOutcome &) { return true; });
        // The store is closed before upgradeStore() is given the path of its file.
        lb::Store::close();
        QCOMPARE(lb::upgradeStore(store.storePath(), {}), QString());

        const QString log = logText();
        // Matches a time with milliseconds and the blank after it, such as "2014-07-24
        // 09:05:03.000 ".
        const QString time = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
        // These are regular expressions, so the path is escaped: its dots and other special
        // characters must stand for themselves. The two store lines are matched by their
        // beginnings only.
        for (const QString &line :
             {time + QStringLiteral("lb\\.action warning 数据库已满，无法保存"),
              time + QStringLiteral("lb\\.print warning 小票未打印：打印服务无响应"),
              time
                  + QStringLiteral("lb\\.import info 导入“%1”第3行未通过：“类别”：类别必须是1到14的整数！")
                        .arg(QRegularExpression::escape(file)),
              time
                  + QStringLiteral("lb\\.import info 导入“%1”：新增1行，更新0行，跳过0行，未导入1行")
                        .arg(QRegularExpression::escape(file)),
              time + QStringLiteral("lb\\.store info 升级数据库“"), time + QStringLiteral("lb\\.store info 数据库已升级")})
            QVERIFY2(QRegularExpression(QStringLiteral("(^|\\n)") + line).match(log).hasMatch(), qPrintable(line));
    }

    // Past its size the file moves aside; the oldest beyond the few kept goes.
    void theLogStaysWithinItsSize()
    {
        TempStore store(false);
        lb::startProgramLog();
        const QString text(1000, u'x');
        // Gives each kept file more than 1,100,000 bytes of text. If kLogFileBytes grew beyond
        // what 1100 such lines fill, nothing would need dropping and the last check would prove
        // nothing; the number of lines has to grow with it.
        for (int i = 0; i < lb::kLogFilesKept * 1100; ++i)
            qCInfo(lbStore).noquote() << text;
        for (int n = 0; n < lb::kLogFilesKept; ++n) {
            const QString path = lb::programLogPath() + (n > 0 ? QStringLiteral(".%1").arg(n) : QString());
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QVERIFY(QFileInfo(path).size() <= lb::kLogFileBytes);
        }
        // Numbers run from 1 to kLogFilesKept - 1 beside the current file, so this is the first
        // name that must not appear.
        QVERIFY(!QFile::exists(lb::programLogPath() + QStringLiteral(".%1").arg(lb::kLogFilesKept)));
    }
};

QTEST_MAIN(ProgramLogTest)
#include "tst_program_log.moc"
