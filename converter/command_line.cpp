// The command line and the help text.
#include "converter/command_line.h"

#include <iterator>
#include <string>

#include "console/console.h"

// Turns the arguments into a RunOptions, and ends the program itself for help, the version or a
// usage error. ReadCommandLine walks the arguments from left to right and passes each option to
// TakeOption, which tries the information requests, then options with a value, then the others.
// Rules that span several options are settled after the walk. The index travels along, so that a
// value in an argument of its own is not read again as an option or path. The paths are views into
// the arguments, which must outlive the options.
RunOptions Options;

namespace {

// Tells a given --overwrite=ask from the default, as both leave overwrite at 0. ReadCommandLine
// clears it at its start, because BatchRequested may have parsed the arguments before.
bool overwriteGiven = false;

// HelpFor relies on the layout of this text: a line counts as a command line when "coltag "
// follows "Usage: " or leading spaces. Prose that starts with coltag must therefore stay at the
// margin, or the program's name in it is replaced too.
constexpr std::string_view helpText =
    R"(Usage: coltag [options] description_file
       coltag --help | --version

coltag lists the first lines of a description file (a plain-text track list in
columns) and lets you mark, field by field - Filename, Artist, Title, Album,
Comment, Year - the block of columns that holds it. Then it writes an ID3v1 tag
into every MP3 file named in the Filename block, asking before it overwrites a
tag that is already there. The list may come from a pipe, as in
coltag <(sort tracks.txt), of up to 64 MiB.

Options:
  -l, --long-names           file names as long as the file system allows: the
                             Filename block up to 80 columns wide
                               coltag -l tracks.txt
  -n, --dry-run              do everything but write: show what each file would
                             get, and what a stored tag holds
                               coltag -n tracks.txt
  --encoding NAME            read the list in NAME: utf-8, latin1 or cp437
                             (otherwise UTF-8 when the file is UTF-8, else bytes
                             shown as code page 437)
                               coltag --encoding latin1 tracks.txt
  --any-file                 tag every regular file named, also one that does
                             not look like MPEG audio (otherwise a file needs an
                             ID3v2 tag or MPEG frames at its start, or an ID3v1
                             or APE tag at its end)
                               coltag --any-file tracks.txt
  --save-layout FILE         after the last selection, keep the blocks, the
                             prefix and suffix and the options above in FILE
                               coltag --save-layout rock.layout tracks.txt
  --layout FILE              start every selection from the block FILE keeps,
                             and Expand filename from its prefix and suffix
                             (Enter accepts each); "last" is the layout of the
                             last completed run
                               coltag --layout rock.layout tracks.txt
  -b, --batch                with --layout: no screen, no keys; the blocks are
                             applied and the lines of the run printed
                               coltag --layout rock.layout -b tracks.txt
  --overwrite=WHEN           a stored tag: ask (in a batch refused), all
                             (overwrite) or none (keep; a batch's default)
                               coltag --layout rock.layout -b --overwrite=all t.txt
  -2, --id3v2[=4|3]          also write the fields into an ID3v2 tag at the
                             file's start, the one players show: made where
                             there is none, its other frames kept where there
                             is; 4 (the default) ID3v2.4 in UTF-8, 3 ID3v2.3
                             in UTF-16. Artist, Title, Album and Comment may
                             then be 80 columns wide, kept whole there
                               coltag --id3v2 tracks.txt
  -t, --track                a seventh block, Track, after Year (5 columns):
                             its first digits are the track number, written
                             as ID3v1.1 (the comment cut to 28) and, with
                             --id3v2, as TRCK with a total such as 7/12
                               coltag -t --id3v2 tracks.txt
  --colours=N                show the screen in N colours: 16 (the terminal's
                             own, as its theme has them), 256 or 24bit
                             (otherwise the most the terminal says it has)
                               coltag --colours=16 tracks.txt
  --help, --version          this text, or the version

Marking a block:
  Cursor keys                move the block (Up and Down: single-row blocks and
                             the Filename block)
  RightShift+Cursor          move the right edge (Filename: or the bottom edge)
  LeftShift+Cursor           move the left edge (Filename: or the top edge)
  Shift+Down, Shift+Up       stretch one row over the Filename rows, or back
  Mouse                      drag with the left button; the right button accepts
  Enter                      accept
  ESC                        skip this field (on Filename: end the run)
  Shift+ESC, F10             quit
In terminals without the kitty keyboard protocol (xterm, VTE, tmux, the Linux
console) the keys cannot tell left from right Shift, so:
  Shift+Cursor               is RightShift+Cursor
  Ctrl+Cursor, Alt+Cursor    are LeftShift+Cursor
  Alt+ESC                    is Shift+ESC
After the Filename block, type a prefix, Right for the suffix, Left back,
Backspace to delete, Enter to go on.
Confirm dialog: Enter overwrite, ESC leave the tag; Space or Alt+A ticks
"Accept choice for all files".
Ctrl+C ends the run, Ctrl+Z suspends it.
F1 shows the keys of the step: a selection, Expand filename or Confirm;
? does too in a selection and in Confirm.

A completed run keeps its layout in $XDG_STATE_HOME/coltag/last.layout
(~/.local/state/coltag/last.layout).

Exit codes: 0 done, 1 nothing could start (or ESC on Filename, or a layout
refused), 2 a named file
could not be tagged (not found, read only, not an MP3 file or not to be
opened), 130 Ctrl+C.

See coltag(1) for more.
)";

// The parsers count on this not returning: TakeValue, for one, reads the next argument right after
// the check that there is one.
[[noreturn]] void UsageError(const std::string& message) {
    ComplainAndEnd("coltag: " + message + " (coltag --help lists the options)\n", 1);
}

void TakeEncoding(std::string_view name, RunOptions& options) {
    if (!EncodingByName(name, options.encoding)) {
        UsageError("unknown encoding '" + std::string(name) +
                   "'; known: " + std::string(knownEncodingNames));
    }
    options.encodingGiven = true;
}

// The help's command lines (the usage and the indented examples) name the
// program as it was started, so that coltag-window's help shows its own.
std::string HelpFor(std::string_view programPath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. A path ending in "/coltag-window" gives "coltag-window".
    std::string_view name = programPath.substr(programPath.find_last_of('/') + 1);
    if (name.empty() || name == "coltag") {
        return std::string(helpText);
    }
    std::string help;
    std::string_view rest = helpText;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // The newline stays with its line, so that the pieces join up again unchanged; a last line
        // without one takes all that is left.
        std::string_view line = rest.substr(0, end == std::string_view::npos ? end : end + 1);
        rest.remove_prefix(line.size());
        std::size_t command = line.find_first_not_of(' ');
        if (line.starts_with("Usage: ")) {
            command = 7;
        }
        // Prose at the margin and blank lines, which hold only a newline, both give 0. npos, for a
        // line of nothing but spaces, must be ruled out before substr, which would throw on it.
        bool indented = command != 0 && command != std::string_view::npos;
        if (indented && line.substr(command).starts_with("coltag ")) {
            // Skips the 6 letters of "coltag" and keeps the space behind them: "  coltag -l
            // tracks.txt" becomes "  coltag-window -l tracks.txt".
            help += std::string(line.substr(0, command)) + std::string(name) +
                    std::string(line.substr(command + 6));
        } else {
            help += line;
        }
    }
    return help;
}

