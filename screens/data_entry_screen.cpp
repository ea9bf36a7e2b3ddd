#include "screens/data_entry_screen.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "gfx/graphics.h"
#include "machine/keyboard.h"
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

// One key as the form reads it: an ordinary byte, or an extended key, whose
// 0 and scan code arrive together and are read together. Only an extended
// key is an arrow: the capital letters H, P, K and M, whose codes equal the
// arrows' scan codes, are letters like any other.
struct Key {
    bool extended;
    std::uint8_t code;
};

Key readFormKey() {
    const std::uint8_t byte = ReadKey();
    if (byte != 0) return {false, byte};
    return {true, ReadKey()};
}

bool isArrow(Key k) {
    return k.extended && (k.code == scanUp || k.code == scanDown || k.code == scanLeft || k.code == scanRight);
}

// Keys that end an edit: Enter and the four arrows.
bool endsEdit(Key k) { return (!k.extended && k.code == keyEnter) || isArrow(k); }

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

// Blinks the two warning lines in the prompt strip until a key is waiting;
// the key is not read, so the next screen that reads the keyboard gets it.
void blinkWarning(const WarningLines& lines) {
    usePromptStrip();
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    blinkUntilKey([&lines](int phase) {
        fillPromptStrip(phase == 0 ? Blue : LightBlue);
        SetColor(phase == 0 ? LightRed : Red);
        OutTextXY(180, promptRow[0], "ATTENZIONE :");
        OutTextXY(1, promptRow[1], lines.first);
        OutTextXY(1, promptRow[2], lines.second);
    });
}

void leaveForm(MotorRecord& record) {
    if (model::leaveWithFieldTexts(record)) return;
    refusalTone();
    blinkWarning(warningFor(record.errorCode));
}

}  // namespace

void drawFieldFrame(int colour, int field) {
    assert(field >= 1 && field <= fieldCount && "drawFieldFrame: no such field");
    const int y = fieldRow[field];
    SetColor(colour);
    SetLineStyle(SolidLn, 0, NormWidth);
    Line(200, y - 4, 300, y - 4);
    Line(300, y - 4, 300, y + 9);
    Line(300, y + 9, 200, y + 9);
    Line(200, y + 9, 200, y - 4);
    SetColor(Black);
}

namespace {

// Reads a new value in the prompt strip, from its first byte `first`, and
// returns it once the line is blanked again. Every byte but Enter and
// Backspace is taken as a character; Backspace takes back the last one and
// its glyph. Extended keys other than the arrows mean nothing here. Enter or
// an arrow ends the edit; after the 30th character the next key ends it
// whatever it is, and is dropped.
std::string readFieldInput(std::uint8_t first) {
    usePromptStrip();
    SetColor(White);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    TypedLine typed;
    Key k{false, first};
    for (;;) {
        if (k.extended) {
            // an extended key other than an arrow: nothing
        } else if (k.code == keyBackspace) {
            typed.takeBack();
        } else {
            typed.add(k.code);
        }
        k = readFormKey();
        if (endsEdit(k) || static_cast<int>(typed.text().size()) >= maxInputLength) break;
    }
    SetColor(Blue);
    OutTextXY(TypedLine::inputX, TypedLine::inputY, std::string(38, fullBlock));
    return typed.text();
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

void editField(MotorRecord& record, std::uint8_t first, int field) {
    assert(field >= 1 && field <= fieldCount && "editField: no such field");
    if (first < 33 || first > 125) return;
    std::string text = readFieldInput(first);
    if (isTextField(field)) {
        showFieldText(field, textX, text);
        record.fieldText[field] = text;
        return;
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
}

void enterMotorData(MotorRecord& record) {
    drawForm(record);
    int c = 1;
    int p = 2;
    drawFieldFrame(Red, c);
    for (;;) {
        const Key k = readFormKey();
        const bool escape = !k.extended && k.code == keyEscape;
        if (k.extended && (k.code == scanUp || k.code == scanDown)) {
            p = c;
            c += k.code == scanUp ? -1 : 1;
        } else if (k.extended && (k.code == scanLeft || k.code == scanRight)) {
            refusalTone();
        } else if (!escape) {
            // Enter and the other extended keys do nothing; any other byte
            // may start an edit of the highlighted field.
            if (!k.extended && k.code != keyEnter) editField(record, k.code, c);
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
    leaveForm(record);
}

}  // namespace screens
