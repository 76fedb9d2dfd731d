// Decoding of recorded terminal input: xterm, Linux console and kitty key
// forms, SGR mouse reports, query replies, and what happens to partial and
// malformed input.
#include "terminal/input_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

// Short aliases keep the table rows below readable; modifiers are combined with a bitwise or, as
// in Shift | Ctrl.
constexpr std::uint8_t Shift = ModifierShift;
constexpr std::uint8_t Alt = ModifierAlt;
constexpr std::uint8_t Ctrl = ModifierControl;
constexpr std::uint8_t Super = ModifierSuper;
constexpr KeyAction Press = KeyAction::Press;
constexpr KeyAction Repeat = KeyAction::Repeat;
constexpr KeyAction Release = KeyAction::Release;

// Counts from 1, so F(1) is KeyF1 and F(5) is KeyF1 + 4. It relies on the function key codes being
// consecutive, and the rows that use it would fail if a code were put between them.
constexpr std::uint32_t F(int n) {
    return KeyF1 + static_cast<std::uint32_t>(n) - 1;
}
// Counts from 0, unlike F: Keypad(0) is KeyKeypad0 itself and Keypad(9) lies nine codes after it,
// so the ten digit codes have to stay consecutive.
constexpr std::uint32_t Keypad(int n) {
    return KeyKeypad0 + static_cast<std::uint32_t>(n);
}

// The defaults describe a plain press that types nothing, so a row can say {KeyUp} and add only
// what differs. Order matters because rows fill the members by position: {'a', Shift, Press, 'A'}
// gives key, modifiers, action and text. Whether the event reports releases is not kept here but
// given once for a whole row.
struct ExpectedKey {
    std::uint32_t key;
    std::uint8_t modifiers = 0;
    KeyAction action = Press;
    std::uint32_t text = 0;
    std::uint32_t baseKey = 0;
};

// Expected and decoded keys both go through this one formatter, and the tests compare the
// resulting strings. A mismatch in any field then shows up as readable text in the failure
// message. A plain typed a becomes "key 0x61 mods 0 press text 0x61 base 0". A field added to
// KeyEvent is not tested until it is printed here as well.
std::string DescribeKey(std::uint32_t key, std::uint8_t modifiers, KeyAction action,
                        std::uint32_t text, std::uint32_t baseKey, bool reportsRelease) {
    char line[128];
    // The longest possible line, with three eight-digit hex numbers, three-digit modifiers,
    // "release" and " releases", is 72 characters, so 128 leaves room. An action that is neither
    // Press nor Repeat is printed as a release.
    std::snprintf(line, sizeof line, "key %#x mods %u %s text %#x base %#x%s", key, modifiers,
                  action == Press    ? "press"
                  : action == Repeat ? "repeat"
                                     : "release",
                  text, baseKey, reportsRelease ? " releases" : "");
    return line;
}

// Only the part of the event that its kind selects is read; whatever is not a mouse event is
// described as a key.
std::string Describe(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Mouse) {
        char line[96];
        std::snprintf(line, sizeof line, "mouse %d,%d buttons %u", event.mouse.column,
                      event.mouse.row, event.mouse.buttons);
        // The first part is copied out here because the same buffer is used again for the wheel
        // part.
        std::string text = line;
        // The wheel is mentioned only when it moved, so presses and drags stay short. One step up
        // at column 14, row 7 with the right button held reads "mouse 14,7 buttons 2 wheel -1 rows
        // +0 columns".
        if (event.mouse.wheelRows != 0 || event.mouse.wheelColumns != 0) {
            std::snprintf(line, sizeof line, " wheel %+d rows %+d columns", event.mouse.wheelRows,
                          event.mouse.wheelColumns);
            text += line;
        }
        return text;
    }
    const KeyEvent& key = event.key;
    return DescribeKey(key.key, key.modifiers, key.action, key.text, key.baseKey,
                       key.reportsRelease);
}

// One line per event in the order of decoding, so comparing two lists also checks the number of
// events and their order.
std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
    std::vector<std::string> lines;
    for (const InputEvent& event : events) {
        lines.push_back(Describe(event));
    }
    return lines;
}

// The expected side of the comparison. The single reportsRelease goes into each line, so a row
// cannot mix events that report releases with events that do not. The second argument is also what
// selects this overload when a test passes a braced list of keys.
std::vector<std::string> Describe(const std::vector<ExpectedKey>& keys, bool reportsRelease) {
    std::vector<std::string> lines;
    for (const ExpectedKey& key : keys) {
        lines.push_back(
            DescribeKey(key.key, key.modifiers, key.action, key.text, key.baseKey, reportsRelease));
    }
    return lines;
}

// What one run of the decoder produced: the number of input bytes it consumed, the events in
// order, and the replies it recognised. The used count matters as much as the events, since a
// caller keeps whatever was not consumed for its next call.
struct Decoded {
    std::size_t used = 0;
    std::vector<InputEvent> events;
    TerminalReplies replies;
};

// Decodes the bytes in a single call with a new decoder, so no held mouse button or half-dropped
// sequence leaks in from another case. With final false an incomplete tail may be left unused;
// with final true nothing more is coming and the tail has to be settled.
Decoded Decode(std::string_view bytes, bool kitty, bool final) {
    InputDecoder decoder;
    decoder.kittyActive = kitty;
    Decoded decoded;
    decoded.used = DecodeInput(decoder, bytes, final, decoded.events, decoded.replies);
    return decoded;
}

// The bytes as two reads split at cut, the way a caller keeps the unused
// tail and calls again with final once nothing more comes.
Decoded DecodeSplit(std::string_view bytes, std::size_t cut, bool kitty) {
    // The same decoder serves both calls because it carries state from read to read, such as a
    // sequence it is still dropping.
    InputDecoder decoder;
    decoder.kittyActive = kitty;
    Decoded decoded;
    // This can be less than cut: bytes of an unfinished sequence are not counted as used.
    const std::size_t first =
        DecodeInput(decoder, bytes.substr(0, cut), false, decoded.events, decoded.replies);
    // Starts from first and not from cut, so the unused tail is seen again in front of the new
    // bytes. For ESC [ A cut after two bytes, the first call uses 0 and the second sees all three
    // and uses 3. Events are appended to the same list, so the result compares directly with an
    // unsplit run.
    decoded.used =
        first + DecodeInput(decoder, bytes.substr(first), true, decoded.events, decoded.replies);
    return decoded;
}

// One row of recorded input with the keys it must give. An empty keys list means that the bytes
// are consumed without any event, which is how the malformed and unknown sequences are described.
struct KeyCase {
    const char* note;
    // A view made from a plain literal ends at its first zero byte. The Ctrl+Space row therefore
    // uses the sv suffix; without it the row would test empty input.
    std::string_view bytes;
    // Copied to the decoder's kittyActive. The same bytes can mean different things by it: ESC
    // [97;1:3u is a release of a when it is on and gives no event when it is off.
    bool kitty;
    bool reportsRelease;  // expected of every event of the row
    std::vector<ExpectedKey> keys;
};

// GoogleTest finds this overload by its name and argument type and prints the note in place of a
// dump of the row's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.note;
}

