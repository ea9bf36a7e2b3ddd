#!/usr/bin/env bash
# The real window program under a private X server (Xvfb):
#   1. its window, brought back to 640x480, equals pixel for pixel the frame
#      the in-memory machine shows at the same moment (the information page,
#      the menu and the mouse pointer at its starting place);
#   2. the pointer follows the X pointer: after a move it is drawn where the
#      in-memory machine draws it after the same move;
#   3. waiting at the menu it uses under 2 % of one core (measured over 3 s);
#   4. a click on "uscita al dos" through the X server ends it with exit code 0.
#
# Usage: bash tests/scripts/sdl_window.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, xwd and python3 (Debian: xvfb xdotool x11-apps python3).
# What it saw is left in BUILD_DIR/sdl_window/ (screenshots as PNG, logs).
set -u

build=$(cd "${1:?usage: sdl_window.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: sdl_window.sh BUILD_DIR SOURCE_DIR}" && pwd)
program=$build/shell/asincrono
replay=$build/tools/asincrono-replay
out=$build/sdl_window

say() { echo "sdl_window: $*"; }
fail() {
    echo "sdl_window: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null ||
        fail "$tool is not installed; install the Debian packages xvfb xdotool x11-apps python3 (make test does)"
done
[ -x "$program" ] || fail "no window program at $program (built without SDL?)"
[ -x "$replay" ] || fail "no replay tool at $replay"

rm -rf "$out"
mkdir -p "$out"

xvfb_pid=""
program_pid=""
. "$source/tests/scripts/x_server.sh"
cleanup() {
    stop_pid "$program_pid"
    stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The frames of the in-memory machine, pointer included: right after start-up
# (the menu sets the pointer to (470, 0), clamped to its range at (473, 0)),
# and after the pointer moved to the centre of button 10.
click_x=555
click_y=370
cat >"$out/replay.script" <<EOF
shot start
move $click_x $click_y
shot moved
EOF
"$replay" "$out/replay.script" --out "$out/replay" --pointer >"$out/replay.stdout" 2>"$out/replay.stderr"
replay_code=$?
[ -f "$out/replay/start.png" ] && [ -f "$out/replay/moved.png" ] ||
    fail "the replay tool wrote no frames (exit code $replay_code; see $out/replay.stderr)"

# A private X server on a free display. 1600x1200 holds the window at 2x.
start_xvfb 1600x1200 "$out/x"
say "Xvfb on display $DISPLAY"

# The X pointer waits in the corner of the screen, outside the window, so the
# program's pointer stays where the menu put it.
xdotool mousemove 1599 1199 || fail "xdotool cannot reach the X server"

# In the sanitizer build the window program keeps its memory checks but not
# the leak report: the X, D-Bus and driver libraries SDL loads keep memory to
# the end, some of it in libraries already unloaded, which no suppression can
# name. The program's own code is leak-checked by the in-memory tests.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$program" </dev/null >"$out/program.stdout" 2>"$out/program.stderr" &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared within 20 s (see $out/program.stderr)"
say "window $window of process $program_pid"

# Takes screenshots until the window shows the frame (the program draws the
# page and the menu first), for at most about 10 s.
wait_for_frame() { # NAME [full]
    local name=$1 mode=${2:-}
    local result=""
    for _ in $(seq 40); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while showing '$name'"
        if xwd -silent -id "$window" -out "$out/$name.xwd" 2>/dev/null &&
            result=$(PYTHONPATH="$source/tests/scripts" python3 "$source/tests/scripts/window_compare.py" "$out/replay/$name.png" "$out/$name.xwd" "$out/window-$name.png" $mode); then
            say "$name: $result"
            return 0
        fi
        sleep 0.25
    done
    fail "$name: ${result:-no screenshot}; window in $out/window-$name.png, expected $out/replay/$name.png"
}

wait_for_frame start full

# Idle CPU at the menu: user and system time of all its threads over 3 s.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$program_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start_ns=$(date +%s%N)
sleep 3
after=$(ticks)
end_ns=$(date +%s%N)
cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }')
say "idle CPU at the menu: $cpu % of one core ($((after - before)) ticks of 1/$hz s in $(((end_ns - start_ns) / 1000000)) ms)"
awk -v c="$cpu" 'BEGIN { exit !(c < 2) }' || fail "idle CPU $cpu % is not under 2 % of one core"

# Logical pixel (X, Y) in window coordinates: the window shows 640x480 at a
# whole scale, centred.
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
scale=$(( width / 640 < height / 480 ? width / 640 : height / 480 ))
[ "$scale" -ge 1 ] || fail "window ${width}x${height} is smaller than 640x480"
window_x=$(( (width - 640 * scale) / 2 + click_x * scale + scale / 2 ))
window_y=$(( (height - 480 * scale) / 2 + click_y * scale + scale / 2 ))

xdotool mousemove --window "$window" "$window_x" "$window_y"
wait_for_frame moved

# "uscita al dos": press, hold long enough to be seen, release.
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within 5 s of the click on 'uscita al dos'"
wait "$program_pid"
code=$?
program_pid=""
[ "$code" -eq 0 ] || fail "the program ended with exit code $code after 'uscita al dos' (expected 0)"
[ -s "$out/program.stdout" ] && fail "the program wrote to standard output: $(head -c 200 "$out/program.stdout")"
say "exit code 0 after the click on 'uscita al dos'"
say "ok"
