// What a writer reports after writing files, and the one way it writes them:
// whole, through files::replaceFile, or not at all.
#pragma once

#include <string>
#include <string_view>

namespace document {

struct WriteResult {
    bool ok = true;
    std::string error;  // when not ok: what failed, naming the file ("cannot write 'a.pdf': No space left on device")
    explicit operator bool() const { return ok; }
};

// `bytes` as the whole file at `path`; an earlier file of that name stays as
// it was when this fails.
WriteResult writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace document
