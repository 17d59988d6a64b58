#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace lbtest {

// One sheet read back by a real reader: numbers as double, texts as QString, empty
// cells invalid.
struct ReadSheet {
    QString name;
    QList<QList<QVariant>> rows;
};

// Reads an .xls with libfreexl; fails the test (empty list) when it cannot.
QList<ReadSheet> readXls(const QString &path);
// Reads an .xls with /usr/bin/python3 and xlrd, which also reads strings continued
// over several CONTINUE records.
QList<ReadSheet> readXlsWithXlrd(const QString &path);
// Reads an .xlsx with /usr/bin/python3 and openpyxl.
QList<ReadSheet> readXlsx(const QString &path);
// The "Workbook" stream of an .xls (the BIFF records), taken out of its container by xlrd.
QByteArray xlsWorkbookStream(const QString &path);

} // namespace lbtest
