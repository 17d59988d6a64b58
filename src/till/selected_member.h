#pragma once

#include <QString>

namespace lb {

// The member attached to the sale in progress, as the till's member panel holds it:
// every value as the text of its column (0.95, 120.5).
struct SelectedMember {
    bool attached = false; // Panel4 shown
    QString cardNumber;    // Label5, hyxx.id
    QString name;          // Label9, hyxx.mc
    QString points;        // Label11, hyxx.ye
    QString balance;       // Label13, hyxx.zhje
    QString category;      // Label17, hyxx.jb
    QString rate;          // Label16, hyjbxx.zkl
    QString passwordHash;  // hidden Edit5, hyxx.mm
};

} // namespace lb
