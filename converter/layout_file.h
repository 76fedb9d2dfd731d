// A layout: the blocks a run marked, the name affixes and the options that
// shape a run, kept in a small JSON file so that one marking tags many lists
// of the same shape. Rows are kept so that they carry over to a list of
// another length: the Filename rows from a first line to a last line or to
// the list's last line, a single row above them by its line from the top, a
// single row below them by its place from the end. Columns are kept as they
// are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/field_set.h"

inline constexpr int layoutVersion = 1;

enum class FieldRows : std::uint8_t {
    Skipped,       // ESC on the field: left empty
    FilenameRows,  // the Filename rows
    LineFromTop,   // one row, its line number from the top
    LineFromEnd,   // one row, its place from the end (1: the last line)
};

struct FieldLayout {
    FieldRows rows = FieldRows::Skipped;
    int leftColumn = 0;
    int rightColumn = 0;
    int line = 0;  // LineFromTop and LineFromEnd: the line as they count it
    friend bool operator==(const FieldLayout&, const FieldLayout&) = default;
};

// The fields after the Filename, in the order they are marked.
inline constexpr int layoutFieldCount = 6;
// The Track block, marked with --track; a layout without the key has none.
inline constexpr int trackField = 5;

struct Layout {
    int filenameLeft = 1;
    int filenameRight = 1;
    int firstLine = 1;
    int lastLine = 1;                      // unless toLastLine
    bool toLastLine = false;               // the block reached the list's last line
    FieldLayout fields[layoutFieldCount];  // artist, title, album, comment, year, track
    std::string prefix;                    // UTF-8, as typed (code page 437 characters)
    std::string suffix;
    bool longNames = false;
    // The --encoding the layout was made with; false: the list's text chose.
    bool encodingGiven = false;
    DescriptionEncoding encoding = ReadAsBytes;
    // The --id3v2 it was made with (3 or 4; 0 none, and no key "id3v2"): the
    // text fields may then be as wide as the listing.
    int id3v2 = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The layout of what fields and affixes hold after the selections, on a
// list of lineCount lines.
Layout LayoutOfMarking(const FieldSet& fields, const NameAffixes& affixes, int lineCount,
                       bool longNames, bool encodingGiven, DescriptionEncoding encoding);

// The file's text: JSON with one key a line, ending in a newline.
std::string LayoutText(const Layout& layout);

// Reads a layout's text; false with problem set to one line saying what is
// wrong (not JSON, the version, or the key that is missing, of the wrong
// type, out of range or unknown), layout then unspecified. The text fields
// may be as wide as a line where the layout has the key "id3v2" or the run
// writes ID3v2 tags anyway (id3v2Run: --id3v2 on its command line), and the
// Filename block where the layout has "long-names" or the run has
// --long-names (longNamesRun).
bool ReadLayoutText(std::string_view text, Layout& layout, std::string& problem,
                    bool id3v2Run = false, bool longNamesRun = false);

// The layout's blocks placed on a list of lineCount lines, and its affixes;
// false with problem set when a block does not fit the list (a single row
// that the list lacks or that lies beyond the markable rows, a Filename block
// with no line). A fixed last line beyond the list ends at its last line.
bool PlaceLayout(const Layout& layout, int lineCount, FieldSet& fields, NameAffixes& affixes,
                 std::string& problem);

// Writes the file whole or not at all (a new file renamed over it), with
// makeFolders the folders up to it first (for last.layout). False with
// problem set to the system's reason.
bool SaveLayout(const std::string& path, const Layout& layout, bool makeFolders,
                std::string& problem);
// Reads and checks the file as ReadLayoutText does; false with problem set.
bool LoadLayout(const std::string& path, Layout& layout, std::string& problem,
                bool id3v2Run = false, bool longNamesRun = false);

// $XDG_STATE_HOME/coltag/last.layout, ~/.local/state/coltag/last.layout when
// that is not set (or not an absolute path); empty without either.
std::string LastLayoutPath();
