#!/usr/bin/env bash
# The replay tool end to end: exit codes, screenshots and the tone lines.
# Called as: replay_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
replay="$build/tools/asincrono-replay"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() {  # run NAME EXPECTED_CODE [OPTIONS...] < script
    local name=$1 expected=$2
    shift 2
    cat > "$work/$name.txt"
    "$replay" "$work/$name.txt" --out "$work/$name" "$@" > "$work/$name.out" 2> "$work/$name.err"
    local code=$?
    [ "$code" = "$expected" ] || fail "$name: exit code $code, expected $expected ($(cat "$work/$name.err"))"
}

# The exit button: code 0, one 100 ms tone, a shot before it.
run exit 0 <<'SCRIPT'
# the menu and the information page
shot start
click 555 370
SCRIPT
[ -s "$work/exit/start.png" ] || fail "exit: no start.png"
grep -qx 'tone 220 Hz 100 ms at 0 ms' "$work/exit.out" || fail "exit: tone line missing: $(cat "$work/exit.out")"
file "$work/exit/start.png" 2>/dev/null | grep -q '640 x 480, 8-bit colormap' || fail "exit: start.png is not a 640x480 palette PNG"

# Keys typed at the menu stay queued; a wait moves the virtual clock, and the
# click after it sounds at that time.
run waited 0 <<'SCRIPT'
key ESC
type è 1
wait 2500
move 555 20
press left
release
click 555 370
SCRIPT
grep -qx 'tone 220 Hz 100 ms at 2500 ms' "$work/waited.out" || fail "waited: tone line: $(cat "$work/waited.out")"

# The script runs out while the menu waits: code 3 and final.png.
run ranout 3 <<'SCRIPT'
wait 1000
SCRIPT
[ -s "$work/ranout/final.png" ] || fail "ranout: no final.png"

# No mouse: the two lines, then the key that ends the wait.
run nomouse 2 --no-mouse <<'SCRIPT'
key a
SCRIPT
grep -q 'Probabilmente non è presente alcun mouse !' "$work/nomouse.out" || fail "nomouse: line missing"

# No graphics: the three lines and code 1.
run nographics 1 --no-graphics <<'SCRIPT'
key ENTER
SCRIPT
grep -q '^Errore Grafico: ' "$work/nographics.out" || fail "nographics: first line missing"
grep -q 'Probabilmente non è presente alcuna scheda grafica !' "$work/nographics.out" || fail "nographics: second line missing"

# A bad script line is refused before anything runs.
run badscript 64 <<'SCRIPT'
key ESC
jump 3
SCRIPT
grep -q 'line 2' "$work/badscript.err" || fail "badscript: no line number in: $(cat "$work/badscript.err")"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "replay tool: all checks passed"
