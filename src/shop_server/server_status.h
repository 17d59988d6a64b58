#pragma once

#include "shop_server/upload_state.h"

#include <QObject>
#include <QString>

namespace lb {

// The shop server's state as the till's status bar shows it, on the window's thread:
// the uploader's reports arrive queued from its own thread.
class ServerStatus : public QObject {
    Q_OBJECT

public:
    explicit ServerStatus(QObject *parent = nullptr);
    QString text() const { return text_; }

    // The text for a state, at the clock's now.
    static QString textFor(const UploadState &state);

public slots:
    void setState(const lb::UploadState &state);
    // A posting's entry was committed: one more waits, until the uploader's next report.
    void entryCommitted();
    // A call to the server has gone on past a short limit: the server does not answer.
    void callHangs();
    // The [server] section was refused: no link runs, the postings wait in the store.
    void refuseSettings(const QString &reason, qint64 pending);

signals:
    void textChanged(const QString &text);

private:
    void show(const QString &text);
    QString settingsRefusedText() const;

    UploadState state_;
    QString settingsRefusal_;
    QString text_;
};

} // namespace lb
