/*
 * Copies the store's scale products into the label scale's own database and then starts the scale
 * program. The paths are checked first, then writePlus opens a separate connection and replacePlus
 * swaps the table contents in one transaction. The program starts only after that commit, so it
 * finds the new rows.
 */
#include "products/plu_download.h"

#include "core/install_settings.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace lb {
namespace {

const QLatin1String kScaleConnection("scale");

// An absolute path comes back unchanged; only a relative one is placed under the home folder.
QString underHome(const QString &path)
{
    return QDir(homeFolder()).absoluteFilePath(QDir::fromNativeSeparators(path));
}

// An ODBC connection text names its own source; anything else is the database file.
bool isConnectionText(const QString &database)
{
    return database.contains(u'=');
}

// Gives three results: a connection text as it is, an Access connection text built around the file
// for QODBC, and the plain file path for other drivers.
QString databaseName(const InstallSettings &settings)
{
    if (isConnectionText(settings.scaleDatabase))
        return settings.scaleDatabase;
    const QString file = underHome(settings.scaleDatabase);
    if (settings.scaleDriver == QLatin1String("QODBC"))
        return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq={%1};Pwd=;").arg(QDir::toNativeSeparators(file));
    return file;
}

// The delete and every append land together: a refused row leaves the old PLUs.
bool replacePlus(QSqlDatabase &scale)
{
    if (!scale.transaction())
        return false;
    QSqlQuery clear(scale);
    bool ok = clear.exec(QStringLiteral("DELETE FROM t_base_merchandise"));
    QSqlQuery append(scale);
    ok = ok
         && append.prepare(QStringLiteral("INSERT INTO t_base_merchandise (mplu_no, mname1, mprice, mcode, madv5)"
                                          " VALUES (?, ?, ?, ?, ?)"));
    if (ok) {
        // Only short codes can qualify; the rule itself decides among them.
        QSqlQuery products = Store::run(QStringLiteral("SELECT id, spmc, sj FROM spxx WHERE length(id) BETWEEN 1 AND 4"));
        while (ok && Store::next(products)) {
            const QString code = products.value(0).toString();
            // The query checks length alone, so a code such as "12a" gets this far and is skipped
            // here.
            if (!isScalePluCode(code))
                continue;
            // Values bind by position and must follow the column order of the INSERT; the code
            // goes in twice, as mplu_no and mcode. Each exec starts the positions again for the
            // next row.
            append.addBindValue(code);
            append.addBindValue(products.value(1));
            append.addBindValue(products.value(2));
            append.addBindValue(code);
            append.addBindValue(22);
            ok = append.exec();
        }
    }
    ok = ok && scale.commit();
    if (!ok)
        scale.rollback();
    return ok;
}

// The inner block destroys the QSqlDatabase handle before removeDatabase, since Qt requires that
// no handle to a connection remains when it is removed. A store error thrown in the middle of
// replacePlus skips the rollback there, so the catch does it and the deleted rows come back.
bool writePlus(const InstallSettings &settings)
{
    bool ok = false;
    {
        QSqlDatabase scale = QSqlDatabase::addDatabase(settings.scaleDriver, kScaleConnection);
        scale.setDatabaseName(databaseName(settings));
        try {
            ok = scale.isValid() && scale.open() && replacePlus(scale);
        } catch (const ActionError &) { // the store could not be read
            scale.rollback();
            ok = false;
        }
        scale.close();
    }
    QSqlDatabase::removeDatabase(kScaleConnection);
    return ok;
}

} // namespace

bool isScalePluCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 4)
        return false;
    // Compares with ASCII digits, so full-width digits are refused too.
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    const int value = code.toInt();
    return value >= 1 && value <= 999;
}

// A false result does not always mean an unchanged table: if only the start fails, the new rows
// are already committed.
bool downloadToScale(const InstallSettings &settings)
{
    const QFileInfo program(underHome(settings.scaleProgram));
    if (!program.absoluteDir().exists())
        return false;
    if (!isConnectionText(settings.scaleDatabase) && !QFileInfo::exists(underHome(settings.scaleDatabase)))
        return false;
    if (!writePlus(settings))
        return false;
    return QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath());
}

} // namespace lb
