#include "ktools/io/stop_signals.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "ktools/io/run_lock.hpp"

namespace KTools {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = static_cast<int>(sizeof kStopSignals / sizeof kStopSignals[0]);

volatile std::sig_atomic_t gCaught = 0;
int gWakePipe[2] = {-1, -1};

// Scope depth and what the outermost scope replaced; the main thread's alone.
int gDepth = 0;
struct sigaction gPrevious[kStopSignalCount];
bool gInstalled[kStopSignalCount] = {};

extern "C" void OnStopSignal(int signal)
{
    const int saved = errno;
    if (gCaught == 0) gCaught = signal;
    if (gWakePipe[1] >= 0) {
        const char byte = 1;
        // A full pipe already wakes the reader; nothing to do about a failed write here.
        if (::write(gWakePipe[1], &byte, 1) < 0) {
        }
    }
    errno = saved;
}

void OpenWakePipe()
{
    if (gWakePipe[0] >= 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the waits then poll in slices
    gWakePipe[1] = ends[1];
    gWakePipe[0] = ends[0];
}

}  // namespace

StopSignalScope::StopSignalScope(bool reraise) : reraise_(reraise)
{
    if (gDepth++ > 0) return;
    OpenWakePipe();
    for (int i = 0; i < kStopSignalCount; ++i) {
        gInstalled[i] = false;
        struct sigaction current {};
        if (::sigaction(kStopSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = &OnStopSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        if (::sigaction(kStopSignals[i], &ours, &gPrevious[i]) == 0) gInstalled[i] = true;
    }
}

StopSignalScope::~StopSignalScope()
{
    if (--gDepth > 0) return;
    for (int i = 0; i < kStopSignalCount; ++i)
        if (gInstalled[i]) (void)::sigaction(kStopSignals[i], &gPrevious[i], nullptr);
    const int caught = gCaught;
    if (caught != 0 && reraise_) EndBySignal(caught);
}

int StopSignalCaught() { return gCaught; }

int StopSignalWakeFd() { return gWakePipe[0]; }

void EndBySignal(int signal)
{
    ReleaseRunLocks();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    (void)::sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    (void)::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    (void)::raise(signal);
    // A signal whose default action does not end the process: end with its shell status.
    ::_exit(128 + signal);
}

std::string SignalName(int signal)
{
    struct Entry {
        int number;
        const char* name;
    };
    static const Entry kNames[] = {
        {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
        {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
        {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"},
        {SIGXFSZ, "SIGXFSZ"}, {SIGSYS, "SIGSYS"},
    };
    for (const Entry& e : kNames)
        if (e.number == signal) return e.name;
    return std::string();
}

std::string SignalText(int signal)
{
    const std::string name = SignalName(signal);
    std::string text = "signal " + std::to_string(signal);
    if (!name.empty()) text += " (" + name + ")";
    return text;
}

std::string KilledBySignalText(int signal)
{
    std::string text = "killed by " + SignalText(signal);
    if (signal == SIGKILL) text += "; the system's out-of-memory killer is its most common sender";
    return text;
}

}  // namespace KTools
