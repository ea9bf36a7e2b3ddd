#!/usr/bin/env bash
# The exercise tool end to end: the files it writes, the same files for the
# same seed, archives the report tool accepts, answers for an Italian
# spreadsheet, its exit codes 0, 2 and 5, and a failed standard output.
# Usage: bash exercise_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$2
tool="$build/tools/asincrono-exercise"
report="$build/tools/asincrono-report"
. "$(dirname "$0")/tool_test.sh"

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }

expect_exit 0 "five motors" "$tool" --count 5 --seed 11 --date 23/12/2026 --out "$work/a" --png
grep -q "seed 11" "$work/out" || fail "the seed is not printed: $(cat "$work/out")"
for n in 01 02 03 04 05; do
    [ "$(stat -c %s "$work/a/MAT$n" 2>/dev/null)" = 2560 ] || fail "MAT$n is not a 2,560-byte archive"
    [ "$(ls "$work/a/$n" 2>/dev/null | wc -l)" = 5 ] || fail "not five pictures in $n/"
    expect_exit 0 "report on MAT$n" "$report" "$work/a/MAT$n"
done
[ "$(wc -l <"$work/a/answers.csv")" = 6 ] || fail "answers.csv has not a header and five rows"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); assert len(d['motors']) == 5" "$work/a/answers.json" ||
    fail "answers.json has not five motors"

# The same seed and date: the same bytes, pictures included.
expect_exit 0 "again" "$tool" --count 5 --seed 11 --date 23/12/2026 --out "$work/b" --png
diff -r "$work/a" "$work/b" >/dev/null || fail "the same seed gave other files"
expect_exit 0 "csv only" "$tool" --count 2 --seed 1 --out "$work/c" --format csv --frequency 60
[ -f "$work/c/answers.csv" ] && [ ! -f "$work/c/answers.json" ] || fail "--format csv wrote other answer files"

expect_exit 0 "summary" "$tool" --count 50 --seed 1 --summary --date 01/01/2027
grep -q "^| ratedSlip |" "$work/out" || fail "summary without the slip row"

# A seed from the clock is printed.
(cd "$work" && "$tool" --count 1 --out d >"$work/out" 2>&1) || fail "no seed given"
grep -Eq "seed [0-9]+" "$work/out" || fail "the clock's seed is not printed"

expect_exit 2 "no standard rating in the range" "$tool" --power 0.8:1.0 --out "$work/e"
grep -q "no rating" "$work/err" || fail "no reason given for the empty range"
expect_exit 2 "bad power range" "$tool" --power 5 --out "$work/e"
expect_exit 2 "bad frequency" "$tool" --frequency 55 --out "$work/e"
expect_exit 2 "bad date" "$tool" --date 2026-12-23 --out "$work/e"
expect_exit 2 "no 29 February in 2027" "$tool" --date 29/02/2027 --out "$work/e"
[ ! -e "$work/e" ] || fail "a refused command line wrote files"

# The command lines kept in refused_options.txt, each run in an empty folder
# that must stay empty.
mkdir "$work/r"
in_folder() { (cd "$1" && shift && "$@"); }
while IFS='|' read -r text args; do
    case "$text" in '#'* | '') continue ;; esac
    text=${text% }
    eval "set -- $args"
    expect_exit 2 "refused: $args" in_folder "$work/r" "$tool" --count 1 "$@"
    grep -qF -- "$text" "$work/err" || fail "refused: $args: the message does not say '$text': $(cat "$work/err")"
done <"$source/tests/data/exercise/refused_options.txt"
[ -z "$(ls -A "$work/r")" ] || fail "a refused command line wrote $(ls -A "$work/r")"

# For an Italian spreadsheet: ';' between fields, a decimal comma, units in
# the header, and the same numbers as the plain file.
expect_exit 0 "--italian" "$tool" --count 3 --seed 4 --date 23/12/2026 --out "$work/it" --italian --format csv
expect_exit 0 "plain csv" "$tool" --count 3 --seed 4 --date 23/12/2026 --out "$work/plain" --format csv
head -1 "$work/it/answers.csv" | grep -qF "exercise;archive;mechLosses [W];mechLossesPercent [%]" ||
    fail "Italian header: $(head -1 "$work/it/answers.csv")"
tail -n +2 "$work/it/answers.csv" | grep -q '\.' && fail "a decimal point in the Italian answers"
diff <(tr ';,' ',.' <"$work/it/answers.csv") "$work/plain/answers.csv" >/dev/null ||
    fail "the Italian answers are not the plain ones with ';' and a decimal comma"

# Nothing lost with exit 0: a standard output that cannot be written is exit
# 5 with its cause, for the summary, the closing line and the help.
for run in "--summary --count 5 --seed 1" "--count 1 --seed 1 --out $work/full" "--help"; do
    # shellcheck disable=SC2086
    "$tool" $run >/dev/full 2>"$work/err"
    code=$?
    [ "$code" -eq 5 ] || fail "$run to a full device: exit $code, expected 5"
    grep -q "No space left on device" "$work/err" || fail "$run to a full device: no cause given: $(cat "$work/err")"
done
touch "$work/file"
expect_exit 5 "a file where the folder should be" "$tool" --count 1 --seed 1 --out "$work/file"
grep -q "cannot" "$work/err" || fail "no reason given for the folder that cannot be made"

[ "$failures" -eq 0 ] && echo "exercise tool: all passed"
exit "$failures"
