#!/usr/bin/env bash
# The report tool end to end: its outputs for the sample motor and for
# archives, and its exit codes 0, 2, 4 and 5.
# Usage: bash report_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
tool="$build/tools/asincrono-report"
golden="$source/tests/data/archives/MATSAMPLE"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_exit() {  # expected-code description command...
    local expected=$1 what=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local code=$?
    [ "$code" -eq "$expected" ] || fail "$what: exit $code, expected $expected ($(head -c 300 "$work/err"))"
}

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }

# Archives derived from the sample one: field k's block starts at 128*(k-1).
make_archive() {  # name python-statements-on-b
    python3 - "$golden" "$work/$1" "$2" <<'PY'
import math, sys
def real48(v):
    if v == 0: return bytes(6)
    m, e = math.frexp(abs(v))
    f = round(m * 2**40) - 2**39
    b = bytes([e + 128]) + f.to_bytes(5, 'little')
    return b[:5] + bytes([b[5] | (0x80 if v < 0 else 0)])
def put_real(field, v): b[128*(field-1):128*(field-1)+6] = real48(v)
def put_text(field, t):
    raw = t.encode('cp437'); b[128*(field-1)] = len(raw); b[128*(field-1)+1:128*(field-1)+1+len(raw)] = raw
b = bytearray(open(sys.argv[1], 'rb').read())
exec(sys.argv[3])
open(sys.argv[2], 'wb').write(b)
PY
}

# --sample, text: the first lines and the results screen's texts.
expect_exit 0 "--sample" "$tool" --sample
cp "$work/out" "$work/sample.txt"
[ "$(sed -n 1p "$work/sample.txt")" = "DATI DI TARGA (motore di esempio)" ] || fail "first line: $(sed -n 1p "$work/sample.txt")"
[ "$(sed -n 2p "$work/sample.txt")" = "potenza nominale [W]   :  9.200E+03" ] || fail "second line: $(sed -n 2p "$work/sample.txt")"
grep -qxF "N° matricola           :  00127609" "$work/sample.txt" || fail "serial number line (UTF-8 degree sign)"
grep -qxF "VALORI CALCOLATI,75[°C]" "$work/sample.txt" || fail "title"
grep -qxF "perdite meccaniche [W]              :  3.134E+02  (  3.4%)" "$work/sample.txt" || fail "mechLosses row"
grep -qxF "resistenza trasversale [Ω]          :  1.980E+02" "$work/sample.txt" || fail "shuntResistance row"
grep -qxF "rendimento con corrente nominale    :  0.8661     ( 86.6%)" "$work/sample.txt" || fail "ratedEfficiency row"
grep -qxF "potenza resa [W] con corr. nominale :  9.799E+03" "$work/sample.txt" || fail "ratedOutputPower row"
[ "$(grep -c '^[0-9]\+ ' "$work/sample.txt")" -eq 130 ] || fail "130 operating points in text"

# The sample archive gives the same report as the sample motor.
expect_exit 0 "sample archive" "$tool" "$golden"
diff <(tail -n +2 "$work/out") <(tail -n +2 "$work/sample.txt") >/dev/null || fail "sample archive report differs from --sample"

# JSON: the record's field names and the operating point's.
expect_exit 0 "--format json" "$tool" --sample --format json
python3 - "$work/out" <<'PY' || fail "json content"
import json, sys
d = json.load(open(sys.argv[1]))
q = d["quantities"]
for key in ("ironLosses", "mechLosses", "xC", "yC", "radius", "maxTorque", "effEstimate"):
    assert key in q, key
assert abs(q["ironLosses"] - 415.75) < 0.01 and abs(q["xC"] - 53.522) < 0.001, q
assert len(d["results"]) == 19 and d["results"]["mechLosses"]["text"] == " 3.134E+02"
assert d["results"]["copperLosses"]["percentageText"] == "( 12.2%)"
assert d["nameplate"]["manufacturer"]["text"] == "ASGEN"
assert d["title"] == "VALORI CALCOLATI,75[°C]"
p = d["points"]
assert len(p) == 130 and len(d["circlePoints"]) == 170
assert list(p[0].keys()) == ["entry", "current", "powerFactor", "slip", "speed", "torque",
                             "outputPower", "inputPower", "efficiency"], list(p[0].keys())
