// Making saved files last.
//
// On the desktop and in memory a file is kept as soon as it is written. In a
// web page the program's folder lives in memory and is copied to the
// browser's persistent storage only when asked: the save path calls
// persistFiles() once an archive is written whole, and treats false as a
// failed write.
#pragma once

namespace platform {

// Puts the program's folder in persistent storage and waits until it is
// there. False when the storage refused it; the folder then holds again what
// persistent storage holds, so an earlier file of the same name is kept.
// True, with nothing done, where files are persistent already.
#ifdef __EMSCRIPTEN__
bool persistFiles();  // the web backend's
#else
inline bool persistFiles() { return true; }
#endif

}  // namespace platform
