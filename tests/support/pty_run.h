// Running the real coltag binary in a pseudo-terminal, with this test as the
// terminal: it answers the capability queries, types keys and reads
// everything the program sends.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

struct PtyRun {
    pid_t child = -1;
    int master = -1;
    std::string output;          // every byte the program sent
    termios modeBefore{};        // the terminal's mode before the program ran
    int exitStatus = -1;         // as waitpid gives it
    bool kittyKeyboard = false;  // how the test's terminal answers the query
    bool linuxConsole = false;   // TERM says so: no key modes to wait for
    int metaSendsEscapeState = 0;
    std::string terminalVersion;
};

struct PtyOptions {
    std::vector<std::string> arguments;   // after the program's path
    std::string directory;                // the working directory
    std::string term = "xterm-256color";  // looked up in the machine's terminfo
    const char* colorTerm = "truecolor";  // COLORTERM; nullptr unset
    // The text of the answer to XTVERSION ("XTerm(379)"); empty gives none.
    std::string terminalVersion;
    bool kittyKeyboard = false;  // answer the keyboard query as kitty does
    // The answer to DECRQM for xterm's metaSendsEscape (mode 1036): 1 set,
    // 2 reset; 0 gives none.
    int metaSendsEscapeState = 0;
    int columns = 80;
    int rows = 25;
    // Descriptors the program gets as standard output and input instead of
    // the pseudo-terminal, which stays its controlling terminal; -1: the
    // pseudo-terminal.
    int standardOutput = -1;
    int standardInput = -1;
};

// Starts the binary; answers the capability query (with or without the kitty
// keyboard protocol, with or without a name) once it comes.
bool StartInPty(PtyRun& run, const std::string& binary, const PtyOptions& options);
void SendToPty(PtyRun& run, const std::string& bytes);
// Reads until the output holds text (after index from), or the time runs out.
bool ReadPtyUntil(PtyRun& run, const std::string& text, int timeoutMs, std::size_t from = 0);
// Reads until the program shows the Filename selection and has taken up the
// terminal's answer (its key modes are set): from then on keys are read as
// this terminal sends them.
bool ReadPtyUntilSelecting(PtyRun& run, int timeoutMs);
// Reads until the program has ended and returns its exit code (128 + signal
// for a signal), or -1 when it did not end in time.
int WaitForPtyExit(PtyRun& run, int timeoutMs);
// The terminal's mode now, as the program left it.
termios PtyMode(const PtyRun& run);
bool SameTerminalMode(const termios& a, const termios& b);
void ClosePty(PtyRun& run);
