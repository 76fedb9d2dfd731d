// Runs on the headless console, in this process or in a forked child.
#include "tests/support/headless_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "console/codepage.h"
#include "console/glyphs.h"

namespace {

// The write end of the pipe, set only in the child after the fork.
int resultPipe = -1;

void Put(std::string& out, const void* data, std::size_t size) {
    out.append(static_cast<const char*>(data), size);
}

// The length goes first, in four bytes, so that the reader knows where the text ends: "abc" takes
// seven bytes.
void PutText(std::string& out, const std::string& text) {
    std::uint32_t size = static_cast<std::uint32_t>(text.size());
    Put(out, &size, sizeof size);
    out += text;
}

// Sends the fields in the order in which ParseResult reads them; a change to one needs the same
// change in the other. The flag tells a body that returned from a program that ended itself.
[[noreturn]] void SendResultAndExit(bool returned, int exitCode) {
    std::string out;
    int flag = returned ? 1 : 0;
    int column = CursorColumn();
    int row = CursorRow();
    Put(out, &flag, sizeof flag);
    Put(out, &exitCode, sizeof exitCode);
    Put(out, &column, sizeof column);
    Put(out, &row, sizeof row);
    // The parent reads sizeof(ScreenCell) * screenCellCount bytes here, so the array has to be
    // exactly that large.
    Put(out, ScreenCells, sizeof ScreenCells);
    PutText(out, HeadlessPrinted());
    PutText(out, HeadlessOutput());
    const char* bytes = out.data();
    std::size_t left = out.size();
    while (left > 0) {
        // A pipe holds a limited amount and may take only part of the data, so the rest is offered
        // again until all of it is gone.
        ssize_t written = write(resultPipe, bytes, left);
        if (written <= 0) {
            break;
        }
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    // Leaves without flushing stdio, since the fork copied the parent's unwritten buffers and they
    // would otherwise be printed twice. An exit status keeps only eight bits; the full code is
    // already in the result.
    _exit(returned ? 0 : exitCode & 0xFF);
}

[[noreturn]] void ChildExit(int exitCode) {
    SendResultAndExit(false, exitCode);
}

std::string ReadAll(int fd) {
    std::string data;
    char buffer[65536];
    ssize_t count;
    // Ends at end of file, which comes once every write end of the pipe is closed.
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return data;
}

// Walks through the received bytes and refuses a read that would pass the end. It holds a
// reference, so the data must outlive it.
struct Reader {
    const std::string& data;
    std::size_t at = 0;
    bool Get(void* target, std::size_t size) {
        if (at + size > data.size()) {
            return false;
        }
        std::memcpy(target, data.data() + at, size);
        at += size;
        return true;
    }
    bool GetText(std::string& text) {
        std::uint32_t size = 0;
        // Get has already moved past the length when the second test runs, so the test measures
        // from the start of the text.
        if (!Get(&size, sizeof size) || at + size > data.size()) {
            return false;
        }
        text.assign(data, at, size);
        at += size;
        return true;
    }
};

ChildRun ParseResult(const std::string& data) {
    ChildRun run;
    Reader reader{data};
    int flag = 0;
    // The cells are copied straight into this storage, so it needs its full size first.
    run.cells.resize(screenCellCount);
    // The && chain reads strictly from left to right and stops at the first field that is missing.
    bool complete = reader.Get(&flag, sizeof flag) &&
                    reader.Get(&run.exitCode, sizeof run.exitCode) &&
                    reader.Get(&run.cursorColumn, sizeof run.cursorColumn) &&
                    reader.Get(&run.cursorRow, sizeof run.cursorRow) &&
                    reader.Get(run.cells.data(), sizeof(ScreenCell) * screenCellCount) &&
                    reader.GetText(run.printed) && reader.GetText(run.output);
    if (!complete) {
        run.exitCode = -2;  // the child died without reporting
    }
    run.returned = flag != 0;
    // A body that returned has no exit code, hence -1; a program that ended itself keeps its own,
    // such as 99 for an exhausted script.
    if (run.returned) {
        run.exitCode = -1;
    }
    return run;
}

InputEvent KeyEventOf(std::uint32_t key, std::uint8_t modifiers, std::uint32_t text,
                      KeyAction action, bool reportsRelease) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key.key = key;
    event.key.text = text;
    event.key.modifiers = modifiers;
    event.key.action = action;
    event.key.reportsRelease = reportsRelease;
    return event;
}

// Control codes below 32, DEL and values beyond Unicode's last code point, 0x10FFFF, carry no
// text.
bool IsTextKey(std::uint32_t key) {
    return key >= 32 && key < 0x110000 && key != 127;
}

std::uint32_t LowerCase(std::uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

}  // namespace

// Script and body run only in the child, so whatever they change in memory is lost to the caller;
// the ChildRun holds what comes back.
ChildRun RunInChild(const HeadlessOptions& options, const std::function<void()>& script,
                    const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        resultPipe = fds[1];
        // The order matters: the reset empties the script, so the script has to be filled after
        // it, and the exit handler must be in place before the body can end the program.
        UseHeadlessDevice(options);
        HeadlessOnExit(ChildExit);
        script();
        body();
        SendResultAndExit(true, 0);
    }
    // While the parent kept this end open, ReadAll would never see the end of the data.
    close(fds[1]);
    std::string data = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    // Waits only after reading: a child blocked on a full pipe could not exit, and both would
    // hang. The status is dropped because the exit code travels in the data.
    waitpid(child, &status, 0);
    return ParseResult(data);
}

