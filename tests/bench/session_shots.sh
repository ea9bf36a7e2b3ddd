#!/usr/bin/env bash
# Screenshots of whole sessions for three motors (the sample and two typed in):
# every screen, the seven circle construction steps, both reading cursors, a
# consistency warning and the archive dialogs. Used to prove that a change to
# the drawing code moves no pixel: take the shots before and after, then
# compare them with compare_shots.py.
#
#   session_shots.sh BUILD_DIR OUT_DIR
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
replay="$build/tools/asincrono-replay"
# SESSION_WORK=DIR keeps the scripts and the saved archives there.
if [ -n "${SESSION_WORK:-}" ]; then
    work=$SESSION_WORK
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

click() { echo "click 555 $((55 + 35 * ($1 - 1)))"; }
keys() { local k=$1 n=$2 s="key"; for ((i = 0; i < n; i++)); do s+=" $k"; done; echo "$s"; }

# Types the twenty fields (text fields included) from top to bottom.
typeFields() {
    for v in "$@"; do printf 'type %s\nkey ENTER DOWN\n' "$v"; done
}

session() {  # session NAME [FIELD VALUES...]
    local name=$1
    shift
    {
        echo "shot start"
        click 1
        echo "shot form"
        if [ $# -gt 0 ]; then
            typeFields "$@"
            echo "shot form-typed"
        fi
        echo "key ESC"
        echo "shot menu"
        click 2; echo "shot results"; echo "key ESC"
        click 3; echo "shot circle-0"
        for step in 1 2 3 4 5 6 7; do echo "key a"; echo "shot circle-$step"; done
        keys RIGHT 30; echo "shot circle-cursor-30"
        keys RIGHT 99; echo "shot circle-cursor-end"
        keys RIGHT 1; echo "shot circle-cursor-refused"
        keys LEFT 129; echo "shot circle-cursor-start"
        echo "key ESC"
        click 4; echo "shot mechanical"
        keys RIGHT 20; echo "shot mechanical-cursor-20"
        keys LEFT 20; echo "shot mechanical-cursor-back"
        echo "key ESC"
        click 5; echo "shot slip-pf-efficiency"; echo "key x"
        click 6; echo "shot power-curves"; echo "key x"
        click 7; echo "shot information"; echo "key x"
        # Save, then load it back, then a name that does not exist.
        click 9; echo "wait 1"; echo "shot save-ask"; echo "type $name"; echo "shot save-typed"
        echo "key ENTER"; echo "wait 100"; echo "shot save-done"; echo "wait 2000"; echo "key x"
        click 8; echo "wait 1"; echo "shot load-ask"; echo "type $name"; echo "key ENTER"; echo "wait 100"
        echo "shot load-done"; echo "wait 2000"; echo "key x"
        click 8; echo "wait 1"; echo "type NONE"; echo "key ENTER"; echo "wait 100"; echo "shot load-missing-1"
        echo "wait 200"; echo "shot load-missing-2"; echo "wait 2000"; echo "key x"
        # A frequency the checks refuse: the blinking warning in both phases.
        click 1; keys DOWN 3; echo "type 80"; echo "key ENTER ESC"
        echo "wait 100"; echo "shot warning-1"; echo "wait 200"; echo "shot warning-2"
        echo "wait 1000"; echo "key ENTER"; echo "shot after-warning"
        click 10
    } > "$work/$name.txt"
    mkdir -p "$work/run-$name"
    (cd "$work/run-$name" && "$replay" "$work/$name.txt" --out "$out/$name" > "$out/$name.tones")
}

session sample
session fourpole 15000 400 29 50 2 1460 ROSSI 4417 01/03/2001 9.5 650 200 4.2 380 95 29 1500 0.21 20 75
session sixpole 1500 220 6.2 60 3 1150 BIANCHI 77 15/06/1985 3.9 160 110 1.6 70 60 6.2 330 2.3 25 115

# The pictures the report tool writes for the sample motor.
"$build/tools/asincrono-report" --sample --png "$out/report" > /dev/null
