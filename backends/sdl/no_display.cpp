#include "backends/sdl/no_display.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "machine/keyboard.h"

#if __has_include(<termios.h>) && __has_include(<unistd.h>)
#include <termios.h>
#include <unistd.h>
#define ASINCRONO_HAVE_TERMIOS 1
#endif

namespace platform::sdl {

namespace {

// Without a window (it could not be opened, or is closed) a key comes from
// standard input: any byte is a key, and the end of input counts as ESC, so a
// program started without a display and without a terminal never hangs.
void readKeyFromStandardInput() {
    int byte = EOF;
#ifdef ASINCRONO_HAVE_TERMIOS
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        // One key, not one line, and not echoed.
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char c = 0;
    ssize_t got = 0;
    do {
        got = read(STDIN_FILENO, &c, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 1) byte = c;
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
#else
    byte = std::getchar();
#endif
    queueKeyByte(byte == EOF ? keyEscape : static_cast<std::uint8_t>(byte));
}

}  // namespace

std::string whyNoDisplay(const std::string& detail) {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool hasX = x != nullptr && *x != '\0';
    const bool hasWayland = wayland != nullptr && *wayland != '\0';
    std::string cause;
    if (!hasX && !hasWayland)
        cause = "no X display: DISPLAY is not set (nor WAYLAND_DISPLAY)";
    else if (driver != nullptr && *driver != '\0' && SDL_strcasecmp(driver, "x11") != 0 &&
             SDL_strcasecmp(driver, "wayland") != 0)
        cause = std::string("the video driver '") + driver + "' asked for in SDL_VIDEODRIVER cannot be used";
    else if (hasX)
        cause = std::string("cannot open the X display '") + x + "'" +
                (hasWayland ? std::string(" nor the Wayland display '") + wayland + "'" : "");
    else
        cause = std::string("cannot open the Wayland display '") + wayland + "'";
    if (!detail.empty()) cause += " (SDL: " + detail + ")";
    return cause;
}

void waitWithoutDisplay(backend::Wait why, int pollMs) {
    switch (why) {
        case backend::Wait::readKey: readKeyFromStandardInput(); return;
        case backend::Wait::keyTest: return;
        case backend::Wait::mousePoll: std::this_thread::sleep_for(std::chrono::milliseconds(pollMs)); return;
    }
}

}  // namespace platform::sdl