assert p[0]["speed"] == 3000 and p[0]["slip"] == 0 and p[129]["slip"] == 1
assert abs(p[19]["current"] - d["inputs"]["ratedCurrent"]) < 1e-9
PY

# CSV: one table that a CSV reader takes apart, texts with commas and quotes
# and their leading blanks intact.
make_archive quoted.mat 'put_text(7, "Ditta, \"Öhm\" & C."); put_text(8, " 12 ")'
expect_exit 0 "--format csv" "$tool" "$work/quoted.mat" --format csv
python3 - "$work/out" <<'PY' || fail "csv content"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))
by = {(r["section"], r["entry"], r["name"]): r for r in rows}
assert by[("nameplate", "7", "manufacturer")]["text"] == 'Ditta, "Öhm" & C.', by[("nameplate", "7", "manufacturer")]
assert by[("nameplate", "8", "serialNumber")]["text"] == " 12 "
assert by[("nameplate", "1", "ratedPower")]["text"] == " 9.200E+03"
assert by[("results", "1", "mechLosses")]["percentageText"] == "(  3.4%)"
assert float(by[("quantities", "", "maxTorque")]["value"]) > 81.8
assert sum(1 for r in rows if r["section"] == "points") == 130 * 8
assert by[("points", "130", "slip")]["text"] == " 1.0000"
PY

# Exit 4: a rule fails, or the model cannot be computed (code 13).
make_archive reftemp100.mat 'put_real(20, 100)'
expect_exit 4 "referenceTemp 100" "$tool" "$work/reftemp100.mat"
grep -qF "La temperatura convenzionale vale o 75 o 115 [°C]." "$work/err" || fail "code 12 message: $(cat "$work/err")"
[ -s "$work/out" ] && fail "nothing on standard output for rejected data"
expect_exit 4 "zero scCurrent" "$tool" "$source/tests/data/archives/malformed/MATZEROSC"
grep -qF "Dati non congrui tra di loro: il modello del motore non è" "$work/err" || fail "code 13 first line"
grep -qxF "calcolabile. Correggere i valori inseriti." "$work/err" || fail "code 13 second line"
make_archive uncomputable.mat 'put_real(18, 40); put_real(15, 200); put_real(16, 1); put_real(17, 200)'
expect_exit 4 "statorResistance 40 ohm" "$tool" "$work/uncomputable.mat"
grep -qF "code 13" "$work/err" || fail "uncomputable model reports code 13: $(cat "$work/err")"

# Exit 5: missing, short and unreadable archives, named in the message.
expect_exit 5 "missing archive" "$tool" "$work/MATNOTHERE"
grep -qF "MATNOTHERE" "$work/err" || fail "missing archive not named"
head -c 2559 "$golden" >"$work/MATSHORT"
expect_exit 5 "short archive" "$tool" "$work/MATSHORT"
grep -qF "MATSHORT" "$work/err" && grep -qF "19 of 20" "$work/err" || fail "short archive message: $(cat "$work/err")"
expect_exit 5 "directory as archive" "$tool" "$work"

# Any 2,560 bytes load: the answer is a report or a rejection, never a crash.
head -c 2560 /dev/zero >"$work/MATZERO"
expect_exit 4 "all-zero archive" "$tool" "$work/MATZERO"

# Exit 2 for a wrong command line; --help tells the exit codes.
expect_exit 2 "no arguments" "$tool"
expect_exit 2 "archive and --sample" "$tool" "$golden" --sample
expect_exit 2 "unknown format" "$tool" --sample --format xml
expect_exit 0 "--help" "$tool" --help
grep -qF "Exit codes" "$work/out" && grep -q "^  5 " "$work/out" || fail "--help lists the exit codes"

# Pictures of the five screens, as 640x480 palette PNGs.
expect_exit 0 "--png" "$tool" --sample --png "$work/pictures"
for picture in results circle_diagram mechanical_characteristic slip_pf_efficiency power_curves; do
    file "$work/pictures/$picture.png" 2>/dev/null | grep -q '640 x 480, 8-bit colormap' ||
        fail "--png did not write $picture.png as a 640x480 palette PNG"
done
touch "$work/notafolder"
expect_exit 5 "--png into a file" "$tool" --sample --png "$work/notafolder"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "report tool: all checks passed"
