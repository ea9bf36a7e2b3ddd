#!/usr/bin/env bash
# The report tool end to end: its outputs for the sample motor and for
# archives, one or many, and its exit codes 0, 2, 4 and 5.
# Usage: bash report_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
tool="$build/tools/asincrono-report"
golden="$source/tests/data/archives/MATSAMPLE"
# Inputs that once showed a fault of the tool (see README.md there).
data="$source/tests/data/report"
. "$source/tests/scripts/tool_test.sh"

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }

# Archives derived from the sample one (see archive_edit.py).
make_archive() {  # name python-statements-on-b
    python3 "$source/tools/report/archive_edit.py" "$golden" "$work/$1" "$2"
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
assert abs(p[19]["current"] - d["inputs"]["ratedCurrent"]["value"]) < 1e-9
assert d["inputs"]["noLoadCurrent"] == {"value": 6.80000000000291, "text": " 6.800E+00"}, d["inputs"]["noLoadCurrent"]
assert d["inputs"]["statorResistance"]["text"] == " 3.446E-01"
assert d["source"] == "sample"
PY

# A file named sample is an archive like any other: only --sample is the
# sample motor.
make_archive other.mat 'put_real(1, 7500)'
cp "$work/other.mat" "$work/sample"
(cd "$work" && "$tool" sample >"$work/named.txt" 2>"$work/err" && "$tool" sample --format json >"$work/named.json") ||
    fail "a file named sample: $(cat "$work/err")"
[ "$(sed -n 1p "$work/named.txt")" = "DATI DI TARGA (./sample)" ] || fail "file named sample, text: $(sed -n 1p "$work/named.txt")"
grep -qxF "potenza nominale [W]   :  7.500E+03" "$work/named.txt" || fail "file named sample shows another motor's data"
python3 -c 'import json,sys; assert json.load(open(sys.argv[1]))["source"] == "./sample"' "$work/named.json" ||
    fail "file named sample, json source"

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
assert by[("inputs", "", "noLoadCurrent")]["value"] == "6.80000000000291"
assert by[("inputs", "", "noLoadCurrent")]["text"] == " 6.800E+00"
PY
cp "$work/out" "$work/quoted.csv"

# For a spreadsheet set to Italian: ';' between fields, a decimal comma in
# every number and number text, and otherwise the same table.
for options in "--italian" "--csv-separator ; --decimal-comma"; do
    # shellcheck disable=SC2086
    expect_exit 0 "csv $options" "$tool" "$work/quoted.mat" --format csv $options
    python3 - "$work/quoted.csv" "$work/out" <<'PY' || fail "italian csv ($options)"
import csv, sys
plain = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))
italian = list(csv.reader(open(sys.argv[2], newline='', encoding='utf-8'), delimiter=';'))
assert len(plain) == len(italian) and all(len(r) == 8 for r in italian)
numbers = 0
for p, i in zip(plain, italian):
    assert p[:4] == i[:4], (p, i)
    if p[0] == "section": continue
    for k in (4, 6):  # value, percentage: numbers a spreadsheet reads
        assert ("." not in i[k] and float(i[k].replace(",", ".")) == float(p[k])) if p[k] else i[k] == "", (p, i)
        numbers += bool(p[k])
    number_text = p[0] != "nameplate" or p[4] != ""
    assert i[5] == (p[5].replace(".", ",") if number_text else p[5]), (p, i)
    assert i[7] == p[7].replace(".", ","), (p, i)
assert numbers > 1000
by = {(r[0], r[1], r[2]): r for r in italian}
assert by[("nameplate", "7", "manufacturer")][5] == 'Ditta, "Öhm" & C.'
assert by[("results", "16", "ratedEfficiency")][5:] == [" 0,8661", "86,60685777838577", "( 86,6%)"]
PY
done
expect_exit 2 "csv separator other than , or ;" "$tool" --sample --format csv --csv-separator '|'

# Exit 4: a rule fails, or the model cannot be computed (code 13).
make_archive reftemp100.mat 'put_real(20, 100)'
expect_exit 4 "referenceTemp 100" "$tool" "$work/reftemp100.mat"
grep -qF "La temperatura convenzionale vale o 75 o 115 [°C]." "$work/err" || fail "code 12 message: $(cat "$work/err")"
[ -s "$work/out" ] && fail "nothing on standard output for rejected data"

