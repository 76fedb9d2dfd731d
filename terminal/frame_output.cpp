// Frames for the terminal: the cells that changed since the last frame, in
// screen order or colour by colour, whichever is shorter, each reached by the
// shortest cursor movement and given only the colour changes it needs, a
// row's trailing blanks erased where the terminal erases in the background
// colour, then the hint row and the cursor. One file: both forms of a frame
// are priced by the same cursor-move, colour and erase arithmetic, which
// picks the shorter.
#include "terminal/frame_output.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/cell_width.h"
#include "console/codepage.h"
#include "console/glyphs.h"
#include "console/palette.h"

namespace {

constexpr char32_t unknownGlyph = 0xFFFFFFFF;
constexpr int hintRow = screenRowCount + 1;
// Re-writing more unchanged cells than this never beats a cursor movement.
constexpr int longestRewrittenGap = 8;

constexpr std::string_view beginSynchronized = "\x1b[?2026h";
constexpr std::string_view endSynchronized = "\x1b[?2026l";
constexpr std::string_view clearTerminal = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view defaultColoursAndClearRow = "\x1b[0m\x1b[K";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr std::string_view showUnderlineCursor = "\x1b[4 q\x1b[?25h";

void AppendNumber(std::string& out, int number) {
    out += std::to_string(number);
}

// ---- Cursor movement --------------------------------------------------------

// CSI count final, the count left out where it is the default 1.
void AppendCsi(std::string& out, int count, char final) {
    out += "\x1b[";
    if (count != 1) {
        AppendNumber(out, count);
    }
    out += final;
}

std::string AbsoluteMove(int column, int row) {
    std::string move = "\x1b[";
    if (row != 1 || column != 1) {
        AppendNumber(move, row);
    }
    if (column != 1) {
        move += ';';
        AppendNumber(move, column);
    }
    move += 'H';
    return move;
}

// Control bytes are the shortest moves for short distances: LF one row
// down, BS one column left. Neither is ever sent where it could do anything
// else: a LF only on its way to a row of the terminal, so never from the last
// row (where it would scroll), and a BS only towards a column >= 1, so never
// from column 1.
constexpr int longestControlRun = 3;

void AppendRepeated(std::string& out, int count, char byte) {
    out.append(static_cast<std::size_t>(count), byte);
}

void AppendVerticalMove(std::string& out, int rows) {
    if (rows > 0 && rows <= longestControlRun) {
        AppendRepeated(out, rows, '\n');
    } else if (rows != 0) {
        AppendCsi(out, std::abs(rows), rows > 0 ? 'B' : 'A');
    }
}

// Relative or absolute along the row, whichever is shorter.
void AppendHorizontalMove(std::string& out, int fromColumn, int toColumn) {
    if (fromColumn == toColumn) {
        return;
    }
    std::string relative;
    if (fromColumn - toColumn > 0 && fromColumn - toColumn <= longestControlRun) {
        AppendRepeated(relative, fromColumn - toColumn, '\b');
    } else {
        AppendCsi(relative, std::abs(toColumn - fromColumn), toColumn > fromColumn ? 'C' : 'D');
    }
    std::string absolute;
    AppendCsi(absolute, toColumn, 'G');
    out += relative.size() <= absolute.size() ? relative : absolute;
}

// After the last column has been written the terminal may wrap or stay, so
// only a carriage return or an absolute move tells where the cursor goes.
bool WrapPending(const FrameView& view, const FrameState& state) {
    return state.cursorColumn > view.terminalColumns;
}

// The shortest of: an absolute move; CR, then down or up, then right; and,
// unless the cursor waits at the margin, a move relative to where it is.
std::string CheapestMove(const FrameView& view, const FrameState& state, int column, int row) {
    std::string best = AbsoluteMove(column, row);
    if (row > view.terminalRows) {
        return best;  // no LF may head below the terminal
    }
    std::string fromLineStart = "\r";
    AppendVerticalMove(fromLineStart, row - state.cursorRow);
    AppendHorizontalMove(fromLineStart, 1, column);
    if (fromLineStart.size() < best.size()) {
        best = fromLineStart;
    }
    if (!WrapPending(view, state)) {
        std::string relative;
        AppendVerticalMove(relative, row - state.cursorRow);
        AppendHorizontalMove(relative, state.cursorColumn, column);
        if (relative.size() < best.size()) {
            best = relative;
        }
    }
    return best;
}

void MoveCursorTo(const FrameView& view, FrameState& state, int column, int row, std::string& out) {
    if (state.cursorColumn == column && state.cursorRow == row) {
        return;
    }
    out += CheapestMove(view, state, column, row);
    state.cursorColumn = column;
    state.cursorRow = row;
}

// ---- Colours ----------------------------------------------------------------

// A cell's colours as the colour mode names them: the ANSI colours in the
// 16 themed ones, else the PC colours 0-15; -1 unknown.
struct CellColours {
    int foreground;
    int background;
    bool blink;
};

CellColours ColoursOf(int attribute, const FrameView& view) {
    if (attribute < 0) {
        return {-1, -1, false};
    }
    bool highBit = (attribute & 0x80) != 0;
    int background = (attribute >> 4) & 7;
    if (highBit && view.brightBackground) {
        background += 8;
    }
    CellColours colours{attribute & 15, background, highBit && !view.brightBackground};
    if (view.colourMode == ColourMode::Ansi16) {
        AnsiPair ansi = AnsiColours(colours.foreground, colours.background);
        colours.foreground = ansi.foreground;
        colours.background = ansi.background;
    }
    return colours;
}

void AppendParameter(std::string& parameters, int value) {
    if (!parameters.empty()) {
        parameters += ';';
    }
    AppendNumber(parameters, value);
}

// SGR 38;2;r;g;b and 48;2;r;g;b, 38;5;n and 48;5;n, or 30-37, 90-97 and
// 40-47, 100-107, for a colour as CellColours names it.
void AppendColour(std::string& parameters, int colour, bool background, ColourMode mode) {
    switch (mode) {
        case ColourMode::Direct24: {
            RgbColour rgb = VgaColour(colour);
            AppendParameter(parameters, background ? 48 : 38);
            AppendParameter(parameters, 2);
            AppendParameter(parameters, rgb.red);
            AppendParameter(parameters, rgb.green);
            AppendParameter(parameters, rgb.blue);
            return;
        }
        case ColourMode::Indexed256:
            AppendParameter(parameters, background ? 48 : 38);
            AppendParameter(parameters, 5);
            AppendParameter(parameters, IndexedColour(colour));
            return;
        case ColourMode::Ansi16: {
            int base = colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
            AppendParameter(parameters, base + (colour & 7));
            return;
        }
    }
}

// The SGR sequence that turns the colours of attribute from (-1: unknown)
// into those of attribute to; empty when nothing changes.
std::string ColourChange(int from, TextAttribute to, const FrameView& view) {
    if (from == to) {
        return {};
    }
    CellColours before = ColoursOf(from, view);
    CellColours after = ColoursOf(to, view);
    std::string parameters = from < 0 ? "0" : "";
    if (after.foreground != before.foreground) {
        AppendColour(parameters, after.foreground, false, view.colourMode);
    }
    if (after.background != before.background) {
        AppendColour(parameters, after.background, true, view.colourMode);
    }
    if (after.blink != before.blink) {
        AppendParameter(parameters, after.blink ? 5 : 25);
    }
    return parameters.empty() ? std::string() : "\x1b[" + parameters + "m";
}

// ---- Cells ------------------------------------------------------------------

int ColumnOf(int index) {
    return index % screenColumnCount + 1;
}
int RowOf(int index) {
    return index / screenColumnCount + 1;
}

bool CellChanged(const FrameView& view, const FrameState& state, int index) {
    const ScreenCell& cell = view.cells[index];
    return state.glyphs[index] != DisplayedCharacter(cell) ||
           state.attributes[index] != cell.attribute;
}

// Records that the terminal shows the cell at index as the view has it.
void NoteWritten(const FrameView& view, FrameState& state, int index) {
    state.glyphs[index] = DisplayedCharacter(view.cells[index]);
    state.attributes[index] = view.cells[index].attribute;
}

// The cells from fromIndex up to toIndex written as they are, with the
// colour changes they need; sgrAttribute follows along.
std::string CellText(const FrameView& view, int fromIndex, int toIndex, int& sgrAttribute) {
    std::string text;
    for (int index = fromIndex; index < toIndex; ++index) {
        const ScreenCell& cell = view.cells[index];
        text += ColourChange(sgrAttribute, cell.attribute, view);
        sgrAttribute = cell.attribute;
        AppendUtf8(text, DisplayedCharacter(cell));
    }
    return text;
}

// Re-writes the cells between the cursor and the cell at index when that,
// with the colour change the cell then needs, is shorter than moveCost. The
// cells between may be changed ones painted later; they are then done.
bool RewriteGap(const FrameView& view, FrameState& state, int index, std::size_t moveCost,
                std::string& out) {
    int gap = ColumnOf(index) - state.cursorColumn;
    if (state.cursorRow != RowOf(index) || gap <= 0 || gap > longestRewrittenGap) {
        return false;
    }
    int sgrAttribute = state.sgrAttribute;
    std::string text = CellText(view, index - gap, index, sgrAttribute);
    if (text.size() + ColourChange(sgrAttribute, view.cells[index].attribute, view).size() >=
        moveCost) {
        return false;
    }
    out += text;
    for (int between = index - gap; between < index; ++between) {
        NoteWritten(view, state, between);
    }
    state.cursorColumn += gap;
    state.sgrAttribute = sgrAttribute;
    return true;
}

void ReachCell(const FrameView& view, FrameState& state, int index, std::string& out) {
    int column = ColumnOf(index);
    int row = RowOf(index);
    if (state.cursorColumn == column && state.cursorRow == row) {
        return;
    }
    std::string move = CheapestMove(view, state, column, row);
    std::size_t moveCost =
        move.size() + ColourChange(state.sgrAttribute, view.cells[index].attribute, view).size();
    if (!RewriteGap(view, state, index, moveCost, out)) {
        out += move;
        state.cursorColumn = column;
        state.cursorRow = row;
    }
}

// ---- Erasing ----------------------------------------------------------------

int RowEndIndex(int index) {
    return (index / screenColumnCount + 1) * screenColumnCount;
}

// Whether the cells from index to the end of its row all show a blank in
// the same colours, so that one erase in those colours shows them. Blinking
// ones are left to be written: an erased cell does not blink.
bool BlankToRowEnd(const FrameView& view, int index) {
    const TextAttribute attribute = view.cells[index].attribute;
    if ((attribute & 0x80) != 0 && !view.brightBackground) {
        return false;
    }
    for (int k = index; k < RowEndIndex(index); ++k) {
        if (!ShowsBlank(view.cells[k]) || view.cells[k].attribute != attribute) {
            return false;
        }
    }
    return true;
}

// EL to the right margin where that is the screen's right edge, else ECH of
// count cells; empty where a wider terminal has no ECH. The cursor stays
// where it is.
std::string EraseSequence(const FrameView& view, int count) {
    std::string erase;
    if (view.terminalColumns == screenColumnCount) {
        erase = "\x1b[K";
    } else if (view.erasing.eraseCharacters) {
        AppendCsi(erase, count, 'X');
    }
    return erase;
}

// Erases the row from the cell at index on, in its colours, where the
// terminal erases in the background colour and the erase is shorter than the
// blanks written out; false where it does not.
bool EraseRowEnd(const FrameView& view, FrameState& state, int index, std::string& out) {
    if (!view.erasing.backgroundColourErase || !BlankToRowEnd(view, index)) {
        return false;
    }
    const int end = RowEndIndex(index);
    const TextAttribute attribute = view.cells[index].attribute;
    std::string erase = EraseSequence(view, end - index);
    int inForce = attribute;  // the same colour change comes before either
    if (erase.empty() || erase.size() >= CellText(view, index, end, inForce).size()) {
        return false;
    }
    out += ColourChange(state.sgrAttribute, attribute, view);
    out += erase;
    state.sgrAttribute = attribute;
    for (int k = index; k < end; ++k) {
        NoteWritten(view, state, k);
    }
    return true;
}

void WriteCell(const FrameView& view, FrameState& state, int index, std::string& out) {
    if (EraseRowEnd(view, state, index, out)) {
        return;
    }
    out += CellText(view, index, index + 1, state.sgrAttribute);
    NoteWritten(view, state, index);
    ++state.cursorColumn;
}

std::vector<int> ChangedCells(const FrameView& view, const FrameState& state) {
    std::vector<int> changed;
    for (int index = 0; index < screenCellCount; ++index) {
        if (CellChanged(view, state, index)) {
            changed.push_back(index);
        }
    }
    return changed;
}

// The cells in the order given, each one that is still to be painted.
void PaintInOrder(const FrameView& view, FrameState& state, const std::vector<int>& order,
                  std::string& out) {
    for (int index : order) {
        if (CellChanged(view, state, index)) {
            ReachCell(view, state, index, out);
            WriteCell(view, state, index, out);
        }
    }
}

using AttributeGroups = std::vector<std::vector<int>>;  // cells by attribute, in screen order

// The group whose colours are the cheapest to change to from attribute
// from, the first on the screen of those that cost the same; -1 when all
// are done.
int CheapestNextGroup(const FrameView& view, const AttributeGroups& groups, int from) {
    int best = -1;
    std::size_t bestCost = 0;
    for (int attribute = 0; attribute < static_cast<int>(groups.size()); ++attribute) {
        if (groups[attribute].empty()) {
            continue;
        }
        std::size_t cost = ColourChange(from, static_cast<TextAttribute>(attribute), view).size();
        if (best < 0 || cost < bestCost ||
            (cost == bestCost && groups[attribute].front() < groups[best].front())) {
            best = attribute;
            bestCost = cost;
        }
    }
    return best;
}

// The changed cells of one attribute after another, so that each colour is
// set once: the order for a change that spreads few colours over many rows.
std::vector<int> ColourGroupedOrder(const FrameView& view, const std::vector<int>& changed,
                                    int sgrAttribute) {
    AttributeGroups groups(256);
    for (int index : changed) {
        groups[view.cells[index].attribute].push_back(index);
    }
    std::vector<int> order;
    for (int next = CheapestNextGroup(view, groups, sgrAttribute); next >= 0;
         next = CheapestNextGroup(view, groups, next)) {
        order.insert(order.end(), groups[next].begin(), groups[next].end());
        groups[next].clear();
    }
    return order;
}

// Row by row, or colour by colour, whichever sends fewer bytes.
void PaintChangedCells(const FrameView& view, FrameState& state, std::string& out) {
    std::vector<int> changed = ChangedCells(view, state);
    if (changed.empty()) {
        return;
    }
    FrameState byRows = state;
    std::string rowsText;
    PaintInOrder(view, byRows, changed, rowsText);
    FrameState byColours = state;
    std::string coloursText;
    PaintInOrder(view, byColours, ColourGroupedOrder(view, changed, state.sgrAttribute),
                 coloursText);
    bool coloursCheaper = coloursText.size() < rowsText.size();
    state = coloursCheaper ? byColours : byRows;
    out += coloursCheaper ? coloursText : rowsText;
}

// ---- Hint row ---------------------------------------------------------------

// The next character of UTF-8 text; a malformed byte is U+FFFD.
char32_t TakeCharacter(std::string_view& text) {
    auto lead = static_cast<unsigned char>(text[0]);
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        auto next = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : 0;
        if ((next & 0xC0) != 0x80) {
            length = 0;
            break;
        }
        character = (character << 6) | (next & 0x3F);
    }
    if (length == 0) {
        text.remove_prefix(1);
        return U'\uFFFD';
    }
    text.remove_prefix(static_cast<std::size_t>(length));
    return character;
}

