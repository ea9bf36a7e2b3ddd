#!/usr/bin/env bash
# The replay tool end to end: exit codes, screenshots and the tone lines.
# Called as: replay_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
replay="$(cd "$build" && pwd)/tools/asincrono-replay"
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
file "$work/exit/start.png" 2>/dev/null | grep -q '640 x 480, 4-bit colormap' || fail "exit: start.png is not a 640x480 palette PNG"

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

# A line happens at the script's time: a wait after a click does not delay it.
run clickwait 0 <<'SCRIPT'
click 555 370
wait 300
SCRIPT
grep -qx 'tone 220 Hz 100 ms at 0 ms' "$work/clickwait.out" || fail "clickwait: tone line: $(cat "$work/clickwait.out")"

# The colour indices of a rectangle of a screenshot (4- or 8-bit palette PNG),
# one line of digits a row: region FILE X1 Y1 X2 Y2
region() {
    python3 "$source/tests/scripts/png_indices.py" "$@"
}

# The save dialog opened by a click is in a shot 600 ms later: the same
# prompt strip (left of the blinking cursor) as a shot taken a second later.
run dialogshot 3 <<'SCRIPT'
click 555 55
key ESC
click 555 335
wait 600
shot early
wait 1000
shot late
SCRIPT
if [ -s "$work/dialogshot/early.png" ] && [ -s "$work/dialogshot/late.png" ]; then
    [ "$(region "$work/dialogshot/early.png" 0 431 114 479)" = "$(region "$work/dialogshot/late.png" 0 431 114 479)" ] ||
        fail "dialogshot: the shot at 600 ms does not show the dialog's strip"
    region "$work/dialogshot/late.png" 2 466 113 473 | grep -q e || fail "dialogshot: no yellow 'ARCHIVIO : MAT' in the strip"
else
    fail "dialogshot: shots missing"
fi

# A name typed right after the click on the save button is the name, with or
# without a wait in between: MAT1 in the current folder.
for gap in "" "wait 300"; do
    mkdir -p "$work/typed"
    rm -f "$work/typed/MAT1"
    printf 'click 555 55\nkey ESC\nclick 555 335\n%s\ntype 1\nkey ENTER\nclick 555 370\n' "$gap" > "$work/typed.txt"
    (cd "$work/typed" && "$replay" "$work/typed.txt" --out "$work/typed/shots" > "$work/typed.out" 2>&1)
    code=$?
    [ "$code" = 0 ] || fail "typed ($gap): exit code $code: $(cat "$work/typed.out")"
    [ "$(stat -c %s "$work/typed/MAT1" 2>/dev/null)" = 2560 ] || fail "typed ($gap): no MAT1 of 2560 bytes: $(ls -A "$work/typed")"
done

# Tone lines that cannot be written (a full device) are exit 5 with the
# cause, not the program's 0.
if [ -w /dev/full ]; then
    printf 'click 555 370\n' >"$work/full.txt"
    "$replay" "$work/full.txt" --out "$work/full" >/dev/full 2>"$work/full.err"
    code=$?
    [ "$code" = 5 ] && grep -qxF "asincrono-replay: cannot write standard output: No space left on device" "$work/full.err" ||
        fail "full: tone lines to a full device: exit $code, $(cat "$work/full.err")"
fi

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

# Every number is a whole number: the line is refused with its number and text.
for bad in "wait 10-5" "click 555-9 370"; do
    printf 'key ESC\n%s\n' "$bad" | run badnumber 64
    grep -qF "line 2: " "$work/badnumber.err" && grep -qF "$bad" "$work/badnumber.err" ||
        fail "badnumber: '$bad' not refused with its line: $(cat "$work/badnumber.err")"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "replay tool: all checks passed"
