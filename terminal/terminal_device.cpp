// The user's terminal: standard input and output where they are terminals,
// else the controlling terminal; raw mode through termios.
#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console/signals.h"

namespace {

termios savedMode;
bool rawModeOn = false;

// The terminal the screen is drawn on and the one the keys come from.
// Standard output that is a file or a pipe gets the lines the run leaves
// (Print), so the screen goes to the controlling terminal; so do the keys
// when standard input is not a terminal.
int screenHandle = STDOUT_FILENO;
int keysHandle = STDIN_FILENO;
int controllingTerminal = -1;

int ControllingTerminal() {
    if (controllingTerminal < 0) {
        controllingTerminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return controllingTerminal;
}

int TerminalFor(int standardHandle) {
    return isatty(standardHandle) ? standardHandle : ControllingTerminal();
}

bool IsTerminal() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        return false;
    }
    screenHandle = TerminalFor(STDOUT_FILENO);
    keysHandle = TerminalFor(STDIN_FILENO);
    return screenHandle >= 0 && keysHandle >= 0;
}

// Entered again while still raw (continued after a stop that nobody undid),
// the mode now is the program's own: the user's saved one stays.
bool EnterRawMode() {
    if (!rawModeOn && tcgetattr(keysHandle, &savedMode) != 0) {
        return false;
    }
    termios raw = savedMode;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(keysHandle, TCSAFLUSH, &raw) != 0) {
        return false;
    }
    rawModeOn = true;
    RememberTerminal(savedMode, keysHandle, screenHandle);
    return true;
}

// The handlers take no SA_RESTART, and a signal that comes while the output
// drains must not leave the terminal raw.
void SetModeAfterOutput(const termios& mode) {
    while (tcsetattr(keysHandle, TCSADRAIN, &mode) != 0 && errno == EINTR) {
    }
}

void LeaveRawMode() {
    if (rawModeOn) {
        SetModeAfterOutput(savedMode);
        rawModeOn = false;
    }
}

void LetKeysSignal(bool on) {
    termios mode;
    if (!rawModeOn || tcgetattr(keysHandle, &mode) != 0) {
        return;
    }
    if (on) {
        mode.c_lflag |= ISIG;
    } else {
        mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    tcsetattr(keysHandle, TCSANOW, &mode);
}

// False when the descriptor has gone: the window it stood for was closed.
bool WriteAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd out{fd, POLLOUT, 0};
                poll(&out, 1, 100);
                continue;
            }
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Write(const char* bytes, std::size_t length) {
    return WriteAll(screenHandle, bytes, length);
}

bool Read(std::string& bytes, std::deque<InputEvent>&, int timeoutMs, bool& closed) {
    pollfd watched[2] = {{keysHandle, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}};
    int ready = poll(watched, watched[1].fd >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && watched[1].revents != 0) {
        ClearSignalWakes();  // the caller looks at the signals next
    }
    if (ready <= 0 || watched[0].revents == 0) {
        return false;  // timeout, or a signal that the caller looks at
    }
    char buffer[4096];
    ssize_t count = ::read(keysHandle, buffer, sizeof buffer);
    if (count > 0) {
        bytes.append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        closed = true;
    }
    return false;
}

void Size(int& columns, int& rows) {
    winsize size{};
    if (ioctl(screenHandle, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    } else {
        columns = 80;
        rows = 25;
    }
}

const char* Environment(const char* name) {
    return std::getenv(name);
}

TerminfoColours TerminfoColoursOf(const char* term) {
    return LookUpTerminfoColours(term, screenHandle);
}

std::vector<TerminfoKey> TerminfoKeysOf(const char* term) {
    return LookUpTerminfoKeys(term, screenHandle);
}

TerminfoErasing TerminfoErasingOf(const char* term) {
    return LookUpTerminfoErasing(term, screenHandle);
}

// Standard output, whatever it is: a terminal's normal screen, or the file
// or pipe it was sent to.
void Print(const std::string& text) {
    [[maybe_unused]] bool shown = WriteAll(STDOUT_FILENO, text.data(), text.size());
}

void PrintError(const std::string& text) {
    [[maybe_unused]] bool shown = WriteAll(STDERR_FILENO, text.data(), text.size());
}

void Suspend() {
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

[[noreturn]] void Exit(int exitCode) {
    std::exit(exitCode);
}

}  // namespace

const TerminalDevice userTerminal = {
    IsTerminal,     EnterRawMode,      LeaveRawMode, LetKeysSignal, Write,   Read, Size,
    Environment,    TerminfoColoursOf, Print,        PrintError,    Suspend, Exit, nullptr,
    TerminfoKeysOf, TerminfoErasingOf};
const TerminalDevice* device = &userTerminal;
