#include "screens/archive_dialogs.h"

#include <cstdint>
#include <string>

#include "archive/archive_file.h"
#include "archive/archive_names.h"
#include "motor/motor_record.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/storage.h"
#include "screens/screen_frame.h"

namespace screens {

using namespace platform;
using archive::SaveResult;

namespace {

constexpr std::size_t maxNameLength = 79;  // "MAT" and what follows it

// Where the typed characters stand in the strip: right after "ARCHIVIO : MAT".
constexpr int inputX = 115;
constexpr int inputY = 35;
constexpr int inputSpacing = 10;

constexpr const char* missingMessage = "ARCHIVIO INESISTENTE O DATI INCOMPATIBILI !!";
constexpr const char* badNameMessage = "NOME NON CONFORME ALLE SPECIFICHE MS-DOS !!!";
constexpr const char* writeFailedMessage = "ERRORE DI SCRITTURA: ARCHIVIO NON SALVATO !!";

void fillInputArea() {
    SetFillStyle(SolidFill, Blue);
    Bar(115, 28, 468, 42);
}

// The prompt, the fixed start of the name and the typed characters. Returns
// what was typed after "MAT", as much as a name of 79 characters holds.
std::string askArchiveName(const char* prompt) {
    // A key left over from an earlier screen or message (the key that stopped
    // a blinking message stays queued) would otherwise become the first
    // character of the name: one key already waiting is thrown away. Only
    // what is already queued counts: nothing is gathered for it, so a key the
    // user presses after the click is never thrown away. An extended key (an
    // arrow that stopped a blinking message) is the byte 0 and its scan code,
    // which are queued together: both go, or the scan code would start the name.
    if (queuedKeyCount() > 0 && ReadKey() == 0 && queuedKeyCount() > 0) (void)ReadKey();

    drawPromptStrip({prompt, "", "ARCHIVIO : MAT"});
    fillInputArea();

    // The cursor blinks until a key is waiting; the key is read below.
    blinkUntilKey([](int phase) {
        SetFillStyle(SolidFill, phase == 0 ? Red : LightRed);
        Bar(115, 40, 125, 42);
    });
    fillInputArea();

    // Every byte but Enter and Backspace is taken, unfiltered: ESC and both
    // bytes of an extended key included. Each is drawn 10 pixels after the one
    // before, also once the name is full; from the 36th on they fall beyond
    // the strip's right edge, and past the screen's there is nothing to draw.
    // Backspace takes back the last byte typed and its glyph.
    SetColor(Yellow);
    std::string typed;
    for (std::uint8_t k = ReadKey(); k != keyEnter; k = ReadKey()) {
        if (k != keyBackspace) {
            OutTextXY(inputX + inputSpacing * static_cast<int>(typed.size()), inputY, std::string(1, static_cast<char>(k)));
            typed += static_cast<char>(k);
        } else if (!typed.empty()) {
            typed.pop_back();
            SetFillStyle(SolidFill, Blue);
            const int x = inputX + inputSpacing * static_cast<int>(typed.size());
            Bar(x, inputY, x + inputSpacing - 1, inputY + 7);
        }
    }
    return typed.substr(0, maxNameLength - archive::namePrefix.size());
}

// Blinks the message in the strip until a key is waiting; the key is not
// read, so the next dialog or screen gets it.
void blinkMessage(const char* message) {
    blinkUntilKey([message](int phase) {
        SetFillStyle(SolidFill, phase == 0 ? LightBlue : Blue);
        Bar(90, 30, 440, 44);
        SetColor(Yellow);
        OutTextXY(90, 35, message);
    });
}

}  // namespace

void loadArchive(motor::MotorRecord& r) {
    const std::string typed = askArchiveName("Denomina l'archivio dal quale caricare i dati :");
    if (!archive::loadNamedArchive(typed, r)) blinkMessage(missingMessage);
}

void saveArchive(const motor::MotorRecord& r) {
    const std::string typed = askArchiveName("Denomina l'archivio nel quale salvare i dati :");
    SaveResult result = archive::saveNamedArchive(typed, r);
    // Where the folder must be copied to persistent storage (a web page), the
    // archive counts as saved only once it is there.
    if (result == SaveResult::saved && !platform::persistFiles()) result = SaveResult::writeFailed;
    switch (result) {
        case SaveResult::saved: break;
        case SaveResult::cannotCreate: blinkMessage(badNameMessage); break;
        case SaveResult::writeFailed: blinkMessage(writeFailedMessage); break;
    }
}

}  // namespace screens
