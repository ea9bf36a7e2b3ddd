// Archive names: "MAT" followed by what the user types, always one file in the
// current folder, with letter case ignored as the PC's file system ignored it.
//
// Usage: a dialog hands the typed bytes (without "MAT") to saveNamedArchive or
// loadNamedArchive (archive_file.h), which go through the functions below;
// archiveExists asks before an archive is replaced, archiveNamesStartingWith
// completes a name. Typed bytes are code page 437; the file system sees a
// name only up to its first byte 0 (the first byte of an arrow key typed into
// it), so every function here stops there too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// Every archive name begins with it; the user types what follows.
constexpr std::string_view namePrefix = "MAT";

// The capital of a code page 437 byte: a-z give A-Z, and the eight small
// letters with a capital of their own in code page 437 give it (ü Ü, é É,
// ä Ä, å Å, ç Ç, æ Æ, ö Ö, ñ Ñ). Every other byte is its own capital: the
// accented small letters that code page 437 has no capital for (à è ì ò ù,
// á í ó ú, â ê î ô û, ë ï ÿ) stay as they are, so that "città" and "citta"
// remain two names, and so do ß and the Greek letters, signs in this code page.
char capitalOf(char byte);
// Each byte of `text` replaced by its capital.
std::string inCapitals(std::string_view text);

// The file a save of `typed` writes: "MAT" and the typed bytes in capitals
// ("prova" gives "MATPROVA"). Nothing when that is not one file name in the
// folder, whatever exists on disk: a "/" anywhere in it.
std::optional<std::string> savedFileName(std::string_view typed);

// The file a load of `typed` reads: of the plain files in the folder whose
// names equal "MAT" and the typed bytes when both are put in capitals, the one
// named exactly as typed, else the one in capitals, else the first in byte
// order of their names. Nothing when there is none or `typed` holds a "/".
std::optional<std::string> foundArchiveFile(std::string_view typed);

// Whether a save of `typed` would replace an archive: a plain file is there
// under savedFileName(typed). Other spellings of the name do not count, as a
// save leaves them alone.
bool archiveExists(std::string_view typed);

// What follows "MAT" in the name of every plain file in the folder whose
// name, both put in capitals, starts with "MAT" and `typedPrefix`: the bytes
// as on disk, sorted by their capitals and, between names that differ only in
// case, by their bytes. Empty when `typedPrefix` holds a "/".
std::vector<std::string> archiveNamesStartingWith(std::string_view typedPrefix);

}  // namespace archive
