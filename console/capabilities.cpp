// Capability queries.
#include "console/capabilities.h"

#include <cstring>
#include <string>

#include "console/terminal_device.h"

namespace {

constexpr char keyboardQuery[] = "\x1b[?u";
// DECRQM for metaSendsEscape. The Linux console, which knows no DECRQM,
// would show what follows the $ as text, so it is not asked.
constexpr char metaSendsEscapeQuery[] = "\x1b[?1036$p";
constexpr char attributesQuery[] = "\x1b[c";
// DECRQM states of a mode that is set, for the time or for good.
constexpr int modeSet = 1;
constexpr int modePermanentlySet = 3;

bool EnvironmentIs(const char* name, const char* value) {
    const char* setting = device->environment(name);
    return setting != nullptr && std::strcmp(setting, value) == 0;
}

bool EnvironmentStartsWith(const char* name, const char* prefix) {
    const char* setting = device->environment(name);
    return setting != nullptr && std::strncmp(setting, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerminalCapabilities AskCapabilities() {
    TerminalCapabilities capabilities;
    capabilities.trueColour =
        EnvironmentIs("COLORTERM", "truecolor") || EnvironmentIs("COLORTERM", "24bit");
    capabilities.linuxConsole = EnvironmentStartsWith("TERM", "linux");
    capabilities.mouse = !capabilities.linuxConsole;
    std::string query = keyboardQuery;
    if (!capabilities.linuxConsole) {
        query += metaSendsEscapeQuery;
    }
    query += attributesQuery;
    device->write(query.data(), query.size());
    return capabilities;
}

void TakeUpAnswer(TerminalCapabilities& capabilities, const TerminalReplies& replies) {
    capabilities.kittyKeyboard = replies.kittyFlags;
    capabilities.xtermKeys = !capabilities.linuxConsole && !capabilities.kittyKeyboard;
    capabilities.metaSendsEscapeWasSet = replies.metaSendsEscapeState == modeSet ||
                                         replies.metaSendsEscapeState == modePermanentlySet;
}