void AnswerInformationRequest(std::string_view argument, std::string_view programPath) {
    if (argument == "--help") {
        PrintAndEnd(HelpFor(programPath), 0);
    }
    // COLTAG_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time.
    if (argument == "--version") {
        PrintAndEnd("coltag " COLTAG_VERSION "\n", 0);
    }
}

// Short options may be run together: -ln.
void TakeShortOptions(std::string_view letters, RunOptions& options) {
    // No short option takes a value, so each letter stands for itself: -ln sets longNames and
    // dryRun, -b2 sets batch and an id3v2 of 4.
    for (char letter : letters) {
        if (letter == 'l') {
            options.longNames = true;
        } else if (letter == 'n') {
            options.dryRun = true;
        } else if (letter == 'b') {
            options.batch = true;
        } else if (letter == '2') {
            options.id3v2 = 4;
        } else if (letter == 't') {
            options.track = true;
        } else {
            UsageError("unknown option '-" + std::string(1, letter) + "'");
        }
    }
}

// The position is the number stored in RunOptions: ask 0, all 1, none 2. A new order here would
// change what the options mean.
constexpr std::string_view overwriteNames[] = {"ask", "all", "none"};

struct ColourCountName {
    std::string_view name;
    int count;
};
// 24bit is stored as 1 << 24 = 16777216. The count 0 has no name, as it stands for the option not
// being given.
constexpr ColourCountName colourCountNames[] = {{"16", 16}, {"256", 256}, {"24bit", 1 << 24}};

