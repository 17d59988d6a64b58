#pragma once

// What the shop-server tests' till processes share: a till's home made and opened as the
// program makes it.

#include "core/session.h"
#include "store/config_file.h"
#include "store/store.h"

#include <QDir>
#include <QString>

#include <cstdio>

namespace lbtest {

// The till's folders and settings file (receipts off), its store open and the cashier
// signed in. The store's path; empty after telling why the store did not open.
inline QString openTillHome(const QString &home)
{
    qputenv("LBPOS_HOME", home.toUtf8());
    qputenv("LBPOS_CONFIG", QDir(home).filePath(QStringLiteral("config.ini")).toUtf8());
    QDir().mkpath(QDir(home).filePath(QStringLiteral("data")));
    lb::writeFirstRunConfigDefaults();
    const QString storePath = QDir(home).filePath(QStringLiteral("data/mpdata.db"));
    const QString error = lb::Store::open(storePath);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return QString();
    }
    lb::session().currentOperator = QStringLiteral("收银员");
    return storePath;
}

} // namespace lbtest