# A refused motor in JSON and CSV: the code and the warning's lines, exit 4.
expect_exit 4 "referenceTemp 100, json" "$tool" "$work/reftemp100.mat" --format json
python3 - "$work/out" "$work/reftemp100.mat" <<'PY' || fail "refused motor in json: $(cat "$work/out")"
import json, sys
d = json.load(open(sys.argv[1]))
assert d == {"source": sys.argv[2], "warningCode": 12,
             "warning": ["La temperatura convenzionale vale o 75 o 115 [°C]."]}, d
PY
expect_exit 4 "zero scCurrent, csv" "$tool" "$source/tests/data/archives/malformed/MATZEROSC" --format csv
python3 - "$work/out" <<'PY' || fail "refused motor in csv: $(cat "$work/out")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))
assert len(rows) == 1 and rows[0]["section"] == "warning" and rows[0]["name"] == "code", rows
assert rows[0]["value"] == "13"
assert rows[0]["text"] == "Dati non congrui tra di loro: il modello del motore non è calcolabile. Correggere i valori inseriti."
PY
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

# Pictures of the five screens, as 640x480 palette PNGs, each path printed.
pictures="results circle_diagram mechanical_characteristic slip_pf_efficiency power_curves"
expect_exit 0 "--png" "$tool" --sample --png "$work/pictures"
for picture in $pictures; do
    file "$work/pictures/$picture.png" 2>/dev/null | grep -q '640 x 480, 4-bit colormap' ||
        fail "--png did not write $picture.png as a 640x480 palette PNG"
done
diff "$work/out" <(for p in $pictures; do echo "$work/pictures/$p.png"; done) >/dev/null ||
    fail "--png prints the files it wrote: $(cat "$work/out")"
expect_exit 0 "--png --scale 2 --crop work" "$tool" --sample --png "$work/work" --scale 2 --crop work
for picture in $pictures; do
    file "$work/work/$picture.png" 2>/dev/null | grep -q '940 x 862, 4-bit colormap' ||
        fail "--scale 2 --crop work did not write $picture.png as 940x862"
done
touch "$work/notafolder"
expect_exit 5 "--png into a file" "$tool" --sample --png "$work/notafolder"
expect_exit 2 "--scale without --png" "$tool" --sample --scale 2
expect_exit 2 "--scale 9" "$tool" --sample --png "$work/pictures" --scale 9
expect_exit 2 "--crop other than screen or work" "$tool" --sample --png "$work/pictures" --crop menu
expect_exit 2 "--png with two archives" "$tool" "$golden" "$golden" --png "$work/pictures"

# Many archives in one run: each item is what the single run gives, the
# failing ones do not stop the others, and the exit code is the worst met.
batch=("$golden" "$work/quoted.mat" "$data/MATREFTEMP100" "$data/MATSHORT" "$work/other.mat")
expect_exit 5 "batch csv" "$tool" "${batch[@]}" --format csv
cp "$work/out" "$work/batch.csv"
grep -qF "MATSHORT" "$work/err" && grep -qF "code 12" "$work/err" || fail "batch: failures named on standard error"
expect_exit 5 "batch json" "$tool" "${batch[@]}" --format json
cp "$work/out" "$work/batch.json"
expect_exit 5 "batch text" "$tool" "${batch[@]}"
cp "$work/out" "$work/batch.txt"
for i in 0 1 2 3 4; do
    "$tool" "${batch[$i]}" --format csv >"$work/single$i.csv" 2>/dev/null
    "$tool" "${batch[$i]}" --format json >"$work/single$i.json" 2>/dev/null
    "$tool" "${batch[$i]}" >"$work/single$i.txt" 2>/dev/null
done
python3 - "$work" "${batch[@]}" <<'PY' || fail "batch against single reports"
import csv, json, sys
work, names = sys.argv[1], sys.argv[2:]
rows = list(csv.DictReader(open(f"{work}/batch.csv", newline='', encoding='utf-8')))
assert [r["archive"] for r in rows] == names, rows
assert [r["exitCode"] for r in rows] == ["0", "0", "4", "5", "0"]
assert [r["warningCode"] for r in rows] == ["", "", "12", "", ""]
assert list(rows[0].keys())[-1] == "reason"
reasons = [r["reason"] for r in rows]
assert reasons[2] == "La temperatura convenzionale vale o 75 o 115 [°C].", reasons
assert reasons[3] == f"archive '{names[3]}' is too short: 19 of 20 blocks complete (an archive has 2560 bytes)", reasons
assert reasons[0] == reasons[1] == reasons[4] == "", reasons
items = json.load(open(f"{work}/batch.json", encoding='utf-8'))
assert len(items) == 5
for i, (row, item) in enumerate(zip(rows, items)):
    single_csv = list(csv.DictReader(open(f"{work}/single{i}.csv", newline='', encoding='utf-8')))
    results = [r for r in single_csv if r["section"] == "results"]
    if row["exitCode"] == "0":
        assert list(row.keys())[3:-1] == [r["name"] for r in results]
        assert [row[r["name"]] for r in results] == [r["value"] for r in results], i
    else:
        assert all(row[k] == "" for k in list(row.keys())[3:-1]), row
    single_json = open(f"{work}/single{i}.json", encoding='utf-8').read()
    if row["exitCode"] == "5":
        assert single_json == "" and item["source"] == names[i] and "too short" in item["error"], item
    else:
        assert item == json.loads(single_json), i
