// The dialog loop: the screen copy, the drawing, and one pass after another
// over the held keys until Enter or ESC.
#include "dialog/dialog_loop.h"

#include <algorithm>
#include <new>

#include "console/console.h"
#include "dialog/dialog_controls.h"
#include "dialog/dialog_drawing.h"
#include "dialog/key_help_box.h"
#include "dialog/key_state_table.h"

namespace {

constexpr int heapExhausted = 203;

// The state of one run, started afresh on every call.
struct DialogRun {
    int columns;
    int rows;
    DialogFocus focus;
    DialogHotkeys hotkeys;
    bool plainHotkeys;
    bool keyHandled;
    ScreenCell* screenCopy;
};

bool Held(std::uint8_t scanCode) {
    return KeyStateTable[scanCode] == 1;
}

bool HotkeyHeld(const DialogRun& run, std::uint8_t hotkey) {
    return hotkey != 0 && Held(hotkey) && (Held(scanAlt) || run.plainHotkeys);
}

// A plain hotkey still held has been acted on; it counts as an action key.
bool PlainHotkeyHeld(const DialogRun& run) {
    auto held = [](std::uint8_t hotkey) { return hotkey != 0 && Held(hotkey); };
    const DialogHotkeys& hotkeys = run.hotkeys;
    return run.plainHotkeys && (std::any_of(std::begin(hotkeys.checkBoxHotkeys),
                                            std::end(hotkeys.checkBoxHotkeys), held) ||
                                std::any_of(std::begin(hotkeys.radioButtonHotkeys),
                                            std::end(hotkeys.radioButtonHotkeys), held));
}

bool GroupPresent(const DialogRecord& record, int group) {
    switch (group) {
        case CheckBoxGroup:
            return !record.checkBoxes[1].text.Empty();
        case RadioButtonGroup:
            return !record.radioButtons[1].text.Empty();
        case InputLineGroup:
            return !record.inputLines[1].labelText.Empty();
        default:
            return false;
    }
}

ScreenCell* TakeScreenCopy() {
    ScreenCell* copy = new (std::nothrow) ScreenCell[screenCellCount];
    if (copy == nullptr) {
        RemoveKeyHook();
        ShowCursor();
        StopWithRunTimeError(heapExhausted, "RunDialog");
    }
    std::copy(ScreenCells, ScreenCells + screenCellCount, copy);
    return copy;
}

// A dialog without check boxes starts in the first group it has; otherwise
// the record's focusGroup stands.
void ChooseInitialGroup(const DialogRecord& record, DialogFocus& focus) {
    if (GroupPresent(record, CheckBoxGroup)) {
        return;
    }
    if (GroupPresent(record, RadioButtonGroup)) {
        focus.currentGroup = RadioButtonGroup;
    } else if (GroupPresent(record, InputLineGroup)) {
        focus.currentGroup = InputLineGroup;
    }
}

void ActOnCheckBoxHotkeys(DialogRecord& record, DialogRun& run) {
    if (run.keyHandled) {
        return;
    }
    for (int i = 1; i <= checkBoxCount; ++i) {
        if (HotkeyHeld(run, run.hotkeys.checkBoxHotkeys[i])) {
            run.keyHandled = true;
            ToggleCheckBox(record, i);
            run.focus.currentGroup = CheckBoxGroup;
            run.focus.focusedCheckBox = static_cast<std::uint8_t>(i);
        }
    }
}

// The hotkey of the button already selected only moves the focus to it.
void ActOnRadioButtonHotkeys(DialogRecord& record, DialogRun& run) {
    if (run.keyHandled) {
        return;
    }
    for (int i = 1; i <= radioButtonCount; ++i) {
        if (HotkeyHeld(run, run.hotkeys.radioButtonHotkeys[i])) {
            run.focus.currentGroup = RadioButtonGroup;
            run.focus.focusedRadioButton = static_cast<std::uint8_t>(i);
            if (!record.radioButtons[i].selected) {
                run.keyHandled = true;
                SelectRadioButton(record, i);
            }
        }
    }
}

// The editor returns with the table clear, so no later line of the same
// pass matches.
void ActOnInputLineHotkeys(DialogRecord& record, DialogRun& run) {
    if (run.keyHandled) {
        return;
    }
    for (int i = 1; i <= inputLineCount; ++i) {
        if (HotkeyHeld(run, run.hotkeys.inputLineHotkeys[i])) {
            run.focus.currentGroup = InputLineGroup;
            run.focus.focusedInputLine = static_cast<std::uint8_t>(i);
            EditInputLine(record, i);
            run.keyHandled = true;
        }
    }
}

// To the next present group, coming back to the current one when it is the
// only one; nothing changes when no group is present.
void ActOnTab(const DialogRecord& record, DialogRun& run) {
    if (run.keyHandled || !Held(scanTab)) {
        return;
    }
    std::uint8_t remembered = run.focus.currentGroup;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        int group = run.focus.currentGroup + 1;
        run.focus.currentGroup = static_cast<std::uint8_t>(group > InputLineGroup ? 1 : group);
        if (GroupPresent(record, run.focus.currentGroup)) {
            run.keyHandled = true;
            return;
        }
    }
    run.focus.currentGroup = remembered;
}

