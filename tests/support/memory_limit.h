#pragma once

#include <sys/resource.h>

namespace lbtest {

// Caps this process's address space a little above what it uses now, for as long as
// the object lives: large allocations (an Argon2id hash needs 64 MB) then fail.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(long headroomBytes);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    // Sanitizer runtimes reserve huge address ranges up front; the cap means nothing there.
    static bool usable();

private:
    rlimit old_{};
};

} // namespace lbtest
