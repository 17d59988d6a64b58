/*
 * Presses the member window's export buttons with scripted dialogs and reads the written .xls
 * files back to compare their rows. A test builds Members, puts records in the store through
 * TempStore and then opens the window, so the lists already hold them. exportBy scripts the file
 * name, clicks and returns the path, and exported turns that path into rows with the header first.
 * The expected dates are written out as 2014-07-24, so the tests rely on the program's clock
 * standing at that day.
 */
#include "member_window_fixture.h"

#include "export/export_target.h"
#include "support/spreadsheet_reader.h"

#include <QTemporaryDir>

using lbtest::TempStore;
using memberstest::Members;

namespace {

// The first sheet of the file, read back with libfreexl.
QList<QList<QVariant>> exported(const QString &path)
{
    // value(0) gives an empty sheet when the file yields none, so a missing sheet shows as zero
    // rows.
    return lbtest::readXls(path).value(0).rows;
}

QStringList texts(const QList<QVariant> &row)
{
    // Cells are compared as text, so a numeric 10 and the text "10" count as equal.
    QStringList out;
    for (const QVariant &v : row)
        out << v.toString();
    return out;
}

} // namespace

// The temporary directory is shared by the tests of this class, so each export uses a file name of
// its own. It is removed together with the test object.
class MemberExportsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The name goes in without an extension and the path comes back with ".xls", so reading it
    // also shows that the export added the extension. The name has to be scripted before the
    // click, because the save dialog asks for it during the click.
    QString exportBy(Members &m, const QString &button, const QString &name)
    {
        m.boxes.fileNames << dir.filePath(name);
        m.click(button);
        return dir.filePath(name + QStringLiteral(".xls"));
    }

private slots:
    void theMemberListWithoutPasswords()
    {
        Members m;
        // The fifth value comes back in zhje. For 8002 the two optional last values, false and
        // 12.5, come back as 0 in zt and 12.5 in ye.
        TempStore::addMember(QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("13800000001"),
                             QStringLiteral("VIP"), QStringLiteral("120.5"), QStringLiteral("secret"));
        TempStore::addMember(QStringLiteral("8002"), QStringLiteral("李四"), QStringLiteral("13800000002"),
                             QStringLiteral("VIP"), QStringLiteral("0"), QStringLiteral("other"), false,
                             QStringLiteral("12.5"));
        // The hash is read from the store because the cells below are compared with it, which
        // would reveal the mm column under another heading too.
        const QString hash = TempStore::scalar(QStringLiteral("SELECT mm FROM hyxx WHERE id = '8001'")).toString();
        m.open();
        const QString path = exportBy(m, QStringLiteral("exportButton"), QStringLiteral("会员"));
        QCOMPARE(m.boxes.saveDefaultName, lb::defaultExportName(QStringLiteral("会员信息")));
        QVERIFY(m.boxes.saveDefaultName.endsWith(QStringLiteral("会员信息2014-07-24")));
        QCOMPARE(m.boxes.shown.last(), QStringLiteral("数据导出完毕！"));
        const QList<QList<QVariant>> rows = exported(path);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(texts(rows[0]),
                 QStringList({"id", "mc", "xb", "jb", "dh", "sr", "jrrq", "dqrq", "zt", "ye", "jf", "zhje", "zje"}));
        QCOMPARE(rows[1].value(0).toString(), QStringLiteral("8001"));
        // The numbers are places in the header above, counted from 0: 1 is mc, 8 is zt, 9 is ye
        // and 11 is zhje.
        QCOMPARE(rows[1].value(11).toDouble(), 120.5);
        QCOMPARE(rows[2].value(1).toString(), QStringLiteral("李四"));
        QCOMPARE(rows[2].value(8).toDouble(), 0.0);
        QCOMPARE(rows[2].value(9).toDouble(), 12.5);
        for (const auto &row : rows)
            for (const QVariant &cell : row)
                QVERIFY(!cell.toString().contains(QLatin1String("argon2")) && cell.toString() != hash);

        // A search narrows what is exported.
        m.type(QStringLiteral("searchEdit"), QStringLiteral("李四"));
        m.click(QStringLiteral("searchButton"));
        const QList<QList<QVariant>> found = exported(exportBy(m, QStringLiteral("exportButton"), QStringLiteral("李四")));
        // The header and the one match; an export that ignored the search would give 3 rows.
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[1].value(0).toString(), QStringLiteral("8002"));
    }

    void theHistoryOfAPeriod()
    {
        Members m;
        TempStore::exec(QStringLiteral("INSERT INTO jfdf (hyid, hymc, jf, ye, rq, czy) VALUES"
                                       " ('8001', '张三', -30, 70, '2014-07-20', '收银员1'),"
                                       " ('8001', '张三', 10, 80, '2014-07-24', '收银员1')"));
        TempStore::exec(QStringLiteral("INSERT INTO czxf (hy, hyid, hymc, hydh, je, ss, zs, ye, rq, crq, czy) VALUES"
                                       " ('8001', '8001', '张三', '138', 55.5, 50.5, 5, 76, '2014-07-24',"
                                       " '2014-07-24 09:05:03', '收银员1')"));
        m.open();
        m.showTab(1);
        // The record of 07-20 now lies before the period and the one of 07-24 inside it, which
        // leaves the header and one row.
        m.setDate(QStringLiteral("pointsHistoryFrom"), QDate(2014, 7, 21));
        m.click(QStringLiteral("pointsHistorySearchButton"));
        const QList<QList<QVariant>> points =
            exported(exportBy(m, QStringLiteral("pointsHistoryExport"), QStringLiteral("积分")));
        QVERIFY(m.boxes.saveDefaultName.endsWith(QStringLiteral("积分兑换2014-07-24")));
        QCOMPARE(points.size(), 2);
        QCOMPARE(texts(points[0]), QStringList({"hyid", "hymc", "jf", "ye", "rq", "czy"}));
        QCOMPARE(texts(points[1]), QStringList({"8001", "张三", "10", "80", "2014-07-24", "收银员1"}));

        m.showTab(2);
        // No date is set and no search is clicked on this tab, so its period as opened must
        // already take in 07-24.
        const QList<QList<QVariant>> topUps =
            exported(exportBy(m, QStringLiteral("topUpHistoryExport"), QStringLiteral("充值")));
        QVERIFY(m.boxes.saveDefaultName.endsWith(QStringLiteral("充值记录2014-07-24")));
        QCOMPARE(texts(topUps[0]), QStringList({"hy", "hyid", "hymc", "hydh", "je", "ss", "zs", "ye", "rq", "crq", "czy"}));
        QCOMPARE(topUps[1].value(4).toDouble(), 55.5);
        QCOMPARE(topUps[1].value(5).toDouble(), 50.5);
        QCOMPARE(topUps[1].value(9).toString(), QStringLiteral("2014-07-24 09:05:03"));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its generated .moc must be included after
// it, or the test does not link.
QTEST_MAIN(MemberExportsTest)
#include "tst_member_exports.moc"
