/*
 * Holds the fixed lists of tables and columns, and reads the schema text out of the program's
 * resources. Both lists are built on the first call and live until the program ends, so a pointer
 * findServerTable() returns into them stays valid. The schema reader registers the resource before
 * it opens the file.
 */
#include "shop_server/server_tables.h"

#include <QFile>

// The embedded resource of a static library is kept only when someone asks for it.
static void initShopServerResource()
{
    // The macro must expand outside any namespace, so this helper stands before lb opens.
    Q_INIT_RESOURCE(shop_server);
}

namespace lb {
namespace {

QStringList words(const char *text)
{
    // Names are parted by exactly one space: "xsid spid" gives two columns, while a doubled space
    // would add an empty column name.
    return QString::fromLatin1(text).split(u' ');
}

} // namespace

const QList<ServerTable> &serverRecordTables()
{
    static const QList<ServerTable> tables{
        {QStringLiteral("posxsd"), words("id xsrq czy yfje sfje yhje xj xyk czk cbje zffs djj hy hymc")},
        {QStringLiteral("lsxssp"), words("xsid spid spmc lbid dj dzl zje sl zhje czy cbj xsrq")},
        {QStringLiteral("jhd"), words("id jhrq ghsname yfje sfje yhje czy bz")},
        {QStringLiteral("jhsp"), words("jhid djlx spid spmc lbid ggxh dw sj dj sl zje ghs czy jhrq")},
        {QStringLiteral("czxf"), words("hy hyid hymc hydh je ss zs ye rq crq czy")},
        {QStringLiteral("jfdf"), words("hyid hymc jf ye rq czy")},
        {QStringLiteral("jbbb"), words("czy kbdate jbdate jybs jyje jyxj jyylk xsspsl xsspje thspsl thspje hycz hyss hyzs")},
        {QStringLiteral("sale_return"), words("xsid original original_till original_origin")},
        {QStringLiteral("returned_line"), words("original original_till original_origin xsid spid dj zje dzl sl zhje")},
        {QStringLiteral("sale_payment"), words("xsid method mc amount")},
        {QStringLiteral("handover_payment"), words("czy jbdate method mc amount")},
        {QStringLiteral("promoted_line"), words("xsid sale_line promotion name sl zhje saving xsrq")},
    };
    return tables;
}

const QList<ServerTable> &serverFigureTables()
{
    // Neither list holds id, the key of these tables, so looking it up among the columns finds
    // nothing.
    static const QList<ServerTable> tables{
        {QStringLiteral("spxx"), words("spmc lbid dw ggxh sccs sj cbj scjj kc jf zk")},
        {QStringLiteral("hyxx"), words("mc xb jb dh sr jrrq dqrq zt ye jf zhje zje mm")},
    };
    return tables;
}

const ServerTable *findServerTable(const QList<ServerTable> &tables, const QString &name)
{
    // The match is exact, case included: "spxx" is found, "SPXX" gives nullptr. The result points
    // into the caller's list, which must outlive it.
    for (const ServerTable &table : tables)
        if (table.name == name)
            return &table;
    return nullptr;
}

QString serverSchemaText()
{
    initShopServerResource();
    QFile file(QStringLiteral(":/shop_server/server_schema.sql"));
    // An empty text means the resource could not be opened.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace lb
