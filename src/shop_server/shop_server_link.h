#pragma once

#include "core/server_settings.h"
#include "shop_server/server_status.h"
#include "shop_server/upload_timings.h"

#include <QObject>

class QThread;

namespace lb {

class Uploader;

// The till's link to the shop server: the uploader on a thread of its own and the
// status it reports to the window's thread. Started only when install.ini has a [server]
// section; stop() (and the destructor) end the thread within a bounded time.
class ShopServerLink : public QObject {
    Q_OBJECT

public:
    ShopServerLink(const ServerSettings &settings, const QString &storePath, const UploadTimings &timings = UploadTimings(),
                   QObject *parent = nullptr);
    ~ShopServerLink() override;

    ServerStatus *status() { return &status_; }
    void start();
    // Ends the call under way and joins the thread; true when it ended in time.
    bool stop();

private:
    ServerStatus status_;
    UploadTimings timings_;
    QThread *thread_ = nullptr;
    Uploader *uploader_ = nullptr;
};

} // namespace lb