// Complete input: decoded the same with and without final.
const std::vector<KeyCase> keyCases = {
    // Cursor keys in CSI and SS3 forms.
    {"Up, CSI", "\033[A", false, false, {{KeyUp}}},
    {"Down, CSI", "\033[B", false, false, {{KeyDown}}},
    {"Right, SS3 (cursor key mode)", "\033OC", false, false, {{KeyRight}}},
    {"Left, SS3", "\033OD", false, false, {{KeyLeft}}},
    {"Shift+Up", "\033[1;2A", false, false, {{KeyUp, Shift}}},
    {"Ctrl+Right", "\033[1;5C", false, false, {{KeyRight, Ctrl}}},
    {"Alt+Left", "\033[1;3D", false, false, {{KeyLeft, Alt}}},
    {"Ctrl+Shift+Down", "\033[1;6B", false, false, {{KeyDown, Shift | Ctrl}}},
    {"modifier without the leading 1", "\033[;5A", false, false, {{KeyUp, Ctrl}}},
    {"Ctrl+Up, SS3 with a bare modifier", "\033O5A", false, false, {{KeyUp, Ctrl}}},
    {"Shift+Down, SS3 with 1;m", "\033O1;2B", false, false, {{KeyDown, Shift}}},
    // The editing block.
    {"Home, CSI H", "\033[H", false, false, {{KeyHome}}},
    {"End, CSI F", "\033[F", false, false, {{KeyEnd}}},
    {"Home, SS3 H", "\033OH", false, false, {{KeyHome}}},
    {"End, SS3 F", "\033OF", false, false, {{KeyEnd}}},
    {"Super+Home", "\033[1;9H", false, false, {{KeyHome, Super}}},
    {"Home 1~, End 4~ (rxvt, Linux)", "\033[1~\033[4~", false, false, {{KeyHome}, {KeyEnd}}},
    {"Home 7~, End 8~", "\033[7~\033[8~", false, false, {{KeyHome}, {KeyEnd}}},
    {"Insert, Delete", "\033[2~\033[3~", false, false, {{KeyInsert}, {KeyDelete}}},
    {"PgUp, PgDn", "\033[5~\033[6~", false, false, {{KeyPageUp}, {KeyPageDown}}},
    {"Alt+PgUp", "\033[5;3~", false, false, {{KeyPageUp, Alt}}},
    {"Ctrl+Delete", "\033[3;5~", false, false, {{KeyDelete, Ctrl}}},
    // Function keys.
    {"F1-F4, SS3", "\033OP\033OQ\033OR\033OS", false, false, {{F(1)}, {F(2)}, {F(3)}, {F(4)}}},
    {"F1-F5, 11~-15~",
     "\033[11~\033[12~\033[13~\033[14~\033[15~",
     false,
     false,
     {{F(1)}, {F(2)}, {F(3)}, {F(4)}, {F(5)}}},
    {"F6-F10, 17~-21~ (16~ skipped)",
     "\033[17~\033[18~\033[19~\033[20~\033[21~",
     false,
     false,
     {{F(6)}, {F(7)}, {F(8)}, {F(9)}, {F(10)}}},
    {"F11, F12 (22~ skipped)", "\033[23~\033[24~", false, false, {{F(11)}, {KeyF12}}},
    {"Shift+F5", "\033[15;2~", false, false, {{F(5), Shift}}},
    {"Shift+F1, Ctrl+F2, Alt+F4 as CSI 1;m P/Q/S",
     "\033[1;2P\033[1;5Q\033[1;3S",
     false,
     false,
     {{F(1), Shift}, {F(2), Ctrl}, {F(4), Alt}}},
    {"F1 as CSI P and CSI 1 P", "\033[P\033[1P", false, false, {{F(1)}, {F(1)}}},
    {"Linux console F1-F5",
     "\033[[A\033[[B\033[[C\033[[D\033[[E",
     false,
     false,
     {{F(1)}, {F(2)}, {F(3)}, {F(4)}, {F(5)}}},
    {"keypad in application mode",
     "\033OM\033Op\033Oy\033Ok",
     false,
     false,
     {{KeyKeypadEnter}, {Keypad(0)}, {Keypad(9)}, {KeyKeypadAdd}}},
    // Keys beyond the legacy forms.
    {"Shift+Tab", "\033[Z", false, false, {{KeyTab, Shift}}},
    {"Shift+Enter, modifyOtherKeys", "\033[27;2;13~", false, false, {{KeyEnter, Shift}}},
    {"Ctrl+Shift+a, modifyOtherKeys with the shifted code",
     "\033[27;6;65~",
     false,
     false,
     {{'a', Shift | Ctrl}}},
    // xterm with modifyOtherKeys level 2: what it sends for the keys the run
    // cares about.
    {"Shift+ESC, modifyOtherKeys", "\033[27;2;27~", false, false, {{KeyEscape, Shift}}},
    {"Alt+ESC, modifyOtherKeys", "\033[27;3;27~", false, false, {{KeyEscape, Alt}}},
    {"Alt+a, modifyOtherKeys", "\033[27;3;97~", false, false, {{'a', Alt}}},
    {"Ctrl+c, modifyOtherKeys", "\033[27;5;99~", false, false, {{'c', Ctrl}}},
    {"Ctrl+z, modifyOtherKeys", "\033[27;5;122~", false, false, {{'z', Ctrl}}},
    {"Shift+Tab, modifyOtherKeys", "\033[27;2;9~", false, false, {{KeyTab, Shift}}},
    {"Shift+a, modifyOtherKeys", "\033[27;2;65~", false, false, {{'a', Shift, Press, 'A'}}},
    {"Shift+7 on a German layout types its slash",
     "\033[27;2;47~",
     false,
     false,
     {{'/', Shift, Press, '/'}}},
    {"Shift+Alt+a types no text", "\033[27;4;65~", false, false, {{'a', Shift | Alt}}},
    {"Ctrl+Alt+ESC, modifyOtherKeys", "\033[27;7;27~", false, false, {{KeyEscape, Alt | Ctrl}}},
    {"a modifyOtherKeys form without its key means nothing",
     "\033[27;5~x",
     false,
     false,
     {{'x', 0, Press, 'x'}}},
    {"plain keys between modifyOtherKeys forms stay plain",
     "a\033[27;5;99~A\r",
     false,
     false,
     {{'a', 0, Press, 'a'}, {'c', Ctrl}, {'a', Shift, Press, 'A'}, {KeyEnter}}},
    {"Shift+Enter, CSI u", "\033[13;2u", false, false, {{KeyEnter, Shift}}},
    {"Ctrl+z, CSI u (formatOtherKeys)", "\033[122;5u", false, false, {{'z', Ctrl}}},
    {"Ctrl+c, CSI u", "\033[99;5u", false, false, {{'c', Ctrl}}},
    {"a repeat from a kitty form is a press when releases are off",
     "\033[97;1:2u",
     false,
     false,
     {{'a'}}},
    {"a release is dropped when releases are off", "\033[97;1:3u", false, false, {}},
    // ESC as Alt.
    {"Alt+x", "\033x", false, false, {{'x', Alt}}},
    {"Alt+Shift+x", "\033X", false, false, {{'x', Alt | Shift}}},
    {"Alt+Enter", "\033\r", false, false, {{KeyEnter, Alt}}},
    {"Alt+Backspace", "\033\x7f", false, false, {{KeyBackspace, Alt}}},
    {"Alt+Ctrl+c", "\033\x03", false, false, {{'c', Alt | Ctrl}}},
    {"Alt+Up as ESC before the sequence", "\033\033[A", false, false, {{KeyUp, Alt}}},
    {"Alt+Escape, then x", "\033\033x", false, false, {{KeyEscape, Alt}, {'x', 0, Press, 'x'}}},
    {"Alt+a, metaSendsEscape", "\033a", false, false, {{'a', Alt}}},
    {"Alt+Escape, metaSendsEscape, then Alt+a",
     "\033\033\033a",
     false,
     false,
     {{KeyEscape, Alt}, {'a', Alt}}},
    // Control bytes.
    {"Enter, Tab", "\r\t", false, false, {{KeyEnter}, {KeyTab}}},
    {"Backspace as DEL and BS", "\x7f\b", false, false, {{KeyBackspace}, {KeyBackspace}}},
    {"Ctrl+Space", "\0"sv, false, false, {{KeySpace, Ctrl}}},
    {"Ctrl+a, Ctrl+c, Ctrl+j, Ctrl+z",
     "\x01\x03\n\x1a",
     false,
     false,
     {{'a', Ctrl}, {'c', Ctrl}, {'j', Ctrl}, {'z', Ctrl}}},
    {"Ctrl with \\ ] ^ _",
     "\x1c\x1d\x1e\x1f",
     false,
     false,
     {{'\\', Ctrl}, {']', Ctrl}, {'^', Ctrl}, {'_', Ctrl}}},
    // Text.
    {"letters and a space",
     "aB ",
     false,
     false,
     {{'a', 0, Press, 'a'}, {'b', Shift, Press, 'B'}, {KeySpace, 0, Press, ' '}}},
    {"symbols carry no Shift", "!1", false, false, {{'!', 0, Press, '!'}, {'1', 0, Press, '1'}}},
    {"é", "\xc3\xa9", false, false, {{0xE9, 0, Press, 0xE9}}},
    {"É is é with Shift", "\xc3\x89", false, false, {{0xE9, Shift, Press, 0xC9}}},
    {"ß has no upper case here", "\xc3\x9f", false, false, {{0xDF, 0, Press, 0xDF}}},
    {"Ž (Latin Extended-A pairs)", "\xc5\xbd", false, false, {{0x17E, Shift, Press, 0x17D}}},
    {"Ж (Cyrillic)", "\xd0\x96", false, false, {{0x436, Shift, Press, 0x416}}},
    {"€, three bytes", "\xe2\x82\xac", false, false, {{0x20AC, 0, Press, 0x20AC}}},
    {"G clef, four bytes", "\xf0\x9d\x84\x9e", false, false, {{0x1D11E, 0, Press, 0x1D11E}}},
    // Garbage among keys.
    {"unknown ~ number dropped whole", "\033[99~x", false, false, {{'x', 0, Press, 'x'}}},
    {"unknown CSI final dropped whole", "\033[5;5Jx", false, false, {{'x', 0, Press, 'x'}}},
    {"letter final with a number other than 1", "\033[2A", false, false, {}},
    {"letter final with too many parameters", "\033[1;2;3A", false, false, {}},
    {"intermediate before a parameter", "\033[1$;5A", false, false, {}},
    {"private marker inside the parameters", "\033[1;?5A", false, false, {}},
    {"unknown SS3 final", "\033Oz", false, false, {}},
    {"SS3 with a private marker", "\033O?A", false, false, {}},
    {"unknown Linux console letter", "\033[[Z", false, false, {}},
    {"kitty code without a key (F13)", "\033[57376u", false, false, {}},
    {"kitty private-use code outside the table", "\033[60000u", false, false, {}},
    {"code point past Unicode", "\033[1114112u", false, false, {}},
    {"event type that does not exist", "\033[97;1:4u", false, false, {}},
    {"CSI u with nothing", "\033[u", false, false, {}},
    {"secondary device attributes", "\033[>1;10;0c", false, false, {}},
    {"bracketed paste markers", "\033[200~\033[201~", false, false, {}},
    {"CSI cut off by a control byte, which counts", "\033[1;5\x03", false, false, {{'c', Ctrl}}},
    {"CSI cut off by a new one", "\033[1;\033[B", false, false, {{KeyDown}}},
    {"stray continuation byte",
     "\x80"
     "a",
     false,
     false,
     {{'a', 0, Press, 'a'}}},
    {"lead byte without continuation", "\xc3("sv, false, false, {{'(', 0, Press, '('}}},
    {"overlong slash", "\xc0\xaf", false, false, {}},
    {"overlong three-byte form", "\xe0\x80\xaf", false, false, {}},
    {"UTF-8 surrogate", "\xed\xa0\x80", false, false, {}},
    {"past U+10FFFF", "\xf4\x90\x80\x80", false, false, {}},
    {"encoded C1 control", "\xc2\x85", false, false, {}},
    {"0xFF", "\xff", false, false, {}},

    // Kitty: flags 1|2|4|8|16 report every key with its event type.
    {"kitty a press with text", "\033[97;;97u", true, true, {{'a', 0, Press, 'a'}}},
    {"kitty a press, modifier 1", "\033[97;1;97u", true, true, {{'a', 0, Press, 'a'}}},
    {"kitty a repeat", "\033[97;1:2;97u", true, true, {{'a', 0, Repeat, 'a'}}},
    {"kitty a release", "\033[97;1:3u", true, true, {{'a', 0, Release}}},
    {"kitty only the first text code point", "\033[97;;97:98u", true, true, {{'a', 0, Press, 'a'}}},
    {"kitty shifted A without base key",
     "\033[97:65;2;65u",
     true,
     true,
     {{'a', Shift, Press, 'A'}}},
    {"kitty base key of a Cyrillic layout",
     "\033[1092:1060:97;2;1060u",
     true,
     true,
     {{1092, Shift, Press, 1060, 'a'}}},
    {"kitty base key without shifted key",
     "\033[1089::99;5u",
     true,
     true,
     {{1089, Ctrl, Press, 0, 'c'}}},
    {"kitty text without a key", "\033[0;;229u", true, true, {{0xE5, 0, Press, 0xE5}}},
    {"kitty Left Shift press and release",
     "\033[57441;2u\033[57441;1:3u",
     true,
     true,
     {{KeyLeftShift, Shift}, {KeyLeftShift, 0, Release}}},
    {"kitty Right Shift press and release",
     "\033[57447;2u\033[57447;1:3u",
     true,
     true,
     {{KeyRightShift, Shift}, {KeyRightShift, 0, Release}}},
    {"kitty Left Alt press and release",
     "\033[57443;3u\033[57443;1:3u",
     true,
     true,
     {{KeyLeftAlt, Alt}, {KeyLeftAlt, 0, Release}}},
    {"kitty Right Alt press and release",
     "\033[57449;3u\033[57449;1:3u",
     true,
     true,
     {{KeyRightAlt, Alt}, {KeyRightAlt, 0, Release}}},
    {"kitty Left/Right Control and Super",
     "\033[57442;5u\033[57448;5u\033[57444;9u\033[57450;9u",
     true,
     true,
     {{KeyLeftControl, Ctrl},
      {KeyRightControl, Ctrl},
      {KeyLeftSuper, Super},
      {KeyRightSuper, Super}}},
    {"kitty Enter", "\033[13u", true, true, {{KeyEnter}}},
    {"kitty Shift+Escape", "\033[27;2u", true, true, {{KeyEscape, Shift}}},
    {"kitty Ctrl+c", "\033[99;5u", true, true, {{'c', Ctrl}}},
    {"kitty Tab, Backspace", "\033[9u\033[127u", true, true, {{KeyTab}, {KeyBackspace}}},
    {"kitty caps and num lock bits ignored",
     "\033[97;65;65u\033[97;130u",
     true,
     true,
     {{'a', 0, Press, 'A'}, {'a', Shift}}},
    {"kitty hyper and meta bits ignored", "\033[97;49u", true, true, {{'a'}}},
    {"kitty lock and system keys",
     "\033[57358u\033[57359u\033[57360u\033[57361u\033[57362u\033[57363u",
     true,
     true,
     {{KeyCapsLock}, {KeyScrollLock}, {KeyNumLock}, {KeyPrintScreen}, {KeyPause}, {KeyMenu}}},
    {"kitty Up release", "\033[1;1:3A", true, true, {{KeyUp, 0, Release}}},
    {"kitty Up press without parameters", "\033[A", true, true, {{KeyUp}}},
    {"kitty Ctrl+Right repeat", "\033[1;5:2C", true, true, {{KeyRight, Ctrl, Repeat}}},
    {"kitty Delete release", "\033[3;1:3~", true, true, {{KeyDelete, 0, Release}}},
    {"kitty F1 press, repeat and release",
     "\033[P\033[1;1:2P\033[1;1:3P",
     true,
     true,
     {{F(1)}, {F(1), 0, Repeat}, {F(1), 0, Release}}},
    {"kitty F1 as 11~, with Shift, released",
     "\033[11;2~\033[11;2:3~",
     true,
     true,
     {{F(1), Shift}, {F(1), Shift, Release}}},
    {"kitty F3 as 13~", "\033[13;2~", true, true, {{F(3), Shift}}},
    {"kitty keypad digits",
     "\033[57399u\033[57403u\033[57408u",
     true,
     true,
     {{Keypad(0)}, {Keypad(4)}, {Keypad(9)}}},
    {"kitty keypad operators",
     "\033[57409u\033[57410u\033[57411u\033[57412u\033[57413u\033[57414u\033[57415u",
     true,
     true,
     {{KeyKeypadDecimal},
      {KeyKeypadDivide},
      {KeyKeypadMultiply},
      {KeyKeypadSubtract},
      {KeyKeypadAdd},
      {KeyKeypadEnter},
      {KeyKeypadEqual}}},
    {"kitty keypad navigation",
     "\033[57417u\033[57418u\033[57419u\033[57420u\033[57421u\033[57422u\033[57423u\033[57424u",
     true,
     true,
     {{KeyKeypadLeft},
      {KeyKeypadRight},
      {KeyKeypadUp},
      {KeyKeypadDown},
      {KeyKeypadPageUp},
      {KeyKeypadPageDown},
      {KeyKeypadHome},
      {KeyKeypadEnd}}},
    {"kitty keypad Insert, Delete, Begin",
     "\033[57425u\033[57426u\033[57427u",
     true,
     true,
     {{KeyKeypadInsert}, {KeyKeypadDelete}, {KeyKeypadBegin}}},
    {"kitty keypad Begin as CSI E and 57427~",
     "\033[E\033[57427;1:3~",
     true,
     true,
     {{KeyKeypadBegin}, {KeyKeypadBegin, 0, Release}}},
    {"kitty keypad Left release", "\033[57417;1:3u", true, true, {{KeyKeypadLeft, 0, Release}}},
    {"text typed outside the key reports (a paste) has no release",
     "x\r",
     true,
     false,
     {{'x', 0, Press, 'x'}, {KeyEnter}}},
    {"SS3 carries no event type", "\033OA", true, false, {{KeyUp}}},
};

