// A till that holds its sale and is then killed: puts two lines into the sale in progress
// of the store at HOME, holds them with a note, prints "held" and waits to be killed.
//   till_hold_helper HOME
#include "core/session.h"
#include "store/store.h"
#include "till/held_sales.h"
#include "till/sale.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    if (!lb::Store::open(QDir(app.arguments().at(1)).filePath(QStringLiteral("data/mpdata.db"))).isEmpty())
        return 1;
    lb::session().currentOperator = QStringLiteral("收银员1");
    for (const char *product : {"1", "2"})
        lb::Store::run(QStringLiteral("INSERT INTO posxssp (xsid, spid, spmc, lbid, dj, dzl, zje, sl, zhje, czy, cbj, jf)"
                                      " VALUES ('XS1', ?, '商品', 1, 2.5, 1, 2.5, 2, 5, ?, 1, 1)"),
                       {QString::fromLatin1(product), lb::session().currentOperator});
    lb::Sale sale;
    sale.reload(true);
    lb::holdSale(sale, QStringLiteral("等一下"));
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