// What row 26 shows: the hint cut to the terminal's width, anything a
// terminal would act on or draw other than one cell shown as "?"; empty when
// there is no room or hint.
std::string HintLine(const FrameView& view, int& width) {
    std::string line;
    width = 0;
    if (view.hint == nullptr || view.terminalRows < hintRow) {
        return line;
    }
    std::string_view text = view.hint;
    for (; width < view.terminalColumns && !text.empty(); ++width) {
        char32_t character = TakeCharacter(text);
        AppendUtf8(line, TakesOneCell(character) ? character : U'?');
    }
    return line;
}

void PaintHint(const FrameView& view, FrameState& state, std::string& out) {
    int width = 0;
    std::string line = HintLine(view, width);
    if (line == state.hintText) {
        return;
    }
    MoveCursorTo(view, state, 1, hintRow, out);
    out += defaultColoursAndClearRow;
    out += line;
    state.sgrAttribute = -1;
    state.cursorColumn = 1 + width;
    state.hintText = line;
    state.hintShown = !line.empty();
}

// ---- Cursor -----------------------------------------------------------------

void PlaceCursor(const FrameView& view, FrameState& state, bool repaint, std::string& out) {
    if (!view.cursorVisible) {
        if (state.cursorVisible || repaint) {
            out += hideCursor;
        }
        state.cursorVisible = false;
        return;
    }
    MoveCursorTo(view, state, std::clamp(view.cursorColumn, 1, screenColumnCount),
                 std::clamp(view.cursorRow, 1, screenRowCount), out);
    if (!state.cursorVisible || repaint) {
        out += showUnderlineCursor;
    }
    state.cursorVisible = true;
}