// Has no members of its own; it exists so that both tests below run over each row of keyCases. A
// row added there has to hold under any split as well as in one piece.
class KeyDecoding : public testing::TestWithParam<KeyCase> {};

// These rows hold complete input only, so final must change nothing. An input whose meaning
// depends on whether more may come belongs in tailCases.
TEST_P(KeyDecoding, DecodesEveryByteIntoTheKeys) {
    const KeyCase& row = GetParam();
    SCOPED_TRACE(row.note);
    const std::vector<std::string> expected = Describe(row.keys, row.reportsRelease);
    for (const bool final : {false, true}) {
        const Decoded decoded = Decode(row.bytes, row.kitty, final);
        // Holds for the malformed rows too: a dropped sequence is consumed and not left over. A
        // leftover here would be offered again on the next read and could hold up the keys after
        // it.
        EXPECT_EQ(decoded.used, row.bytes.size()) << (final ? "final" : "not final");
        EXPECT_EQ(Describe(decoded.events), expected) << (final ? "final" : "not final");
        // Key input must not pass for an answer to a query. The secondary device attributes row is
        // the close call: it also ends in c, but its > marker keeps it from counting as primary
        // attributes.
        EXPECT_FALSE(decoded.replies.primaryAttributes);
        EXPECT_FALSE(decoded.replies.kittyFlags);
    }
}

