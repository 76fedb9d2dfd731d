// Input flows one way: the session reads and decodes the terminal into the
// input queue, and the looks here take from the queue into the keyboard and
// the mouse. Neither of those calls back up for more.
#include "console/input_pump.h"

#include <cstdint>

#include "console/console.h"
#include "console/console_device.h"
#include "console/input_queue.h"
#include "console/mouse.h"
#include "console/pc_keyboard.h"
#include "console/screen.h"
#include "console/session_control.h"

namespace {

int emptyLooks = 0;  // looks in a row that found nothing

void Feed(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Key) {
        DeliverKeyEvent(event.key);
    } else if (event.kind == InputEvent::Kind::Mouse) {
        DeliverMouseEvent(event.mouse);
    }
}

bool FeedNextEvent(bool mayWait) {
    bool keysWait = TapAwaitingRead();
    if (!InputQueued(keysWait)) {
        bool idle = emptyLooks >= 2;
        ReadDeviceInput(mayWait && idle ? untilInput : 0);
    }
    InputEvent event;
    if (!TakeInput(event, keysWait)) {
        return false;
    }
    Feed(event);
    return true;
}

}  // namespace

// A frame goes out only from a look that may wait, never from one that only
// checks for keys: the selector drops the keys typed ahead with the latter,
// so a key sent once the screen shows a step always comes after the drop.
bool PumpInput(bool mayWait) {
    PrepareDeviceInput(mayWait);
    bool fed = ReleaseTappedKeys() || FeedNextEvent(mayWait);
    emptyLooks = fed ? 0 : emptyLooks + 1;
    return fed;
}

std::uint8_t GetKey() {
    while (!TypedByteWaiting()) {
        PumpInput(true);
    }
    return TakeTypedByte();
}

bool KeyWaiting() {
    // A look, not a wait. Events that put nothing in the buffer (releases,
    // modifiers, mouse reports) must not hide the keys typed behind them.
    while (!TypedByteWaiting() && PumpInput(false)) {
    }
    return TypedByteWaiting();
}

namespace {

// What has come is queued without taking any of it; true when a mouse report
// is the next to take.
bool MouseReportComesNext() {
    PrepareDeviceInput(false);
    bool keysWait = TapAwaitingRead();
    if (!InputQueued(keysWait)) {
        ReadDeviceInput(0);
    }
    return MouseInputNext(keysWait);
}

}  // namespace

bool KeyWaitingBeforeMouse() {
    while (!TypedByteWaiting() && !MouseReportComesNext() && PumpInput(false)) {
    }
    return TypedByteWaiting();
}

void PollKeyboard() {
    PumpInput(true);
}

MouseState ReadMouse() {
    PumpInput(false);
    return ReportedMouseState();
}

MouseState LastMouseState() {
    return ReportedMouseState();
}

// Input already queued is for the next look: sleeping on it would leave it
// unread until the terminal sends more.
void AwaitInput() {
    PrepareDeviceInput(true);
    if (!InputQueued(TapAwaitingRead())) {
        ReadDeviceInput(untilInput);
    }
}

void AwaitInputFor(int milliseconds) {
    PrepareDeviceInput(true);
    if (!InputQueued(TapAwaitingRead())) {
        ReadDeviceInput(milliseconds);
    }
}

void ResetSession() {
    ResetDeviceState();
    ClearInputQueue();
    emptyLooks = 0;
    ResetScreen();
    ResetKeyboard();
    ResetMouseState();
    RestoreFont();
}
