#pragma once

// STAND-IN until the outbox branch is merged: that branch brings core/server_settings.h
// with this struct and readServerSettings(); then this file goes and its users include
// core/server_settings.h instead.

#include <QString>
#include <optional>

namespace lb {

struct ServerSettings {
    QString host; int port = 5432; QString database, user, password, service;
    int till = 0;
};

// nullopt when install.ini has no [server] section. A till number outside 1–99 or a
// password in a file others can read throws ActionError with a Chinese text.
std::optional<ServerSettings> readServerSettingsStandIn();

} // namespace lb
