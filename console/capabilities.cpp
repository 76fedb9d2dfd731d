// Capability queries.
#include "console/capabilities.h"

#include <chrono>
#include <cstring>

#include "console/terminal_device.h"

namespace {

constexpr char query[] = "\x1b[?u\x1b[c";
constexpr int answerWaitMs = 1000;

bool EnvironmentIs(const char* name, const char* value) {
    const char* setting = device->environment(name);
    return setting != nullptr && std::strcmp(setting, value) == 0;
}

bool EnvironmentStartsWith(const char* name, const char* prefix) {
    const char* setting = device->environment(name);
    return setting != nullptr && std::strncmp(setting, prefix, std::strlen(prefix)) == 0;
}

// Reads until the device attributes answer comes or the wait runs out.
TerminalReplies AwaitReplies(InputDecoder& decoder, std::string& bytes,
                             std::deque<InputEvent>& events) {
    TerminalReplies replies;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
    while (!replies.primaryAttributes) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        bool closed = false;
        device->read(bytes, events, static_cast<int>(left.count()), closed);
        if (closed) {
            break;
        }
        std::vector<InputEvent> decoded;
        bytes.erase(0, DecodeInput(decoder, bytes, false, decoded, replies));
        events.insert(events.end(), decoded.begin(), decoded.end());
    }
    return replies;
}

}  // namespace

TerminalCapabilities QueryCapabilities(InputDecoder& decoder, std::string& bytes,
                                       std::deque<InputEvent>& events) {
    TerminalCapabilities capabilities;
    capabilities.trueColour =
        EnvironmentIs("COLORTERM", "truecolor") || EnvironmentIs("COLORTERM", "24bit");
    capabilities.mouse = !EnvironmentStartsWith("TERM", "linux");
    device->write(query, sizeof query - 1);
    TerminalReplies replies = AwaitReplies(decoder, bytes, events);
    capabilities.kittyKeyboard = replies.kittyFlags;
    return capabilities;
}
