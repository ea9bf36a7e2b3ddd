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
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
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

constexpr std::string_view archivePrefix = "MAT";
constexpr std::size_t maxNameLength = 79;  // "MAT" and what follows it, as the dialogs take it

// Why bytes are not an archive the program can read; 0 when they are one.
enum ArchiveProblem { archiveFine = 0, archiveShort = 1, archiveLong = 2, archiveUnreadable = 3 };

// Whether `bytes` is an archive as the program writes one: exactly 2,560
// bytes, and its three texts (a length byte, then the characters) holding
// only characters, no control bytes, as the form never lets one in. Random
// bytes or a file of another kind fail the second test.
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
    std::istringstream in{std::string(bytes)};
    motor::MotorRecord scratch;
    return archive::readArchive(in, scratch).complete() ? archiveFine : archiveUnreadable;
}

// Why a typed name cannot name an archive; 0 when it can.
enum NameProblem { nameFine = 0, nameEmpty = 1, nameNotInCharacterSet = 2, nameTooLong = 3, nameBadCharacter = 4 };

// The file name of an archive whose name is typed as `typed` (UTF-8, without
// "MAT"): "MAT" and the typed name's code page 437 bytes, as the dialogs
// make it; no "/" (a name is one file of the folder), no control byte.
NameProblem archiveFileName(const std::string& typed, std::string& name) {
    if (typed.empty()) return nameEmpty;
    const std::string bytes = platform::utf8ToCp437(typed);
    if (platform::cp437ToUtf8(bytes) != typed) return nameNotInCharacterSet;
    if (archivePrefix.size() + bytes.size() > maxNameLength) return nameTooLong;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 32 || b == 127 || c == '/') return nameBadCharacter;
    }
    name = std::string(archivePrefix) + bytes;
    return nameFine;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The folder's archive of that name, found as the program finds one: the
// exact name, else one that differs only in the case of its ASCII letters.
std::string existingArchive(const std::string& name) {
    std::string found;
    DIR* folder = opendir(".");
    if (folder == nullptr) return found;
    while (const dirent* entry = readdir(folder)) {
        const std::string candidate = entry->d_name;
        if (candidate == name) {
            found = candidate;
            break;
        }
        if (found.empty() && upper(candidate) == upper(name)) found = candidate;
    }
    closedir(folder);
    return found;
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
    // "#archivio=NAME": NAME as the archive's file name, "MAT" put in front
    // when it lacks it (the dialog's way of naming an archive).
    std::string typed = given;
    if (upper(typed.substr(0, archivePrefix.size())) == archivePrefix) typed = typed.substr(archivePrefix.size());
    std::string name;
    if (length < 0 || archiveFileName(typed, name) != nameFine) {
        asincrono_web_notice("link-archive-name", given.c_str());
        return;
    }
    platform::refreshFiles();
    const std::string found = existingArchive(name);
    if (found.empty()) {
        asincrono_web_notice("link-archive-missing", platform::cp437ToUtf8(name).c_str());
        return;
    }
    std::ifstream in(found, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (archiveProblem(bytes) != archiveFine) {
        asincrono_web_notice("link-archive-unreadable", platform::cp437ToUtf8(found).c_str());
        return;
    }
    session.startArchive = found;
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
    const document::Heading heading{school, className, student, date, ""};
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

// The file name for a name typed in the page (UTF-8, without "MAT") in the
// reply, as one byte a character; gives the NameProblem.
EMSCRIPTEN_KEEPALIVE int asincrono_web_archive_name(const char* typed) {
    reply.clear();
    return archiveFileName(typed, reply);
}

// The folder's archive that the name `name` (bytes) finds, in the reply; 1
// when there is one.
EMSCRIPTEN_KEEPALIVE int asincrono_web_find_archive(const char* name) {
    reply = existingArchive(name);
    return reply.empty() ? 0 : 1;
}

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