InputEvent KeyPress(std::uint32_t key, std::uint8_t modifiers, std::uint32_t text) {
    return KeyEventOf(key, modifiers, text, KeyAction::Press, true);
}

InputEvent KeyRelease(std::uint32_t key, std::uint8_t modifiers) {
    return KeyEventOf(key, modifiers, 0, KeyAction::Release, true);
}

// A press whose terminal sends no releases: reportsRelease is false, so the program cannot expect
// one to follow.
InputEvent KeyTap(std::uint32_t key, std::uint8_t modifiers, std::uint32_t text) {
    return KeyEventOf(key, modifiers, text, KeyAction::Press, false);
}

InputEvent MouseReport(int column, int row, std::uint8_t buttons) {
    InputEvent event;
    event.kind = InputEvent::Kind::Mouse;
    event.mouse = {column, row, buttons};
    return event;
}

void PushKeyStroke(std::uint32_t key, std::uint8_t modifiers) {
    // The text keeps the case while the key code loses it. The modifiers go out as given, so a
    // caller pushing 'A' adds ModifierShift itself.
    std::uint32_t text = IsTextKey(key) ? key : 0;
    HeadlessPushEvent(KeyPress(LowerCase(key), modifiers, text));
    HeadlessPushEvent(KeyRelease(LowerCase(key), modifiers));
}

void PushKeyTap(std::uint32_t key, std::uint8_t modifiers) {
    std::uint32_t text = IsTextKey(key) ? key : 0;
    HeadlessPushEvent(KeyTap(LowerCase(key), modifiers, text));
}

void PushTyping(const std::string& text, bool tapped) {
    // Unsigned, so that a byte such as 0xE9 becomes key 233 and not a huge number through sign
    // extension. Every byte is a key of its own.
    for (unsigned char c : text) {
        std::uint32_t key = c;
        if (c == '\r') {
            key = KeyEnter;
        }
        if (tapped) {
            PushKeyTap(key, c >= 'A' && c <= 'Z' ? ModifierShift : 0);
        } else {
            PushKeyStroke(key, c >= 'A' && c <= 'Z' ? ModifierShift : 0);
        }
    }
}

std::string RowText(const ScreenCell* cells, int row) {
    std::string text;
    for (int column = 0; column < screenColumnCount; ++column) {
        // Rows count from 1 and cells from 0, so row 2 starts at index screenColumnCount. The
        // character codes are kept raw, one byte for each column.
        text += static_cast<char>(cells[(row - 1) * screenColumnCount + column].character);
    }
    return text;
}

std::string RowDisplay(const ScreenCell* cells, int row) {
    std::string text;
    for (int column = 0; column < screenColumnCount; ++column) {
        // Gives the glyphs as shown, in UTF-8, so the text can have more bytes than the row has
        // columns.
        AppendUtf8(text, DisplayedCharacter(cells[(row - 1) * screenColumnCount + column]));
    }
    return text;
}
