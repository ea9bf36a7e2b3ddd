#include "screens/data_entry_screen.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/program_hooks.h"
#include "model/field_texts.h"
#include "motor/consistency_checks.h"
#include "motor/motor_record.h"
#include "motor/number_text.h"
#include "motor/record_fields.h"
#include "screens/screen_frame.h"

namespace screens {

using namespace platform;
using namespace motor;

namespace {

// The form's headings: text, x and y in the work area, at size 2.
struct Heading {
    const char* text;
    int x;
    int y;
};

const Heading heading[] = {
    {"DATI DI TARGA", 130, 1},
    {"PROVA A VUOTO (V nominale)", 25, 158},
    {"PROVA A VUOTO (V < nominale)", 10, 221},
    {"PROVA IN CORTOCIRCUITO", 55, 310},
};

// Each field's label stands at x = 2 on its field's row, but that of field 10
// stands at y = 182 while its value stands at 180.
int labelRow(int field) { return field == 10 ? 182 : fieldRow[static_cast<std::size_t>(field)]; }

// Characters a new value may have.
constexpr int maxInputLength = 30;

// Only an extended key is an arrow: the capital letters H, P, K and M, whose
// codes equal the arrows' scan codes, are letters like any other.
bool isArrow(Key k) {
    return k.extended && (k.code == scanUp || k.code == scanDown || k.code == scanLeft || k.code == scanRight);
}

// A first byte that starts an edit: a character from '!' to '}'.
bool startsAnEdit(std::uint8_t byte) { return byte >= 33 && byte <= 125; }

// Keys that end an edit: Enter, ESC and the four arrows.
bool endsEdit(Key k) { return isByte(k, keyEnter) || isByte(k, keyEscape) || isArrow(k); }

void drawForm(MotorRecord& record) {
    // The second line stands at y = 15, not on a prompt row.
    drawPromptStrip({"Spostati coi tasti direzionali e modifica i valori ...", "", "NUOVO VALORE :"});
    OutTextXY(2, 15, "Torna al menu principale col tasto ESC.");

    useWorkArea();
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, workRight, workBottom);
    SetColor(Black);
    SetTextStyle(DefaultFont, HorizDir, 2);
    for (const Heading& h : heading) OutTextXY(h.x, h.y, h.text);
    SetTextStyle(DefaultFont, HorizDir, 1);
    for (int f = 1; f <= fieldCount; ++f) OutTextXY(2, labelRow(f), inputField(f).label);

    model::makeFieldTexts(record);
    for (int f = 1; f <= fieldCount; ++f) OutTextXY(fieldTextX(f), fieldRow[f], record.fieldText[f]);
}

// Blinks the two warning lines in the prompt strip until a key, which it takes.
void blinkWarning(const WarningLines& lines) {
    usePromptStrip();
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    blinkMessageUntilKey([&lines](int phase) {
        fillPromptStrip(phase == 0 ? Blue : LightBlue);
        SetColor(phase == 0 ? LightRed : Red);
        OutTextXY(180, promptRow[0], "ATTENZIONE :");
        OutTextXY(1, promptRow[1], lines.first);
        OutTextXY(1, promptRow[2], lines.second);
    });
}

}  // namespace

bool checkAndModel(MotorRecord& record) {
    if (model::leaveWithFieldTexts(record)) return true;
    refusalTone();
    blinkWarning(warningFor(record.errorCode));
    return false;
}

void drawFieldFrame(int colour, int field) {
    assert(field >= 1 && field <= fieldCount && "drawFieldFrame: no such field");
    const int y = fieldRow[field];
    const int right = fieldFrameRight(field);
    SetColor(colour);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(200, y - 4, right, y - 4);
    Line(right, y - 4, right, y + 9);
    Line(right, y + 9, 200, y + 9);
    Line(200, y + 9, 200, y - 4);
    SetColor(Black);
}

