#include "screens/archive_dialogs.h"

#include <cstdint>
#include <string>

#include "archive/archive_file.h"
#include "archive/archive_names.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/storage.h"
#include "motor/motor_record.h"
#include "screens/screen_frame.h"

namespace screens {

using namespace platform;
using archive::SaveResult;

namespace {

constexpr std::size_t maxNameLength = 79;  // "MAT" and what follows it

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
    // bytes of an extended key included, also once the name is full; from the
    // 36th on they fall beyond the strip's right edge. Backspace takes back the
    // last byte typed and its glyph.
    SetColor(Yellow);
    TypedLine typed;
    for (std::uint8_t k = ReadKey(); k != keyEnter; k = ReadKey()) {
        if (k != keyBackspace)
            typed.add(k);
        else
            typed.takeBack();
    }
    return typed.text().substr(0, maxNameLength - archive::namePrefix.size());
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
    platform::refreshFiles();
    if (!archive::loadNamedArchive(typed, r)) blinkMessage(missingMessage);
}

void saveArchive(const motor::MotorRecord& r) {
    const std::string typed = askArchiveName("Denomina l'archivio nel quale salvare i dati :");
    SaveResult result = archive::saveNamedArchive(typed, r);
    // Where the folder must be copied to persistent storage (a web page), the
    // archive counts as saved only once it is there. A saved archive has a
    // file name.
    if (result == SaveResult::saved && !platform::persistFile(*archive::savedFileName(typed)))
        result = SaveResult::writeFailed;
    switch (result) {
        case SaveResult::saved: break;
        case SaveResult::cannotCreate: blinkMessage(badNameMessage); break;
        case SaveResult::writeFailed: blinkMessage(writeFailedMessage); break;
    }
}

}  // namespace screens
