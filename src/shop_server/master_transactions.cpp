/*
 * Ties a transaction on each side to a C++ scope: the constructor begins it, and the destructor
 * rolls back if commit() was not reached.
 */
#include "shop_server/master_transactions.h"

#include "shop_server/master_local.h"
#include "shop_server/server_connection.h"
#include "shop_server/upload_failure.h"

namespace lb {

ServerTransaction::ServerTransaction(ServerConnection &server, const QString &begin) : server_(server)
{
    server_.run(begin);
}

ServerTransaction::~ServerTransaction()
{
    if (!open_ || !server_.isOpen())
        return;
    try {
        server_.run(QStringLiteral("ROLLBACK"));
    } catch (const UploadFailure &) {
        // The failure closed the connection, and the transaction with it.
    }
}

void ServerTransaction::commit()
{
    // Cleared before COMMIT goes out: if that throws, the destructor sends no ROLLBACK after it.
    open_ = false;
    server_.run(QStringLiteral("COMMIT"));
}

LocalTransaction::LocalTransaction(MasterLocalStore &local, Kind kind) : local_(local)
{
    local_.run(kind == Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

LocalTransaction::~LocalTransaction()
{
    if (open_)
        local_.rollback();
}

void LocalTransaction::commit()
{
    local_.commit();
    // Cleared only after the commit returned; one that throws leaves the rollback to the
    // destructor.
    open_ = false;
}

} // namespace lb
