// The "Confirm" dialog before a stored tag is written over, and the answer
// that can be kept for all further files.
#include "converter/confirm_overwrite.h"

#include <algorithm>
#include <span>
#include <string>

#include "console/codepage.h"
#include "console/console.h"
#include "converter/driver.h"
#include "converter/target_name.h"
#include "description/description_encoding.h"
#include "dialog/dialog_loop.h"
#include "dialog/dialog_record.h"
#include "dialog/key_help_box.h"
#include "dialog/key_state_table.h"
#include "selector/screen_region.h"

std::uint8_t OverwriteChoice = AskEachTime;

namespace {

constexpr std::u32string_view taggedNotice = U" file is already TAGged!";
constexpr int standardWidth = 44;
constexpr int nameLabelX = 2;
// The frame takes width + 1 columns; label 1 ends two columns before it.
constexpr int widestDialog = screenColumnCount - 1;
constexpr std::u32string_view elision = U"...";
// Of a stored title, the label shows this many characters at most.
constexpr std::size_t longestShownTitle = 24;

// What follows the name: the stored title, where the caller knows one.
std::u32string Notice(std::u32string_view storedTitle) {
    if (storedTitle.empty()) {
        return std::u32string(taggedNotice);
    }
    std::u32string notice = U" is TAGged as \"";
    if (storedTitle.size() > longestShownTitle) {
        notice.append(storedTitle.substr(0, longestShownTitle - elision.size()));
        notice.append(elision);
    } else {
        notice.append(storedTitle);
    }
    notice.append(U"\"!");
    return notice;
}

// A name too long for the widest dialog shows its start and its end.
ListText<255> ShownName(int noticeLength) {
    int longestShownName = widestDialog - 2 * nameLabelX - noticeLength;
    ListText<255> name;
    CurrentNameCharacters(name);
    if (name.Length() <= longestShownName) {
        return name;
    }
    int kept = longestShownName - static_cast<int>(elision.size());
    std::u32string_view all = name.View();
    ListText<255> shown(all.substr(0, (kept + 1) / 2));
    shown.Append(elision);
    shown.Append(all.substr(all.size() - static_cast<std::size_t>(kept / 2)));
    return shown;
}

// Read as bytes, the name is codes like the dialog's own texts; read as
// text, its characters show as themselves.
void FillNameLabel(DialogLabel& label, const ListText<255>& name, std::u32string_view notice) {
    if (descriptionEncoding == ReadAsBytes) {
        DialogText text;
        for (char32_t code : name.View()) {
            text.Append(static_cast<std::uint8_t>(code));
        }
        for (char32_t character : notice) {
            int code = CodePage437Code(character);
            text.Append(static_cast<std::uint8_t>(code < 0 ? '?' : code));
        }
        label.text = text;
        return;
    }
    label.characters.Assign(name.View());
    label.characters.Append(notice);
}

// Wide enough for label 1, centred as the standard box is.
void FitWidthToName(DialogRecord& record, int nameLength, int noticeLength) {
    int width = std::max(standardWidth, nameLength + noticeLength + 2 * nameLabelX);
    record.width = static_cast<std::uint8_t>(width);
    record.x = static_cast<std::uint8_t>(std::max(1, (screenColumnCount - width) / 2));
}

void FillLabel(DialogLabel& label, std::uint8_t x, std::uint8_t y, std::uint8_t foreground,
               std::string_view text) {
    label.x = x;
    label.y = y;
    label.background = 1;
    label.foreground = foreground;
    label.text.Assign(text);
}

// The keys that tick the box are named as the dialog takes them: where Alt
// may not come through, A alone ticks it too.
constexpr std::string_view tickKeys = "Space, Alt+A";
constexpr std::string_view tickKeysWithPlainA = "Space, A, Alt+A";
constexpr int tickLine = 2;

KeyHelpLine confirmKeys[] = {
    {"Enter", "overwrite the tag"},
    {"ESC", "leave the tag as it is"},
    {tickKeys, "tick or clear \"Accept choice for all files\""},
    {"Ctrl+C, Ctrl+Z", "stop the run, suspend it"},
    {"F1, ?", "these keys"},
};

KeyHelp confirmHelp;

void FillConfirmDialog(DialogRecord& record, std::u32string_view storedTitle) {
    record.title.Assign("Confirm");
    record.x = 18;
    record.y = 9;
    record.width = 44;
    record.height = 7;
    record.background = 1;
    record.foreground = 14;
    record.focusGroup = 1;

    std::u32string notice = Notice(storedTitle);
    int noticeLength = static_cast<int>(notice.size());
    ListText<255> name = ShownName(noticeLength);
    FitWidthToName(record, name.Length(), noticeLength);
    FillLabel(record.labels[1], nameLabelX, 2, 12, "");
    FillNameLabel(record.labels[1], name, notice);
    FillLabel(record.labels[2], 2, 3, 7, "If you want to overwrite it, press");
    FillLabel(record.labels[3], 37, 3, 14, "Enter!");
    FillLabel(record.labels[4], 2, 4, 7, "If you don't want to write, press");
    FillLabel(record.labels[5], 37, 4, 14, "ESC!");

    DialogCheckBox& acceptForAll = record.checkBoxes[1];
    acceptForAll.x = 5;
    acceptForAll.y = 5;
    acceptForAll.background = 1;
    acceptForAll.foreground = 7;
    acceptForAll.hotkeyColour = 15;
    acceptForAll.focusColour = 14;
    acceptForAll.text.Assign("~Accept choice for all files ");
    acceptForAll.checked = 0;

    record.plainHotkeys = AltLettersMayArrivePlain();
    confirmKeys[tickLine].keys = record.plainHotkeys ? tickKeysWithPlainA : tickKeys;
    confirmHelp = {"Keys of Confirm", confirmKeys, MousePresent};
    record.keyHelp = &confirmHelp;
}

bool EnterEndedDialog() {
    return KeyStateTable[scanEnter] != 0;
}

}  // namespace

bool ConfirmOverwrite(std::u32string_view storedTitle) {
    if (OverwriteChoice == AskEachTime) {
        ResetDialog(Dialog);
        FillConfirmDialog(Dialog, storedTitle);
        RunDialog(Dialog, true);
        if (Dialog.checkBoxes[1].checked != 0) {
            OverwriteChoice = EnterEndedDialog() ? OverwriteAll : SkipAll;
        }
    }
    return OverwriteChoice == OverwriteAll || EnterEndedDialog();
}