// Forward moves reach only items with a hotkey and wrap to item 1.
int ForwardTarget(int focused, int step, const std::uint8_t hotkeys[], int count) {
    int target = focused + step;
    if (target >= 1 && target <= count && hotkeys[target] != 0) {
        return target;
    }
    return 1;
}

// Backward moves reach any item and wrap to the last item with a hotkey. A
// negative step that carries the focus past the last item wraps to item 1.
int BackwardTarget(int focused, int step, const std::uint8_t hotkeys[], int count) {
    int target = focused - step;
    if (target > count) {
        return 1;
    }
    if (target >= 1) {
        return target;
    }
    for (int i = count; i >= 1; --i) {
        if (hotkeys[i] != 0) {
            return i;
        }
    }
    return 1;
}

enum class Direction { Up, Down, Left, Right };

template <typename Item>
int StepOf(const Item& item, Direction direction) {
    switch (direction) {
        case Direction::Up:
            return item.stepUp;
        case Direction::Down:
            return item.stepDown;
        case Direction::Left:
            return item.stepLeft;
        case Direction::Right:
            return item.stepRight;
    }
    return 0;
}

// Down and Right move forward, Up and Left backward, by the focused item's
// step for that key.
std::uint8_t MovedFocus(int focused, int step, Direction direction, const std::uint8_t hotkeys[],
                        int count) {
    bool forward = direction == Direction::Down || direction == Direction::Right;
    int target = forward ? ForwardTarget(focused, step, hotkeys, count)
                         : BackwardTarget(focused, step, hotkeys, count);
    return static_cast<std::uint8_t>(target);
}

void MoveFocus(const DialogRecord& record, DialogRun& run, Direction direction) {
    DialogFocus& focus = run.focus;
    switch (focus.currentGroup) {
        case CheckBoxGroup:
            focus.focusedCheckBox = MovedFocus(
                focus.focusedCheckBox, StepOf(record.checkBoxes[focus.focusedCheckBox], direction),
                direction, run.hotkeys.checkBoxHotkeys, checkBoxCount);
            break;
        case RadioButtonGroup:
            focus.focusedRadioButton =
                MovedFocus(focus.focusedRadioButton,
                           StepOf(record.radioButtons[focus.focusedRadioButton], direction),
                           direction, run.hotkeys.radioButtonHotkeys, radioButtonCount);
            break;
        case InputLineGroup:
            focus.focusedInputLine =
                MovedFocus(focus.focusedInputLine,
                           StepOf(record.inputLines[focus.focusedInputLine], direction), direction,
                           run.hotkeys.inputLineHotkeys, inputLineCount);
            break;
        default:
            break;
    }
}