// A read may end anywhere inside a sequence; the unused tail and what comes
// after it must decode to the same keys.
TEST_P(KeyDecoding, ReadsSplitAnywhereDecodeTheSame) {
    const KeyCase& row = GetParam();
    SCOPED_TRACE(row.note);
    const std::vector<std::string> expected = Describe(row.keys, row.reportsRelease);
    // Both ends are included: cut 0 makes the first read empty, and cut at the full size leaves
    // only the final call. For ESC x, cut 1 checks that a lone ESC waits, since treating it as
    // finished would give Escape and x instead of Alt+x.
    for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut) {
        const Decoded decoded = DecodeSplit(row.bytes, cut, row.kitty);
        EXPECT_EQ(decoded.used, row.bytes.size()) << "cut at " << cut;
        EXPECT_EQ(Describe(decoded.events), expected) << "cut at " << cut;
    }
}

// The instances are numbered by row, so the first one is
// RecordedInput/KeyDecoding.DecodesEveryByteIntoTheKeys/0. Inserting a row shifts the numbers
// after it, so the note is the steadier way to find a failing row.
INSTANTIATE_TEST_SUITE_P(RecordedInput, KeyDecoding, testing::ValuesIn(keyCases));

// Input that ends in the middle of something, with both outcomes: what is decoded while more may
// still come, and what the same bytes mean once nothing will.
struct TailCase {
    const char* note;
    std::string_view bytes;
    // The number of leading bytes consumed while waiting; the rest stays with the caller. For x
    // followed by two bytes of € it is 1: x is delivered at once and the partial character is
    // kept.
    std::size_t usedWithoutFinal;
    std::vector<ExpectedKey> keysWithoutFinal;
    // The whole result of a separate run and not just what final adds, so a key that was already
    // delivered while waiting is listed here again, as the a in the "ESC after a key" row.
    std::vector<ExpectedKey> keysWithFinal;
};

void PrintTo(const TailCase& c, std::ostream* os) {
    *os << c.note;
}

