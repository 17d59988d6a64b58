/*
 * Writes xls files through lb::writeSpreadsheet() and looks at how their shared strings are
 * stored. One test walks the raw records of the workbook stream and follows the EXTSST entries
 * back to the strings they should point at; the other uses texts that run over several CONTINUE
 * records and compares the cells after a full read. Both build their file with writeTexts(), whose
 * header cell t is expected as the first shared string.
 */
#include "export/spreadsheet_export.h"
#include "support/spreadsheet_reader.h"
#include "ui/query_model.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using lb::QueryModel;

namespace {

constexpr quint16 Sst = 0x00FC;
constexpr quint16 Continue = 0x003C;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 Eof = 0x000A;

// Stream positions count the 4 header bytes, indexes into data do not: data[0] lies at position at
// + 4.
struct BiffRecord {
    quint16 id = 0;
    qsizetype at = 0; // stream position of its header
    QByteArray data;
};

// No bounds check: two bytes must exist from the given position on. It need not be aligned.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The records of the workbook globals, up to their EOF.
QList<BiffRecord> globalRecords(const QByteArray &stream)
{
    QList<BiffRecord> records;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        // A header is a 16-bit id and a 16-bit size. mid() cuts a size that runs past the stream,
        // and each step still moves at least 4 bytes on, so the loop ends.
        const BiffRecord r{u16(stream, at), at, stream.mid(at + 4, u16(stream, at + 2))};
        records << r;
        at += 4 + r.data.size();
        if (r.id == Eof)
            break;
    }
    return records;
}

// One column "t" holding `texts`, each a text of its own; returns the written file.
QString writeTexts(const QTemporaryDir &dir, const QStringList &texts)
{
    QList<QList<QVariant>> rows;
    for (const QString &t : texts)
        rows << QList<QVariant>{t};
    QueryModel model(QList<lb::GridColumn>{{QStringLiteral("t"), QStringLiteral("t")}});
    model.setRecords({QStringLiteral("t")}, rows);
    const lb::ExportTarget target{dir.filePath(QStringLiteral("s.xls")), lb::SpreadsheetFormat::Xls};
    lb::writeSpreadsheet(target, model);
    return target.path;
}

QString repeated(const QString &piece, int length)
{
    // The piece must not be empty, or the loop would not end. The last copy is cut to fit: 4167
    // times Cola可乐 makes 25002 characters, of which 25000 remain.
    QString s;
    while (s.size() < length)
        s += piece;
    return s.left(length);
}

QStringList numbered(const QString &pattern, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << pattern.arg(i);
    return texts;
}

} // namespace

