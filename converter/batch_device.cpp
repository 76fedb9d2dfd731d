// The batch device: the ConsoleDevice record of a run without a screen.
#include "converter/batch_device.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/console_device.h"
#include "console/screen.h"
#include "console/session_control.h"
#include "console/signals.h"

namespace {

// Lets the program run with a screen held only in memory, whose written lines go to standard
// output when the run ends. The functions fill the batchConsole table and share the one batch
// record. Ending signals are acted on only in BatchCheckIn, and only after NoteSignals has put the
// handlers in; the interrupt line and the kept screen must be set before that to appear in the
// output.
struct BatchState {
    bool signalsNoted = false;
    std::string interruptLine;
    bool interruptScreenKept = false;
    ScreenCell interruptScreen[screenCellCount];
    int interruptColumn = 1;
    int interruptRow = 1;
    LineMark interruptLines;
};

BatchState batch;

void WriteAll(int handle, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so done moves on by what was taken; a failed write
        // gives up the rest.
        ssize_t written = write(handle, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

// Only the ending signals are the run's: Ctrl+Z stops a batch as any
// command, and a batch has no size to follow.
void NoteSignals() {
    if (batch.signalsNoted) {
        return;
    }
    InstallSignalHandlers();
    // These three go back to the default after InstallSignalHandlers, as the other order would let
    // it replace them again.
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    std::signal(SIGWINCH, SIG_DFL);
    batch.signalsNoted = true;
}

[[noreturn]] void EndBatch(int exitCode) {
    std::string lines;
    AppendWrittenLines(LastWrittenRow(), lines);
    WriteAll(STDOUT_FILENO, lines);
    // _Exit flushes no stdio buffers and runs no destructors, so the lines have to be out through
    // write before it.
    std::_Exit(exitCode);
}

[[noreturn]] void EndInterruptedBatch(int exitCode) {
    if (batch.interruptScreenKept) {
        // Cells, cursor and line mark go back together to the kept state, before the interrupt
        // line is written, so that it follows the kept lines.
        std::copy(std::begin(batch.interruptScreen), std::end(batch.interruptScreen), ScreenCells);
        MoveCursor(batch.interruptColumn, batch.interruptRow);
        ReturnToMark(batch.interruptLines);
    }
    if (!batch.interruptLine.empty()) {
        WriteUtf8(batch.interruptLine);
        WriteLine("");
    }
    EndBatch(exitCode);
}

// A batch never reads keys ("Confirm" is answered by --overwrite); a look at
// the input is a fault of the program, not a wait.
[[noreturn]] void RefuseInput() {
    WriteAll(STDERR_FILENO, "coltag: a batch run reads no keys\n");
    EndBatch(70);
}

void BatchPrepareForInput(bool) {
    RefuseInput();
}

void BatchReadInput(int) {
    RefuseInput();
}

bool BatchHasNothing() {
    return false;
}

void BatchCheckIn() {
    if (!batch.signalsNoted) {
        return;
    }
    if (int signal = TakeEndingSignal(); signal != 0) {
        // SIGINT, 2, gives exit code 130, and SIGTERM, 15, gives 143.
        EndInterruptedBatch(128 + signal);
    }
}

void BatchNothing() {}

void BatchTakesNoColours(int /*count*/) {}

void BatchSetInterruptLine(std::string_view line) {
    batch.interruptLine = line;
}

void BatchKeepScreenForInterrupt() {
    // A later call replaces the kept screen; only the latest one is put back.
    std::copy(ScreenCells, ScreenCells + screenCellCount, batch.interruptScreen);
    batch.interruptColumn = CursorColumn();
    batch.interruptRow = CursorRow();
    batch.interruptLines = MarkLines();
    batch.interruptScreenKept = true;
}

void BatchPrintAndEnd(std::string_view text, int exitCode) {
    WriteAll(STDOUT_FILENO, std::string(text));
    std::_Exit(exitCode);
}

void BatchComplainAndEnd(std::string_view text, int exitCode) {
    WriteAll(STDERR_FILENO, std::string(text));
    std::_Exit(exitCode);
}

void ResetBatch() {
    batch = BatchState{};
}

// The entries are matched to the fields of ConsoleDevice by position alone, and some functions
// serve several fields, so a swapped pair may still compile.
const ConsoleDevice batchConsole = {
    BatchPrepareForInput,
    BatchReadInput,
    BatchHasNothing,
    BatchHasNothing,
    BatchHasNothing,
    BatchCheckIn,
    BatchNothing,
    BatchTakesNoColours,
    NoteSignals,
    BatchNothing,
    BatchCheckIn,
    BatchSetInterruptLine,
    BatchKeepScreenForInterrupt,
    EndBatch,
    BatchPrintAndEnd,
    BatchComplainAndEnd,
    ResetBatch,
};

}  // namespace

void UseBatchDevice() {
    UseConsoleDevice(batchConsole);
    ResetSession();
}
