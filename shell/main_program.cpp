#include "shell/main_program.h"

#include <array>
#include <string>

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

// The twenty input fields of one data set.
struct InputFields {
    std::array<motor::Real, motor::fieldCount + 1> numbers{};
    std::array<std::string, motor::fieldCount + 1> texts;
};

InputFields inputFieldsOf(motor::MotorRecord& r) {
    InputFields f;
    for (int field = 1; field <= motor::fieldCount; ++field) {
        const auto k = static_cast<std::size_t>(field);
        if (motor::isTextField(field))
            f.texts[k] = motor::textField(r, field);
        else
            f.numbers[k] = motor::numericField(r, field);
    }
    return f;
}

void setInputFields(motor::MotorRecord& r, const InputFields& f) {
    for (int field = 1; field <= motor::fieldCount; ++field) {
        const auto k = static_cast<std::size_t>(field);
        if (motor::isTextField(field))
            motor::textField(r, field) = f.texts[k];
        else
            motor::numericField(r, field) = f.numbers[k];
    }
}

// The input fields the data-entry form last handed to checks and a model that
// passed. An archive loaded since then replaces the record's input fields but
// not the results, which keep showing that earlier data set until the form is
// left again; the result screens read some input fields too (the title
// temperature, percentage bases, voltage and frequency of the operating
// points), so while one runs it sees the fields its results were computed
// from, not a mix of two motors.
InputFields modelInputs;

class ShowingModelInputs {
public:
    ShowingModelInputs() : current_(inputFieldsOf(motor::record)) { setInputFields(motor::record, modelInputs); }
    ~ShowingModelInputs() { setInputFields(motor::record, current_); }
    ShowingModelInputs(const ShowingModelInputs&) = delete;
    ShowingModelInputs& operator=(const ShowingModelInputs&) = delete;

private:
    InputFields current_;
};

void runMenuChoice(char choice) {
    const int button = choice - '0';
    if (button >= 2 && button <= 6) {
        const ShowingModelInputs shown;
        menuOperation[static_cast<std::size_t>(button)]();
        return;
    }
    menuOperation[static_cast<std::size_t>(button)]();
    if (button == 1 && motor::record.dataValid == 1) modelInputs = inputFieldsOf(motor::record);
}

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
        runMenuChoice(menuChoice);
        runMenu();
    }
    CloseGraph();
    return 0;
}

}  // namespace

int runProgram(std::ostream& out) {
    menuChoice = 0;
    buttonState.fill(0);
    modelInputs = InputFields{};
    try {
        return mainLoop(out);
    } catch (const ProgramExit& exit) {
        CloseGraph();
        return exit.code;
    }
}

}  // namespace shell
