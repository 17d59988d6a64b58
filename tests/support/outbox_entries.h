#pragma once

// Entries written straight into a store's outbox, shaped as the postings queue them, so
// that the uploader is tested on chosen payloads (unknown columns, old entries, resends).

#include "core/decimal.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace lbtest {

// Gives the store a known origin in place of its random one.
void setOutboxOrigin(const QString &origin = QStringLiteral("0123456789abcdef0123456789abcdef"));
void queueEntry(const QJsonObject &payload, const QString &made = QString());
qint64 pendingEntries();

struct SoldLine {
    QString product;
    QString quantity;
    QString amount;
};

// A sale entry as the sale posting writes it: the posxsd row, its lsxssp lines and their
// stock effects; with a member, the points earned and the stored value paid.
QJsonObject saleEntry(const QString &saleNumber, const QList<SoldLine> &lines, const QString &member = QString(),
                      const QString &points = QString(), const QString &storedValue = QStringLiteral("0"));

} // namespace lbtest
