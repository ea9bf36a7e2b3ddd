#!/usr/bin/env bash
# The real window program as a user meets it, under private X servers (Xvfb)
# with a window manager (openbox):
#   1. on a 1920x1440 desktop the window with its title bar fits the work
#      area (2x, not 3x), and it tells the window manager it cannot be made
#      smaller than 640x480 (WM_NORMAL_HINTS), so a resize to 300x200 leaves it
#      at least 640x480;
#   2. full screen (Alt+Enter) on a 1024x768 projector fills the screen with
#      the picture (the menu reaches the right edge); with --integer-scale, or
#      ASINCRONO_INTEGER_SCALE=1, it keeps 1x with black bars around;
#   3. without any display it writes its two Italian lines to standard output,
#      ends with exit code 1 and says why on standard error.
#
# Usage: bash tests/scripts/sdl_window_manager.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, openbox, xdotool, xprop, xwininfo, xwd and python3 (make test installs them).
# What it saw is left in BUILD_DIR/sdl_window_manager/.
set -u

build=$(cd "${1:?usage: sdl_window_manager.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: sdl_window_manager.sh BUILD_DIR SOURCE_DIR}" && pwd)
program=$build/shell/asincrono
out=$build/sdl_window_manager

say() { echo "sdl_window_manager: $*"; }
fail() {
    echo "sdl_window_manager: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xprop xwininfo xwd python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make test installs it)"
done
[ -x "$program" ] || fail "no window program at $program (built without SDL?)"

rm -rf "$out"
mkdir -p "$out"

xvfb_pid=""
wm_pid=""
program_pid=""
. "$source/tests/scripts/x_server.sh"
stop_all() {
    stop_pid "$program_pid"
    stop_pid "$wm_pid"
    stop_pid "$xvfb_pid"
    program_pid="" wm_pid="" xvfb_pid=""
}
trap stop_all EXIT
trap 'exit 1' INT TERM

# A private X server of SIZE with openbox on it; sets DISPLAY.
start_desktop() { # SIZE NAME
    start_xvfb "$1" "$out/$2"
    start_openbox "$out/$2.wm.log"
    xdotool mousemove 0 0
}

# Starts the program with extra arguments; sets program_pid and window.
start_program() { # NAME [ARGS...]
    local name=$1
    shift
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$out/config" \
        "$program" "$@" </dev/null >"$out/$name.stdout" 2>"$out/$name.stderr" &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "$name: no window appeared within 20 s (see $out/$name.stderr)"
    sleep 0.5  # the menu drawn
}

geometry() { # WINDOW -> "x y width height" of the client area on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# RGB of screen pixels, from a dump of the whole screen: "x,y" ... -> one "r g b" line each.
screen_pixels() { # NAME X,Y...
    local name=$1
    shift
    xwd -root -silent -out "$out/$name.xwd" || fail "$name: no screenshot"
    python3 - "$out/$name.xwd" "$@" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
start, bpl, masks = h[0] + 12 * h[19], h[12], h[14:17]
order = '<' if h[7] == 0 else '>'
for point in sys.argv[2:]:
    x, y = map(int, point.split(','))
    v = struct.unpack_from(order + 'I', data, start + y * bpl + 4 * x)[0]
    print(' '.join(str((v & m) >> ((m & -m).bit_length() - 1)) for m in masks))
EOF
}

# 1. A 1920x1440 desktop: 3x would fill it, leaving no room for the title bar.
start_desktop 1920x1440 large
start_program large
read -r x y w h < <(geometry "$window")
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | tr -dc '0-9,')
IFS=, read -r left right top bottom <<<"$extents"
say "window ${w}x${h} at $x,$y, frame left $left right $right top $top bottom $bottom"
[ -n "$top" ] || fail "openbox gave the window no frame extents"
[ "$w" -eq 1280 ] && [ "$h" -eq 960 ] || fail "window ${w}x${h}, expected 1280x960 (2x) on a 1920x1440 desktop"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1920 ] && [ $((y + h + bottom)) -le 1440 ] ||
    fail "the window with its frame is not inside the 1920x1440 work area"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" >"$out/large.hints"
grep -q 'minimum size: 640 by 480' <<<"$hints" || fail "no 640x480 minimum size in WM_NORMAL_HINTS: $hints"
xdotool windowsize "$window" 300 200
sleep 0.5
read -r x y w h < <(geometry "$window")
[ "$w" -ge 640 ] && [ "$h" -ge 480 ] || fail "a resize to 300x200 left the window at ${w}x${h}"
say "minimum size 640x480 kept (asked for 300x200, got ${w}x${h})"
stop_all

# 2. A 1024x768 projector, full screen: filled, or 1x with bars when asked.
# Screen points: the menu's blue panel at the right edge, and the picture's
# top-left corner when it is 1x and centred.
blue="0 0 170"
cyan="0 170 170"
black="0 0 0"
for mode in fill option environment; do
    start_desktop 1024x768 "projector-$mode"
    case $mode in
        fill) start_program "full-$mode" ;;
        option) start_program "full-$mode" --integer-scale ;;
        environment) ASINCRONO_INTEGER_SCALE=1 start_program "full-$mode" ;;
    esac
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+Return
    sleep 1
    read -r x y w h < <(geometry "$window")
    [ "$w" -eq 1024 ] && [ "$h" -eq 768 ] || fail "$mode: full screen window ${w}x${h}, expected 1024x768"
    mapfile -t seen < <(screen_pixels "full-$mode" 1020,10 3,3 195,147)
    say "$mode: full screen ${w}x${h}; (1020,10) ${seen[0]}, (3,3) ${seen[1]}, (195,147) ${seen[2]}"
    if [ "$mode" = fill ]; then
        [ "${seen[0]}" = "$blue" ] && [ "${seen[1]}" = "$cyan" ] ||
            fail "fill: the picture does not fill the screen (expected the menu at the right edge, the work area at the left)"
    else
        [ "${seen[0]}" = "$black" ] && [ "${seen[1]}" = "$black" ] && [ "${seen[2]}" = "$cyan" ] ||
            fail "$mode: expected the picture at 1x, centred, with black bars"
    fi
    [ -s "$out/full-$mode.stderr" ] && fail "$mode: the program complained: $(head -c 300 "$out/full-$mode.stderr")"
    stop_all
done

# 3. No display at all: the Italian lines, exit code 1, and the cause.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 20 "$program" </dev/null >"$out/nodisplay.stdout" 2>"$out/nodisplay.stderr"
code=$?
[ "$code" -eq 1 ] || fail "no display: exit code $code, expected 1"
grep -q '^Errore Grafico: ' "$out/nodisplay.stdout" && grep -q 'Probabilmente non è presente alcuna scheda grafica !' "$out/nodisplay.stdout" ||
    fail "no display: the Italian lines are missing from standard output"
grep -q 'no X display: DISPLAY is not set' "$out/nodisplay.stderr" ||
    fail "no display: standard error does not say why: '$(cat "$out/nodisplay.stderr")'"
say "no display: exit code 1, standard error: $(head -n 1 "$out/nodisplay.stderr")"
say "ok"
