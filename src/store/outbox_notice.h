#pragma once

#include <QObject>

namespace lb {

// Tells the windows' thread that a posting's entry for the shop server was committed, so
// that the count of waiting entries the till shows moves at once, not at the uploader's
// next round.
class OutboxNotice : public QObject {
    Q_OBJECT

public:
    static OutboxNotice &instance();

signals:
    void entryCommitted();
};

} // namespace lb
