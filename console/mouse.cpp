// The mouse: the terminal's cell reports as a pointer in the virtual 640x200
// pixels of the text screen, with a PC mouse driver's ranges and visibility.
#include "console/mouse.h"

#include <algorithm>
#include <utility>

#include "console/console.h"
#include "console/console_device.h"

namespace {

constexpr int pixelsPerCell = 8;

struct Mouse {
    bool present = false;  // ResetMouse found one
    int visibility = -1;   // the pointer shows at 0; ShowMouse never goes above
    MouseState state{0, 0, 0};
    int minimumX = 0;
    int maximumX = screenColumnCount * pixelsPerCell - 1;
    int minimumY = 0;
    int maximumY = screenRowCount * pixelsPerCell - 1;
};

Mouse mouse;

void KeepPointerInside() {
    mouse.state.x = std::clamp(mouse.state.x, mouse.minimumX, mouse.maximumX);
    mouse.state.y = std::clamp(mouse.state.y, mouse.minimumY, mouse.maximumY);
}

// Like the PC driver, a range given backwards is taken the right way round.
void SetRange(int& low, int& high, int minimum, int maximum) {
    if (minimum > maximum) {
        std::swap(minimum, maximum);
    }
    low = minimum;
    high = maximum;
}

}  // namespace

void DeliverMouseEvent(const MouseEvent& event) {
    if (!mouse.present) {
        return;
    }
    mouse.state.x = (event.column - 1) * pixelsPerCell;
    mouse.state.y = (event.row - 1) * pixelsPerCell;
    mouse.state.buttons = event.buttons;
    mouse.state.wheelRows += event.wheelRows;
    mouse.state.wheelColumns += event.wheelColumns;
    KeepPointerInside();
}

void ResetMouseState() {
    mouse = Mouse{};
}

bool MousePointerShown() {
    return mouse.present && mouse.visibility >= 0;
}

MouseState MousePointer() {
    return mouse.state;
}

bool ResetMouse() {
    ResetMouseState();
    mouse.present = DeviceHasMouse();
    return mouse.present;
}

void ShowMouse() {
    if (mouse.present && mouse.visibility < 0) {
        ++mouse.visibility;
    }
}

void HideMouse() {
    if (mouse.present) {
        --mouse.visibility;
    }
}

MouseState ReportedMouseState() {
    return mouse.present ? mouse.state : MouseState{0, 0, 0};
}

void LimitMouseX(int minimum, int maximum) {
    if (!mouse.present) {
        return;
    }
    SetRange(mouse.minimumX, mouse.maximumX, minimum, maximum);
    KeepPointerInside();
}

void LimitMouseY(int minimum, int maximum) {
    if (!mouse.present) {
        return;
    }
    SetRange(mouse.minimumY, mouse.maximumY, minimum, maximum);
    KeepPointerInside();
}