// ---- Whole frames -----------------------------------------------------------

void RememberView(const FrameView& view, FrameState& state) {
    state.terminalColumns = view.terminalColumns;
    state.terminalRows = view.terminalRows;
    state.brightBackground = view.brightBackground;
    state.colourMode = view.colourMode;
}

bool SameTerminalSize(const FrameView& view, const FrameState& state) {
    return state.terminalColumns == view.terminalColumns && state.terminalRows == view.terminalRows;
}

bool NeedsRepaint(const FrameView& view, const FrameState& state) {
    return !state.valid || !SameTerminalSize(view, state) ||
           state.brightBackground != view.brightBackground || state.colourMode != view.colourMode;
}

// A blank terminal in its default colours, cursor home, nothing known shown.
void ClearTerminal(const FrameView& view, FrameState& state, std::string& out) {
    out += clearTerminal;
    std::fill(std::begin(state.glyphs), std::end(state.glyphs), unknownGlyph);
    state.cursorColumn = 1;
    state.cursorRow = 1;
    state.sgrAttribute = -1;
    state.hintText.clear();
    state.hintShown = false;
    RememberView(view, state);
}

void PaintScreen(const FrameView& view, FrameState& state, std::string& out) {
    bool repaint = NeedsRepaint(view, state);
    if (repaint) {
        ClearTerminal(view, state, out);
        state.valid = true;
        state.sizeNoticeShown = false;
    }
    PaintChangedCells(view, state, out);
    PaintHint(view, state, out);
    PlaceCursor(view, state, repaint, out);
}

