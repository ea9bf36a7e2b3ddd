#include "screens/archive_dialogs.h"

#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive_file.h"
#include "gfx/graphics.h"
#include "machine/keyboard.h"
#include "machine/program_hooks.h"
#include "machine/storage.h"
#include "model/field_texts.h"
#include "motor/motor_record.h"
#include "screens/data_entry_screen.h"
#include "screens/screen_frame.h"

namespace screens {

using namespace platform;
using archive::SaveResult;

namespace {

constexpr const char* prefix = "MAT";
// Characters typed after "MAT": as many as the input area shows.
constexpr std::size_t maxTypedLength = 35;

constexpr const char* missingMessage = "ARCHIVIO INESISTENTE O DATI INCOMPATIBILI !!";
constexpr const char* badNameMessage = "NOME NON CONFORME ALLE SPECIFICHE MS-DOS !!!";
constexpr const char* writeFailedMessage = "ERRORE DI SCRITTURA: ARCHIVIO NON SALVATO !!";

void fillInputArea() {
    SetFillStyle(SolidFill, Blue);
    Bar(115, 28, 468, 42);
}

// The prompt, the fixed start of the name and the typed characters. Returns
// the whole name as typed, or nothing when ESC abandoned the dialog.
std::optional<std::string> askArchiveName(const char* prompt) {
    drawPromptStrip({prompt, "", "ARCHIVIO : MAT"});
    fillInputArea();

    // The cursor blinks until a key is waiting; the key is read below.
    blinkUntilKey([](int phase) {
        SetFillStyle(SolidFill, phase == 0 ? Red : LightRed);
        Bar(115, 40, 125, 42);
    });
    fillInputArea();

    // Characters are taken up to what the input area shows, and then refused
    // with the tone. Backspace takes back the last one and its glyph; no
    // other control byte and no extended key enters a name.
    SetColor(Yellow);
    TypedLine typed;
    for (Key k = readWholeKey(); !isByte(k, keyEnter); k = readWholeKey()) {
        if (isByte(k, keyEscape)) return std::nullopt;
        if (k.extended) continue;
        if (k.code == keyBackspace) {
            typed.takeBack();
        } else if (isControlByte(k.code)) {
            continue;
        } else if (typed.text().size() >= maxTypedLength) {
            refusalTone();
        } else {
            typed.add(k.code);
        }
    }
    return prefix + typed.text();
}

}  // namespace

std::string loadArchive(motor::MotorRecord& r) {
    setTextEntry(true);
    const std::optional<std::string> name = askArchiveName("Denomina l'archivio dal quale caricare i dati :");
    setTextEntry(false);
    if (!name) return {};
    platform::refreshFiles();
    if (!archive::loadArchiveFile(*name, r)) {
        blinkFailureMessage(missingMessage);
        return {};
    }
    // Checked at once, as leaving the form checks the data.
    model::makeFieldTexts(r);
    checkAndModel(r);
    usePromptStrip();
    SetFillStyle(SolidFill, Blue);
    SetColor(Yellow);
    return *name;
}

std::string saveArchive(const motor::MotorRecord& r) {
    setTextEntry(true);
    const std::optional<std::string> name = askArchiveName("Denomina l'archivio nel quale salvare i dati :");
    setTextEntry(false);
    if (!name) return {};
    SaveResult result = archive::saveArchiveFile(*name, r);
    // Where the folder must be copied to persistent storage (a web page), the
    // archive counts as saved only once it is there.
    if (result == SaveResult::saved && !platform::persistFile(*name)) result = SaveResult::writeFailed;
    switch (result) {
        case SaveResult::saved: return *name;
        case SaveResult::cannotCreate: blinkFailureMessage(badNameMessage); break;
        case SaveResult::writeFailed: blinkFailureMessage(writeFailedMessage); break;
    }
    return {};
}

}  // namespace screens
