// The web page's program: the real start-up and main loop over the web
// backend, with what the page asks of the program beside it. When it ends the
// page is told, so it can offer to start again.
//
// A link to a motor opens the program with it loaded and checked:
// "#motore=<base64url of an archive>" or "#archivio=NAME" (an archive stored
// in this browser). A bad link is said on the page and the program starts as
// usual.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_names.h"
#include "document/lab_report.h"
#include "files/replace_file.h"
#include "gfx/cp437.h"
#include "machine/storage.h"
#include "motor/motor_record.h"
#include "motor/record_fields.h"
#include "shell/main_program.h"
#include "shell/session.h"

// The page side, in web/library.js.
extern "C" {
void asincrono_web_ended(int code);
int asincrono_web_link(std::uint8_t** value, int* length);
void asincrono_web_keep_local(const char* name);
void asincrono_web_notice(const char* kind, const char* detail);
}

namespace {

// The program's session while it runs, for what the page asks of it.
shell::Session* running = nullptr;

// What the last call below gives the page (a text or bytes), kept until the next.
std::string reply;

// The name the motor of a "#motore=" link has in the program's folder. It is
// not stored unless the user saves it.
constexpr const char* linkArchiveName = "MATCOLLEGAMENTO";

constexpr std::size_t maxNameLength = 79;  // "MAT" and what follows it, as the dialogs take it

// Why bytes are not an archive the program can read; 0 when they are one.
enum ArchiveProblem { archiveFine = 0, archiveShort = 1, archiveLong = 2, archiveUnreadable = 3 };

// Whether `bytes` is an archive as the program writes one: exactly 2,560
// bytes, and its three texts (a length byte, then the characters) holding
// only characters, no control bytes, as the form never lets one in. Random
// bytes or a file of another kind fail the second test. Bytes that pass both
// are whole blocks, which the program reads (archive::readArchive).
ArchiveProblem archiveProblem(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(archive::archiveSize)) return archiveShort;
    if (bytes.size() > static_cast<std::size_t>(archive::archiveSize)) return archiveLong;
    for (const motor::InputField& field : motor::inputFields) {
        if (field.kind != motor::FieldKind::text) continue;
        const std::size_t start = static_cast<std::size_t>(field.number - 1) * archive::blockSize;
        const auto length = static_cast<std::uint8_t>(bytes[start]);
        if (length > archive::storedTextLength) return archiveUnreadable;
        for (std::size_t i = 1; i <= length; ++i) {
            const auto c = static_cast<std::uint8_t>(bytes[start + i]);
            if (c < 32 || c == 127) return archiveUnreadable;
        }
    }
    return archiveFine;
}

// Why a typed name cannot name an archive; 0 when it can.
enum NameProblem { nameFine = 0, nameEmpty = 1, nameNotInCharacterSet = 2, nameTooLong = 3, nameBadCharacter = 4 };

// The code page 437 bytes of a name typed in the page (UTF-8, without
// "MAT"), as the dialogs would have them typed: every character in the code
// page, no control byte, at most the dialogs' length.
NameProblem typedName(const std::string& utf8, std::string& typed) {
    if (utf8.empty()) return nameEmpty;
    typed = platform::utf8ToCp437(utf8);
    if (platform::cp437ToUtf8(typed) != utf8) return nameNotInCharacterSet;
    if (archive::namePrefix.size() + typed.size() > maxNameLength) return nameTooLong;
    for (const char c : typed) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 32 || b == 127 || c == '/') return nameBadCharacter;
    }
    return nameFine;
}

