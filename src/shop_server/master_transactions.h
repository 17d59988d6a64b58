#pragma once

#include <QString>

namespace lb {

class MasterLocalStore;
class ServerConnection;

// A server transaction rolled back when left without commit(); a connection already
// closed by a failure has lost it anyway.
class ServerTransaction {
public:
    ServerTransaction(ServerConnection &server, const QString &begin);
    ~ServerTransaction();
    ServerTransaction(const ServerTransaction &) = delete;
    ServerTransaction &operator=(const ServerTransaction &) = delete;
    void commit();

private:
    ServerConnection &server_;
    bool open_ = true;
};

// The same on the master data's own store connection: BEGIN IMMEDIATE to write, BEGIN to
// read a consistent view.
class LocalTransaction {
public:
    enum Kind { Read, Write };
    LocalTransaction(MasterLocalStore &local, Kind kind);
    ~LocalTransaction();
    LocalTransaction(const LocalTransaction &) = delete;
    LocalTransaction &operator=(const LocalTransaction &) = delete;
    void commit();

private:
    MasterLocalStore &local_;
    bool open_ = true;
};

} // namespace lb
