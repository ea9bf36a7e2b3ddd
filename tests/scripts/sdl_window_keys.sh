#!/usr/bin/env bash
# The keys a student presses, in the real window under a private X server
# (Xvfb) with a window manager (openbox), in an archives folder of its own:
#   1. F12 at the menu writes SCHERMO01.png, the screen as the in-memory
#      machine shows it at the same moment;
#   2. on the circle diagram's cursor at the no-load end, forty left arrows
#      33 ms apart (an arrow held down) and then a right arrow: the right
#      arrow acts at once, the program does not sit out a tone per refusal;
#   3. F9 with checked data writes RELAZIONE-MOTORE.pdf;
#   4. with data changed and not saved, the window's close button
#      (WM_DELETE_WINDOW) asks DATI NON SALVATI: USCIRE? (S/N) in the prompt
#      strip; N goes back, the strip as it was; Alt+F4 asks again and S ends
#      the program with exit code 0.
# The frames are compared with the replay tool's for the same keys.
#
# Usage: bash tests/scripts/sdl_window_keys.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, openbox, xdotool, xwd and python3 (make test installs them).
# What it saw is left in BUILD_DIR/sdl_window_keys/.
set -u

build=$(cd "${1:?usage: sdl_window_keys.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: sdl_window_keys.sh BUILD_DIR SOURCE_DIR}" && pwd)
program=${PROGRAM:-$build/shell/asincrono}
replay=$build/tools/asincrono-replay
out=$build/sdl_window_keys

say() { echo "sdl_window_keys: $*"; }
fail() {
    echo "sdl_window_keys: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xwd python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make test installs it)"
done
[ -x "$program" ] || fail "no window program at $program (built without SDL?)"
[ -x "$replay" ] || fail "no replay tool at $replay"

rm -rf "$out"
mkdir -p "$out/archivi" "$out/replay-folder"

xvfb_pid=""
wm_pid=""
program_pid=""
. "$source/tests/scripts/x_server.sh"
cleanup() {
    stop_pid "$program_pid"
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The same keys for the in-memory machine, with a shot at each moment the
# window is looked at.
{
    echo "shot start"
    echo "key F12"
    echo "wait 1"
    echo "click 555 55"
    echo "wait 500"
    for _ in 1 2 3 4 5; do echo "key DOWN"; done
    echo "type 2900"
    echo "key ENTER ESC"
    echo "wait 500"
    echo "click 555 125"
    echo "wait 500"
    echo "key a a a a a a a"
    for _ in $(seq 80); do echo "key LEFT"; done
    echo "shot no-load"
    for _ in $(seq 40); do echo "key LEFT"; echo "wait 33"; done
    echo "key RIGHT"
    echo "shot entry2"
    echo "key ESC"
    echo "wait 500"
    echo "key F9"
    echo "wait 500"
    echo "shot before-close"
    echo "close"
    echo "shot question"
    echo "key n"
    echo "shot back"
} >"$out/replay.script"
(cd "$out/replay-folder" && "$replay" "$out/replay.script" --out "$out/replay") >"$out/replay.stdout" 2>"$out/replay.stderr"
for frame in start no-load entry2 before-close question back; do
    [ -f "$out/replay/$frame.png" ] || fail "the replay tool wrote no frame $frame (see $out/replay.stderr)"
done

start_xvfb 1024x768 "$out/x"
start_openbox "$out/wm.log"
xdotool mousemove 1023 767

(cd "$out/archivi" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    exec "$program") </dev/null >"$out/program.stdout" 2>"$out/program.stderr" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s (see $out/program.stderr)"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5

compare() { # FRAME MODE: the window now against the replay's frame
    xwd -silent -id "$window" -out "$out/$1.xwd" 2>/dev/null &&
        PYTHONPATH="$source/tests/scripts" python3 "$source/tests/scripts/window_compare.py" \
            "$out/replay/$1.png" "$out/$1.xwd" "$out/window-$1.png" "$2"
}
wait_for_frame() { # FRAME MODE
    local result=""
    for _ in $(seq 40); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while showing '$1'"
        if result=$(compare "$1" "$2"); then
            say "$1: $result"
            return 0
        fi
        sleep 0.25
    done
    fail "$1: $result; window in $out/window-$1.png, expected $out/replay/$1.png"
}
click() { # X Y in logical pixels: the window is 1x on this screen
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep 0.15
    xdotool mouseup 1
    sleep 0.5
}
keys() { xdotool key --window "$window" --delay 20 "$@"; }
wait_for_file() { # NAME
    for _ in $(seq 50); do
        [ -s "$out/archivi/$1" ] && return 0
        sleep 0.1
    done
    fail "no $1 in the archives folder (it holds: $(ls "$out/archivi"))"
}

# 1. F12 at the menu: the picture of the screen, pixel for pixel.
wait_for_frame start left
keys F12
wait_for_file SCHERMO01.png
python3 - "$out/archivi/SCHERMO01.png" "$out/replay/start.png" "$source/tests/scripts" <<'EOF' ||
import sys
sys.path.insert(0, sys.argv[3])
import png_indices
written, expected = png_indices.read(sys.argv[1]), png_indices.read(sys.argv[2])
sys.exit(0 if written[:3] == expected[:3] and written[3][:16] == expected[3][:16] else 1)
EOF
    fail "SCHERMO01.png is not the screen as the in-memory machine shows it"
say "F12: SCHERMO01.png is the screen as shown"

# The form: the rated speed changed and the form left; the data pass.
click 555 55
keys Down Down Down Down Down
xdotool type --window "$window" --delay 50 2900
keys Return Escape
sleep 0.5

# 2. The circle diagram, its cursor at the no-load end, then an arrow held.
click 555 125
keys a a a a a a a
xdotool key --window "$window" --delay 15 --repeat 80 Left
wait_for_frame no-load work
xdotool key --window "$window" --delay 33 --repeat 40 Left
xdotool key --window "$window" Right
pressed=$(date +%s%N)
acted=""
for _ in $(seq 60); do
    shot=$(date +%s%N)
    if compare entry2 work >/dev/null; then
        acted=$(((shot - pressed) / 1000000))
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the circle diagram"
done
[ -n "$acted" ] || fail "the right arrow had not acted 60 screenshots after it was pressed; see $out/window-entry2.png"
say "after 40 refused left arrows the right arrow acted within $acted ms (the screenshot that showed it)"
[ "$acted" -le 1500 ] || fail "the right arrow acted only after $acted ms"
keys Escape
sleep 0.5

# 3. F9 with checked data: the lab report.
keys F9
wait_for_file RELAZIONE-MOTORE.pdf
[ "$(head -c 4 "$out/archivi/RELAZIONE-MOTORE.pdf")" = "%PDF" ] || fail "RELAZIONE-MOTORE.pdf is no PDF"
say "F9: RELAZIONE-MOTORE.pdf written"

# 4. The close button with data not saved: the question; N goes back.
wait_for_frame before-close left
python3 "$source/tests/scripts/close_window.py" "$window" || fail "cannot send WM_DELETE_WINDOW"
wait_for_frame question left
keys n
wait_for_frame back left
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after N"
# Alt+F4 (the window manager's close) asks again; S ends the program.
xdotool key --window "$window" alt+F4
wait_for_frame question left
keys s
for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after S"
wait "$program_pid"
code=$?
program_pid=""
[ "$code" -eq 0 ] || fail "the program ended with exit code $code after S (expected 0)"
say "the close button asked, N went back, Alt+F4 asked again and S ended with exit code 0"
say "ok"
