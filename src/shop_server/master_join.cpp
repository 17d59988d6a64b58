#include "shop_server/master_join.h"

#include "shop_server/master_local.h"
#include "shop_server/master_pull.h"
#include "shop_server/master_seed.h"
#include "shop_server/server_connection.h"

namespace lb {
namespace {

// The data a shop makes itself, which a join would replace; operators and settings are
// there in every new store, so they never count.
const char *const kShopOwnTables[] = {"spxx", "hyxx", "ghsxx", "label_rule", "payment_method", "promotion"};

bool localHoldsMasterData(MasterLocalStore &local)
{
    QStringList exists;
    for (const char *table : kShopOwnTables)
        exists << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(QLatin1String(table));
    QSqlQuery query = local.run(QStringLiteral("SELECT ") + exists.join(QStringLiteral(" OR ")));
    return query.next() && query.value(0).toBool();
}

MasterProgress stepProgress(const JoinProgress &progress, const QString &step)
{
    // Captured by value, since the returned function outlives this call.
    return [progress, step](qint64 done, qint64 total) {
        if (progress)
            progress(step, done, total);
    };
}

} // namespace

JoinOutcome joinShop(ServerConnection &server, MasterLocalStore &local, int till, bool mayReplaceLocal,
                     const JoinProgress &progress)
{
    MasterPullOptions load;
    load.progress = stepProgress(progress, QStringLiteral("正在从商店服务器下载商品资料…"));
    if (server.run(QStringLiteral("SELECT 1 FROM lb_shop")).isEmpty()) {
        if (const std::optional<SeededChanges> seeded =
                seedShop(server, local, till, stepProgress(progress, QStringLiteral("正在把本机商品资料传到商店服务器…")))) {
            // The store holds what it brought: only the rest comes down.
            loadMasterData(server, local, till, seeded, load);
            return JoinOutcome::Seeded;
        }
    }
    if (!mayReplaceLocal && localHoldsMasterData(local))
        return JoinOutcome::NeedsConsent;
    loadMasterData(server, local, till, std::nullopt, load);
    return JoinOutcome::Joined;
}

} // namespace lb
