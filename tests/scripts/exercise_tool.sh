#!/usr/bin/env bash
# The exercise tool end to end: the files it writes, the same files for the
# same seed, archives the report tool accepts, and its exit codes 0 and 2.
# Usage: bash exercise_tool.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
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
touch "$work/file"
expect_exit 5 "a file where the folder should be" "$tool" --count 1 --seed 1 --out "$work/file"
grep -q "cannot" "$work/err" || fail "no reason given for the folder that cannot be made"

[ "$failures" -eq 0 ] && echo "exercise tool: all passed"
exit "$failures"