namespace {

// A new value as typed, and the key that ended it.
struct TypedValue {
    std::string text;
    Key end;
};

// Reads a new value in the prompt strip, from its first byte `first`, and
// returns it once the line is blanked again. Enter, ESC or an arrow ends the
// edit; Backspace takes back the last character and its glyph. No other
// control byte and no other extended key means anything here. At 30
// characters a further character is refused with the tone, and the edit
// goes on.
TypedValue readFieldInput(std::uint8_t first) {
    usePromptStrip();
    SetColor(White);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    TypedLine typed;
    Key k{false, first};
    for (; !endsEdit(k); k = readWholeKey()) {
        if (k.extended) continue;
        if (k.code == keyBackspace) {
            typed.takeBack();
        } else if (isControlByte(k.code)) {
            continue;
        } else if (static_cast<int>(typed.text().size()) >= maxInputLength) {
            refusalTone();
        } else {
            typed.add(k.code);
        }
    }
    SetColor(Blue);
    OutTextXY(TypedLine::inputX, TypedLine::inputY, std::string(38, fullBlock));
    return {typed.text(), k};
}

// `text` at x on the field's row of the work area, over what stood there,
// with the field's red frame; the work area stays the viewport.
void showFieldText(int field, int x, const std::string& text) {
    const int y = fieldRow[field];
    useWorkArea();
    SetColor(Cyan);
    OutTextXY(x, y, std::string(31, fullBlock));
    SetColor(Black);
    OutTextXY(x, y, text);
    drawFieldFrame(Red, field);
}

}  // namespace

Key editField(MotorRecord& record, std::uint8_t first, int field) {
    assert(field >= 1 && field <= fieldCount && "editField: no such field");
    if (!startsAnEdit(first)) return {false, first};
    TypedValue typed = readFieldInput(first);
    std::string& text = typed.text;
    if (isTextField(field)) {
        showFieldText(field, textX, text);
        record.fieldText[field] = text;
        return typed.end;
    }
    // An Italian decimal comma reads as the point.
    std::replace(text.begin(), text.end(), ',', '.');
    Real value = 0;
    if (parseNumber(text, value) && value > 0) {
        record.fieldText[field] = scientificText(value, 10);
        showFieldText(field, numberX, record.fieldText[field]);
    } else {
        refusalTone();
        useWorkArea();
    }
    return typed.end;
}

void enterMotorData(MotorRecord& record) {
    // The form waits for typed values all the while: a touch screen shows its keyboard.
    setTextEntry(true);
    drawForm(record);
    // The form holds unsaved data once its texts differ from those it opened
    // with, or when the data it opened with were unsaved already.
    const auto opened = record.fieldText;
    const bool unsavedAtOpening = unsavedData();
    int c = 1;
    int p = 2;
    drawFieldFrame(Red, c);
    for (;;) {
        Key k = readWholeKey();
        if (!k.extended && !isByte(k, keyEscape) && !isByte(k, keyEnter)) {
            // Any other byte may start an edit of the highlighted field. The
            // key that ends the edit acts as in navigation: ESC leaves, an
            // up or down arrow moves the highlight. What is being typed
            // counts as unsaved until the edit ends.
            if (startsAnEdit(k.code)) setUnsavedData(true);
            const Key end = editField(record, k.code, c);
            setUnsavedData(unsavedAtOpening || !motor::sameFieldTexts(opened, record.fieldText));
            if (!isByte(end, keyEscape) && !isExtended(end, scanUp) && !isExtended(end, scanDown)) continue;
            k = end;
        }
        const bool escape = isByte(k, keyEscape);
        if (isExtended(k, scanUp) || isExtended(k, scanDown)) {
            p = c;
            c += k.code == scanUp ? -1 : 1;
        } else if (isExtended(k, scanLeft) || isExtended(k, scanRight)) {
            refusalTone();
        } else if (!escape) {
            // Enter and the other extended keys do nothing.
            continue;
        }
        // The highlight does not wrap: at either end the tone sounds and it stays.
        if (c < 1) {
            refusalTone();
            p = 2;
            c = 1;
        } else if (c > fieldCount) {
            refusalTone();
            p = fieldCount - 1;
            c = fieldCount;
        }
        drawFieldFrame(Cyan, p);
        drawFieldFrame(Red, c);
        if (escape) break;
    }
    setTextEntry(false);
    checkAndModel(record);
}

}  // namespace screens
