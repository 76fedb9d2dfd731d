// The user's terminal at the level of its file descriptors: output that the
// terminal takes slowly, and input from a terminal that has gone.
#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <string>

#include "console/signals.h"

namespace {

// Runs body in a child with the given descriptors as its standard input and
// output, and returns its exit code.
template <typename Body>
int RunWithStandardFiles(int input, int output, Body body) {
    pid_t child = fork();
    if (child == 0) {
        if (input >= 0) {
            dup2(input, STDIN_FILENO);
        }
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A frame far larger than the pipe, to a reader that takes it in small bites:
// a non-blocking descriptor says EAGAIN again and again, and nothing is lost.
TEST(UserTerminal, SlowTerminalGetsEveryByte) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    constexpr std::size_t frameSize = 1 << 20;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        std::string frame(frameSize, 'x');
        userTerminal.write(frame.data(), frame.size());
        _exit(0);
    }
    close(fds[1]);
    std::size_t received = 0;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
        received += static_cast<std::size_t>(count);
        usleep(50);
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(received, frameSize);
}

// End of input is a terminal that has gone, not a quiet one: the caller must
// end the run instead of looking again and again.
TEST(UserTerminal, InputThatEndedIsClosed) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    int code = RunWithStandardFiles(fds[0], -1, [] {
        std::string bytes;
        std::deque<InputEvent> events;
        bool closed = false;
        bool got = userTerminal.read(bytes, events, 1000, closed);
        return !got && closed ? 0 : 1;
    });
    close(fds[0]);
    EXPECT_EQ(code, 0);
}

// A signal that comes just before the wait for input (after the last look at
// the signals) must not wait for the next key: the wait ends at once, and the
// next one waits again.
TEST(UserTerminal, SignalJustBeforeTheWaitEndsIt) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int code = RunWithStandardFiles(fds[0], -1, [] {
        alarm(5);  // a wait that never ends fails the test instead of hanging it
        InstallSignalHandlers();
        for (int signal : {SIGTERM, SIGWINCH}) {
            raise(signal);
            std::string bytes;
            std::deque<InputEvent> events;
            bool closed = false;
            if (userTerminal.read(bytes, events, -1, closed) || closed) {
                return 1;
            }
            if (userTerminal.read(bytes, events, 50, closed)) {
                return 2;  // the first wait took the signal's wake-up
            }
        }
        return TakeEndingSignal() == SIGTERM && TakeResized() ? 0 : 3;
    });
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(code, 0);
}

}  // namespace
