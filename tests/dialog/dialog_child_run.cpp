/*
 * Runs dialog code in a child process and carries its results back through an anonymous temporary
 * file. The file is opened before the child starts, so both sides hold it; the child writes one
 * Report as raw bytes after the body returns, and the caller reads it once RunInChild is over. A
 * body that never returns leaves the file empty, so reported stays false.
 */
#include "tests/dialog/dialog_child_run.h"

#include <cstdio>
#include <cstring>

#include "console/screen.h"
#include "dialog/dialog_loop.h"

namespace {

struct Report {
    DialogRecord record;
    std::uint8_t keyStates[keyStateCount];
    bool cursorVisible;
    bool keyboardUnhooked;
};

}  // namespace

DialogChildRun RunDialogCodeInChild(const HeadlessOptions& options,
                                    const std::function<void()>& script, const DialogRecord& record,
                                    const std::function<void(DialogRecord&)>& body) {
    DialogChildRun run;
    std::FILE* reportFile = std::tmpfile();
    if (reportFile == nullptr) {
        return run;
    }
    run.child = RunInChild(options, script, [&] {
        Report sent{};
        sent.record = record;
        body(sent.record);
        std::memcpy(sent.keyStates, KeyStateTable, sizeof sent.keyStates);
        sent.cursorVisible = CursorVisible();
        sent.keyboardUnhooked = CurrentKeyboardHook() == nullptr;
        // Reached only when body returns; the flush below pushes the bytes out of the child's
        // stdio buffer, which the parent can't see.
        std::fwrite(&sent, sizeof sent, 1, reportFile);
        std::fflush(reportFile);
    });
    Report received{};
    // The child's write may have moved the file position both processes share, so reading starts
    // over from the beginning.
    std::rewind(reportFile);
    if (std::fread(&received, sizeof received, 1, reportFile) == 1) {
        run.reported = true;
        run.record = received.record;
        std::memcpy(run.keyStates, received.keyStates, sizeof run.keyStates);
        run.cursorVisible = received.cursorVisible;
        run.keyboardUnhooked = received.keyboardUnhooked;
    }
    std::fclose(reportFile);
    return run;
}

DialogChildRun RunInteractiveDialog(const HeadlessOptions& options,
                                    const std::function<void()>& script,
                                    const DialogRecord& record) {
    return RunDialogCodeInChild(options, script, record,
                                [](DialogRecord& dialog) { RunDialog(dialog, true); });
}

HeadlessOptions KittyTerminal() {
    return HeadlessOptions{};
}

HeadlessOptions PressOnlyTerminal() {
    HeadlessOptions options;
    options.kittyKeyboard = false;
    return options;
}

void PushAltStroke(std::uint32_t key) {
    HeadlessPushEvent(KeyPress(KeyLeftAlt, ModifierAlt));
    HeadlessPushEvent(KeyPress(key, ModifierAlt));
    // Alt is still down here, so this release carries the modifier and Alt's own does not.
    HeadlessPushEvent(KeyRelease(key, ModifierAlt));
    HeadlessPushEvent(KeyRelease(KeyLeftAlt));
}