void TakeColours(std::string_view name, RunOptions& options) {
    for (const ColourCountName& known : colourCountNames) {
        if (name == known.name) {
            options.colours = known.count;
            return;
        }
    }
    UsageError("--colours is 16, 256 or 24bit, not '" + std::string(name) + "'");
}

void TakeOverwrite(std::string_view name, RunOptions& options) {
    for (std::size_t k = 0; k < std::size(overwriteNames); ++k) {
        if (name == overwriteNames[k]) {
            options.overwrite = static_cast<std::uint8_t>(k);
            return;
        }
    }
    UsageError("--overwrite is ask, all or none, not '" + std::string(name) + "'");
}

// --id3v2 alone, or with =4 or =3 (its value only so, never a separate
// argument, which would be the list's path).
void TakeId3v2(std::string_view rest, RunOptions& options) {
    // rest is all that follows "--id3v2", the equals sign included: "--id3v2=3" arrives as "=3",
    // while "--id3v23" arrives as "3" and is refused.
    if (rest.empty() || rest == "=4") {
        options.id3v2 = 4;
    } else if (rest == "=3") {
        options.id3v2 = 3;
    } else {
        UsageError("--id3v2 is --id3v2, --id3v2=4 or --id3v2=3, not '--id3v2" + std::string(rest) +
                   "'");
    }
}