class TestXlsSharedStrings : public QObject {
    Q_OBJECT

private slots:
    void extSstLocatesTheFirstStringOfEveryBucket_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("fewer than a bucket") << numbered(QStringLiteral("商品%1"), 3);
        QTest::newRow("eight a bucket") << numbered(QStringLiteral("p%1"), 900);
        // With the header that is 2001 strings, 16 to a bucket; 8 to a bucket suffice only up to
        // 1024.
        QTest::newRow("buckets grow past 1024 strings") << numbered(QStringLiteral("商品名称%1"), 2000);
        QStringList mixed = numbered(QStringLiteral("名%1"), 1500);
        // The odd step makes Chinese and Latin texts alternate, and the number at the end keeps
        // each one distinct.
        for (int i = 0; i < 1500; i += 97) // long texts push later buckets into CONTINUE records
            mixed[i] = repeated(i % 2 ? QStringLiteral("面包") : QStringLiteral("bread"), 3000 + i) + QString::number(i);
        QTest::newRow("long texts between") << mixed;
    }

    void extSstLocatesTheFirstStringOfEveryBucket()
    {
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        const QByteArray stream = lbtest::xlsWorkbookStream(writeTexts(dir, texts));
        QVERIFY(!stream.isEmpty());
        const QList<BiffRecord> records = globalRecords(stream);
        qsizetype sst = 0;
        while (sst < records.size() && records[sst].id != Sst)
            ++sst;
        QVERIFY(sst < records.size());
        qsizetype ext = sst + 1;
        while (ext < records.size() && records[ext].id == Continue)
            ++ext;
        QVERIFY2(ext < records.size() && records[ext].id == ExtSst, "EXTSST must follow the SST and its CONTINUE records");

        const QStringList strings = QStringList{QStringLiteral("t")} + texts; // the header comes first
        const QByteArray &extSst = records[ext].data;
        // At most 128 buckets of at least 8 strings: 901 strings give 1028 / 128 = 8 and 113
        // buckets, 2001 give 16 and 126.
        const int bucketSize = std::max(8, int((strings.size() + 127) / 128));
        QCOMPARE(int(u16(extSst, 0)), bucketSize);
        const qsizetype buckets = (strings.size() + bucketSize - 1) / bucketSize;
        // Two bytes of bucket size, then 8 per bucket: a 32-bit stream position, a 16-bit offset
        // and two bytes not looked at here.
        QCOMPARE(extSst.size(), 2 + 8 * buckets);
        for (qsizetype k = 0; k < buckets; ++k) {
            const quint32 position = u32(extSst, 2 + 8 * k);
            const quint16 inRecord = u16(extSst, 6 + 8 * k);
            qsizetype r = sst;
            // Finds the SST or CONTINUE record whose data, header left out, covers the position.
            while (r < ext && !(records[r].at + 4 <= position && position < records[r].at + 4 + records[r].data.size()))
                ++r;
            QVERIFY2(r < ext, qPrintable(QStringLiteral("bucket %1 points outside the strings").arg(k)));
            QCOMPARE(qsizetype(inRecord), qsizetype(position) - records[r].at);
            // The string found there is the bucket's first: its length, flags and characters.
            const QString &expected = strings[k * bucketSize];
            const QByteArray &data = records[r].data;
            // The offset counts from the record header, while data starts after it.
            const qsizetype at = inRecord - 4;
            QCOMPARE(int(u16(data, at)), int(expected.size()));
            const bool wide = data[at + 2] & 1;
            // The string may go on in the next CONTINUE record, so only the characters left in
            // this one are compared. With 224 bytes left, a wide string shows (224 - 3) / 2 = 110
            // characters.
            const qsizetype shown = std::min<qsizetype>(expected.size(), (data.size() - at - 3) / (wide ? 2 : 1));
            QString found;
            for (qsizetype i = 0; i < shown; ++i)
                found += wide ? QChar(u16(data, at + 3 + 2 * i)) : QChar(uchar(data[at + 3 + i]));
            QCOMPARE(found, expected.left(shown));
        }
    }

    void textsOverManyContinueRecordsReadBackExactly_data()
    {
        QTest::addColumn<QStringList>("texts");
        // 8224 bytes a record: each long text spans three or more CONTINUE records.
        const QString latin = repeated(QStringLiteral("0123456789abcdefghij"), 30000);
        const QString chinese = repeated(QStringLiteral("可口可乐面包饮料"), 20000);
        const QString mixed = repeated(QStringLiteral("Cola可乐"), 25000);
        QTest::newRow("latin") << QStringList{latin};
        QTest::newRow("chinese") << QStringList{chinese};
        QTest::newRow("one after another, odd starts")
            << QStringList{QStringLiteral("x"),  chinese, latin + QStringLiteral("y"),
                           QStringLiteral("品"), mixed,   QStringLiteral("z")};
    }

    void textsOverManyContinueRecordsReadBackExactly()
    {
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        const QString path = writeTexts(dir, texts);
        const QList<BiffRecord> records = globalRecords(lbtest::xlsWorkbookStream(path));
        // Makes sure the strings really fill several records; without that the comparison below
        // would say nothing about record borders.
        QVERIFY(std::count_if(records.begin(), records.end(), [](const BiffRecord &r) { return r.id == Continue; }) >= 3);
        const QList<lbtest::ReadSheet> sheets = lbtest::readXlsWithXlrd(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].rows.size(), texts.size() + 1);
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(sheets[0].rows[i + 1], QList<QVariant>{texts[i]});
    }
};

QTEST_MAIN(TestXlsSharedStrings)
#include "tst_xls_shared_strings.moc"