# Text: the single reports, a blank line between, and for an archive without
# a report the line that says why.
text = open(f"{work}/batch.txt", encoding='utf-8').read()
items = [open(f"{work}/single{i}.txt", encoding='utf-8').read() for i in range(5)]
assert items[2] == items[3] == "", "a failed single report prints nothing"
items[2] = f"'{names[2]}': data rejected, code 12: La temperatura convenzionale vale o 75 o 115 [°C].\n"
items[3] = reasons[3] + "\n"
assert text == "\n".join(items), "text batch is the single reports and a line for each failure, a blank line between"
PY
expect_exit 0 "batch of good archives" "$tool" "$golden" "$work/quoted.mat" --format csv
python3 - "$work/out" <<'PY' || fail "batch of good archives: $(cat "$work/out")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))
assert len(rows) == 2 and rows[0]["mechLosses"] == "313.4426468386636", rows
PY
expect_exit 0 "batch, Italian csv" "$tool" "$golden" "$work/quoted.mat" --format csv --italian
python3 - "$work/out" <<'PY' || fail "batch, Italian csv: $(cat "$work/out")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter=';'))
assert len(rows) == 2 and len(rows[0]) == 23 and rows[0]["mechLosses"] == "313,4426468386636", rows
PY
expect_exit 4 "batch with a refusal" "$tool" "$golden" "$work/reftemp100.mat" --format json

# An empty name is a wrong command line, as an archive or as the --png folder.
for args in "''" "'' $golden" "--sample --png ''"; do
    eval "expect_exit 2 \"empty name: $args\" \"\$tool\" $args"
    grep -qF "empty" "$work/err" || grep -qF "needs a folder" "$work/err" || fail "empty name ($args): $(cat "$work/err")"
done

# Names and texts of code page 437 bytes, as the program writes them (typing
# PROVAè saves MATPROVA and byte 0x8A): UTF-8 from code page 437 in every
# format, single and in a batch, and never an abort.
mkdir -p "$work/names"
names=()
shown=()
while IFS=$'\t' read -r raw utf8; do
    case "$raw" in '#'*) continue ;; esac
    python3 "$source/tools/report/archive_edit.py" "$golden" "$work/names/$raw" 'put_text(7, "Ditta è\x01")'
    names+=("$work/names/$raw")
    shown+=("$work/names/$utf8")
done <"$data/cp437_names"
for i in "${!names[@]}"; do
    for format in text csv json; do
        expect_exit 0 "cp437 name ${shown[$i]}, $format" "$tool" "${names[$i]}" --format "$format"
        python3 - "$work/out" "${shown[$i]}" "$format" <<'PY' || fail "cp437 name ${shown[$i]}, $format: $(head -c 300 "$work/out")"
import csv, io, json, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8')  # strict: valid UTF-8 or an error
shown, form = sys.argv[2], sys.argv[3]
if form == "json":
    d = json.loads(text)
    assert d["source"] == shown and d["nameplate"]["manufacturer"]["text"] == "Ditta è☺", d["source"]
elif form == "csv":
    by = {(r["section"], r["name"]): r for r in csv.DictReader(io.StringIO(text, newline=''))}
    assert by[("nameplate", "manufacturer")]["text"] == "Ditta è☺"
else:
    assert text.splitlines()[0] == f"DATI DI TARGA ({shown})", text.splitlines()[0]
PY
    done
done
for format in text csv json; do
    expect_exit 5 "batch of cp437 names, $format" "$tool" "${names[@]}" "$data/MATSHORT" --format "$format"
    python3 - "$work/out" "$format" "${shown[@]}" <<'PY' || fail "batch of cp437 names, $format: $(head -c 300 "$work/out")"
import csv, io, json, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8')
form, shown = sys.argv[2], sys.argv[3:]
if form == "json":
    items = json.loads(text)
    assert [i["source"] for i in items][:-1] == shown and "too short" in items[-1]["error"], items[-1]
