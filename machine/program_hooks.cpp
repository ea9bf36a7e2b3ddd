/*
 * Holds one shared set of flags and callbacks, which one side sets and the other reads or invokes.
 * Both callbacks run under a guard flag, so a request nested inside a running one returns at once
 * instead of recursing.
 */
#include "machine/program_hooks.h"

#include <utility>

#include "machine/machine_detail.h"

namespace platform {

namespace {

struct Hooks {
    bool unsaved = false;
    bool entering = false;
    std::function<bool()> closeQuestion;
    bool asking = false;
    std::function<bool(std::uint8_t)> hotKeys;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

// Sets a flag for as long as it lives, even when a ProgramExit passes through.
class Raised {
public:
    // The destructor writes false, not the former value, so callers test the flag before raising
    // it and never nest two guards on one flag.
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace

void setUnsavedData(bool unsaved) { hooks().unsaved = unsaved; }
bool unsavedData() { return hooks().unsaved; }

void setTextEntry(bool entering) { hooks().entering = entering; }
bool textEntry() { return hooks().entering; }

void setCloseQuestion(std::function<bool()> ask) { hooks().closeQuestion = std::move(ask); }

bool confirmClose() {
    Hooks& h = hooks();
    if (!h.closeQuestion || h.asking) return true;
    const Raised asking(h.asking);
    return h.closeQuestion();
}

void setHotKeys(std::function<bool(std::uint8_t scanCode)> handler) { hooks().hotKeys = std::move(handler); }

namespace machine_detail {

bool handOverHotKey(std::uint8_t scanCode) {
    static bool handling = false;
    Hooks& h = hooks();
    // A key met while the handler itself reads keys gets false here, so it is left to that read.
    if (!h.hotKeys || handling) return false;
    const Raised busy(handling);
    return h.hotKeys(scanCode);
}

}  // namespace machine_detail

}  // namespace platform
