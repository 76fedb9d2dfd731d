// Whole runs of the program, from ColtagMain to the exit code, on the
// headless console in a child process, and the keys they are driven with.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/input_event.h"
#include "converter/driver.h"
#include "tests/converter/audio_fixtures.h"
#include "tests/support/headless_run.h"
#include "tests/support/temp_folder.h"

// Runs the program with the given arguments in folder, after script has
// pushed its input.
inline ChildRun RunProgram(const TempFolder& folder, std::vector<std::string> arguments,
                           const std::function<void()>& script, HeadlessOptions options = {}) {
    return RunInChild(options, script, [&] {
        if (chdir(folder.path.c_str()) != 0) {
            return;
        }
        std::vector<char*> argv;
        std::string program = "coltag";
        argv.push_back(program.data());
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ColtagMain(static_cast<int>(argv.size() - 1), argv.data());
    });
}

inline std::string Row(const ChildRun& run, int row) {
    return RowText(run.cells.data(), row);
}

inline std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The printed lines with the rows that the screen wrapped joined again.
inline std::string Unwrapped(const std::string& printed) {
    std::string text;
    std::size_t start = 0;
    while (start < printed.size()) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos) {
            end = printed.size();
        }
        text += printed.substr(start, end - start);
        if (end - start != screenColumnCount) {
            text += '\n';
        }
        start = end + 1;
    }
    return text;
}

// Two MPEG audio frames, their bytes after the header all fill.
inline std::string Mp3Body(char fill) {
    return MpegFrames(2, fill);
}

inline std::string Padded(const std::string& text, std::size_t width) {
    std::string field = text;
    field.resize(width, ' ');
    return field;
}

// A new tag with the artist and title given and the other fields blank.
inline std::string ExpectedTag(const std::string& artist, const std::string& title) {
    return "TAG" + Padded(title, 30) + Padded(artist, 30) + Padded("", 30) + Padded("", 4) +
           Padded("", 30) + "\x0c";
}

// Four names in columns 1-5 of rows 1-4, titles in columns 7-10.
inline const char* const fourFileList =
    "a.mp3 Tia\n"
    "b.mp3 Tib\n"
    "c.mp3 Tic\n"
    "d.mp3 Tid\n";

// A stored tag with a title, an artist, a year and genre 17.
inline const std::string storedTag = "TAG" + Padded("Old", 30) + Padded("Band", 30) +
                                     Padded("", 30) + "1999" + Padded("", 30) + "\x11";

// A key as a terminal with releases sends it, with a Shift key held around it.
inline void PushShifted(std::uint32_t shiftKey, std::uint32_t key, int times) {
    HeadlessPushEvent(KeyPress(shiftKey));
    for (int i = 0; i < times; ++i) {
        PushKeyStroke(key, ModifierShift);
    }
    HeadlessPushEvent(KeyRelease(shiftKey));
}

inline void PushPlain(std::uint32_t key, int times) {
    for (int i = 0; i < times; ++i) {
        PushKeyStroke(key);
    }
}

// A block from (left, top) to (right, bottom) as the keys mark it from where
// the selection starts: the Filename block from column 1, rows 1-22.
inline void PushFilenameBlock(int right, int top, int bottom) {
    if (top > 1) {
        PushShifted(KeyLeftShift, KeyDown, top - 1);
    }
    if (bottom < 22) {
        PushShifted(KeyRightShift, KeyUp, 22 - bottom);
    }
    if (right > 1) {
        PushShifted(KeyRightShift, KeyRight, right - 1);
    }
    PushKeyStroke(KeyEnter);
}

// A field block over the Filename rows, from the column where it starts.
inline void PushFieldBlock(int start, int left, int right) {
    if (left > start) {
        PushPlain(KeyRight, left - start);
    } else if (left < start) {
        PushPlain(KeyLeft, start - left);
    }
    if (right > left) {
        PushShifted(KeyRightShift, KeyRight, right - left);
    }
    PushKeyStroke(KeyEnter);
}