bool TerminalTooSmall(const FrameView& view) {
    return view.terminalColumns < screenColumnCount || view.terminalRows < screenRowCount;
}

void AddWord(std::vector<std::string>& lines, std::string& line, std::string_view word,
             std::size_t width) {
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
        line += ' ';
        line += word;
        return;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    for (; word.size() > width; word.remove_prefix(width)) {
        lines.emplace_back(word.substr(0, width));
    }
    line = word;
}

// Plain text broken at its spaces into lines of at most width characters;
// a word longer than a line is cut.
std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        std::size_t wordEnd = std::min(text.find(' '), text.size());
        AddWord(lines, line, text.substr(0, wordEnd), width);
        text.remove_prefix(std::min(wordEnd + 1, text.size()));
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string SizeNotice(const FrameView& view) {
    return "coltag needs a terminal of at least " + std::to_string(screenColumnCount) + "x" +
           std::to_string(screenRowCount) + "; this is " + std::to_string(view.terminalColumns) +
           "x" + std::to_string(view.terminalRows) + ". F1/?=keys";
}

void PaintSizeNotice(const FrameView& view, FrameState& state, std::string& out) {
    if (state.sizeNoticeShown && SameTerminalSize(view, state)) {
        return;
    }
    ClearTerminal(view, state, out);
    out += hideCursor;
    std::vector<std::string> lines =
        WrapText(SizeNotice(view), static_cast<std::size_t>(std::max(view.terminalColumns, 1)));
    int shownLines = std::min(static_cast<int>(lines.size()), view.terminalRows);
    for (int row = 1; row <= shownLines; ++row) {
        out += AbsoluteMove(1, row);
        out += lines[row - 1];
    }
    state.cursorColumn = view.terminalColumns + 1;
    state.valid = false;
    state.sizeNoticeShown = true;
    state.cursorVisible = false;
}

}  // namespace

void BuildFrame(const FrameView& view, FrameState& state, std::string& out) {
    std::size_t frameStart = out.size();
    out += beginSynchronized;
    std::size_t bodyStart = out.size();
    if (TerminalTooSmall(view)) {
        PaintSizeNotice(view, state, out);
    } else {
        PaintScreen(view, state, out);
    }
    if (out.size() == bodyStart) {
        out.resize(frameStart);
        return;
    }
    out += endSynchronized;
}

void InvalidateFrame(FrameState& state) {
    state.valid = false;
    state.sizeNoticeShown = false;
    state.sgrAttribute = -1;
    state.hintText.clear();
    state.hintShown = false;
}
