// Layout files: JSON read and written with nlohmann-json, every key checked
// before a layout is taken, so that a file that is not a layout is refused
// before the run writes anything. One file: writing, reading and placing
// share the keys, their limits and the rows' forms, which must not drift
// apart.
#include "converter/layout_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "console/codepage.h"

namespace {

using Json = nlohmann::ordered_json;

// Carries the blocks marked in one run over to another list. LayoutOfMarking turns screen rows
// into places that survive a change of length and LayoutText writes them as JSON; on the way back
// ReadLayoutText parses and checks the text, and PlaceLayout turns the places into rows of the new
// list. The two directions meet in the Layout struct, and SaveLayout and LoadLayout add the disk
// to them. A layout from a file must pass ReadLayoutText before PlaceLayout sees it, as placing
// relies on the ranges and characters checked there.
constexpr int affixCapacity = 13;
// A line number of any list.
constexpr int lastPossibleLine = 999'999'999;
// The columns a block may cover: a line keeps up to 255 characters.
constexpr int lineColumns = 255;

struct FieldTraits {
    const char* key;
    ScreenRegion FieldSet::*region;
    int widthLimit;
};

// The row number here is the index into Layout::fields, so the order must match the one that
// struct states. Track must stay at index trackField (5), because ReadField and LayoutText let
// only that index go without its key.
constexpr FieldTraits fieldTraits[layoutFieldCount] = {
    {"artist", &FieldSet::artistRegion, 30}, {"title", &FieldSet::titleRegion, 30},
    {"album", &FieldSet::albumRegion, 30},   {"comment", &FieldSet::commentRegion, 30},
    {"year", &FieldSet::yearRegion, 4},      {"track", &FieldSet::trackRegion, 5},
};

// With ID3v2 the text fields hold whole values.
constexpr int wholeTextWidthLimit = lineColumns;
constexpr int filenameWidthLimit = 12;
constexpr int longFilenameWidthLimit = lineColumns;

struct EncodingKey {
    const char* name;
    DescriptionEncoding encoding;
};
// Searched both ways: EncodingKeyOf looks for the value, ReadEncoding for the name. A name added
// here must also go into ReadEncoding's message.
constexpr EncodingKey encodingKeys[] = {
    {"utf-8", Utf8Text}, {"latin1", Latin1Text}, {"cp437", CodePage437Text}};
constexpr const char* detectedEncodingKey = "detect";

// ---- Writing ---------------------------------------------------------------

std::string TypedUtf8(const BoundedText<13>& typed) {
    std::string text;
    for (int k = 0; k < typed.Length(); ++k) {
        AppendUtf8(text, CodePage437Character(typed.At(k)));
    }
    return text;
}

FieldLayout FieldOfRegion(const ScreenRegion& region, const ScreenRegion& filename, int lineCount) {
    FieldLayout field;
    if (region.active == 0) {
        return field;
    }
    field.leftColumn = region.leftColumn;
    field.rightColumn = region.rightColumn;
    // Tested first, so that a field on the same row as a one-row Filename block follows that block
    // instead of being tied to a line number.
    if (region.topRow == filename.topRow && region.bottomRow == filename.bottomRow) {
        field.rows = FieldRows::FilenameRows;
    } else if (region.topRow > filename.bottomRow && region.topRow <= lineCount) {
        field.rows = FieldRows::LineFromEnd;
        field.line = lineCount - region.topRow + 1;
    } else {
        // Above the Filename rows, inside them, or below the list's end
        // where it holds nothing: counted from the top.
        field.rows = FieldRows::LineFromTop;
        field.line = region.topRow;
    }
    return field;
}

const char* EncodingKeyOf(const Layout& layout) {
    for (const EncodingKey& known : encodingKeys) {
        if (layout.encodingGiven && known.encoding == layout.encoding) {
            return known.name;
        }
    }
    return detectedEncodingKey;
}

// The shapes made here are those ReadField accepts: a bare string for a skipped field, else an
// object with both columns and exactly one of the three row keys.
Json FieldJson(const FieldLayout& field) {
    if (field.rows == FieldRows::Skipped) {
        return "skipped";
    }
    Json json = {{"left", field.leftColumn}, {"right", field.rightColumn}};
    if (field.rows == FieldRows::FilenameRows) {
        json["rows"] = "filename";
    } else if (field.rows == FieldRows::LineFromTop) {
        json["line"] = field.line;
    } else {
        json["line-from-end"] = field.line;
    }
    return json;
}

// ---- Reading ---------------------------------------------------------------

// Each check returns false with problem set; the key is named as a path.
struct Reader {
    std::string& problem;

