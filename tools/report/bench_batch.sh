#!/usr/bin/env bash
# One report over many archives, as a whole process, side by side in the same
# hyperfine run with the same run of an earlier tool and with one run of a
# report tool per archive.
# Usage: bash tools/report/bench_batch.sh NEW_TOOL [OLD_TOOL] [COUNT]
#   NEW_TOOL  the asincrono-report to measure (build/tools/asincrono-report)
#   OLD_TOOL  an earlier tool: its run over all archives is measured beside
#             NEW_TOOL's, and it is the tool run once per archive (default
#             NEW_TOOL)
#   COUNT     how many archives (default 1000)
# RUNS=N sets hyperfine's runs (default 5); SINGLES=0 leaves out the runs of
# one archive each (a few seconds each).
# The archives are the sample archive with every measured input moved by up
# to 3 % (a fixed seed; the locked-rotor test kept at rated current), so a few
# of them fail a rule, as in a class set.
set -eu
new=$(realpath "$1")
old=$(realpath "${2:-$1}")
count=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$here" "$work" "$count" <<'PY'
import random, sys
sys.path.insert(0, sys.argv[1])
from archive_edit import Archive
sample = open(f"{sys.argv[1]}/../../tests/data/archives/MATSAMPLE", 'rb').read()
rng = random.Random(12)
for i in range(int(sys.argv[3])):
    a = Archive(sample)
    for field in (1, 2, 3, 6, 10, 11, 12, 13, 14, 15, 17, 18):
        a.put_real(field, a.get_real(field) * (1 + rng.uniform(-0.03, 0.03)))
    a.put_real(16, a.get_real(3))  # the locked-rotor test at rated current
    open(f"{sys.argv[2]}/MAT{i:04d}", 'wb').write(a.b)
PY
cd "$work"
refused=0
for f in MAT*; do "$new" "$f" >/dev/null 2>&1 || refused=$((refused + 1)); done
echo "$count archives, $refused of them refused"
for format in csv json text; do
    commands=(-n "one run over $count archives, $format" "'$new' MAT* --format $format >/dev/null 2>&1")
    [ "$old" != "$new" ] &&
        commands+=(-n "one run over $count archives, $format, $old" "'$old' MAT* --format $format >/dev/null 2>&1")
    [ "${SINGLES:-1}" != 0 ] &&
        commands+=(-n "$count runs of one archive each, $format" "for f in MAT*; do '$old' \"\$f\" --format $format; done >/dev/null 2>&1")
    hyperfine --warmup 1 --runs "${RUNS:-5}" -i "${commands[@]}"
done
/usr/bin/time -v "$new" MAT* --format json 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed"