// An option that takes a value, as --name=VALUE or --name VALUE; false when
// argument is not that option. index moves past a separate value.
bool TakeValue(std::string_view name, int& index, int argumentCount, char** arguments,
               std::string_view& value) {
    std::string_view argument = arguments[index];
    // The character behind the name must be '=', so that a longer option beginning alike is not
    // taken for this one.
    if (argument.starts_with(name) && argument.size() > name.size() &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    if (argument != name) {
        return false;
    }
    if (index + 1 >= argumentCount) {
        UsageError(std::string(name) + " needs a value");
    }
    // The next argument is the value whatever it looks like: "--layout -n" makes "-n" the layout's
    // path and asks for no dry run. index is left on the value, and the loop in ReadCommandLine
    // steps on from there.
    value = arguments[++index];
    return true;
}

// The options with a value of their own; false when argument is none.
bool TakeValueOption(int& index, int argumentCount, char** arguments, RunOptions& options) {
    std::string_view value;
    // TakeValue leaves index and value alone when the name does not match, so the names can be
    // tried one after another.
    if (TakeValue("--layout", index, argumentCount, arguments, value)) {
        options.layoutPath = value;
    } else if (TakeValue("--save-layout", index, argumentCount, arguments, value)) {
        options.saveLayoutPath = value;
    } else if (TakeValue("--overwrite", index, argumentCount, arguments, value)) {
        TakeOverwrite(value, options);
        overwriteGiven = true;
    } else if (TakeValue("--colours", index, argumentCount, arguments, value)) {
        TakeColours(value, options);
    } else {
        return false;
    }
    // An empty path stands for an option not given, so "--layout=" would otherwise pass silently
    // for no layout.
    if (value.empty()) {
        UsageError(std::string(arguments[index]) + " needs a value");
    }
    return true;
}

// The option at arguments[index]; returns the index of its last argument.
int TakeOption(int index, int argumentCount, char** arguments, RunOptions& options) {
    std::string_view argument = arguments[index];
    // As the arguments are taken in order, --help is answered before any fault that comes after
    // it, but a bad option in front of it ends the run first. A --help taken as the value of
    // another option never gets here.
    AnswerInformationRequest(argument, arguments[0]);
    if (TakeValueOption(index, argumentCount, arguments, options)) {
        return index;
    }
    if (argument == "--long-names") {
        options.longNames = true;
    } else if (argument == "--dry-run") {
        options.dryRun = true;
    } else if (argument == "--any-file") {
        options.anyFile = true;
    } else if (argument == "--batch") {
        options.batch = true;
    } else if (argument == "--track") {
        options.track = true;
    } else if (argument.starts_with("--id3v2")) {
        // Matched by its beginning, as the version is part of the argument; 7 is the length of
        // "--id3v2".
        TakeId3v2(argument.substr(7), options);
    } else if (argument.starts_with("--encoding=")) {
        TakeEncoding(argument.substr(11), options);
    } else if (argument == "--encoding") {
        if (index + 1 >= argumentCount) {
            UsageError("--encoding needs a name: " + std::string(knownEncodingNames));
        }
        TakeEncoding(arguments[++index], options);
    } else if (!argument.starts_with("--")) {
        // What is left with a single dash is a group of letters, passed on without the dash.
        // IsOption has seen to it that at least one character follows.
        TakeShortOptions(argument.substr(1), options);
    } else {
        UsageError("unknown option '" + std::string(argument) + "'");
    }
    return index;
}

// A batch has no screen to ask on.
void CheckBatch(const RunOptions& options) {
    if (!options.batch) {
        return;
    }
    if (options.layoutPath.empty()) {
        UsageError("--batch needs --layout FILE");
    }
    // Refuses only an ask that was given. Without --overwrite, ReadCommandLine has already set a
    // batch to 2.
    if (overwriteGiven && options.overwrite == 0) {
        UsageError("--overwrite=ask needs a screen; a batch takes all or none");
    }
}

bool IsOption(std::string_view argument) {
    // A lone "-" is too short to be an option and is taken as a path.
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

// An argument after the path that looks like an option still counts as one,
// so that "coltag list.txt -n" previews instead of writing; "--" ends the
// options. Arguments after the path are otherwise ignored.
void ReadCommandLine(int argumentCount, char** arguments, RunOptions& options) {
    bool optionsEnded = false;
    bool pathGiven = false;
    overwriteGiven = false;
    for (int index = 1; index < argumentCount; ++index) {
        std::string_view argument = arguments[index];
        // Only the first "--" ends the options; a second one is an ordinary argument and can
        // become the path, as can a name with a leading dash.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(argument)) {
            // TakeOption returns the last argument it used, so the loop's own step lands on the
            // next unread one: for "--layout FILE" at 1 and 2 it returns 2, and the loop goes on
            // at 3.
            index = TakeOption(index, argumentCount, arguments, options);
        } else if (!pathGiven) {
            options.descriptionPath = argument;
            pathGiven = true;
        }
    }
    // Waits until all arguments are read, because -b and --overwrite may come in either order: "-b
    // --overwrite=all" and "--overwrite=all -b" both keep 1, while -b alone gets 2.
    if (options.batch && !overwriteGiven) {
        options.overwrite = 2;
    }
    CheckBatch(options);
}

bool BatchRequested(int argumentCount, char** arguments) {
    // A throwaway record: only its batch flag is used, and the global Options stays as it was. The
    // options for the run itself need a ReadCommandLine call of their own.
    RunOptions options;
    ReadCommandLine(argumentCount, arguments, options);
    return options.batch;
}
