#include "screens/archive_dialogs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/archive_names.h"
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

// Characters typed after "MAT": as many as the input area shows.
constexpr std::size_t maxTypedLength = 35;

constexpr const char* missingMessage = "ARCHIVIO INESISTENTE O DATI INCOMPATIBILI !!";
constexpr const char* badNameMessage = "NOME NON CONFORME ALLE SPECIFICHE MS-DOS !!!";
constexpr const char* writeFailedMessage = "ERRORE DI SCRITTURA: ARCHIVIO NON SALVATO !!";
constexpr const char* overwriteQuestion = "L'ARCHIVIO ESISTE GIA': SOVRASCRIVERE? (S/N)";

void fillInputArea() {
    SetFillStyle(SolidFill, Blue);
    Bar(115, 28, 468, 42);
}

// A name that can be typed: no longer than the input area shows, and no
// control byte in it.
bool typeable(const std::string& name) {
    if (name.size() > maxTypedLength) return false;
    for (const char c : name)
        if (isControlByte(static_cast<std::uint8_t>(c))) return false;
    return true;
}

// Tab completes the name from the archives in the folder: the first whose
// name starts with what is typed (case ignored, "MAT" implied), each further
// Tab the next one, round again after the last. No match: the refusal tone.
class Completion {
public:
    // The name to show after a Tab on `typed`, or nothing.
    std::optional<std::string> next(const std::string& typed) {
        if (!cycling_) {
            platform::refreshFiles();
            names_.clear();
            for (std::string& name : archive::archiveNamesStartingWith(typed))
                if (typeable(name)) names_.push_back(std::move(name));
            at_ = 0;
        } else {
            at_ = (at_ + 1) % names_.size();
        }
        cycling_ = !names_.empty();
        if (names_.empty()) return std::nullopt;
        return names_[at_];
    }
    // Any other key: the next Tab starts from what is typed then.
    void stop() { cycling_ = false; }

private:
    std::vector<std::string> names_;
    std::size_t at_ = 0;
    bool cycling_ = false;
};

// The prompt, the fixed start of the name and the typed characters. Returns
// what was typed after "MAT", or nothing when ESC abandoned the dialog.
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
    Completion completion;
    for (Key k = readWholeKey(); !isByte(k, keyEnter); k = readWholeKey()) {
        if (isByte(k, keyEscape)) return std::nullopt;
        if (isByte(k, keyTab)) {
            if (const std::optional<std::string> name = completion.next(typed.text())) {
                while (!typed.text().empty()) typed.takeBack();
                for (const char c : *name) typed.add(static_cast<std::uint8_t>(c));
            } else {
                refusalTone();
            }
            continue;
        }
        completion.stop();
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
    return typed.text();
}

}  // namespace

bool checkLoadedArchive(motor::MotorRecord& r) {
    model::makeFieldTexts(r);
    return checkAndModel(r);
}

std::string loadArchive(motor::MotorRecord& r) {
    setTextEntry(true);
    const std::optional<std::string> typed = askArchiveName("Denomina l'archivio dal quale caricare i dati :");
    setTextEntry(false);
    if (!typed) return {};
    platform::refreshFiles();
    const std::optional<std::string> file = archive::foundArchiveFile(*typed);
    if (!file || !archive::loadArchiveFile(*file, r)) {
        blinkFailureMessage(missingMessage);
        return {};
    }
    checkLoadedArchive(r);
    usePromptStrip();
    SetFillStyle(SolidFill, Blue);
    SetColor(Yellow);
    return *file;
}

std::string saveArchive(const motor::MotorRecord& r) {
    setTextEntry(true);
    const std::optional<std::string> typed = askArchiveName("Denomina l'archivio nel quale salvare i dati :");
    setTextEntry(false);
    if (!typed) return {};
    platform::refreshFiles();
    if (archive::archiveExists(*typed) && !askInPromptStrip(overwriteQuestion)) return {};
    const std::optional<std::string> file = archive::savedFileName(*typed);
    SaveResult result = file ? archive::saveArchiveFile(*file, r) : SaveResult::cannotCreate;
    // Where the folder must be copied to persistent storage (a web page), the
    // archive counts as saved only once it is there.
    if (result == SaveResult::saved && !platform::persistFile(*file)) result = SaveResult::writeFailed;
    switch (result) {
        case SaveResult::saved: return *file;
        case SaveResult::cannotCreate: blinkFailureMessage(badNameMessage); break;
        case SaveResult::writeFailed: blinkFailureMessage(writeFailedMessage); break;
    }
    return {};
}

}  // namespace screens
