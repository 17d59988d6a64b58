#pragma once

// What the shop-server tests' till processes share: a till's home made and opened as the
// program makes it.

#include "core/server_settings.h"
#include "core/session.h"
#include "store/config_file.h"
#include "store/store.h"
#include "till/item_entry.h"

#include <QDir>
#include <QString>
#include <QStringList>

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

// The shop server a till process is told on its command line: HOME TILL HOST PORT DATABASE.
inline lb::ServerSettings tillServerSettings(const QStringList &args)
{
    lb::ServerSettings settings;
    settings.till = args.at(2).toInt();
    settings.host = args.at(3);
    settings.port = args.at(4).toInt();
    settings.database = args.at(5);
    // The till's own login: a till process can do no more than a till.
    settings.user = QStringLiteral("lbpos_till_%1").arg(settings.till);
    return settings;
}

// Item entry without a window, a scale or the new-product question.
inline lb::ItemEntryHost quietItemEntryHost()
{
    lb::ItemEntryHost host;
    host.showUnitPrice = [](const QString &) {};
    host.scalePort = [] { return QStringLiteral("无"); };
    host.weigh = [] { return lb::Weighing(); };
    host.offerNewProduct = [](const QString &) { return false; };
    return host;
}

} // namespace lbtest
