// Reading a key help box back from the cells of a screen.
#include "tests/support/key_help_screen.h"

#include <string_view>

#include "console/codepage.h"
#include "console/glyphs.h"

namespace {

// Columns and rows count from 1, so with 80 columns, column 3 of row 2 is index 80 + 3 - 1 = 82.
// The index is not checked here; ReadKeyHelp checks the size of cells before the first lookup.
const ScreenCell& Cell(const std::vector<ScreenCell>& cells, int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * screenColumnCount + column - 1)];
}

char32_t Shown(const std::vector<ScreenCell>& cells, int column, int row) {
    return DisplayedCharacter(Cell(cells, column, row));
}

// Both end columns are included. The result is UTF-8, so a row with frame glyphs has more bytes
// than columns.
std::string Text(const std::vector<ScreenCell>& cells, int left, int right, int row) {
    std::string text;
    for (int column = left; column <= right; ++column) {
        AppendUtf8(text, Shown(cells, column, row));
    }
    return text;
}

std::string Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    // For a text of blanks alone, substr would throw with first at npos.
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

bool FindTopLeft(const std::vector<ScreenCell>& cells, ShownKeyHelp& box) {
    for (int row = 1; row <= screenRowCount; ++row) {
        for (int column = 1; column <= screenColumnCount; ++column) {
            if (Shown(cells, column, row) == U'╔') {
                box.left = column;
                box.top = row;
                return true;
            }
        }
    }
    return false;
}

// The corners themselves are the loop counters: one that is not found ends a step past the screen,
// at 81 or 26, which the return tests.
bool FindOtherCorners(const std::vector<ScreenCell>& cells, ShownKeyHelp& box) {
    for (box.right = box.left + 1; box.right <= screenColumnCount; ++box.right) {
        if (Shown(cells, box.right, box.top) == U'╗') {
            break;
        }
    }
    for (box.bottom = box.top + 1; box.bottom <= screenRowCount; ++box.bottom) {
        if (Shown(cells, box.left, box.bottom) == U'╚') {
            break;
        }
    }
    return box.right <= screenColumnCount && box.bottom <= screenRowCount;
}

// "  keys   action": the keys begin at the margin and end before three blanks.
std::pair<std::string, std::string> KeyLine(const std::string& inside) {
    // Past the two margin columns, "F1   Help" splits at the gap at index 2 into "F1" and "Help".
    // A blank there instead means the action goes on from the line above.
    std::string_view text = std::string_view(inside).substr(2);
    if (text.empty() || text[0] == ' ') {
        return {"", Trimmed(text)};
    }
    std::size_t gap = text.find("   ");
    return {Trimmed(text.substr(0, gap)), Trimmed(text.substr(gap))};
}

}  // namespace

ShownKeyHelp ReadKeyHelp(const std::vector<ScreenCell>& cells) {
    ShownKeyHelp box;
    if (cells.size() != static_cast<std::size_t>(screenCellCount) || !FindTopLeft(cells, box) ||
        !FindOtherCorners(cells, box)) {
        return box;
    }
    box.found = true;
    for (int row = box.top; row <= box.bottom; ++row) {
        box.picture += Text(cells, box.left, box.right, row) + "\n";
    }
    // Searching for a blank by byte works in UTF-8, as no multibyte character contains one. The
    // title is what lies between the first and the last blank of the top border.
    std::string top = Text(cells, box.left + 1, box.right - 1, box.top);
    std::size_t titleStart = top.find(' ');
    box.title = Trimmed(top.substr(titleStart, top.rfind(' ') - titleStart));
    // In a box from row 3 to row 15 the key lines are rows 5 to 12 and the closing line is row 14;
    // rows 4 and 13 are left out.
    for (int row = box.top + 2; row <= box.bottom - 3; ++row) {
        box.lines.push_back(KeyLine(Text(cells, box.left + 1, box.right - 1, row)));
    }
    box.closing = Trimmed(Text(cells, box.left + 1, box.right - 1, box.bottom - 1));
    return box;
}
