// Capability queries.
#include "terminal/capabilities.h"

#include <string>
#include <string_view>

#include "console/signals.h"
#include "terminal/colour_mode.h"
#include "terminal/terminal_device.h"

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

std::vector<TerminfoKey> TerminfoKeys() {
    if (device->terminfoKeys == nullptr) {
        return {};
    }
    return KeysBeyondTables(device->terminfoKeys(device->environment("TERM")));
}

bool Set(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

TerminalCapabilities AskCapabilities() {
    TerminalCapabilities capabilities;
    capabilities.colourFacts = EnvironmentColourFacts();
    capabilities.terminfoKeys = TerminfoKeys();
    capabilities.colourMode = ChooseColourMode(capabilities.colourFacts);
    if (device->terminfoErasing != nullptr) {
        capabilities.erasing = device->terminfoErasing(device->environment("TERM"));
    }
    const bool linuxConsole = capabilities.colourFacts.linuxConsole;
    capabilities.mouse = !linuxConsole;
    std::string query = keyboardQuery;
    if (!linuxConsole) {
        query += metaSendsEscapeQuery;
        query += versionQuery;
        query += secondaryAttributesQuery;
    }
    query += attributesQuery;
    if (!device->write(query.data(), query.size())) {
        NoteTerminalGone();
    }
    return capabilities;
}

void TakeUpAnswer(TerminalCapabilities& capabilities, const TerminalReplies& replies) {
    capabilities.kittyKeyboard = replies.kittyFlags;
    capabilities.xtermKeys = !capabilities.colourFacts.linuxConsole && !capabilities.kittyKeyboard;
    capabilities.metaSendsEscapeWasSet = replies.metaSendsEscapeState == modeSet ||
                                         replies.metaSendsEscapeState == modePermanentlySet;
    AddReplyFacts(capabilities.colourFacts, replies);
    capabilities.colourMode = ChooseColourMode(capabilities.colourFacts);
}

bool InsideMultiplexer() {
    if (device->showScreen != nullptr) {
        return false;
    }
    const char* term = device->environment("TERM");
    const std::string_view name = term == nullptr ? "" : term;
    return name.starts_with("tmux") || name.starts_with("screen") ||
           Set(device->environment("TMUX")) || Set(device->environment("STY"));
}