bool plainFile(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The archive named by the page's address, if any, as the session's start-up
// archive; a link that cannot be used is told to the page.
void takeLink(shell::Session& session) {
    std::uint8_t* value = nullptr;
    int length = 0;
    const int kind = asincrono_web_link(&value, &length);
    if (kind == 0) return;
    std::string given;
    if (value != nullptr && length > 0) given.assign(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length));
    std::free(value);
    if (kind == 1) {
        if (length < 0) {
            asincrono_web_notice("link-motor-code", "");
            return;
        }
        if (const ArchiveProblem problem = archiveProblem(given); problem != archiveFine) {
            asincrono_web_notice(problem == archiveUnreadable ? "link-motor-unreadable" : "link-motor-size",
                                 std::to_string(given.size()).c_str());
            return;
        }
        if (!files::replaceFile(linkArchiveName, given)) {
            asincrono_web_notice("link-motor-unwritable", "");
            return;
        }
        asincrono_web_keep_local(linkArchiveName);
        session.startArchive = linkArchiveName;
        return;
    }
    // "#archivio=NAME": NAME as the archive's file name, or as typed in the
    // load dialog (without "MAT"); found as the load dialog finds it.
    // "MAT" is taken off before the name is judged, so that it is not
    // counted twice in the length; "MAT" alone names the archive "MAT".
    std::string typed;
    const bool withPrefix = archive::inCapitals(given.substr(0, archive::namePrefix.size())) == archive::namePrefix;
    const std::string name = withPrefix ? given.substr(archive::namePrefix.size()) : given;
    if (length < 0 || (!name.empty() && typedName(name, typed) != nameFine) || given.empty()) {
        asincrono_web_notice("link-archive-name", given.c_str());
        return;
    }
    platform::refreshFiles();
    const std::optional<std::string> found = archive::foundArchiveFile(typed);
    if (!found) {
        asincrono_web_notice("link-archive-missing",
                             platform::cp437ToUtf8(std::string(archive::namePrefix) + archive::inCapitals(typed)).c_str());
        return;
    }
    std::ifstream in(*found, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (archiveProblem(bytes) != archiveFine) {
        asincrono_web_notice("link-archive-unreadable", platform::cp437ToUtf8(*found).c_str());
        return;
    }
    session.startArchive = *found;
}

}  // namespace

// What the page asks of the program.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* asincrono_web_reply() { return reply.data(); }
EMSCRIPTEN_KEEPALIVE int asincrono_web_reply_length() { return static_cast<int>(reply.size()); }

// 1 when the data the results screens show are checked: a report can be made.
EMSCRIPTEN_KEEPALIVE int asincrono_web_checked() {
    return running != nullptr && document::hasCheckedData(running->modelled) ? 1 : 0;
}

// The lab report of the checked data with the page's four heading fields
// (UTF-8): its SVG pages, each ended by a NUL byte, in the reply; gives the
// page count, 0 when the data are not checked.
EMSCRIPTEN_KEEPALIVE int asincrono_web_lab_report(const char* school, const char* className, const char* student,
                                                  const char* date) {
    reply.clear();
    if (running == nullptr) return 0;
    // The archive the data came from, as the window's report names it.
    const document::Heading heading{school, className, student, date, platform::cp437ToUtf8(running->archiveName)};
    const std::vector<std::string> pages = document::labReportSvgPages(running->modelled, heading);
    for (const std::string& svg : pages) {
        reply += svg;
        reply += '\0';
    }
    return static_cast<int>(pages.size());
}

// The archive of the motor in the form, for a link: its 2,560 bytes in the reply.
EMSCRIPTEN_KEEPALIVE int asincrono_web_motor_archive() {
    reply.clear();
    if (running == nullptr) return 0;
    std::ostringstream out;
    if (!archive::writeArchive(out, running->record)) return 0;
    reply = out.str();
    return 1;
}

// Whether `length` bytes are an archive the program can read (ArchiveProblem).
EMSCRIPTEN_KEEPALIVE int asincrono_web_archive_problem(const char* bytes, int length) {
    return archiveProblem(std::string_view(bytes, static_cast<std::size_t>(length < 0 ? 0 : length)));
}

// The file an upload named `typed` in the page (UTF-8, without "MAT") is
// saved as, as a save of that name in the dialog: in the reply, one byte a
// character; gives the NameProblem.
EMSCRIPTEN_KEEPALIVE int asincrono_web_archive_name(const char* utf8) {
    reply.clear();
    std::string typed;
    if (const NameProblem problem = typedName(utf8, typed); problem != nameFine) return problem;
    const std::optional<std::string> name = archive::savedFileName(typed);
    if (!name) return nameBadCharacter;
    reply = *name;
    return nameFine;
}

// 1 when the folder holds the file `name` (bytes): an upload would replace it.
EMSCRIPTEN_KEEPALIVE int asincrono_web_archive_exists(const char* name) { return plainFile(name) ? 1 : 0; }

// A name of the folder (code page 437 bytes) as UTF-8 text, in the reply.
EMSCRIPTEN_KEEPALIVE void asincrono_web_name_text(const char* name) { reply = platform::cp437ToUtf8(name); }

}  // extern "C"

int main() {
    shell::Session session;
    running = &session;
    takeLink(session);
    const int code = shell::runProgram(session, std::cout);
    std::cout.flush();
    running = nullptr;
    asincrono_web_ended(code);
    return code;
}
