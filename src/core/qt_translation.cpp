/*
 * Loads Qt's Chinese catalogues into the running application, which must already exist, and sets
 * the default locale.
 */
#include "core/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lb {
namespace {

bool installCatalogue(const QString &name, const QString &folder)
{
    // The application owns an installed translator; one that fails to load or install is deleted
    // at once.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

bool installQtChineseTexts()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The serial-port catalogue is optional: its result is ignored.
    installCatalogue(QStringLiteral("qtserialport_zh_CN"), folder);
    return installCatalogue(QStringLiteral("qtbase_zh_CN"), folder);
}

} // namespace lb
