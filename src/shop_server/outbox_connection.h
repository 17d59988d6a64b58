#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lb {

struct PendingEntry {
    qint64 id = 0;
    QByteArray payload;
};

// What the status bar tells about the entries still to send.
struct OutboxFigures {
    qint64 pending = 0;
    QString oldestMade; // the first pending entry's time; empty when none is pending
};

// The uploader's own connection to the till's store, on the uploader's thread: it reads
// and marks outbox entries without touching the window's connection. Failures throw
// UploadFailure.
class OutboxConnection {
public:
    explicit OutboxConnection(const QString &storePath);
    ~OutboxConnection();
    OutboxConnection(const OutboxConnection &) = delete;
    OutboxConnection &operator=(const OutboxConnection &) = delete;

    // The store's origin; empty while the store has none (and so no entries).
    QString origin();
    // The origins the store had before restores gave it new ones.
    QStringList originsBefore();
    QList<PendingEntry> pending(int count);
    // Only after the server's COMMIT returned.
    void markSent(const QList<qint64> &ids, const QString &sentTime);
    // Sent entries sent before the time go.
    void pruneSentBefore(const QString &time);
    OutboxFigures figures();

private:
    QString name_;
};

} // namespace lb
