// Pseudo-terminal runs of the real binary.
#include "tests/support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Takes at most one chunk of output, waiting up to timeoutMs for it, so callers loop. On a timeout
// or a failed read the output stays as it is.
void ReadAvailable(PtyRun& run, int timeoutMs) {
    pollfd in{run.master, POLLIN, 0};
    if (poll(&in, 1, timeoutMs) <= 0) {
        return;
    }
    char buffer[8192];
    ssize_t count = read(run.master, buffer, sizeof buffer);
    if (count > 0) {
        std::string_view chunk(buffer, static_cast<std::size_t>(count));
        bool queried = chunk.find("\x1b[c") != std::string_view::npos;
        run.output.append(chunk);
        // The answers go out together once the device attributes query arrives, with the answer to
        // that query last. With kittyKeyboard set and a state of 2 for a queried mode 1036, the
        // program gets ESC[?0u, ESC[?1036;2$y and then ESC[?62c.
        if (queried) {
            std::string answer = run.kittyKeyboard ? "\x1b[?0u" : "";
            if (run.metaSendsEscapeState != 0 &&
                chunk.find("\x1b[?1036$p") != std::string_view::npos) {
                answer += "\x1b[?1036;" + std::to_string(run.metaSendsEscapeState) + "$y";
            }
            if (!run.terminalVersion.empty() && chunk.find("\x1b[>0q") != std::string_view::npos) {
                answer += "\x1bP>|" + run.terminalVersion + "\x1b\\";
            }
            SendToPty(run, answer + "\x1b[?62c");
        }
    }
}

// Never negative, because poll would take a negative timeout as no limit. Less than a whole
// millisecond counts as 0, so as time run out.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool StartInPty(PtyRun& run, const std::string& binary, const PtyOptions& options) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    run.kittyKeyboard = options.kittyKeyboard;
    run.linuxConsole = options.term.starts_with("linux");
    run.metaSendsEscapeState = options.metaSendsEscapeState;
    run.terminalVersion = options.terminalVersion;
    run.child = forkpty(&run.master, nullptr, nullptr, &size);
    if (run.child < 0) {
        return false;
    }
    // The child leaves by _exit, so that this copy of the test process runs no exit handlers and
    // flushes no inherited buffers. Failures here do not make StartInPty return false: they show
    // as exit code 126 for the setup and 127 for execv.
    if (run.child == 0) {
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
            _exit(126);
        }
        if ((options.standardOutput >= 0 && dup2(options.standardOutput, STDOUT_FILENO) < 0) ||
            (options.standardInput >= 0 && dup2(options.standardInput, STDIN_FILENO) < 0)) {
            _exit(126);
        }
        setenv("TERM", options.term.c_str(), 1);
        if (options.colorTerm != nullptr) {
            setenv("COLORTERM", options.colorTerm, 1);
        } else {
            unsetenv("COLORTERM");
        }
        // The pointers borrow from binary and options, which live on in the child until execv
        // replaces it. The list must end in a null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& argument : options.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    tcgetattr(run.master, &run.modeBefore);
    return true;
}

void SendToPty(PtyRun& run, const std::string& bytes) {
    std::size_t sent = 0;
    // One write may take only part of the bytes, so the rest is sent in further rounds. An error
    // drops the rest without telling the caller.
    while (sent < bytes.size()) {
        ssize_t count = write(run.master, bytes.data() + sent, bytes.size() - sent);
        if (count <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

bool ReadPtyUntil(PtyRun& run, const std::string& text, int timeoutMs, std::size_t from) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole output after from is searched each round, so a text split over two chunks is
    // found, and one that came earlier counts at once, even with a timeout of 0.
    while (run.output.find(text, from) == std::string::npos) {
        int left = RemainingMs(deadline);
        if (left == 0) {
            return false;
        }
        ReadAvailable(run, left);
    }
    return true;
}

// Each of the two waits gets the full timeoutMs, so with 5000 the call may take up to 10 seconds.
bool ReadPtyUntilSelecting(PtyRun& run, int timeoutMs) {
    const char* keyModes = run.kittyKeyboard ? "\x1b[>31u" : "\x1b[>4;2m";
    return ReadPtyUntil(run, "Filename", timeoutMs) &&
           (run.linuxConsole || ReadPtyUntil(run, keyModes, timeoutMs));
}

int WaitForPtyExit(PtyRun& run, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Reading goes on while waiting, since a program blocked on a full terminal buffer could
        // not end.
        ReadAvailable(run, 20);
        int status = 0;
        if (waitpid(run.child, &status, WNOHANG) == run.child) {
            // Picks up output sent between the last read and the program's end.
            ReadAvailable(run, 50);
            run.exitStatus = status;
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            return 128 + WTERMSIG(status);
        }
        // The killed child is still waited for, so that no zombie stays behind. exitStatus is not
        // set on this path.
        if (RemainingMs(deadline) == 0) {
            kill(run.child, SIGKILL);
            waitpid(run.child, &status, 0);
            return -1;
        }
    }
}

termios PtyMode(const PtyRun& run) {
    termios mode{};
    tcgetattr(run.master, &mode);
    return mode;
}

// Compares field by field, leaving out the line speeds and any padding in the struct.
bool SameTerminalMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void ClosePty(PtyRun& run) {
    // Setting master to -1 makes a second call do nothing, rather than close a descriptor that may
    // have been reused since.
    if (run.master >= 0) {
        close(run.master);
        run.master = -1;
    }
}
