#include "archive/archive_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/archive_format.h"
#include "motor/motor_record.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace archive {

using namespace platform;

namespace {

constexpr const char* prefix = "MAT";
constexpr std::size_t maxNameLength = 79;  // "MAT" and what follows it
constexpr int blinkPhaseMs = 200;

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
// the whole name as typed (at most 79 characters).
std::string askArchiveName(const char* prompt) {
    // A key left over from an earlier screen or message would otherwise become
    // the first character of the name: one key is thrown away. An extended
    // key (an arrow that stopped a blinking message) is the byte 0 and its
    // scan code, which are queued together: both go, or the scan code would
    // start the name.
    if (KeyPressed() && ReadKey() == 0 && queuedKeyCount() > 0) (void)ReadKey();

    SetViewPort(0, 431, 469, 479, true);
    SetFillStyle(SolidFill, Blue);
    Bar(0, 0, 469, 48);
    SetColor(Cyan);
    Line(469, 0, 469, 48);
    SetColor(Yellow);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetTextJustify(LeftText, TopText);
    OutTextXY(2, 5, prompt);
    OutTextXY(2, 35, "ARCHIVIO : MAT");
    std::string name = prefix;
    fillInputArea();

    // The cursor blinks until a key is waiting; the key is read below.
    do {
        SetFillStyle(SolidFill, Red);
        Bar(115, 40, 125, 42);
        Delay(blinkPhaseMs);
        // Looking at the keyboard here lets a waiting backend show this
        // phase; only the test after the full cycle ends the blinking.
        (void)KeyPressed();
        SetFillStyle(SolidFill, LightRed);
        Bar(115, 40, 125, 42);
        Delay(blinkPhaseMs);
    } while (!KeyPressed());
    fillInputArea();

    // Every byte but Enter is taken, unfiltered: Backspace, ESC and both bytes
    // of an extended key included. Each is drawn 10 pixels after the one
    // before, also once the name is full; from the 36th on they fall beyond
    // the strip's right edge, and past the screen's there is nothing to draw.
    SetColor(Yellow);
    int typed = 0;
    for (std::uint8_t k = ReadKey(); k != keyEnter; k = ReadKey()) {
        if (name.size() < maxNameLength) name += static_cast<char>(k);
        if (typed < screenWidth / inputSpacing) {
            OutTextXY(inputX + inputSpacing * typed, inputY, std::string(1, static_cast<char>(k)));
            ++typed;
        }
    }
    return name;
}

// The file system sees the name only up to its first byte 0 (the first byte
// of an arrow key typed into it).
std::string fileNameOf(const std::string& name) { return name.substr(0, name.find('\0')); }

// Blinks the message in the strip until a key is waiting; the key is not
// read, so the next dialog or screen gets it.
void blinkMessage(const char* message) {
    auto phase = [&](int fill) {
        SetFillStyle(SolidFill, fill);
        Bar(90, 30, 440, 44);
        SetColor(Yellow);
        OutTextXY(90, 35, message);
        Delay(blinkPhaseMs);
    };
    do {
        phase(LightBlue);
        (void)KeyPressed();  // lets a waiting backend show this phase
        phase(Blue);
    } while (!KeyPressed());
}

enum class SaveResult { saved, cannotCreate, writeFailed };

// Writes all of `bytes` to the open file.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target, which nobody else uses: its name starts with
// a dot and carries the process id and a count. -1 when the folder does not
// let us create a file.
int createTemporary(const std::string& target, std::string& path) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + ".MAT-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The archive goes to a temporary file in the target's folder and is renamed
// over the target only after all 2,560 bytes were written and the file was
// closed, so a full disk or an I/O error never destroys an earlier archive.
SaveResult writeArchiveFile(const std::string& target, const motor::MotorRecord& r) {
    std::ostringstream image;
    const bool imageMade = writeArchive(image, r);
    assert(imageMade && image.str().size() == static_cast<std::size_t>(archiveSize) &&
           "writeArchive into memory must give the whole archive");
    if (!imageMade || image.str().size() != static_cast<std::size_t>(archiveSize)) return SaveResult::writeFailed;

    // What could not be created or emptied under that name is refused before
    // anything is written: something other than a plain file (a folder, a
    // device), a file we may not write, a path through a missing folder.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return SaveResult::cannotCreate;
    if (exists && (!S_ISREG(existing.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return SaveResult::cannotCreate;

    std::string temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) return SaveResult::cannotCreate;

    // A replaced archive keeps its permissions; a new one gets the usual ones.
    bool written = !exists || ::fchmod(fd, existing.st_mode & 07777) == 0;
    written = written && writeAll(fd, image.str());
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        return SaveResult::writeFailed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        // No room or an I/O error while entering the name is a failed write;
        // anything else means the name itself cannot be used.
        return error == ENOSPC || error == EIO || error == EDQUOT ? SaveResult::writeFailed : SaveResult::cannotCreate;
    }
    return SaveResult::saved;
}

}  // namespace

void loadArchive() {
    const std::string name = fileNameOf(askArchiveName("Denomina l'archivio dal quale caricare i dati :"));
    // Only a plain file can be an archive; anything else (a folder, a pipe
    // that would wait for a writer) is missing as far as the user is concerned.
    struct stat info {};
    bool loaded = ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (loaded) {
        std::ifstream in(name, std::ios::binary);
        loaded = in.is_open() && readArchive(in, motor::record).complete();
    }
    if (!loaded) blinkMessage(missingMessage);
}

void saveArchive() {
    const std::string name = fileNameOf(askArchiveName("Denomina l'archivio nel quale salvare i dati :"));
    switch (writeArchiveFile(name, motor::record)) {
        case SaveResult::saved: break;
        case SaveResult::cannotCreate: blinkMessage(badNameMessage); break;
        case SaveResult::writeFailed: blinkMessage(writeFailedMessage); break;
    }
}

}  // namespace archive
