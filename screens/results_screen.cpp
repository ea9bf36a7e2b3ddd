#include "screens/results_screen.h"

#include <string>

#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "motor/motor_record.h"
#include "motor/number_text.h"
#include "motor/record_fields.h"
#include "motor/result_rows.h"
#include "screens/data_entry_screen.h"
#include "screens/screen_frame.h"

namespace screens {

using namespace platform;
using motor::MotorRecord;
using motor::Real;

namespace {

// The nameplate block: fields 1 to 9, label at x = 2 and the field's text
// where the data-entry form shows it, on the form's rows.
constexpr int nameplateFields = 9;

// The rows of results: from y = 180, 15 pixels apart; the value at x = 302
// and, where there is one, its percentage of a rated value at x = 400.
constexpr int firstResultY = 180;
constexpr int resultSpacing = 15;

// The table reaches below the work area; its prompt has a strip of one line.
constexpr int resultsStripTop = 461;

}  // namespace

void showResultsScreen(const MotorRecord& r) {
    // A one-line strip of its own below the table, rows 461 to 479. The bar
    // and the line reach beyond it and are clipped.
    SetViewPort(0, resultsStripTop, workRight, stripBottom, true);
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, workRight, stripBottom);
    SetColor(Cyan);
    Line(workRight, 0, workRight, 19);
    SetColor(Yellow);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    OutTextXY(2, 5, "Torna al menu principale col tasto ESC.");

    SetViewPort(0, 0, workRight, resultsStripTop - 1, true);
    SetFillStyle(SolidFill, Cyan);
    Bar(0, 0, workRight, stripBottom);
    SetColor(Black);
    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(130, 2, "DATI DI TARGA");

    SetTextStyle(DefaultFont, HorizDir, 1);
    for (int field = 1; field <= nameplateFields; ++field) {
        const int y = fieldRow[static_cast<std::size_t>(field)];
        OutTextXY(2, y, motor::inputField(field).label);
        OutTextXY(fieldTextX(field), y, r.fieldText[static_cast<std::size_t>(field)]);
    }

    SetTextStyle(DefaultFont, HorizDir, 2);
    OutTextXY(50, 157, "VALORI CALCOLATI," + motor::fixedText(r.referenceTemp, 2, 0) + "[\xF8" "C]");

    SetTextStyle(DefaultFont, HorizDir, 1);
    int y = firstResultY;
    for (const motor::ResultRow& row : motor::resultRows) {
        OutTextXY(2, y, row.label);
        OutTextXY(302, y, motor::resultText(row, r));
        if (Real percent = 0; motor::resultPercentage(row, r, percent)) OutTextXY(400, y, motor::percentText(percent));
        y += resultSpacing;
    }

    while (ReadKey() != keyEscape) {
    }
}

}  // namespace screens
