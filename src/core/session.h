#pragma once

#include <QString>

namespace lb {

// Program-wide state that the login sets and every window reads.
struct Session {
    QString currentOperator; // the trimmed name typed at login
    QString catalogueFlag;   // "N": the catalogue server is not used for the rest of the run

    bool catalogueInUse() const { return catalogueFlag != QLatin1String("N"); }
};

Session &session();

} // namespace lb
