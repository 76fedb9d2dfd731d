// Running dialog code on the headless console in a child process, with the
// record and the key-state table it left behind brought back.
#pragma once

#include <cstdint>
#include <functional>

#include "dialog/dialog_record.h"
#include "dialog/key_state_table.h"
#include "tests/support/headless_run.h"

struct DialogChildRun {
    ChildRun child;
    bool reported = false;  // the body returned and sent back what follows
    DialogRecord record{};
    std::uint8_t keyStates[keyStateCount]{};
    bool cursorVisible = false;
    bool keyboardUnhooked = false;  // the system's own keyboard handling is back
};

// Runs body on a copy of record after script has pushed its events.
DialogChildRun RunDialogCodeInChild(const HeadlessOptions& options,
                                    const std::function<void()>& script, const DialogRecord& record,
                                    const std::function<void(DialogRecord&)>& body);

// An interactive RunDialog of record.
DialogChildRun RunInteractiveDialog(const HeadlessOptions& options,
                                    const std::function<void()>& script,
                                    const DialogRecord& record);

HeadlessOptions KittyTerminal();
HeadlessOptions PressOnlyTerminal();

// Alt held with a key: a press and release of each, Alt outermost.
void PushAltStroke(std::uint32_t key);
