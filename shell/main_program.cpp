#include "shell/main_program.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <string>

#include "archive/archive_file.h"
#include "gfx/cp437.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/program_exit.h"
#include "machine/storage.h"
#include "model/field_texts.h"
#include "motor/motor_record.h"
#include "screens/archive_dialogs.h"
#include "screens/circle_diagram_screen.h"
#include "screens/data_entry_screen.h"
#include "screens/mechanical_screen.h"
#include "screens/power_curves_screen.h"
#include "screens/results_screen.h"
#include "screens/slip_pf_efficiency_screen.h"
#include "shell/information_screen.h"
#include "shell/menu.h"
#include "shell/mouse_interface.h"

namespace shell {

using namespace platform;

namespace {

// Runs the operation behind button 1 to 9 on the session's record.
void runMenuChoice(int button, Session& session) {
    motor::MotorRecord& record = session.record;
    switch (button) {
        case 1:
            screens::enterMotorData(record);
            if (record.dataValid == 1) session.modelled = record;
            return;
        case 2: screens::showResultsScreen(session.modelled); return;
        case 3: screens::showCircleDiagram(session.modelled, session.cursor); return;
        case 4: screens::showMechanicalCharacteristic(session.modelled, session.cursor); return;
        case 5: screens::showSlipPfEfficiency(session.modelled); return;
        case 6: screens::showPowerCurves(session.modelled); return;
        case 7: showInformation(); return;
        case 8: screens::loadArchive(record); return;
        case 9: screens::saveArchive(record); return;
        default: break;
    }
}

// Start-up failure lines are kept in the PC character set like every other
// text of the program and converted for today's terminals.
void writeLine(std::ostream& out, const std::string& cp437) { out << cp437ToUtf8(cp437) << '\n'; }

// Opens the graphics mode and checks for the mouse the reset found. Returns 0
// when the program can go on, otherwise its exit code after the failure lines
// and a key press.
int startGraphics(std::ostream& out, std::uint8_t mouseKind) {
    InitGraph();
    const int result = GraphResult();
    if (result != grOk) {
        writeLine(out, "Errore Grafico: " + GraphErrorMsg(result));
        writeLine(out, "(Probabilmente non \x8A presente alcuna scheda grafica !)");
        writeLine(out, "Interruzione del programma ...");
        out.flush();
        // The lines above say only that there is no graphics; the real cause
        // (no X display, a display that refuses us) goes to standard error.
        if (!lastDisplayError().empty()) std::cerr << "asincrono: " << lastDisplayError() << std::endl;
        WaitForKeyPress();
        return 1;
    }
    if (mouseKind == 0) {
        // The graphics mode stays open, as the lines are written to the
        // console the program was started from.
        writeLine(out, "(Probabilmente non \x8A presente alcun mouse !)");
        writeLine(out, "Interruzione del programma ...");
        out.flush();
        WaitForKeyPress();
        return 2;
    }
    mouseSetCursorShape(0, 0, arrowCursor);
    return 0;
}

// The archive a session starts with, loaded and checked as leaving the form
// checks the data: valid data open every button at once.
void loadStartArchive(Session& session) {
    refreshFiles();
    if (!archive::loadArchiveFile(session.startArchive, session.record)) return;
    model::makeFieldTexts(session.record);
    if (model::leaveWithFieldTexts(session.record)) session.modelled = session.record;
}

int mainLoop(Session& session, std::ostream& out) {
    motor::MotorRecord& record = session.record;
    session.mouseKind = mouseReset();
    motor::initSampleMotor(record);
    if (const int code = startGraphics(out, session.mouseKind); code != 0) return code;
    record.dataValid = 0;
    showInformation();
    if (!session.startArchive.empty()) loadStartArchive(session);
    for (int button = runMenu(record.dataValid == 1); button != exitButton; button = runMenu(record.dataValid == 1))
        runMenuChoice(button, session);
    CloseGraph();
    return 0;
}

}  // namespace

int runProgram(Session& session, std::ostream& out) {
    try {
        return mainLoop(session, out);
    } catch (const ProgramExit& exit) {
        CloseGraph();
        return exit.code;
    }
}

int runProgram(std::ostream& out) {
    Session session;
    return runProgram(session, out);
}

}  // namespace shell