// With final, a tail becomes keys only if its bytes could have been typed. ESC becomes Escape, and
// ESC P becomes Alt+Shift+P. An unfinished CSI, SS3 or mouse report is dropped without a key, and
// so is a partial UTF-8 character. The version answer changes sides on the way: ESC P > still
// gives two keys, but ESC P >| with some of the name after it gives none.
const std::vector<TailCase> tailCases = {
    {"lone ESC waits, then is Escape", "\033", 0, {}, {{KeyEscape}}},
    {"ESC after a key", "a\033", 1, {{'a', 0, Press, 'a'}}, {{'a', 0, Press, 'a'}, {KeyEscape}}},
    {"ESC ESC waits, then is Alt+Escape", "\033\033", 0, {}, {{KeyEscape, Alt}}},
    {"CSI introducer", "\033[", 0, {}, {}},
    {"CSI with parameters", "\033[1;5", 0, {}, {}},
    {"SS3 introducer", "\033O", 0, {}, {}},
    {"Linux console prefix", "\033[[", 0, {}, {}},
    {"mouse report", "\033[<0;10", 0, {}, {}},
    {"kitty flags reply", "\033[?3", 0, {}, {}},
    {"first byte of é", "\xc3", 0, {}, {}},
    {"two bytes of €", "x\xe2\x82", 1, {{'x', 0, Press, 'x'}}, {{'x', 0, Press, 'x'}}},
    {"ESC before a partial character", "\033\xc3", 0, {}, {{KeyEscape}}},
    {"ESC P may start a version answer: it waits, then is Alt+Shift+P",
     "\033P",
     0,
     {},
     {{'p', Alt | Shift}}},
    {"so does more of the answer's start, then Alt+Shift+P and the key after it",
     "\033P>",
     0,
     {},
     {{'p', Alt | Shift}, {'>', 0, Press, '>'}}},
    {"an unfinished version answer waits, then means nothing", "\033P>|XTerm(3", 0, {}, {}},
    {"its terminator's ESC waits too", "\033P>|XTerm(379)\033", 0, {}, {}},
};

class TailDecoding : public testing::TestWithParam<TailCase> {};

// The two calls use separate decoders, so the second is not a continuation of the first. Each
// shows what the full tail means under one value of final; the step from one read to the next is
// covered by the split tests.
TEST_P(TailDecoding, WaitsForMoreUnlessFinal) {
    const TailCase& row = GetParam();
    SCOPED_TRACE(row.note);
    const Decoded waiting = Decode(row.bytes, false, false);
    EXPECT_EQ(waiting.used, row.usedWithoutFinal);
    EXPECT_EQ(Describe(waiting.events), Describe(row.keysWithoutFinal, false));

    const Decoded final = Decode(row.bytes, false, true);
    // Under final each byte is accounted for even when the tail gives no key. A caller that waited
    // for the rest would otherwise hold those bytes for good.
    EXPECT_EQ(final.used, row.bytes.size());
    EXPECT_EQ(Describe(final.events), Describe(row.keysWithFinal, false));
}

INSTANTIATE_TEST_SUITE_P(PartialInput, TailDecoding, testing::ValuesIn(tailCases));

// The sequence is 2004 bytes long and complete in a single read: ESC [, a thousand times "1;",
// then 5 as the last parameter and A as the final byte. Only the z after it is typed. If the
// decoder stopped partway and read on as text, the remaining digits and semicolons would come out
// as keys.
TEST(OverlongInput, LongCompleteSequenceIsDroppedWhole) {
    std::string bytes = "\033[";
    for (int i = 0; i < 1000; ++i) {
        bytes += "1;";
    }
    bytes += "5Az";
    const Decoded decoded = Decode(bytes, false, false);
    EXPECT_EQ(decoded.used, bytes.size());
    EXPECT_EQ(Describe(decoded.events), Describe({{'z', 0, Press, 'z'}}, false));
}

// A number too large for its type must stay too large to match any key. Both inputs are
// well-formed apart from their size, so an event here means that the parser lost the high digits.
TEST(OverlongInput, HugeNumbersSaturateInsteadOfWrapping) {
    // 4294967393 would wrap to 97 ('a') in 32 bits.
    const Decoded key = Decode("\033[4294967393u", true, true);
    EXPECT_TRUE(key.events.empty());
    // This number does not fit in 64 bits either, so moving the parser to a wider integer would
    // not be enough without saturation. It goes through the ~ form, where a small wrapped value
    // could match one of the editing or function keys.
    const Decoded digits = Decode("\033[99999999999999999999999999999999999~", false, true);
    EXPECT_TRUE(digits.events.empty());
}

// An unfinished sequence is waited for only up to a limit. A tail of 102 bytes is still kept, with
// 0 used, while one of 302 bytes is consumed without an event although final is false. Without the
// limit, a sequence that never ends would keep all later input waiting behind it.
TEST(OverlongInput, UnfinishedSequencePastTheLimitIsNotWaitedFor) {
    const std::string shortTail = "\033[" + std::string(100, '1');
    EXPECT_EQ(Decode(shortTail, false, false).used, 0u);

    const std::string longTail = "\033[" + std::string(300, '1');
    const Decoded decoded = Decode(longTail, false, false);
    EXPECT_EQ(decoded.used, longTail.size());
    EXPECT_TRUE(decoded.events.empty());
}

// The rest of a sequence cut at the limit comes in later reads; none of it
// may turn into typed keys, and what follows its final byte is read again.
TEST(OverlongInput, TheRestOfACutSequenceIsDroppedUpToItsFinalByte) {
    // The reads arrive one after the other, and keys lists what all of them together must give.
    struct RestCase {
        const char* note;
        std::vector<std::string> reads;
        std::vector<ExpectedKey> keys;
    };
    // At 302 bytes this is past the limit, so the decoder gives it up during the first read,
    // before any final byte has been seen.
    const std::string head = "\033[" + std::string(300, '1');
    const RestCase cases[] = {
        {"digits, then the final byte and a key",
         {head, std::string(50, '1') + ";2u", "x"},
         {{'x', 0, Press, 'x'}}},
        {"the final byte in the same read as a key", {head, "11ux"}, {{'x', 0, Press, 'x'}}},
        {"an ESC breaks it off: the next sequence is a key", {head, "11\033[A"}, {{KeyUp}}},
        {"a control byte breaks it off and counts", {head, "1\r"}, {{KeyEnter}}},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.note);
        // Kept for all reads of a case. Once the head has been erased from pending, this decoder
        // is the only thing that remembers that a sequence is being dropped; a new one would take
        // the digits that follow for typed text.
        InputDecoder decoder;
        std::vector<InputEvent> events;
        TerminalReplies replies;
        std::string pending;
        for (const std::string& read : c.reads) {
            pending += read;
            // The caller's side of the contract: erase exactly what was used and keep the rest in
            // front of the next read. In the second case the next read is "11ux": the digits and
            // the final u belong to the dropped sequence, and x is typed.
            pending.erase(0, DecodeInput(decoder, pending, false, events, replies));
        }
        // The closing call, as when input goes quiet. It settles any tail that is still waiting,
        // so pending must end up empty once its result has been erased.
        pending.erase(0, DecodeInput(decoder, pending, true, events, replies));
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(Describe(events), Describe(c.keys, false));
    }
}

// The bytes as reads of readSize bytes each, then a final call on the tail.
Decoded DecodeInReads(std::string_view bytes, std::size_t readSize) {
    // One decoder for all reads, since a sequence being dropped may span several of them.
    InputDecoder decoder;
    Decoded decoded;
    std::string pending;
    for (std::size_t offset = 0; offset < bytes.size(); offset += readSize) {
        // The substring is cut at the end of the input, so the last read may be shorter than
        // readSize.
        pending.append(bytes.substr(offset, readSize));
        pending.erase(0, DecodeInput(decoder, pending, false, decoded.events, decoded.replies));
    }
    // Has to be computed before the final call. What has left pending by now is what the earlier
    // calls used: of 5 bytes with 2 still pending, 3 were used, and the final call adds its own
    // share. A count below the full size shows that some bytes were never consumed.
    decoded.used = bytes.size() - pending.size();
    decoded.used += DecodeInput(decoder, pending, true, decoded.events, decoded.replies);
    return decoded;
}

