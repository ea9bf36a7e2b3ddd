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
#include "machine/program_hooks.h"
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
#include "shell/hot_keys.h"
#include "shell/information_screen.h"
#include "shell/menu.h"
#include "shell/mouse_interface.h"

namespace shell {

using namespace platform;

namespace {

// The form's texts of the record's twenty input fields.
motor::FieldTexts formTexts(const motor::MotorRecord& r) {
    motor::MotorRecord copy = r;
    model::makeFieldTexts(copy);
    return copy.fieldText;
}

// The program holds unsaved data while the form's texts of its fields differ
// from those last saved or loaded.
void noteUnsavedData(const Session& session) {
    setUnsavedData(!motor::sameFieldTexts(formTexts(session.record), session.storedTexts));
}

// The record's data are those of the archive `name` now: just loaded, or saved.
void noteStored(Session& session, const std::string& name) {
    session.archiveName = name;
    session.storedTexts = formTexts(session.record);
    setUnsavedData(false);
}

// After the record was checked (leaving the form, a load): valid data are
// the ones the result screens show from now on.
void noteChecked(Session& session) {
    if (session.record.dataValid == 1) session.modelled = session.record;
}

// Runs the operation behind button 1 to 9 on the session's record.
void runMenuChoice(int button, Session& session) {
    motor::MotorRecord& record = session.record;
    switch (button) {
        case 1:
            screens::enterMotorData(record);
            noteChecked(session);
            noteUnsavedData(session);
            return;
        case 2: screens::showResultsScreen(session.modelled); return;
        case 3: screens::showCircleDiagram(session.modelled, session.cursor); return;
        case 4: screens::showMechanicalCharacteristic(session.modelled, session.cursor); return;
        case 5: screens::showSlipPfEfficiency(session.modelled); return;
        case 6: screens::showPowerCurves(session.modelled); return;
        case 7: showInformation(); return;
        case 8:
            // A load that fails changes nothing, so the unsaved-data flag stays.
            if (const std::string name = screens::loadArchive(record); !name.empty()) {
                noteChecked(session);
                noteStored(session, name);
            }
            return;
        case 9:
            if (const std::string name = screens::saveArchive(record); !name.empty()) noteStored(session, name);
            return;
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

// The archive a session starts with, loaded and checked as the load dialog
// loads and checks one: valid data open every button at once, invalid data
// blink the warning.
void loadStartArchive(Session& session) {
    refreshFiles();
    if (!archive::loadArchiveFile(session.startArchive, session.record)) return;
    screens::checkLoadedArchive(session.record);
    noteChecked(session);
    noteStored(session, session.startArchive);
}

// The hooks of machine/program_hooks.h for this session while it lives, and
// none after: the keys taken on any screen and the question before closing.
class SessionHooks {
public:
    explicit SessionHooks(Session& session) {
        setHotKeys([&session](std::uint8_t scanCode) { return takeHotKey(session, scanCode); });
        setCloseQuestion(askBeforeClosing);
    }
    ~SessionHooks() {
        setHotKeys(nullptr);
        setCloseQuestion(nullptr);
        setUnsavedData(false);
        setTextEntry(false);
    }
    SessionHooks(const SessionHooks&) = delete;
    SessionHooks& operator=(const SessionHooks&) = delete;

private:
    // A request from outside (the window's close button) comes in the middle
    // of a screen: the keys typed before it are the screen's, not answers.
    static bool askBeforeClosing() {
        if (!unsavedData()) return true;
        const std::string typed = takeQueuedKeys();
        if (askToQuit()) return true;
        putBackKeys(typed);
        return false;
    }
};

int mainLoop(Session& session, std::ostream& out) {
    motor::MotorRecord& record = session.record;
    session.mouseKind = mouseReset();
    motor::initSampleMotor(record);
    session.storedTexts = formTexts(record);
    setUnsavedData(false);
    if (const int code = startGraphics(out, session.mouseKind); code != 0) return code;
    const SessionHooks hooks(session);
    record.dataValid = 0;
    showInformation();
    if (!session.startArchive.empty()) loadStartArchive(session);
    for (;;) {
        const int button = runMenu(record.dataValid == 1);
        if (button != exitButton)
            runMenuChoice(button, session);
        else if (askToQuit())
            break;
    }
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
