#include "shell/main_program.h"

#include <array>

#include "archive/archive_dialog.h"
#include "motor/data_entry.h"
#include "motor/motor_record.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/program_exit.h"
#include "screens/circle_diagram_screen.h"
#include "screens/mechanical_screen.h"
#include "screens/power_curves_screen.h"
#include "screens/results_screen.h"
#include "screens/slip_pf_efficiency_screen.h"
#include "shell/information_screen.h"
#include "shell/menu.h"
#include "shell/mouse_interface.h"

namespace shell {

using namespace platform;

char menuChoice = 0;

namespace {

// The operation behind each of the buttons 1 to 9; button 10 ends the program.
// The menu itself knows only these names and which of them respond while the
// data are not valid.
const std::array<void (*)(), 10> menuOperation{
    nullptr,
    motor::enterMotorData,
    screens::showResultsScreen,
    screens::showCircleDiagram,
    screens::showMechanicalCharacteristic,
    screens::showSlipPfEfficiency,
    screens::showPowerCurves,
    showInformation,
    archive::loadArchive,
    archive::saveArchive,
};

// Start-up failure lines are kept in the PC character set like every other
// text of the program and converted for today's terminals.
void writeLine(std::ostream& out, const std::string& cp437) { out << cp437ToUtf8(cp437) << '\n'; }

// Opens the graphics mode and checks for a mouse. Returns 0 when the program
// can go on, otherwise its exit code after the failure lines and a key press.
int startGraphics(std::ostream& out) {
    InitGraph();
    const int result = GraphResult();
    if (result != grOk) {
        writeLine(out, "Errore Grafico: " + GraphErrorMsg(result));
        writeLine(out, "(Probabilmente non \x8A presente alcuna scheda grafica !)");
        writeLine(out, "Interruzione del programma ...");
        out.flush();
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

int mainLoop(std::ostream& out) {
    mouseKind = mouseReset();
    motor::initSampleMotor();
    if (const int code = startGraphics(out); code != 0) return code;
    motor::record.dataValid = 0;
    showInformation();
    runMenu();
    while (menuChoice != 'u') {
        menuOperation[static_cast<std::size_t>(menuChoice - '0')]();
        runMenu();
    }
    CloseGraph();
    return 0;
}

}  // namespace

int runProgram(std::ostream& out) {
    menuChoice = 0;
    buttonState.fill(0);
    try {
        return mainLoop(out);
    } catch (const ProgramExit& exit) {
        CloseGraph();
        return exit.code;
    }
}

}  // namespace shell