    // Returns false so that a check can report and leave in one statement. Callers stop at the
    // first false, so the first problem found is the one told.
    bool Fail(const std::string& text) {
        problem = text;
        return false;
    }

    // On success value points into the parsed tree, so it is good only while that tree lives
    // unchanged. The path serves the message alone: "album." with the key left is told as
    // album.left.
    bool Find(const Json& object, const std::string& key, const std::string& path,
              const Json*& value) {
        auto found = object.find(key);
        if (found == object.end()) {
            return Fail("missing key '" + path + key + "'");
        }
        value = &*found;
        return true;
    }

    // Walks the keys the object has, so a misspelt optional key is refused rather than passed
    // over. Keys that are missing are left to Find.
    bool OnlyKeys(const Json& object, std::initializer_list<std::string_view> known,
                  const std::string& path) {
        for (auto item = object.begin(); item != object.end(); ++item) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
                return Fail("unknown key '" + path + item.key() + "'");
            }
        }
        return true;
    }

    bool Number(const Json& object, const std::string& key, const std::string& path, int minimum,
                int maximum, int& number) {
        const Json* value = nullptr;
        if (!Find(object, key, path, value)) {
            return false;
        }
        if (!value->is_number_integer()) {
            return Fail("key '" + path + key + "' is not a whole number");
        }
        // Read wide and checked before it is narrowed: 4294967297 would turn into 1 in a 32-bit
        // int and pass.
        auto read = value->get<long long>();
        if (read < minimum || read > maximum) {
            return Fail("key '" + path + key + "' is " + std::to_string(read) + ", not " +
                        std::to_string(minimum) + " to " + std::to_string(maximum));
        }
        number = static_cast<int>(read);
        return true;
    }

    bool Flag(const Json& object, const std::string& key, bool& flag) {
        const Json* value = nullptr;
        if (!Find(object, key, "", value)) {
            return false;
        }
        if (!value->is_boolean()) {
            return Fail("key '" + key + "' is not true or false");
        }
        flag = value->get<bool>();
        return true;
    }

    bool Text(const Json& object, const std::string& key, std::string& text) {
        const Json* value = nullptr;
        if (!Find(object, key, "", value)) {
            return false;
        }
        if (!value->is_string()) {
            return Fail("key '" + key + "' is not a string");
        }
        text = value->get<std::string>();
        return true;
    }

    bool Object(const Json& object, const std::string& key, const Json*& value) {
        if (!Find(object, key, "", value)) {
            return false;
        }
        if (!value->is_object()) {
            return Fail("key '" + key + "' is not an object");
        }
        return true;
    }

    // Both columns belong to the block, so its width is right - left + 1. With a limit of 30 and
    // left at 10, right may be 10 to 39; with left at 240 the end of the line cuts that to 240 to
    // 255.
    bool Columns(const Json& block, const std::string& path, int widthLimit, int& left,
                 int& right) {
        if (!Number(block, "left", path, 1, lineColumns, left) ||
            !Number(block, "right", path, 1, lineColumns, right)) {
            return false;
        }
        if (right < left || right - left + 1 > widthLimit) {
            return Fail("key '" + path + "right' is " + std::to_string(right) + ", not " +
                        std::to_string(left) + " to " +
                        std::to_string(std::min(lineColumns, left + widthLimit - 1)));
        }
        return true;
    }
};

