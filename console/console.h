// Console services: the program's only way to the screen, the keyboard, the
// mouse and the display. Everything above this layer sees an 80x25 screen of
// character and colour cells, PC keys and a mouse in 640x200 pixels; how the
// terminal shows and reports them is the console's own business.
#pragma once

#include <cstdint>
#include <string_view>

// ---- Screen -------------------------------------------------------------

// A colour byte: background * 16 + foreground, PC text-mode palette. Bit 7 is
// a bright background once PrepareDisplay has run.
using TextAttribute = std::uint8_t;

struct ScreenCell {
    std::uint8_t character;  // code page 437
    TextAttribute attribute;
    // When not 0: the Unicode character the cell shows, whatever glyphs are
    // loaded; character then holds its code page 437 code, or '?' where it
    // has none. Text from the user's files is shown so, as itself.
    char32_t unicode = 0;
    // Field by field: the bytes between the fields are not the cell's.
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// The cell a character takes when a terminal cannot draw it in one cell:
// East Asian wide characters, emoji, control and zero-width characters.
inline constexpr char32_t placeholderCharacter = U'\uFFFD';

// The cell that shows character as itself in the colours of attribute, or
// the placeholder where character takes other than one cell.
ScreenCell UnicodeCell(char32_t character, TextAttribute attribute);

inline constexpr int screenColumnCount = 80;
inline constexpr int screenRowCount = 25;
inline constexpr int screenCellCount = screenColumnCount * screenRowCount;

// The text screen, row by row from the top left corner; drawing code writes it
// directly. Cell (column, row), 1-based, is ScreenCells[(row-1)*80 + column-1].
extern ScreenCell ScreenCells[screenCellCount];

inline ScreenCell& CellAt(int column, int row) {
    return ScreenCells[(row - 1) * screenColumnCount + (column - 1)];
}

// Returns once the display may be changed without tearing: it shows what the
// screen holds now, at most once a display refresh. The first one only enters
// the terminal; the first frame waits for the next change to be made.
void WaitForRetrace();

void SetForeground(int colour);  // 0-15
void SetBackground(int colour);  // only colour modulo 8 counts
TextAttribute CurrentAttribute();

// All cells blank in the current colours, cursor to (1, 1). The lines that
// scrolled off before are dropped: the run leaves only what follows.
void ClearScreen();

// 1-based; a position off the screen leaves the cursor where it is.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

// Teletype output at the cursor in the current colours. Carriage return, line
// feed, backspace and bell act; every other byte is shown as its glyph. The
// cursor wraps past column 80; below row 25 the screen scrolls up, the new row
// blank in the current colours, and the run keeps the row that scrolled off
// for the normal screen (EndProgram). WriteLine adds carriage return and line
// feed.
void WriteText(std::string_view text);
void WriteLine(std::string_view text);
// The same for Unicode text, every character one cell as it is: nothing is
// acted on, and a character that takes other than one cell is the
// placeholder.
void WriteCharacters(std::u32string_view text);
// Text in UTF-8 (a path, a folder, a message built around one) as
// WriteCharacters shows it; a byte that is not UTF-8 is the placeholder.
void WriteUtf8(std::string_view text);

void ShowCursor();  // an underline
void HideCursor();

// ---- Keyboard -------------------------------------------------------------

// Waits for a key. An ordinary key gives its character code, an extended key
// 0 and on the next call its scan code.
std::uint8_t GetKey();
// True while a key, or the second half of an extended key, waits.
bool KeyWaiting();
// The same look, but it stops at a mouse report: the report, and what came
// after it, stay for the mouse's next look. Dropping keys typed ahead with it
// never drops a press that came after them.
bool KeyWaitingBeforeMouse();

struct ShiftState {
    bool right;
    bool left;
};
ShiftState ShiftKeys();

// True where the terminal reports key releases and left/right Shift; ask at each use, not once.
bool TerminalReportsReleases();

// True where Alt with a letter may arrive as the plain letter (Alt does not
// pass through everything between the keyboard and the program); a hotkey
// is then best taken without Alt too, where no text is typed. Ask at each use.
bool AltLettersMayArrivePlain();

// While hooked, the hook receives every raw keyboard byte (set 1 scan codes,
// bit 7 set on release, 0xE0 before extended keys) and GetKey, KeyWaiting and
// ShiftKeys see nothing of it.
using KeyboardHook = void (*)(std::uint8_t rawByte);
void HookKeyboard(KeyboardHook hook);
void UnhookKeyboard();
KeyboardHook CurrentKeyboardHook();  // nullptr when unhooked

// Delivers to the hook whatever the keyboard sent since the last call. When
// nothing new has come it may wait for the keyboard.
void PollKeyboard();

// ---- Display ---------------------------------------------------------------

int ScreenColumns();  // 80
int ScreenRows();     // 25

// At start: bright backgrounds instead of blinking, line graphics on.
void PrepareDisplay();
// The number of colours the display is to show the palette in, whatever it
// finds out itself: 16 (a terminal's own 16, as its theme has them), 256, or
// 1 << 24 for the exact colours; 0 leaves the choice to the display. A
// display that always shows the exact colours takes no notice.
void ChooseColourCount(int count);
// The new shape of a character code: 16 rows, top first, bit 7 leftmost, and
// the Unicode character the shape depicts, which a terminal shows instead.
void LoadGlyph(std::uint8_t code, const std::uint8_t rows[16], char32_t shape);
// The standard shapes of all codes are back.
void RestoreFont();

// ---- Mouse -----------------------------------------------------------------

struct MouseState {
    int x;                 // pixels, 8 a cell: column = x / 8 + 1
    int y;                 // pixels, 8 a cell: row = y / 8 + 1
    std::uint8_t buttons;  // bit 0 left, bit 1 right
    // The wheel's steps since the mouse was reset: down and right count up,
    // up and left down. A wait sees a step as a change like any other.
    int wheelRows = 0;
    int wheelColumns = 0;
    friend bool operator==(const MouseState&, const MouseState&) = default;
};

// Resets the mouse; tells whether there is one.
bool ResetMouse();
void ShowMouse();
void HideMouse();
// The pointer and buttons as the input that has come leaves them: takes in
// the next report or key already there, if any, and never waits, so that a
// press is seen at its own cell however soon the next report follows. A wait
// for a change calls AwaitInput between looks that found none.
MouseState ReadMouse();
// The pointer and buttons as the looks so far left them, without a look at
// the input: the state a wait for a change starts from.
MouseState LastMouseState();
void LimitMouseX(int minimum, int maximum);  // pixels; the pointer stays inside
void LimitMouseY(int minimum, int maximum);

// ---- Waiting ---------------------------------------------------------------

// Shows the screen, then sleeps until the terminal sends something or a
// signal comes; takes nothing in itself, the next look does. Returns at once
// while input waits to be taken.
void AwaitInput();
// The same, but sleeps at most milliseconds.
void AwaitInputFor(int milliseconds);

// ---- Long work -------------------------------------------------------------

// Between BeginLongWork and EndLongWork the program works without reading
// keys (the listing, the passes): Ctrl+C, Ctrl+\ and Ctrl+Z raise their
// signals as in a shell, and like every ending signal they are acted on at
// the next CheckIn, or at the next wait for a key (a dialog) while it lasts.
void BeginLongWork();
void EndLongWork();
// A point where the run may end: after an interrupt (Ctrl+C or an ending
// signal) it ends with exit code 130 or 128+n, the interrupt line written
// first. It also shows the screen when a frame is due, at most every 16 ms,
// so that long work shows its progress. No system call unless it acts.
void CheckIn();
// The line that an interrupt leaves at the cursor before the run ends: what
// the work has done so far, in UTF-8. Empty: none.
void SetInterruptLine(std::string_view line);
// An interrupt leaves the screen as it is now, with its cursor and the lines
// written so far, and then the interrupt line: not the listing, a prompt, a
// dialog or lines written after this call that it may find. Until the first
// call it leaves the screen it finds.
void KeepScreenForInterrupt();

// ---- Process ---------------------------------------------------------------

// Ends the program: the terminal comes back as it was, every line the run
// wrote is printed on the normal screen (those that scrolled off the top, then
// the screen's down to the cursor row) as plain UTF-8 text, and the process
// exits. With standard output not a terminal, the lines go there.
[[noreturn]] void EndProgram(int exitCode);

// Prints text on the normal screen, without ever showing the emulated one,
// and exits.
[[noreturn]] void PrintAndEnd(std::string_view text, int exitCode);
// The same on standard error: a run that cannot start says why.
[[noreturn]] void ComplainAndEnd(std::string_view text, int exitCode);

// The run-time error stop: "Runtime error NNN at PLACE." at the cursor, then
// EndProgram(errorNumber).
[[noreturn]] void StopWithRunTimeError(int errorNumber, std::string_view place);