elif form == "csv":
    rows = list(csv.DictReader(io.StringIO(text, newline='')))
    assert [r["archive"] for r in rows][:-1] == shown and rows[-1]["exitCode"] == "5", rows
else:
    heads = [line for line in text.splitlines() if line.startswith("DATI DI TARGA")]
    assert heads == [f"DATI DI TARGA ({s})" for s in shown], heads
PY
done
expect_exit 0 "lab report of a cp437 name" "$tool" "${names[0]}" --relazione "$work/names.pdf"
pdftotext "$work/names.pdf" - | grep -qF "$(basename "${shown[0]}")" || fail "the lab report does not show ${shown[0]}"
expect_exit 5 "missing archive of a cp437 name" "$tool" "$(printf 'MATPROVA\x8aX')"
grep -qxF "asincrono-report: cannot open archive 'MATPROVAèX': No such file or directory" "$work/err" ||
    fail "messages show the name in UTF-8 too: $(cat "$work/err")"

# Only a regular file is read: a FIFO (which would wait for a writer) or a
# folder is refused at once with its cause, alone and in a batch.
mkfifo "$work/MATFIFO"
expect_exit 5 "a FIFO" timeout 20 "$tool" "$work/MATFIFO"
grep -qF "'$work/MATFIFO' is not an archive: a FIFO" "$work/err" || fail "a FIFO: $(cat "$work/err")"
expect_exit 5 "a FIFO in a batch" timeout 20 "$tool" "$work/MATFIFO" "$golden" "$work" --format csv
python3 - "$work/out" "$work" <<'PY' || fail "a FIFO and a folder in a batch: $(cat "$work/out")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))
assert [r["exitCode"] for r in rows] == ["5", "0", "5"], rows
assert rows[0]["reason"] == f"'{sys.argv[2]}/MATFIFO' is not an archive: a FIFO, not a regular file", rows[0]
assert rows[2]["reason"] == f"'{sys.argv[2]}' is not an archive: a folder, not a regular file", rows[2]
PY

# Standard output that cannot be written (a full device, a file-size limit) is
# exit 5 with the cause, whatever is written: each format alone and in a
# batch, and the --png and --relazione path lists.
if [ -w /dev/full ]; then
    for args in "--sample" "--sample --format csv" "--sample --format json" "$golden $golden" \
                "$golden $golden --format csv" "$golden $golden --format json" "--sample --png $work/full" \
                "--sample --relazione $work/full.pdf"; do
        # shellcheck disable=SC2086
        "$tool" $args >/dev/full 2>"$work/err"
        code=$?
        [ "$code" -eq 5 ] && grep -qxF "asincrono-report: cannot write standard output: No space left on device" "$work/err" ||
            fail "standard output on a full device ($args): exit $code, $(cat "$work/err")"
    done
fi
( ulimit -f 1 && exec "$tool" --sample >"$work/limited.txt" 2>"$work/err" )
code=$?
[ "$code" -eq 5 ] && grep -qF "cannot write standard output: File too large" "$work/err" ||
    fail "standard output over a file-size limit: exit $code, $(cat "$work/err")"

# Pictures go through a temporary and a rename: a link planted under a
# picture's name is replaced, not written through; a picture that cannot be
# written (a file-size limit) leaves the earlier one whole, and no temporary.
mkdir -p "$work/planted"
echo "precious" >"$work/precious.txt"
ln -s ../precious.txt "$work/planted/results.png"
expect_exit 0 "--png over a planted link" "$tool" --sample --png "$work/planted"
[ "$(cat "$work/precious.txt")" = "precious" ] || fail "--png wrote through a link planted in its folder"
[ -L "$work/planted/results.png" ] && fail "--png left the planted link in place of the picture"
file "$work/planted/results.png" | grep -q '640 x 480, 4-bit colormap' || fail "--png over a link: no picture"
cp -r "$work/planted" "$work/before"
( ulimit -f 4 && exec "$tool" --sample --png "$work/planted" >"$work/out" 2>"$work/err" )
code=$?
[ "$code" -eq 5 ] && grep -qF "File too large" "$work/err" || fail "--png over a file-size limit: exit $code, $(cat "$work/err")"
diff -r "$work/before" "$work/planted" >/dev/null || fail "--png that failed changed the earlier pictures"
[ -z "$(ls -A "$work/planted" | grep -v '\.png$')" ] || fail "--png that failed left files behind: $(ls -A "$work/planted")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "report tool: all checks passed"
