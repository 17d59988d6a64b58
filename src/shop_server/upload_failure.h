#pragma once

#include <QString>

namespace lb {

// Why a round of uploading stopped. The entries stay pending either way and are tried
// again later; a refusal (a server or an entry this program cannot work with) is told
// in the status, since waiting alone will not mend it.
struct UploadFailure {
    QString text;
    bool refused = false;
};

} // namespace lb