// The same 2004-byte sequence as in LongCompleteSequenceIsDroppedWhole, now arriving in pieces.
// The outcome must not depend on where the reads end, so z is the only key at each size, whether
// the limit is reached byte by byte or within one read.
TEST(OverlongInput, LongSequenceIsDroppedWholeHoweverTheReadsFall) {
    std::string bytes = "\033[";
    for (int i = 0; i < 1000; ++i) {
        bytes += "1;";
    }
    bytes += "5Az";
    // The sizes cluster around 256, where an error by one in the limit would show; 1 and 7 make
    // the tail grow slowly, and 1000 passes the limit within the first read.
    for (std::size_t readSize : {1, 7, 100, 255, 256, 257, 1000}) {
        SCOPED_TRACE(readSize);
        const Decoded decoded = DecodeInReads(bytes, readSize);
        EXPECT_EQ(decoded.used, bytes.size());
        EXPECT_EQ(Describe(decoded.events), Describe({{'z', 0, Press, 'z'}}, false));
    }
}

// Leading zeros leave the number at 1, so the short form, 104 bytes, is still Home. The long form
// is 304 bytes and must mean nothing even if it arrives whole. Otherwise the same bytes would be
// Home in one large read and nothing in small ones.
TEST(OverlongInput, SequencePastTheLimitMeansNothingEvenWhenItsEndIsInHand) {
    const std::string shortHome = "\033[" + std::string(100, '0') + "1~x";
    const std::string longHome = "\033[" + std::string(300, '0') + "1~x";
    const std::vector<std::string> home = Describe({{KeyHome}, {'x', 0, Press, 'x'}}, false);
    const std::vector<std::string> nothing = Describe({{'x', 0, Press, 'x'}}, false);
    // At 1000 both inputs are complete in one read; at 1 and 64 the long one passes the limit
    // before its final byte arrives. The expected keys are the same for all three.
    for (std::size_t readSize : {1, 64, 1000}) {
        SCOPED_TRACE(readSize);
        EXPECT_EQ(Describe(DecodeInReads(shortHome, readSize).events), home);
        EXPECT_EQ(Describe(DecodeInReads(longHome, readSize).events), nothing);
    }
}

// Dropping must not go on forever. A call with final says that the input has gone quiet, and after
// it new bytes are typed text again, even if they look like the rest of the sequence.
TEST(OverlongInput, QuietAfterADroppedSequenceEndsIt) {
    InputDecoder decoder;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    const std::string longTail = "\033[" + std::string(300, '1');
    EXPECT_EQ(DecodeInput(decoder, longTail, false, events, replies), longTail.size());
    // There is nothing to consume, yet the call matters for its effect on the decoder: it ends the
    // dropping. A caller that skipped final calls when it had no bytes left would miss this.
    EXPECT_EQ(DecodeInput(decoder, "", true, events, replies), 0u);
    // If the sequence were still being dropped, 5 would pass as a parameter and ~ as its final
    // byte, and both keys would be lost.
    EXPECT_EQ(DecodeInput(decoder, "5~", false, events, replies), 2u);
    EXPECT_EQ(Describe(events), Describe({{'5', 0, Press, '5'}, {'~', 0, Press, '~'}}, false));
}

// The SS3 counterpart of the CSI cases above. The carriage return cannot belong to the sequence,
// so it ends the dropping and is itself decoded as Enter, and y follows as an ordinary key. At
// 1000 all 304 bytes are in hand at once, and the result has to be the same.
TEST(OverlongInput, ByteThatBreaksADroppedSequenceStartsAnew) {
    const std::string bytes = "\033O" + std::string(300, '1') + "\ry";
    for (std::size_t readSize : {1, 100, 1000}) {
        SCOPED_TRACE(readSize);
        EXPECT_EQ(Describe(DecodeInReads(bytes, readSize).events),
                  Describe({{KeyEnter}, {'y', 0, Press, 'y'}}, false));
    }
}

// One report and the state it must leave behind. The rows form a sequence, so a row that is moved,
// removed or inserted changes what the ones after it should expect.
struct MouseStep {
    const char* note;
    std::string_view bytes;
    // False for reports that are consumed without an event; their column and row are then not
    // compared with anything.
    bool event;
    int column;
    int row;
    // A bit set of held buttons: 1 is left, 2 is right, and 3 is both. The middle button has no
    // bit here, so its press and release leave the value alone. It is compared after each step,
    // including those without an event.
    unsigned char buttonsAfter;
    // Negative is up and positive is down; for columns, negative is left and positive is right.
    // Shift turns a vertical step into a horizontal one: button code 69 is 65, wheel down, plus 4
    // for Shift, and gives 0 rows and +1 column.
    int wheelRows = 0;
    int wheelColumns = 0;
};

// One pointer session: the held buttons carry over from report to report.
const MouseStep mouseSteps[] = {
    {"left press", "\033[<0;10;5M", true, 10, 5, 1},
    {"drag with left held", "\033[<32;12;6M", true, 12, 6, 1},
    {"right press while left is held", "\033[<2;12;6M", true, 12, 6, 3},
    {"left release", "\033[<0;13;6m", true, 13, 6, 2},
    {"drag with right held", "\033[<34;14;7M", true, 14, 7, 2},
    {"wheel up", "\033[<64;14;7M", true, 14, 7, 2, -1},
    {"wheel down with Ctrl", "\033[<81;14;7M", true, 14, 7, 2, 1},
    {"Shift+wheel down turns it right", "\033[<69;14;7M", true, 14, 7, 2, 0, 1},
    {"the wheel tilted left", "\033[<66;14;7M", true, 14, 7, 2, 0, -1},
    {"a wheel report never releases", "\033[<65;14;7m", false, 0, 0, 2},
    {"a buttons 8 to 11 press is none", "\033[<128;14;7M", false, 0, 0, 2},
    {"middle press is no button", "\033[<1;15;7M", true, 15, 7, 2},
    {"middle release", "\033[<1;15;7m", true, 15, 7, 2},
    {"right release", "\033[<2;15;8m", true, 15, 8, 0},
    {"motion without buttons", "\033[<35;16;8M", true, 16, 8, 0},
    {"motion naming left, whose press never came", "\033[<32;16;9M", true, 16, 9, 0},
    {"Ctrl+left press", "\033[<16;3;4M", true, 3, 4, 1},
    {"its release", "\033[<16;3;4m", true, 3, 4, 0},
    {"beyond the 80x25 screen", "\033[<0;200;60M", true, 200, 60, 1},
    {"report missing the row", "\033[<0;10M", false, 0, 0, 1},
    {"release there", "\033[<0;200;60m", true, 200, 60, 0},
};

TEST(MouseDecoding, FollowsPressesDragsAndReleases) {
    // Shared by all steps, unlike in the key tests, because the held buttons live in the decoder.
    // Left and then right pressed give 3, and releasing left leaves 2, which only works if the
    // earlier presses are remembered.
    InputDecoder decoder;
    for (const MouseStep& step : mouseSteps) {
        // Made anew for each step, so that only the event of the current report is compared.
        std::vector<InputEvent> events;
        TerminalReplies replies;
        EXPECT_EQ(DecodeInput(decoder, step.bytes, false, events, replies), step.bytes.size())
            << step.note;
        // Checked even for a report that gives no event: the one missing its row arrives while
        // left is held and must leave the value at 1.
        EXPECT_EQ(decoder.mouseButtons, step.buttonsAfter) << step.note;
        std::vector<std::string> expected;
        if (step.event) {
            InputEvent mouse;
            mouse.kind = InputEvent::Kind::Mouse;
            // The event carries the buttons as they are after the report, so a press already
            // includes its own button and a release no longer does.
            mouse.mouse = {step.column, step.row, step.buttonsAfter, step.wheelRows,
                           step.wheelColumns};
            expected.push_back(Describe(mouse));
        }
        EXPECT_EQ(Describe(events), expected) << step.note;
    }
}

