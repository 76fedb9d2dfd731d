// Signal handling for the console.
#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

volatile std::sig_atomic_t endingSignal = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

termios crashMode;
bool crashModeKnown = false;
int crashKeysHandle = STDIN_FILENO;
int crashScreenHandle = STDOUT_FILENO;
// Two copies of the reset sequence: a new one is written into the copy the
// crash handler is not using, then one store makes it current, so that a
// crash at any moment finds a whole sequence.
struct ResetCopy {
    char bytes[256];
    std::size_t length = 0;
};
ResetCopy resetCopies[2];
volatile std::sig_atomic_t currentReset = -1;  // -1: none

// A signal that comes between a look at the flags and the wait for input
// would otherwise wait for the next key: each noted signal also leaves a
// byte here, and the wait watches the pipe beside the terminal.
int wakePipe[2] = {-1, -1};

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void Wake() {
    int savedErrno = errno;
    if (wakePipe[1] >= 0) {
        ssize_t ignored = write(wakePipe[1], "s", 1);  // a full pipe wakes the wait too
        (void)ignored;
    }
    errno = savedErrno;
}
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void NoteEnding(int signal) {
    if (endingSignal == 0) {
        endingSignal = signal;
    }
    Wake();
}
void NoteStop(int) {
    stopRequested = 1;
    Wake();
}
void NoteContinue(int) {
    continued = 1;
    Wake();
}
void NoteResize(int) {
    resized = 1;
    Wake();
}

void OpenWakePipe() {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
}

// Only async-signal-safe calls: the terminal back as it was, then the crash
// goes on as it would have without us.
void RestoreOnCrash(int signal) {
    int current = currentReset;
    if (current >= 0 && resetCopies[current].length > 0) {
        ssize_t ignored =
            write(crashScreenHandle, resetCopies[current].bytes, resetCopies[current].length);
        (void)ignored;
    }
    if (crashModeKnown) {
        tcsetattr(crashKeysHandle, TCSANOW, &crashMode);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// No SA_RESTART: a wait for input wakes up to look.
void Handle(int signal, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

// The crash handler runs on a stack of its own, so that a stack overflow
// reaches it too.
alignas(16) char crashStack[64 * 1024];

void UseCrashStack() {
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    sigaltstack(&stack, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
    OpenWakePipe();
    for (int signal : endingSignals) {
        Handle(signal, NoteEnding);
    }
    UseCrashStack();
    for (int signal : crashSignals) {
        Handle(signal, RestoreOnCrash, SA_ONSTACK);
    }
    Handle(SIGTSTP, NoteStop);
    Handle(SIGCONT, NoteContinue);
    Handle(SIGWINCH, NoteResize);
    Handle(SIGPIPE, SIG_IGN);
    // A file-size limit then fails the write with EFBIG, which the writer
    // reports, instead of killing the run with the terminal left raw.
    Handle(SIGXFSZ, SIG_IGN);
}

void RemoveSignalHandlers() {
    for (int signal : endingSignals) {
        Handle(signal, SIG_DFL);
    }
    for (int signal : crashSignals) {
        Handle(signal, SIG_DFL);
    }
    Handle(SIGTSTP, SIG_DFL);
    Handle(SIGCONT, SIG_DFL);
    Handle(SIGWINCH, SIG_DFL);
    currentReset = -1;
    crashModeKnown = false;
}

void RememberTerminal(const termios& mode, int keysHandle, int screenHandle) {
    crashMode = mode;
    crashKeysHandle = keysHandle;
    crashScreenHandle = screenHandle;
    crashModeKnown = true;
}

void RememberResetSequence(std::string_view bytes) {
    int spare = currentReset == 0 ? 1 : 0;
    ResetCopy& copy = resetCopies[spare];
    copy.length = bytes.size() <= sizeof copy.bytes ? bytes.size() : 0;
    std::memcpy(copy.bytes, bytes.data(), copy.length);
    std::atomic_signal_fence(std::memory_order_release);
    currentReset = spare;
}

void NoteTerminalGone() {
    NoteEnding(SIGHUP);
}

int TakeEndingSignal() {
    int signal = endingSignal;
    endingSignal = 0;
    return signal;
}

namespace {
bool Take(volatile std::sig_atomic_t& flag) {
    bool was = flag != 0;
    flag = 0;
    return was;
}
}  // namespace

bool TakeStopRequest() {
    return Take(stopRequested);
}
bool TakeContinued() {
    return Take(continued);
}
bool TakeResized() {
    return Take(resized);
}

int SignalWakeDescriptor() {
    return wakePipe[0];
}

void ClearSignalWakes() {
    char bytes[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}
