#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

namespace lb {

// A connection of its own to the till's store for the master data that comes down from
// the shop server (the link's pulls, the join at start), never the window's Store: what
// is written here is not a back-office write and is not sent back up. Failures throw
// UploadFailure.
class MasterLocalStore {
public:
    explicit MasterLocalStore(const QString &storePath);
    ~MasterLocalStore();
    MasterLocalStore(const MasterLocalStore &) = delete;
    MasterLocalStore &operator=(const MasterLocalStore &) = delete;

    // store/shop_join's row, read on this connection.
    std::optional<qint64> joinedChange();
    // The outbox's origin; empty when the store has none yet.
    QString origin();
    QSqlQuery run(const QString &sql, const QVariantList &values = {});
    // A statement prepared once and run for many rows.
    QSqlQuery prepare(const QString &sql);
    void runPrepared(QSqlQuery &query, const QVariantList &values);

    void commit();
    // Never throws: it runs while a failure is on its way out.
    void rollback();

private:
    QString name_;
};

} // namespace lb