// Before a cursor key an ESC means Alt, as ESC ESC [ A is Alt+Up. A mouse report does not come
// from a key press, so an ESC right before one was typed by itself and must be delivered as Escape
// ahead of the mouse event.
TEST(MouseDecoding, EscapeBeforeAReportIsTheEscapeKey) {
    const Decoded decoded = Decode("\033\033[<0;4;2M", false, true);
    std::vector<std::string> expected = Describe({{KeyEscape}}, false);
    InputEvent mouse;
    mouse.kind = InputEvent::Kind::Mouse;
    mouse.mouse = {4, 2, 1};
    expected.push_back(Describe(mouse));
    EXPECT_EQ(Describe(decoded.events), expected);
}

// Input that holds answers to terminal queries, with the keys that remain and the value of each
// reply field afterwards. The defaults of the later members are what a field holds when its answer
// did not come, so a row names only the answers it contains.
struct ReplyCase {
    const char* note;
    std::string_view bytes;
    std::vector<ExpectedKey> keys;
    bool primaryAttributes;
    // Tells a reply with no flags from no reply: ESC [?u sets this to true with value 0, while a
    // terminal that sends only its device attributes leaves it false, also with value 0.
    bool kittyFlags;
    int kittyFlagValue;
    // The state from the report on mode 1036: 1 is set and 2 is reset. 0 stands both for a mode
    // that the terminal does not recognise and for no usable report, so the two cannot be told
    // apart here.
    int metaSendsEscapeState = 0;
    std::string terminalVersion = "";
    // -1 means that no usable answer came. The type and the version count only together: ESC [>41c
    // has no second parameter and leaves both at -1, while ESC [>84;0c gives 84 and 0.
    int terminalType = -1;
    int firmwareVersion = -1;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.note;
}

// Answers arrive in the same stream as typing, so many rows put keys next to them. An answer must
// be taken out without losing or altering its neighbours, and one that is broken off must set
// nothing. The byte that broke it off is then read as new input: a carriage return becomes Enter,
// and an ESC may begin the next sequence.
const std::vector<ReplyCase> replyCases = {
    {"both replies among keys",
     "a\033[?31ub\033[?62;22c\033[A",
     {{'a', 0, Press, 'a'}, {'b', 0, Press, 'b'}, {KeyUp}},
     true,
     true,
     31},
    {"device attributes only: no kitty protocol",
     "\033[?1;2cx",
     {{'x', 0, Press, 'x'}},
     true,
     false,
     0},
    {"long device attributes", "\033[?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c", {}, true, false, 0},
    {"kitty flags zero", "\033[?u", {}, false, true, 0},
    {"ESC just before a reply is the Escape key", "\033\033[?1u", {{KeyEscape}}, false, true, 1},
    {"focus reports and a mode report swallowed",
     "\033[I\033[O\033[?2004;2$yq",
     {{'q', 0, Press, 'q'}},
     false,
     false,
     0},
    {"metaSendsEscape set, before the attributes",
     "\033[?1036;1$y\033[?62c",
     {},
     true,
     false,
     0,
     1},
    {"metaSendsEscape reset", "\033[?1036;2$y", {}, false, false, 0, 2},
    {"metaSendsEscape not recognised", "\033[?1036;0$y", {}, false, false, 0, 0},
    {"the report of another mode leaves it alone", "\033[?1035;1$y", {}, false, false, 0, 0},
    {"a report without its state leaves it alone", "\033[?1036$y", {}, false, false, 0, 0},
    {"xterm's name and version, then its type and patch, among keys",
     "a\033P>|XTerm(379)\033\\b\033[>41;379;0c\033[?1;2c",
     {{'a', 0, Press, 'a'}, {'b', 0, Press, 'b'}},
     true,
     false,
     0,
     0,
     "XTerm(379)",
     41,
     379},
    {"a name with spaces, and a type without its cartridge",
     "\033P>|tmux 3.3a\033\\\033[>84;0c",
     {},
     false,
     false,
     0,
     0,
     "tmux 3.3a",
     84,
     0},
    {"an empty name", "\033P>|\033\\", {}, false, false, 0, 0, ""},
    {"a type without its version is none", "\033[>41c", {}, false, false, 0, 0},
    {"a name broken off by a control byte is none, and the byte a key",
     "\033P>|XTerm(3\r",
     {{KeyEnter}},
     false,
     false,
     0,
     0},
    {"a name broken off by an ESC that ends nothing: the ESC starts anew",
     "\033P>|XTerm(3\033[A",
     {{KeyUp}},
     false,
     false,
     0,
     0},
    {"another control string is Alt+Shift+P and keys (nothing asks for one)",
     "\033P1$r",
     {{'p', Alt | Shift}, {'1', 0, Press, '1'}, {'$', 0, Press, '$'}, {'r', 0, Press, 'r'}},
     false,
     false,
     0,
     0},
};

class ReplyDecoding : public testing::TestWithParam<ReplyCase> {};

// Each row compares all reply fields and not just the one it is about, so an answer that spills
// into another field is caught. The report on mode 1035, for instance, must leave the state for
// mode 1036 at 0.
TEST_P(ReplyDecoding, SetsTheRepliesAndKeepsTheKeys) {
    const ReplyCase& row = GetParam();
    SCOPED_TRACE(row.note);
    const Decoded decoded = Decode(row.bytes, false, true);
    EXPECT_EQ(decoded.used, row.bytes.size());
    EXPECT_EQ(Describe(decoded.events), Describe(row.keys, false));
    EXPECT_EQ(decoded.replies.primaryAttributes, row.primaryAttributes);
    EXPECT_EQ(decoded.replies.kittyFlags, row.kittyFlags);
    EXPECT_EQ(decoded.replies.kittyFlagValue, row.kittyFlagValue);
    EXPECT_EQ(decoded.replies.metaSendsEscapeState, row.metaSendsEscapeState);
    EXPECT_EQ(decoded.replies.terminalVersion, row.terminalVersion);
    EXPECT_EQ(decoded.replies.terminalType, row.terminalType);
    EXPECT_EQ(decoded.replies.firmwareVersion, row.firmwareVersion);
}

// An unfinished answer stays unused and is decoded again from its ESC with each read. The tightest
// place is the two-byte terminator: of these 20 bytes, reads of 18 put its ESC at the end of the
// first read and its backslash in the second. That ESC must wait, and must not break the answer
// off.
TEST(VersionAnswer, ReadsSplitAnywhereGiveTheSameAnswer) {
    const std::string_view bytes = "\033P>|kitty(0.26.5)\033\\x";
    for (std::size_t readSize = 1; readSize <= bytes.size(); ++readSize) {
        SCOPED_TRACE(readSize);
        const Decoded decoded = DecodeInReads(bytes, readSize);
        EXPECT_EQ(decoded.used, bytes.size());
        EXPECT_EQ(decoded.replies.terminalVersion, "kitty(0.26.5)");
        EXPECT_EQ(Describe(decoded.events), Describe({{'x', 0, Press, 'x'}}, false));
    }
}