// The characters of a UTF-8 text, which the JSON reader has checked.
std::u32string Characters(std::string_view text) {
    // The lead byte tells the length and gives the top bits; each later byte adds six. For the
    // bytes C3 A9 the length is 2, C3 leaves 3, and 3 shifted by six with 29 from A9 gives E9 (all
    // in hex).
    std::u32string characters;
    for (std::size_t k = 0; k < text.size();) {
        auto lead = static_cast<unsigned char>(text[k]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (int c = 1; c < length && k + c < text.size(); ++c) {
            character = character << 6 | (static_cast<unsigned char>(text[k + c]) & 0x3F);
        }
        characters += character;
        k += static_cast<std::size_t>(length);
    }
    return characters;
}

bool TypedAffix(Reader& reader, const Json& root, const std::string& key, std::string& affix) {
    if (!reader.Text(root, key, affix)) {
        return false;
    }
    // Counted in characters, not bytes, because a typed character takes one place in the affix
    // however long its UTF-8 form is.
    std::u32string characters = Characters(affix);
    if (characters.size() > affixCapacity) {
        return reader.Fail("key '" + key + "' has " + std::to_string(characters.size()) +
                           " characters, not 0 to 13");
    }
    for (char32_t character : characters) {
        // AssignTyped makes no check of its own and relies on this one when it narrows the code to
        // a byte.
        if (CodePage437Code(character) < 32) {
            return reader.Fail("key '" + key + "' holds a character that cannot be typed");
        }
    }
    return true;
}

bool ReadEncoding(Reader& reader, const Json& root, Layout& layout) {
    std::string name;
    if (!reader.Text(root, "encoding", name)) {
        return false;
    }
    // layout.encoding keeps the ReadAsBytes that ReadLayoutText's reset gave it. LayoutOfMarking
    // stores the same value, so a layout read back can equal the one written.
    if (name == detectedEncodingKey) {
        layout.encodingGiven = false;
        return true;
    }
    for (const EncodingKey& known : encodingKeys) {
        if (name == known.name) {
            layout.encodingGiven = true;
            layout.encoding = known.encoding;
            return true;
        }
    }
    return reader.Fail("key 'encoding' is '" + name + "', not utf-8, latin1, cp437 or detect");
}

bool ReadFilename(Reader& reader, const Json& root, Layout& layout, bool longNames) {
    const Json* block = nullptr;
    if (!reader.Object(root, "filename", block) ||
        !reader.OnlyKeys(*block, {"left", "right", "first-line", "last-line"}, "filename.")) {
        return false;
    }
    int widthLimit = longNames ? longFilenameWidthLimit : filenameWidthLimit;
    if (!reader.Columns(*block, "filename.", widthLimit, layout.filenameLeft,
                        layout.filenameRight) ||
        !reader.Number(*block, "first-line", "filename.", 1, lastPossibleLine, layout.firstLine)) {
        return false;
    }
    const Json* last = nullptr;
    if (!reader.Find(*block, "last-line", "filename.", last)) {
        return false;
    }
    // The type is tested before get, which throws on a value that is not a string. Another string
    // gives false here and is refused by the whole-number check below.
    layout.toLastLine = last->is_string() && last->get<std::string>() == "last";
    if (layout.toLastLine) {
        layout.lastLine = layout.firstLine;
        return true;
    }
    if (!last->is_number_integer()) {
        return reader.Fail("key 'filename.last-line' is neither a whole number nor \"last\"");
    }
    // With firstLine as the minimum the block cannot end above its start; a last line equal to the
    // first makes one row.
    return reader.Number(*block, "last-line", "filename.", layout.firstLine, lastPossibleLine,
                         layout.lastLine);
}

// Only the fields limited to 30 widen, to 255; year keeps its 4 columns and track its 5 whatever
// the tags are.
int WidthLimitOf(int index, bool id3v2) {
    int limit = fieldTraits[index].widthLimit;
    return id3v2 && limit == 30 ? wholeTextWidthLimit : limit;
}

// The key is there only for a layout made with --id3v2.
bool ReadId3v2(Reader& reader, const Json& root, Layout& layout) {
    layout.id3v2 = 0;
    return !root.contains("id3v2") || reader.Number(root, "id3v2", "", 3, 4, layout.id3v2);
}

bool ReadField(Reader& reader, const Json& root, int index, bool id3v2, FieldLayout& field) {
    std::string key = fieldTraits[index].key;
    std::string path = key + ".";
    const Json* block = nullptr;
    // LayoutText leaves the key out when Track is skipped, so its absence means the same as
    // "skipped". The other fields must be present.
    if (index == trackField && !root.contains(key)) {
        field = FieldLayout{};
        return true;
    }
    if (!reader.Find(root, key, "", block)) {
        return false;
    }
    if (block->is_string() && block->get<std::string>() == "skipped") {
        field = FieldLayout{};
        return true;
    }
    if (!block->is_object()) {
        return reader.Fail("key '" + key + "' is neither an object nor \"skipped\"");
    }
    if (!reader.OnlyKeys(*block, {"left", "right", "rows", "line", "line-from-end"}, path) ||
        !reader.Columns(*block, path, WidthLimitOf(index, id3v2), field.leftColumn,
                        field.rightColumn)) {
        return false;
    }
    // Counted before any is read: with two of these keys the branches below would take one and
    // pass over the other without a word.
    int rowKeys = static_cast<int>(block->contains("rows")) +
                  static_cast<int>(block->contains("line")) +
                  static_cast<int>(block->contains("line-from-end"));
    if (rowKeys != 1) {
        return reader.Fail("key '" + key + "' needs one of rows, line and line-from-end");
    }
    if (block->contains("rows")) {
        const Json& rows = (*block)["rows"];
        if (!rows.is_string() || rows.get<std::string>() != "filename") {
            return reader.Fail("key '" + path + "rows' is not \"filename\"");
        }
        field.rows = FieldRows::FilenameRows;
        return true;
    }
    bool fromTop = block->contains("line");
    field.rows = fromTop ? FieldRows::LineFromTop : FieldRows::LineFromEnd;
    return reader.Number(*block, fromTop ? "line" : "line-from-end", path, 1, lastPossibleLine,
                         field.line);
}

bool ReadLayout(Reader& reader, const Json& root, Layout& layout, bool id3v2Run,
                bool longNamesRun) {
    if (!root.is_object()) {
        return reader.Fail("not a JSON object");
    }
    // The version is checked before the keys, so that a file of another version is told as that
    // and not as one with an unknown key.
    int version = 0;
    if (!reader.Number(root, "version", "", 1, 1000000, version)) {
        return false;
    }
    if (version != layoutVersion) {
        return reader.Fail("version " + std::to_string(version) + "; this coltag reads version " +
                           std::to_string(layoutVersion));
    }
    // The order matters: long-names must be read before the Filename block, whose width limit
    // depends on it, and id3v2 before the loop over the fields, for the same reason.
    if (!reader.OnlyKeys(root,
                         {"version", "encoding", "long-names", "prefix", "suffix", "filename",
                          "artist", "title", "album", "comment", "year", "track", "id3v2"},
                         "") ||
        !ReadId3v2(reader, root, layout) || !ReadEncoding(reader, root, layout) ||
        !reader.Flag(root, "long-names", layout.longNames) ||
        !TypedAffix(reader, root, "prefix", layout.prefix) ||
        !TypedAffix(reader, root, "suffix", layout.suffix) ||
        !ReadFilename(reader, root, layout, longNamesRun || layout.longNames)) {
        return false;
    }
    for (int index = 0; index < layoutFieldCount; ++index) {
        if (!ReadField(reader, root, index, id3v2Run || layout.id3v2 != 0, layout.fields[index])) {
            return false;
        }
    }
    return true;
}

// ---- Placing ---------------------------------------------------------------

void AssignTyped(std::string_view utf8, BoundedText<13>& typed) {
    typed.Clear();
    for (char32_t character : Characters(utf8)) {
        typed.Append(static_cast<std::uint8_t>(CodePage437Code(character)));
    }
}

void SetRegion(ScreenRegion& region, int left, int right, int top, int bottom) {
    region.leftColumn = left;
    region.rightColumn = right;
    region.topRow = top;
    region.bottomRow = bottom;
    region.anchorRow = region.topRow;
    region.active = 1;
}

// Turns one field's stored place into rows of this list. PlaceLayout must have set the Filename
// region first, since its rows are the starting values here and the final ones for FilenameRows.
bool PlaceField(const FieldLayout& field, const FieldTraits& traits, int lineCount,
                FieldSet& fields, std::string& problem) {
    ScreenRegion& region = fields.*traits.region;
    if (field.rows == FieldRows::Skipped) {
        region = ScreenRegion{};
        return true;
    }
    const ScreenRegion& filename = fields.filenameRegion;
    int row = filename.topRow;
    int bottom = filename.bottomRow;
    std::string name = traits.key;
    if (field.rows == FieldRows::LineFromTop) {
        row = bottom = field.line;
        if (row > lineCount) {
            problem = "the " + name + " line " + std::to_string(row) + " is beyond the list's " +
                      std::to_string(lineCount) + " lines";
            return false;
        }
    } else if (field.rows == FieldRows::LineFromEnd) {
        row = bottom = lineCount - field.line + 1;
        if (row < 1) {
            problem = "the " + name + " line " + std::to_string(field.line) +
                      " from the end is beyond the list's " + std::to_string(lineCount) + " lines";
            return false;
        }
    }
    SetRegion(region, field.leftColumn, field.rightColumn, row, bottom);
    return true;
}

std::string StateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty value fails this test too, its first character being the terminator.
    if (state != nullptr && state[0] == '/') {
        return state;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return "";
    }
    return std::string(home) + "/.local/state";
}

