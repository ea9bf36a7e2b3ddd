#!/usr/bin/env bash
# The exercise tool's folder: a re-run removes the files of its own earlier
# set and nothing else, a folder holding someone else's MAT files is refused,
# planted links are replaced and never written through, a killed run's
# leftovers are cleared, and a full disk leaves the earlier set as it was with
# the cause said (on a small tmpfs; skipped where none can be mounted).
# Usage: bash exercise_folder.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
tool="$build/tools/asincrono-exercise"
. "$(dirname "$0")/tool_test.sh"

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
run() { "$tool" --date 23/12/2026 "$@"; }
# The names in a folder, hidden ones too, one a line.
names() { (cd "$1" && ls -A); }
# The list's names, without its header line.
listed() { grep -v '^#' "$1/asincrono-exercise.list"; }

# A smaller set after a larger one: what the second does not write is gone,
# pictures and their folders too; the closing line says how much.
expect_exit 0 "five motors with pictures" run --count 5 --seed 1 --out "$work/a" --png
[ "$(listed "$work/a" | grep -c '^0[1-5]/.*\.png$')" = 25 ] || fail "the list does not hold the 25 pictures"
expect_exit 0 "three motors after five" run --count 3 --seed 2 --out "$work/a"
[ "$(names "$work/a" | tr '\n' ' ')" = "MAT01 MAT02 MAT03 answers.csv answers.json asincrono-exercise.list " ] ||
    fail "after the smaller set the folder holds: $(names "$work/a" | tr '\n' ' ')"
[ "$(listed "$work/a" | tr '\n' ' ')" = "MAT01 MAT02 MAT03 answers.csv answers.json " ] ||
    fail "the list holds: $(listed "$work/a" | tr '\n' ' ')"
grep -q "27 files of the earlier set removed" "$work/out" || fail "no word of the removed files: $(cat "$work/out")"

# More than 99 motors after fewer: three-digit names, none of the old two-digit ones.
expect_exit 0 "120 motors" run --count 120 --seed 3 --out "$work/a"
[ ! -e "$work/a/MAT01" ] && [ -e "$work/a/MAT001" ] && [ -e "$work/a/MAT120" ] || fail "MAT01 mixed with MAT001"
[ "$(names "$work/a" | grep -c '^MAT')" = 120 ] || fail "not 120 archives"

# Someone else's MAT file: refused with its name, nothing changed; with
# --force the set is written beside it and it stays.
cp -a "$work/a" "$work/before"
echo mine >"$work/a/MATmine"
expect_exit 2 "a folder with another MAT file" run --count 2 --seed 4 --out "$work/a"
grep -q "MATmine" "$work/err" && grep -q -- "--force" "$work/err" || fail "refusal without the file or the way out: $(cat "$work/err")"
rm "$work/a/MATmine"
diff -r "$work/before" "$work/a" >/dev/null || fail "a refused run changed the folder"
echo mine >"$work/a/MATmine"
expect_exit 0 "--force" run --count 2 --seed 4 --out "$work/a" --force
[ "$(cat "$work/a/MATmine")" = mine ] || fail "--force touched the foreign file"
[ -e "$work/a/MAT02" ] && [ ! -e "$work/a/MAT001" ] || fail "--force did not replace the earlier set"
# The default folder is the current one: a student's archives there are safe.
mkdir "$work/student" && echo saved >"$work/student/MATROSSI"
(cd "$work/student" && "$tool" --count 1 --seed 1 >"$work/out" 2>"$work/err")
code=$?
[ "$code" -eq 2 ] && [ "$(names "$work/student")" = MATROSSI ] || fail "a run into a student's folder: exit $code, $(names "$work/student" | tr '\n' ' ')"

# A list that names files the tool never writes: those are left alone.
echo kept >"$work/a/notes.txt"
printf 'notes.txt\n../outside\n' >>"$work/a/asincrono-exercise.list"
echo outside >"$work/outside"
expect_exit 0 "a list naming other files" run --count 1 --seed 5 --out "$work/a" --force
[ -e "$work/a/notes.txt" ] && [ -e "$work/outside" ] || fail "a name on the list that the tool does not write was removed"

# Planted links: at an archive, at the list and at a picture folder. Each is
# replaced by what the tool writes; what they point to stays as it was.
mkdir "$work/b" "$work/elsewhere"
echo precious >"$work/precious.txt"
expect_exit 0 "a set for the links" run --count 2 --seed 6 --out "$work/b" --png
ln -sf ../precious.txt "$work/b/MAT02"
rm -r "$work/b/01" && ln -s ../elsewhere "$work/b/01"
expect_exit 0 "through planted links" run --count 2 --seed 6 --out "$work/b" --png
[ "$(cat "$work/precious.txt")" = precious ] || fail "the archive was written through the link"
[ -f "$work/b/MAT02" ] && [ ! -L "$work/b/MAT02" ] && [ "$(stat -c %s "$work/b/MAT02")" = 2560 ] || fail "MAT02 is not an archive"
[ -d "$work/b/01" ] && [ ! -L "$work/b/01" ] && [ -z "$(ls -A "$work/elsewhere")" ] || fail "the pictures went through the link"
ln -sf ../precious.txt "$work/b/asincrono-exercise.list"
expect_exit 2 "a list that is a link is not the tool's" run --count 2 --seed 6 --out "$work/b" --png
expect_exit 0 "the same with --force" run --count 2 --seed 6 --out "$work/b" --png --force
[ "$(cat "$work/precious.txt")" = precious ] && [ ! -L "$work/b/asincrono-exercise.list" ] || fail "the list was written through the link"

# A run killed half way leaves its private folder: the next run clears it.
mkdir "$work/b/.asincrono-exercise-Ab12Cd" && echo half >"$work/b/.asincrono-exercise-Ab12Cd/MAT01"
expect_exit 0 "after a killed run" run --count 2 --seed 6 --out "$work/b"
[ -z "$(names "$work/b" | grep '^\.')" ] || fail "left behind: $(names "$work/b" | grep '^\.')"

# A full disk: a small tmpfs holds the first set but not the second; the
# folder keeps the first set byte for byte, with nothing half-written, and
# the message gives the cause.
disk="$work/disk"
mkdir "$disk"
if mount -t tmpfs -o size=64k tmpfs "$disk" 2>"$work/mount"; then
    trap 'umount "$disk"; rm -rf "$work"' EXIT
    expect_exit 0 "two motors on the small disk" run --count 2 --seed 7 --out "$disk/set"
    cp -a "$disk/set" "$work/first"
    expect_exit 5 "thirty motors on the small disk" run --count 30 --seed 8 --out "$disk/set"
    grep -q "No space left on device" "$work/err" || fail "the full disk's cause is not given: $(cat "$work/err")"
    diff -r "$work/first" "$disk/set" >/dev/null || fail "the full disk changed the earlier set"
    [ "$(names "$disk/set")" = "$(names "$work/first")" ] || fail "the full disk left: $(names "$disk/set" | tr '\n' ' ')"
    expect_exit 5 "pictures on the small disk" run --count 2 --seed 9 --out "$disk/set" --png
    diff -r "$work/first" "$disk/set" >/dev/null || fail "pictures on a full disk changed the earlier set"
    [ "$(names "$disk/set")" = "$(names "$work/first")" ] || fail "pictures on a full disk left: $(names "$disk/set" | tr '\n' ' ')"
else
    echo "SKIP: the full disk: no tmpfs can be mounted here ($(head -c 200 "$work/mount"))"
fi

[ "$failures" -eq 0 ] && echo "exercise folder: all passed"
exit "$failures"