// An answer longer than any name means nothing, and none of its text may
// turn into keys, however the reads fall: the string is dropped up to its
// terminator, or up to the byte that breaks it off.
TEST(VersionAnswer, OverlongOneIsDroppedWholeHoweverTheReadsFall) {
    // The version defaults to none, so only the case that is meant to succeed names one.
    struct Case {
        const char* note;
        std::string bytes;
        std::vector<ExpectedKey> keys;
        std::string version = "";
    };
    // 304 bytes and no terminator yet. Each case that uses it appends its own ending.
    const std::string overlong = "\033P>|" + std::string(300, 'v');
    const std::string fitting = std::string(250, 'v');  // 256 bytes with the rest
    // The limit covers the whole answer with its introducer and terminator: 4 + 250 + 2 is 256 and
    // still counts, and one more v makes 257 and gives no version. In both cases z is typed, so
    // going past the limit costs the answer but not the keys after it.
    const Case cases[] = {
        {"ended by its terminator", overlong + "\033\\z", {{'z', 0, Press, 'z'}}},
        {"broken off by a key", overlong + "\rz", {{KeyEnter}, {'z', 0, Press, 'z'}}},
        {"broken off by a sequence", overlong + "\033[A", {{KeyUp}}},
        {"at the limit it still counts",
         "\033P>|" + fitting + "\033\\z",
         {{'z', 0, Press, 'z'}},
         fitting},
        {"one byte past it not", "\033P>|" + fitting + "v\033\\z", {{'z', 0, Press, 'z'}}},
    };
    for (const Case& c : cases) {
        // With reads of 255 the longest accepted answer lacks its last byte and has to be waited
        // for; with 256 it is just complete. The one that is a byte too long has its closing
        // backslash in the second read of 256, where it must not become a typed key.
        for (std::size_t readSize : {1, 7, 100, 255, 256, 257, 1000}) {
            SCOPED_TRACE(std::string(c.note) + ", reads of " + std::to_string(readSize));
            const Decoded decoded = DecodeInReads(c.bytes, readSize);
            EXPECT_EQ(decoded.used, c.bytes.size());
            EXPECT_EQ(Describe(decoded.events), Describe(c.keys, false));
            EXPECT_EQ(decoded.replies.terminalVersion, c.version);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(QueryReplies, ReplyDecoding, testing::ValuesIn(replyCases));

// True for a nonzero code up to 0x10FFFF, the last Unicode code point, and for the range from
// KeyInsert up to but not including KeyUnknown. New key codes have to lie inside that range, or
// the random test will reject them.
bool IsNamedKey(std::uint32_t key) {
    return (key < 0x110000 && key != 0) || (key >= KeyInsert && key < KeyUnknown);
}

// Random bytes weighted towards the ones sequences are made of.
std::string RandomInput(std::mt19937& random) {
    // A character that is repeated here is drawn more often. ESC and [ appear three times each, so
    // that many inputs get past the start of a sequence; evenly random bytes would seldom do so.
    static constexpr std::string_view alphabet =
        "\033\033\033[[[OOPP<?>|\\;;;:::0123456789uu~~AMmcZ$ \r\x7f";
    // At most 40 bytes, so these inputs stay well below the length at which sequences are given
    // up; the overlong tests cover that. Length 0 is possible and tests empty input.
    std::uniform_int_distribution<int> length(0, 40);
    // The 16 values past the end of the alphabet stand for an arbitrary byte. With 44 characters
    // in it, that is 16 draws in 60, which brings in stray UTF-8 bytes, control bytes and zeros.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) + 15);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string bytes;
    for (int count = length(random); count > 0; --count) {
        const int choice = pick(random);
        // The comparison also guards the index, since pick can return values beyond the alphabet.
        bytes += choice < static_cast<int>(alphabet.size()) ? alphabet[choice]
                                                            : static_cast<char>(anyByte(random));
    }
    return bytes;
}

// Checks rules that hold for any input instead of particular results: a final call consumes
// everything, each key event has a valid code, and cutting the input in two changes no event.
TEST(RandomInput, AlwaysConsumedWhenFinalAndSplitsAgree) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated. The
    // distributions may differ between standard libraries, so the inputs can too. Any extra draw
    // changes all the inputs after it.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = RandomInput(random);
        const bool kitty = round % 2 == 0;
        const Decoded whole = Decode(bytes, kitty, true);
        // Assertions are used here so that the test stops at the first bad input and does not
        // report on thousands of later rounds.
        ASSERT_EQ(whole.used, bytes.size());
        for (const InputEvent& event : whole.events) {
            // Random bytes can also form mouse reports, which have no key code to check. They
            // still take part in the comparison of the split run below.
            if (event.kind != InputEvent::Kind::Key) {
                continue;
            }
            ASSERT_TRUE(IsNamedKey(event.key.key)) << Describe(event);
            // With the kitty protocol off, a repeat is delivered as a press and a release is
            // dropped, so no other action may appear even if the bytes spell out an event type.
            if (!kitty) {
                ASSERT_FALSE(event.key.reportsRelease);
                ASSERT_EQ(event.key.action, Press);
            }
        }
        // From 0 to the full size, both included, as in the split test over keyCases, but with one
        // random cut per input.
        const std::size_t cut = bytes.empty() ? 0 : random() % (bytes.size() + 1);
        const Decoded split = DecodeSplit(bytes, cut, kitty);
        ASSERT_EQ(split.used, bytes.size());
        // Compares the events only; replies found in the random input are not checked here.
        ASSERT_EQ(Describe(split.events), Describe(whole.events));
    }
}

}  // namespace

namespace {

// The same kind of bytes with the multiplexer setting on or off, to show which sequences it
// affects.
struct EscapePairCase {
    const char* note;
    std::string_view bytes;
    bool insideMultiplexer;
    std::vector<ExpectedKey> keys;
};

void PrintTo(const EscapePairCase& c, std::ostream* os) {
    *os << c.note;
}

class EscapePair : public testing::TestWithParam<EscapePairCase> {};

// tmux and screen send two quick ESC presses as ESC ESC, which is Alt+ESC
// elsewhere: inside them the pair is two Escape keys; Alt with other keys
// stays Alt.
TEST_P(EscapePair, IsAltEscapeOnlyOutsideMultiplexers) {
    const EscapePairCase& c = GetParam();
    InputDecoder decoder;
    // Set before the first byte is decoded, since it decides how an ESC ESC pair is read.
    decoder.escapePairIsTwoKeys = c.insideMultiplexer;
    std::vector<InputEvent> events;
    TerminalReplies replies;
    // Final is true because a bare ESC ESC would otherwise be left waiting for more bytes, with
    // nothing used.
    EXPECT_EQ(DecodeInput(decoder, c.bytes, true, events, replies), c.bytes.size());
    EXPECT_EQ(Describe(events), Describe(c.keys, false));
}

// The arrow row shows how far the setting reaches: ESC ESC [ A is Alt+Up by default, as keyCases
// expects, but here it becomes Escape and then Up. ESC followed by a single letter is not a pair
// and stays Alt+a.
INSTANTIATE_TEST_SUITE_P(
    Multiplexers, EscapePair,
    testing::Values(EscapePairCase{"ESC ESC in a terminal", "\033\033", false, {{KeyEscape, Alt}}},
                    EscapePairCase{"ESC ESC inside tmux", "\033\033", true,
                                   {{KeyEscape}, {KeyEscape}}},
                    EscapePairCase{"Alt+a inside tmux", "\033a", true, {{'a', Alt}}},
                    EscapePairCase{"ESC, then an arrow inside tmux", "\033\033[A", true,
                                   {{KeyEscape}, {KeyUp}}}));

}  // namespace