// Every folder on the way to path's own, as mkdir -p makes them.
void MakeFolders(const std::string& path) {
    // Starts at 1 to skip the root slash and ends with the last slash: /a/b/c makes /a and /a/b.
    // Results are not looked at, as mkdir also fails for a folder that exists; if one is really
    // lacking, mkstemp in SaveLayout reports it.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

// The Filename block must have been marked: its rows are taken without a look at active, and the
// other fields are restated against them. id3v2 is not a parameter and stays 0 here.
Layout LayoutOfMarking(const FieldSet& fields, const NameAffixes& affixes, int lineCount,
                       bool longNames, bool encodingGiven, DescriptionEncoding encoding) {
    Layout layout;
    const ScreenRegion& filename = fields.filenameRegion;
    layout.filenameLeft = filename.leftColumn;
    layout.filenameRight = filename.rightColumn;
    layout.firstLine = filename.topRow;
    layout.lastLine = filename.bottomRow;
    // A block that ends with the list is stored as reaching the end, not by number: rows 5 to 20
    // of 20 lines become 5 to 35 on a list of 35.
    layout.toLastLine = filename.bottomRow >= lineCount;
    if (layout.toLastLine) {
        layout.lastLine = layout.firstLine;
    }
    for (int index = 0; index < layoutFieldCount; ++index) {
        layout.fields[index] =
            FieldOfRegion(fields.*fieldTraits[index].region, filename, lineCount);
    }
    layout.prefix = TypedUtf8(affixes.prefix);
    layout.suffix = TypedUtf8(affixes.suffix);
    layout.longNames = longNames;
    layout.encodingGiven = encodingGiven;
    layout.encoding = encodingGiven ? encoding : ReadAsBytes;
    return layout;
}

// The ordered JSON type keeps the keys as they are added here, version first and the fields in
// table order.
std::string LayoutText(const Layout& layout) {
    Json filename = {{"left", layout.filenameLeft},
                     {"right", layout.filenameRight},
                     {"first-line", layout.firstLine}};
    if (layout.toLastLine) {
        filename["last-line"] = "last";
    } else {
        filename["last-line"] = layout.lastLine;
    }
    Json root = {{"version", layoutVersion},       {"encoding", EncodingKeyOf(layout)},
                 {"long-names", layout.longNames}, {"prefix", layout.prefix},
                 {"suffix", layout.suffix},        {"filename", filename}};
    for (int index = 0; index < layoutFieldCount; ++index) {
        if (index != trackField || layout.fields[index].rows != FieldRows::Skipped) {
            root[fieldTraits[index].key] = FieldJson(layout.fields[index]);
        }
    }
    if (layout.id3v2 != 0) {
        root["id3v2"] = layout.id3v2;
    }
    return root.dump(2) + "\n";
}

bool ReadLayoutText(std::string_view text, Layout& layout, std::string& problem, bool id3v2Run,
                    bool longNamesRun) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        problem = "not JSON, byte " + std::to_string(error.byte);
        return false;
    }
    // Starts from the defaults, because some members are set only in certain cases, such as line
    // for a single row; values from an earlier layout would otherwise show through.
    layout = Layout{};
    Reader reader{problem};
    return ReadLayout(reader, root, layout, id3v2Run, longNamesRun);
}

