// Capability queries.
#include "console/capabilities.h"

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

bool EnvironmentStartsWith(const char* name, const char* prefix) {
    const char* setting = device->environment(name);
    return setting != nullptr && std::strncmp(setting, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TerminalCapabilities AskCapabilities() {
    TerminalCapabilities capabilities;
    capabilities.colourFacts = EnvironmentColourFacts();
    capabilities.colourMode = ChooseColourMode(capabilities.colourFacts);
    capabilities.linuxConsole = EnvironmentStartsWith("TERM", "linux");
    capabilities.mouse = !capabilities.linuxConsole;
    std::string query = keyboardQuery;
    if (!capabilities.linuxConsole) {
        query += metaSendsEscapeQuery;
        query += versionQuery;
        query += secondaryAttributesQuery;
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
    AddReplyFacts(capabilities.colourFacts, replies);
    capabilities.colourMode = ChooseColourMode(capabilities.colourFacts);
}
