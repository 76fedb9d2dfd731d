// A crash while the terminal is the program's: the bytes that reset the
// terminal go out from the handler, and the process still dies of its crash.
#include "console/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char resetBytes[] = "\x1b[?1049l";

// Deeper than any stack: the array keeps each frame large, and the flag
// that never changes keeps the compiler from seeing the end.
volatile bool goDeeper = true;

int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return goDeeper ? Recurse(depth + 1) + frame[0] : frame[0];
}

void DereferenceNull() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

struct Crash {
    const char* note;
    void (*crash)();
    int signal;
};

void PrintTo(const Crash& crash, std::ostream* out) {
    *out << crash.note;
}

const Crash crashes[] = {
    {"a bad pointer", DereferenceNull, SIGSEGV},
    {"a stack overflow, which leaves no stack for the handler", [] { Recurse(0); }, SIGSEGV},
    {"an abort", [] { std::abort(); }, SIGABRT},
};

class CrashRestoresTheTerminal : public testing::TestWithParam<Crash> {};

TEST_P(CrashRestoresTheTerminal, AndDiesOfIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer takes crashes itself";
#endif
    const Crash& crash = GetParam();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        InstallSignalHandlers();
        RememberResetSequence(resetBytes);
        crash.crash();
        _exit(0);
    }
    close(fds[1]);
    std::string output;
    char buffer[256];
    ssize_t count;
    while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(output, resetBytes);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), crash.signal);
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashRestoresTheTerminal, testing::ValuesIn(crashes));

}  // namespace
