// Writing a class set into its folder so that the folder always holds one
// whole set: the files of this run, or those of the run before.
//
// Every file is first written (through files::replaceFile) into a private
// folder inside the target, made for this run; only when all of them are
// there are they renamed into place, which replaces a symbolic link at a
// name instead of writing through it. The folder keeps a list of the files
// the tool wrote (listName); a later run removes the files of that list that
// it does not write again, and nothing else. A folder holding MAT files that
// are not on the list is refused unless `force`.
//
//   SetFiles files;
//   files.files.push_back({"MAT01", bytes});
//   FolderResult r = writeSetFolder("classe3", files, false);
//   if (r.code != 0) print r.message, exit r.code
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exercise {

// The list of what the tool wrote, inside the set's folder.
inline constexpr const char* listName = "asincrono-exercise.list";

// A name the tool may give a handout PDF of the set (--consegne,
// --soluzioni): a file name, not a path, ending in ".pdf" (any case), not
// starting with '.' nor with "MAT" (any case: the program's archives), of
// printable characters (UTF-8 allowed, no control bytes, no '/').
bool isPdfName(std::string_view name);

// One file of a set: its name inside the folder ("MAT01", "answers.csv",
// "01/results.png") and its bytes.
struct SetFile {
    std::string name;
    std::string bytes;
};

struct SetFiles {
    std::vector<SetFile> files;
    // When set, writes more files into `folder` (the run's private copy of
    // the set's folder), each under a name inside one subfolder of it
    // ("01/results.png"); false with the reason in `error`.
    std::function<bool(const std::string& folder, std::string& error)> extra;
};

struct FolderResult {
    int code = 0;          // 0 written, 2 refused (foreign MAT files), 5 a file could not be written
    std::string message;   // why, when code is not 0
    std::vector<std::string> removed;  // files of the earlier set no longer in this one
};

FolderResult writeSetFolder(const std::string& folder, const SetFiles& set, bool force);

}  // namespace exercise
