#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lbtest {

// Writes a ZIP file of the given members (name, bytes), deflated, with libzip; the
// tests make hand-built workbooks with it, the hostile ones included.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members);

// A workbook of one sheet whose XML is `sheet`, written as `path`.
void writeWorkbook(const QString &path, const QByteArray &sheet);

} // namespace lbtest