void ActOnArrow(const DialogRecord& record, DialogRun& run, std::uint8_t scanCode,
                Direction direction) {
    if (Held(scanCode) && !run.keyHandled) {
        run.keyHandled = true;
        MoveFocus(record, run, direction);
    }
}

// The focused item is acted on even when it is absent.
void ActOnSpace(DialogRecord& record, DialogRun& run) {
    if (!Held(scanSpace) || run.keyHandled) {
        return;
    }
    run.keyHandled = true;
    switch (run.focus.currentGroup) {
        case CheckBoxGroup:
            ToggleCheckBox(record, run.focus.focusedCheckBox);
            break;
        case RadioButtonGroup:
            SelectRadioButton(record, run.focus.focusedRadioButton);
            break;
        case InputLineGroup:
            EditInputLine(record, run.focus.focusedInputLine);
            break;
        default:
            break;
    }
}

// An input line takes '?' as text, so only a dialog without one has it for
// the help. Shift is not asked for: a terminal that sends only the character
// presses the key without it.
bool HelpKeyHeld(const DialogRecord& record) {
    return Held(helpScanCode) ||
           (Held(helpCharacterScanCode) && !GroupPresent(record, InputLineGroup));
}

// F1 (or '?') lays the record's key help over the dialog. Meanwhile the keyboard is
// given back to GetKey, as for an input line, and afterwards the held keys
// start afresh, so that the key that closed the box does nothing here.
void ActOnHelpKey(const DialogRecord& record, DialogRun& run) {
    if (run.keyHandled || record.keyHelp == nullptr || !HelpKeyHeld(record)) {
        return;
    }
    run.keyHandled = true;
    RemoveKeyHook();
    ShowKeyHelp(*record.keyHelp);
    InstallKeyHook();
}

// ESC and the letter and digit keys play no part: a hotkey needs Alt, which
// is among these, unless the hotkeys are plain.
void ReleaseWhenKeysUp(DialogRun& run) {
    constexpr std::uint8_t actionKeys[] = {scanAlt,  scanEnter, scanTab, scanSpace,
                                           scanLeft, scanRight, scanUp,  scanDown};
    if (std::none_of(std::begin(actionKeys), std::end(actionKeys), Held) && !PlainHotkeyHeld(run)) {
        run.keyHandled = false;
    }
}

void RunPass(DialogRecord& record, DialogRun& run, bool interactive) {
    DrawDialogItems(record, run.columns, run.focus, run.hotkeys);
    // A dialog that is only drawn leaves what the keyboard sent to whoever
    // reads it next.
    if (interactive) {
        PollKeyboard();
    }
    ActOnHelpKey(record, run);
    ActOnCheckBoxHotkeys(record, run);
    ActOnRadioButtonHotkeys(record, run);
    ActOnInputLineHotkeys(record, run);
    ActOnTab(record, run);
    ActOnArrow(record, run, scanRight, Direction::Right);
    ActOnArrow(record, run, scanDown, Direction::Down);
    ActOnArrow(record, run, scanLeft, Direction::Left);
    ActOnArrow(record, run, scanUp, Direction::Up);
    ActOnSpace(record, run);
    ReleaseWhenKeysUp(run);
}

}  // namespace

void RunDialog(DialogRecord& record, bool interactive) {
    DialogRun run{};
    run.columns = ScreenColumns();
    run.rows = ScreenRows();
    InstallKeyHook();
    HideCursor();
    run.focus = {record.focusGroup, 1, 1, 1};
    run.plainHotkeys = record.plainHotkeys && !GroupPresent(record, InputLineGroup);
    run.keyHandled = false;
    run.screenCopy = TakeScreenCopy();
    DrawDialogFrame(record, run.columns, run.rows);
    ChooseInitialGroup(record, run.focus);
    do {
        RunPass(record, run, interactive);
    } while (!Held(scanEscape) && !Held(scanEnter) && interactive);
    if (interactive) {
        std::copy(run.screenCopy, run.screenCopy + screenCellCount, ScreenCells);
    }
    RemoveKeyHook();
    delete[] run.screenCopy;
    ShowCursor();
}
