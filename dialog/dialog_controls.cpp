// Check boxes, radio buttons and the input-line editor.
#include "dialog/dialog_controls.h"

#include "console/console.h"
#include "dialog/dialog_drawing.h"
#include "dialog/key_state_table.h"

namespace {

constexpr std::uint8_t bullet = 0x07;
constexpr std::uint8_t keyBackspace = 8;
constexpr std::uint8_t keyEnter = 13;
constexpr std::uint8_t keyEscape = 27;

// The mark cell sits behind the blank and the opening bracket, at the item's
// own offsets even when the drawing moves the item inside the dialog.
template <typename Item>
void PaintMark(const DialogRecord& record, const Item& item, std::uint8_t mark) {
    PutDialogCell(record.x + item.x + 2, record.y + item.y, mark,
                  ColourPair(item.background, item.foreground));
}

struct InputField {
    int column;
    int row;
    TextAttribute attribute;
    int capacity;  // the most characters the editor takes
};

InputField FieldOf(const DialogRecord& record, const DialogInputLine& line) {
    int capacity =
        line.maxLength < DialogText::Capacity() ? line.maxLength : DialogText::Capacity();
    return {record.x + line.fieldX, record.y + line.fieldY,
            ColourPair(line.fieldBackground, line.fieldForeground), capacity};
}

void BlankField(const InputField& field) {
    for (int k = 0; k < field.capacity; ++k) {
        PutDialogCell(field.column + k, field.row, ' ', field.attribute);
    }
}

// A typed character goes behind the buffer while the field has room;
// Backspace takes the last one back. Every other key changes nothing.
void TypeKey(const InputField& field, DialogText& buffer, std::uint8_t key) {
    if (key >= 32 && buffer.Length() < field.capacity) {
        PutDialogCell(field.column + buffer.Length(), field.row, key, field.attribute);
        buffer.Append(key);
    } else if (key == keyBackspace && !buffer.Empty()) {
        buffer.DropLast();
        PutDialogCell(field.column + buffer.Length(), field.row, ' ', field.attribute);
    }
}

}  // namespace

void ToggleCheckBox(DialogRecord& record, int item) {
    DialogCheckBox& box = record.checkBoxes[item];
    if (box.text.Empty()) {
        return;
    }
    box.checked = box.checked ? 0 : 1;
    PaintMark(record, box, box.checked ? 'X' : ' ');
}

void SelectRadioButton(DialogRecord& record, int item) {
    for (int i = 1; i <= radioButtonCount; ++i) {
        DialogRadioButton& button = record.radioButtons[i];
        if (button.selected) {
            button.selected = 0;
            PaintMark(record, button, ' ');
        }
    }
    DialogRadioButton& chosen = record.radioButtons[item];
    chosen.selected = 1;
    PaintMark(record, chosen, bullet);
}

void EditInputLine(DialogRecord& record, int item) {
    DialogInputLine& line = record.inputLines[item];
    RemoveKeyHook();
    ShowCursor();
    InputField field = FieldOf(record, line);
    DialogText buffer;
    BlankField(field);
    std::uint8_t key = 0;
    do {
        MoveCursor(field.column + buffer.Length(), field.row);
        key = GetKey();
        if (key == 0) {
            GetKey();  // the scan code of an extended key, which types nothing
        } else {
            TypeKey(field, buffer, key);
        }
    } while (key != keyEnter && key != keyEscape);
    if (key == keyEnter) {
        line.value = buffer;
    }
    HideCursor();
    InstallKeyHook();
}