// The Filename block goes first because PlaceField reads it. On false the blocks placed up to then
// stay in fields, while the affixes are set only once all blocks fit.
bool PlaceLayout(const Layout& layout, int lineCount, FieldSet& fields, NameAffixes& affixes,
                 std::string& problem) {
    int lastRow = lineCount;
    if (layout.firstLine > lastRow) {
        problem = "the Filename block starts at line " + std::to_string(layout.firstLine) +
                  ", beyond the list's " + std::to_string(lineCount) + " lines";
        return false;
    }
    int bottom = layout.toLastLine ? lastRow : std::min(layout.lastLine, lastRow);
    SetRegion(fields.filenameRegion, layout.filenameLeft, layout.filenameRight, layout.firstLine,
              bottom);
    for (int index = 0; index < layoutFieldCount; ++index) {
        if (!PlaceField(layout.fields[index], fieldTraits[index], lineCount, fields, problem)) {
            return false;
        }
    }
    AssignTyped(layout.prefix, affixes.prefix);
    AssignTyped(layout.suffix, affixes.suffix);
    return true;
}

namespace {

// A layout file is made as any new file is, whatever mkstemp's own mode.
mode_t NewFileMode() {
    // The mask can be read only by setting one, so it is set to 0 and put back at once. A mask of
    // 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// write may take only part of the text, so the loop goes on from done. An interrupted call is
// tried again, while a return of 0 counts as failure, since repeating it might not end.
bool WriteWhole(int handle, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(handle, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// Written beside the old file under a name of its own, so that runs at the
// same time never take each other's, then renamed over it in one step.
bool SaveLayout(const std::string& path, const Layout& layout, bool makeFolders,
                std::string& problem) {
    if (makeFolders) {
        MakeFolders(path);
    }
    // Kept in the target's folder, since rename cannot move a file to another file system. mkstemp
    // puts the real name into this string, which the later calls use.
    std::string temporary = path + ".XXXXXX";
    int handle = mkstemp(temporary.data());
    if (handle < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // fsync comes before the rename, so that the contents are handed to the disk before the final
    // name leads to them. A failed step skips the rest.
    bool written = fchmod(handle, NewFileMode()) == 0 && WriteWhole(handle, LayoutText(layout)) &&
                   fsync(handle) == 0;
    // Kept now because close may change errno. A write error may also show up only at close, but
    // an earlier one takes precedence.
    int error = errno;
    if (close(handle) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // When written is true it was the rename that failed, and errno is its own; otherwise the
        // saved error applies. The text is taken before unlink can change errno.
        problem = std::strerror(written ? errno : error);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool LoadLayout(const std::string& path, Layout& layout, std::string& problem, bool id3v2Run,
                bool longNamesRun) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::strerror(errno);
        return false;
    }
    // The file is read whole before parsing; an empty one arrives as an empty text and is refused
    // as not JSON.
    std::ostringstream text;
    text << in.rdbuf();
    return ReadLayoutText(text.str(), layout, problem, id3v2Run, longNamesRun);
}

// Only builds the path. The folders on it are made when SaveLayout is called with makeFolders.
std::string LastLayoutPath() {
    std::string folder = StateFolder();
    return folder.empty() ? "" : folder + "/coltag/last.layout";
}
