#!/usr/bin/env bash
# `make start` (the last step of `make run`) starts the window program in its
# archives folder, made when missing: an archive saved through the real window
# lands there, and nothing lands in the folder make was called from.
#
# Under a private X server (Xvfb): the form is opened and left with ESC (the
# sample motor passes the checks), "salva in file dati" is clicked, 1 is typed
# at once (during the button's press animation) and then Enter, and the program
# is ended with "uscita al dos".
#
# Usage: bash tests/scripts/sdl_window_archives.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, make (make test installs them). Leaves BUILD_DIR/sdl_window_archives/.
set -u

build=$(cd "${1:?usage: sdl_window_archives.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: sdl_window_archives.sh BUILD_DIR SOURCE_DIR}" && pwd)
program=$build/shell/asincrono
out=$build/sdl_window_archives

say() { echo "sdl_window_archives: $*"; }
fail() {
    echo "sdl_window_archives: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool make; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make test installs it)"
done
[ -x "$program" ] || fail "no window program at $program (built without SDL?)"

rm -rf "$out"
mkdir -p "$out/caller"

xvfb_pid=""
make_pid=""
. "$source/tests/scripts/x_server.sh"
cleanup() {
    # Only what this script started, by its process id: the program is make's
    # child, found by its parent's id.
    if [ -n "$make_pid" ]; then
        for stat in /proc/[0-9]*/stat; do
            read -r child _ < "$stat" 2>/dev/null || continue
            [ "$(awk '{ sub(/.*\) /, ""); print $2 }' "$stat" 2>/dev/null)" = "$make_pid" ] && stop_pid "$child"
        done
        stop_pid "$make_pid"
    fi
    stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb 1024x768 "$out/x"
xdotool mousemove 1023 767

# From a folder of its own, so a file written into make's working directory shows.
(cd "$out/caller" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    exec make -s -C "$source" start PROGRAM="$program" ARCHIVES="$out/archivi") \
    </dev/null >"$out/make.stdout" 2>"$out/make.stderr" &
make_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^asincrono$' 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s (see $out/make.stderr)"
[ -d "$out/archivi" ] || fail "the archives folder was not made"
sleep 0.5

# Window coordinates are logical pixels: on a 1024x768 screen the window is 1x.
click() { # X Y
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.4
}
click 555 55       # valori misurati
xdotool key --window "$window" Escape
sleep 0.8
# "salva in file dati", and 1 typed at once, while the button still shows its
# press: a key typed right after the click is part of the name.
xdotool mousemove --window "$window" 555 335 mousedown 1
sleep 0.05
xdotool mouseup 1
sleep 0.05
xdotool type --window "$window" --delay 0 1
sleep 0.8
xdotool key --window "$window" Return
for _ in $(seq 30); do
    [ -f "$out/archivi/MAT1" ] && break
    sleep 0.1
done
[ -f "$out/archivi/MAT1" ] || fail "no archive MAT1 in the archives folder (it holds: $(ls "$out/archivi"))"
size=$(stat -c %s "$out/archivi/MAT1")
[ "$size" -eq 2560 ] || fail "MAT1 has $size bytes, expected 2560"
[ -z "$(ls -A "$out/caller")" ] || fail "files landed in make's working directory: $(ls -A "$out/caller")"
[ -e "$source/MAT1" ] && fail "an archive landed in the source folder"
say "MAT1 (2560 bytes) saved in the archives folder, nothing in the caller's folder"

click 555 370      # uscita al dos
for _ in $(seq 50); do
    kill -0 "$make_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$make_pid" 2>/dev/null && fail "the program did not end after 'uscita al dos'"
wait "$make_pid"
code=$?
make_pid=""
[ "$code" -eq 0 ] || fail "make start ended with exit code $code (see $out/make.stderr)"
say "ok"
