/*
 * Lowers the process's address-space limit to its present use plus some headroom and restores the
 * old limit on destruction, so that tests can watch large allocations fail.
 */
#include "support/memory_limit.h"

#include <QFile>
#include <unistd.h>

namespace lbtest {
namespace {

long addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first field of statm is the total size in pages: 5000 pages of 4096 bytes make
    // 20,480,000 bytes.
    return statm.readAll().split(' ').value(0).toLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

AddressSpaceLimit::AddressSpaceLimit(long headroomBytes)
{
    getrlimit(RLIMIT_AS, &old_);
    rlimit low = old_;
    // Only the soft limit is lowered. The hard limit stays, which allows an unprivileged process
    // to raise the soft one again in the destructor.
    low.rlim_cur = rlim_t(addressSpaceInUse() + headroomBytes);
    setrlimit(RLIMIT_AS, &low);
}

AddressSpaceLimit::~AddressSpaceLimit()
{
    setrlimit(RLIMIT_AS, &old_);
}

bool AddressSpaceLimit::usable()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace lbtest
