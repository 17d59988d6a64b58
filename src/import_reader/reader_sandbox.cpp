#include "import_reader/reader_sandbox.h"

#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

namespace lb {
namespace {

constexpr rlim_t kMemory = rlim_t(2) << 30; // address space: the shared strings of a large workbook fit
constexpr rlim_t kProcessorSeconds = 300;   // a 5,000,000-row file takes under a minute
constexpr rlim_t kOpenFiles = 16;

// The sanitizers reserve terabytes and trace with ptrace: no caps on a checking build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif
#else
constexpr bool kChecked = false;
#endif

void cap(int resource, rlim_t value, rlim_t grace = 0)
{
    const rlimit limit{value, value + grace};
    setrlimit(resource, &limit);
}

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

// What the parsers, Qt's text and XML classes and the C library need once the file is open.
constexpr long kAllowed[] = {
    SYS_read,           SYS_pread64,      SYS_readv,        SYS_write,         SYS_writev,     SYS_lseek,    SYS_close,
    SYS_fstat,          SYS_newfstatat,   SYS_mmap,         SYS_munmap,        SYS_mremap,     SYS_mprotect, SYS_brk,
    SYS_madvise,        SYS_futex,        SYS_getrandom,    SYS_clock_gettime, SYS_gettid,     SYS_getpid,   SYS_tgkill,
    SYS_rt_sigprocmask, SYS_rt_sigaction, SYS_rt_sigreturn, SYS_exit,          SYS_exit_group,
};

void filterSystemCalls()
{
    if (kArch == 0)
        return;
    constexpr std::size_t allowed = sizeof kAllowed / sizeof kAllowed[0];
    // arch check, load the number, one test per allowed call, refuse, allow
    sock_filter program[3 + 2 * allowed + 2];
    std::size_t at = 0;
    program[at++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    program[at++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0);
    program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
    program[at++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    for (const long call : kAllowed) {
        program[at++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1);
        program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    }
    // Anything else fails as unpermitted rather than ending the process, so that a
    // library probing for a feature carries on without it.
    program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 1 /* EPERM */);
    sock_fprog filter{static_cast<unsigned short>(at), program};
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter);
}

} // namespace

void limitReader()
{
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    cap(RLIMIT_CORE, 0);
    cap(RLIMIT_FSIZE, 0);
    cap(RLIMIT_CPU, kProcessorSeconds, 5); // SIGXCPU first, so that the program can say why
    if (!kChecked)
        cap(RLIMIT_AS, kMemory);
}

void lockReaderDown()
{
    cap(RLIMIT_NOFILE, kOpenFiles);
    if (!kChecked)
        filterSystemCalls();
}

} // namespace lb
