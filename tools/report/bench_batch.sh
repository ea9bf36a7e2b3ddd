#!/usr/bin/env bash
# One report over many archives against one run of a report tool per archive,
# side by side in the same hyperfine run.
# Usage: bash tools/report/bench_batch.sh NEW_TOOL [OLD_TOOL] [COUNT]
#   NEW_TOOL  the asincrono-report to measure (build/tools/asincrono-report)
#   OLD_TOOL  the tool to run once per archive (default NEW_TOOL)
#   COUNT     how many archives (default 1000)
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
python3 - "$here/../../tests/data/archives/MATSAMPLE" "$work" "$count" <<'PY'
import math, random, sys
def real48(v):
    if v == 0: return bytes(6)
    m, e = math.frexp(abs(v))
    f = round(m * 2**40) - 2**39
    b = bytes([e + 128]) + f.to_bytes(5, 'little')
    return b[:5] + bytes([b[5] | (0x80 if v < 0 else 0)])
def value(b):
    if b[0] == 0: return 0.0
    f = int.from_bytes(bytes(b[1:5]) + bytes([b[5] & 0x7f]), 'little')
    v = math.ldexp((f + 2**39) / 2**40, b[0] - 128)
    return -v if b[5] & 0x80 else v
sample = open(sys.argv[1], 'rb').read()
rng = random.Random(12)
for i in range(int(sys.argv[3])):
    b = bytearray(sample)
    for field in (1, 2, 3, 6, 10, 11, 12, 13, 14, 15, 17, 18):
        at = 128 * (field - 1)
        b[at:at + 6] = real48(value(b[at:at + 6]) * (1 + rng.uniform(-0.03, 0.03)))
    b[15 * 128:15 * 128 + 6] = b[2 * 128:2 * 128 + 6]  # the locked-rotor test at rated current
    open(f"{sys.argv[2]}/MAT{i:04d}", 'wb').write(b)
PY
cd "$work"
refused=0
for f in MAT*; do "$new" "$f" >/dev/null 2>&1 || refused=$((refused + 1)); done
echo "$count archives, $refused of them refused"
for format in csv json text; do
    hyperfine --warmup 1 --runs 5 -i \
        -n "one run over $count archives, $format" "'$new' MAT* --format $format >/dev/null 2>&1" \
        -n "$count runs of one archive each, $format" "for f in MAT*; do '$old' \"\$f\" --format $format; done >/dev/null 2>&1"
done
/usr/bin/time -v "$new" MAT* --format json 2>&1 >/dev/null | grep -E "Maximum resident|Elapsed"
