// The archives' folder and the files the program hands to its user.
//
// On the desktop and in memory a file is kept as soon as it is written, and
// the folder on disk is the truth. In a web page the program's folder lives in
// memory over the browser's persistent storage, which other tabs of the same
// page change too: the program brings the folder up to date before it reads
// it, and stores each file it writes, one at a time.
#pragma once

#include <string>
#include <string_view>

namespace platform {

#ifdef __EMSCRIPTEN__
// The web backend's (see below).
void refreshFiles();
bool persistFile(const std::string& name);
#else
// Before the program reads the folder (a load, a listing of names, whether a
// name exists): in a web page, fills it from persistent storage as it is now,
// so archives saved by another tab are seen. Nothing where the folder is the
// disk.
inline void refreshFiles() {}
// After `name` (a file of the working folder) was written whole: in a web
// page, stores that file alone in persistent storage and waits until it is
// there; false when the storage refused it, and the folder's copy then goes
// back to what storage holds. True, with nothing done, on disk.
inline bool persistFile(const std::string& /*name*/) { return true; }
#endif

// Hands a file the program made for its user (a picture of the screen, a
// document) over as `name`: a file of that name in the working folder on the
// desktop and in memory (written whole or not at all), a download in a web
// page. False with the cause in `error` when it could not.
bool offerFile(const std::string& name, std::string_view bytes, std::string& error);

}  // namespace platform
