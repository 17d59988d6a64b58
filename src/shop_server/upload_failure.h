#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace lb {

// Why a round of uploading stopped. The entries stay pending either way and are tried
// again later; a refusal (a server or an entry this program cannot work with) is told
// in the status, since waiting alone will not mend it.
struct UploadFailure : std::exception {
    UploadFailure(QString text, bool refused = false) : text(std::move(text)), refused(refused) {}
    const char *what() const noexcept override { return "lbpos upload failure"; }

    QString text;
    bool refused = false;
};

} // namespace lb
