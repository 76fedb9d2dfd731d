// The queue of input for the keyboard and the mouse.
#include "console/input_queue.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<InputEvent> queue;

// The oldest event that may be taken, or end(): with key, mouse, key queued, keysWait picks the
// mouse report and false the first key.
std::deque<InputEvent>::iterator NextToTake(bool keysWait) {
    return std::find_if(queue.begin(), queue.end(), [keysWait](const InputEvent& event) {
        return !keysWait || event.kind != InputEvent::Kind::Key;
    });
}

}  // namespace

void QueueInput(const InputEvent& event) {
    queue.push_back(event);
}

bool InputQueued(bool keysWait) {
    return NextToTake(keysWait) != queue.end();
}

bool TakeInput(InputEvent& event, bool keysWait) {
    auto next = NextToTake(keysWait);
    if (next == queue.end()) {
        return false;
    }
    // Copied before the erase, which invalidates the iterator; keys passed over in front keep
    // their order.
    event = *next;
    queue.erase(next);
    return true;
}

bool MouseInputNext(bool keysWait) {
    auto next = NextToTake(keysWait);
    // An empty queue, or only keys held back, gives end(), which must not be dereferenced.
    return next != queue.end() && next->kind == InputEvent::Kind::Mouse;
}

void ClearInputQueue() {
    queue.clear();
}
