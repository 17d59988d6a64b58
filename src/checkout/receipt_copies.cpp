/*
 * Stores each printed receipt's bytes in receipt_copy and sends them to the printer again on
 * request. Row ids give the age: storing trims the lowest ids, while lookups take the highest. A
 * reprint also leaves a row in receipt_reprint.
 */
#include "checkout/receipt_copies.h"

#include "checkout/sale_receipt.h"
#include "core/action_error.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/texts.h"
#include "devices/raw_printer.h"
#include "store/config_file.h"
#include "store/prepared_query.h"
#include "store/store.h"

#include <QSqlQuery>

namespace lb {

void keepReceiptCopy(const QString &saleNumber, const QByteArray &document)
{
    PreparedQuery::run(QStringLiteral("INSERT INTO receipt_copy (xsid, document) VALUES (?, ?)"), {saleNumber, document});
    // Must directly follow the insert, whose row id it reads. After id 10005, ids up to 5 go and 6
    // to 10005 stay; up to id 10000 nothing is deleted.
    PreparedQuery::run(QStringLiteral("DELETE FROM receipt_copy WHERE id <= last_insert_rowid() - ?"), {kKeptReceipts});
}

QString lastReceiptNumber()
{
    return Store::scalar(QStringLiteral("SELECT xsid FROM receipt_copy ORDER BY id DESC LIMIT 1")).toString();
}

void reprintReceipt(const QString &saleNumber)
{
    // A number kept more than once yields its newest copy.
    QSqlQuery q = Store::run(QStringLiteral("SELECT document FROM receipt_copy WHERE xsid = ? ORDER BY id DESC LIMIT 1"),
                             {saleNumber});
    if (!Store::next(q))
        throw ActionError(
            QStringLiteral("没有找到小票“%1”：只能重打本机最近%2张打印过的小票。").arg(saleNumber).arg(kKeptReceipts));
    const QByteArray printed = q.value(0).toByteArray();
    // The bytes are already copied out, so the read can end before the printing and the insert
    // below.
    q.finish();
    // The mark goes only into the bytes sent; the stored copy stays unmarked, so a second reprint
    // carries one mark, not two.
    PrintRaw(ReadConfigValue(QStringLiteral("Set"), QStringLiteral("dayinji")), QStringLiteral("PaperFeed"),
             reprintedReceipt(printed));
    Store::run(QStringLiteral("INSERT INTO receipt_reprint (xsid, czy, rq) VALUES (?, ?, ?)"),
               {saleNumber, session().currentOperator, timeText(Clock::now())});
}

} // namespace lb
