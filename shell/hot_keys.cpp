#include "shell/hot_keys.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gfx/canvas.h"
#include "gfx/cp437.h"
#include "gfx/graphics.h"
#include "gfx/png_writer.h"
#include "machine/keyboard.h"
#include "machine/program_hooks.h"
#include "machine/storage.h"
#include "screens/screen_frame.h"
#ifdef ASINCRONO_LAB_REPORT_PDF
#include "document/lab_report_pdf.h"
#endif

namespace shell {

using namespace platform;

namespace {

constexpr const char* pictureFailedMessage = "ERRORE DI SCRITTURA: IMMAGINE NON SALVATA !!";
#ifdef ASINCRONO_LAB_REPORT_PDF
constexpr const char* reportFailedMessage = "ERRORE DI SCRITTURA: RELAZIONE NON SALVATA !";
#endif

// A failure message blinking in the prompt strip until a key, on whatever
// screen the program shows; the strip and the drawing settings come back after.
void blinkOverStrip(const char* message) {
    const screens::StripKeeper kept;
    screens::usePromptStrip();
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    screens::blinkFailureMessage(message);
}

std::string pictureName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "SCHERMO%02d.png", number);
    return name;
}

// The screen as it shows (without the mouse pointer or a flash) as the next
// SCHERMOnn.png.
void writeScreenPicture(Session& session) {
    Canvas& screen = screenCanvas();
    screen.unflash();
    const std::string png = encodeIndexedPng(screen.pixels().data(), screenWidth, screenHeight);
    int number = session.pictureNumber + 1;
    std::error_code ec;
    while (std::filesystem::exists(pictureName(number), ec)) ++number;
    std::string error;
    if (png.empty() || !offerFile(pictureName(number), png, error)) {
        screens::refusalTone();
        blinkOverStrip(pictureFailedMessage);
        return;
    }
    session.pictureNumber = number;
    screens::blinkStripOnce();
}

#ifdef ASINCRONO_LAB_REPORT_PDF
// The lab report of the data the results screens show, named after the
// archive they came from.
void writeLabReport(const Session& session) {
    if (session.record.dataValid != 1 || !document::hasCheckedData(session.modelled)) {
        screens::refusalTone();
        return;
    }
    document::Heading heading;
    heading.archive = cp437ToUtf8(session.archiveName);
    if (!document::writeLabReportPdf(session.modelled, heading, document::labReportFileName(session.archiveName))) {
        screens::refusalTone();
        blinkOverStrip(reportFailedMessage);
        return;
    }
    screens::blinkStripOnce();
}
#endif

}  // namespace

bool takeHotKey(Session& session, std::uint8_t scanCode) {
    if (scanCode == scanF12) {
        writeScreenPicture(session);
        return true;
    }
#ifdef ASINCRONO_LAB_REPORT_PDF
    if (scanCode == scanF9) {
        writeLabReport(session);
        return true;
    }
#endif
    return false;
}

bool askToQuit() { return !unsavedData() || screens::askInPromptStrip("DATI NON SALVATI: USCIRE? (S/N)"); }

}  // namespace shell
