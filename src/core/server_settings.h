#pragma once

#include <QString>
#include <optional>

namespace lb {

// The shop server this till posts into (install.ini [server]): a libpq service name, or
// host, port, database, user and password; `till` tells this till's entries apart.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database, user, password, service;
    QString sslmode, sslrootcert; // libpq's; empty: libpq's default (prefer, no check of the server)
    int till = 0;
};

// nullopt when install.ini has no [server] section (the standalone till).
// A section with a till number outside 1–99, or a password in a file that others
// can read (InstallSettings::readableByOthers), throws ActionError with a Chinese text.
std::optional<ServerSettings> readServerSettings();

} // namespace lb
