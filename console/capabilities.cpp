// Capability queries.
#include "console/capabilities.h"

#include <chrono>
#include <cstring>
#include <string>

#include "console/colour_mode.h"
#include "console/terminal_device.h"

namespace {

constexpr char keyboardQuery[] = "\x1b[?u";
// DECRQM for metaSendsEscape. The Linux console, which knows no DECRQM,
// would show what follows the $ as text, so it is not asked.
constexpr char metaSendsEscapeQuery[] = "\x1b[?1036$p";
// XTVERSION and DA2: what the terminal is, for its colours. The Linux
// console is not asked either: it would show what it does not know as text.
constexpr char versionQuery[] = "\x1b[>0q";
constexpr char secondaryAttributesQuery[] = "\x1b[>c";
constexpr char attributesQuery[] = "\x1b[c";
// DECRQM states of a mode that is set, for the time or for good.
constexpr int modeSet = 1;
constexpr int modePermanentlySet = 3;
constexpr int answerWaitMs = 1000;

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
    ColourFacts colourFacts = EnvironmentColourFacts();
    const bool linuxConsole = EnvironmentStartsWith("TERM", "linux");
    capabilities.mouse = !linuxConsole;
    std::string query = keyboardQuery;
    if (!linuxConsole) {
        query += metaSendsEscapeQuery;
        query += versionQuery;
        query += secondaryAttributesQuery;
    }
    query += attributesQuery;
    device->write(query.data(), query.size());
    TerminalReplies replies = AwaitReplies(decoder, bytes, events);
    capabilities.kittyKeyboard = replies.kittyFlags;
    capabilities.xtermKeys = !linuxConsole && !capabilities.kittyKeyboard;
    capabilities.metaSendsEscapeWasSet = replies.metaSendsEscapeState == modeSet ||
                                         replies.metaSendsEscapeState == modePermanentlySet;
    AddReplyFacts(colourFacts, replies);
    capabilities.colourMode = ChooseColourMode(colourFacts);
    return capabilities;
}
