#pragma once

#include <QObject>

namespace lb {

// Tells the windows' thread that master data came down from the shop server (a pull's
// local transaction committed), so that open lists show the rows as they now are.
class MasterDataNotice : public QObject {
    Q_OBJECT

public:
    static MasterDataNotice &instance();

signals:
    void cameDown();
};

} // namespace lb
