#pragma once

#include <QMetaType>
#include <QString>

namespace lb {

// What the uploader tells the window after each round.
struct UploadState {
    bool connected = false;
    qint64 pending = 0;
    QString oldestMade; // the first pending entry's time text (it has waited longest); empty when none
    QString refusal;    // why the server or an entry was refused; empty otherwise
};

} // namespace lb

Q_DECLARE_METATYPE(lb::UploadState)
