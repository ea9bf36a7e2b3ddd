#!/usr/bin/env bash
# The report tool's lab report end to end: the sample's PDF read back with
# poppler (A4, page count, fonts embedded, every number of the results and of
# the method), its first page and its diagram page rasterised against the
# reference pictures, the SVG pages, and what the tool does with a refused or
# unreadable archive, a file it cannot write and wrong options.
# Usage: bash lab_report.sh BUILD_DIR SOURCE_DIR
# With ASINCRONO_GOLDEN_UPDATE=1 the reference pictures are written anew
# (make golden-update): look at them before committing; a page that differs
# leaves NAME-ACTUAL.png beside its reference.
set -u
build=$1
source=$2
tool="$build/tools/asincrono-report"
golden="$source/tests/data/archives/MATSAMPLE"
references="$source/tests/document/references"
. "$source/tests/scripts/tool_test.sh"

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
for command in pdfinfo pdffonts pdftotext pdftoppm; do
    command -v "$command" >/dev/null || { echo "FAIL: no $command (Debian package poppler-utils)"; exit 1; }
done

heading=(--scuola "ITIS «Galileo Ferraris»" --classe "4ª B" --studente "Mario Rossi" --data "12/03/2025")

# The sample motor's PDF: the path printed, A4, six pages, fonts embedded.
expect_exit 0 "--relazione pdf" "$tool" --sample --relazione "$work/r.pdf" "${heading[@]}"
[ "$(cat "$work/out")" = "$work/r.pdf" ] || fail "--relazione prints the file it wrote: $(cat "$work/out")"
pdfinfo "$work/r.pdf" >"$work/info" 2>&1 || fail "pdfinfo: $(cat "$work/info")"
grep -qE "^Page size: +595.276 x 841.89 pts \(A4\)" "$work/info" || fail "not A4: $(grep 'Page size' "$work/info")"
grep -qE "^Pages: +6$" "$work/info" || fail "page count: $(grep Pages "$work/info")"
pdffonts "$work/r.pdf" >"$work/fonts"
[ "$(tail -n +3 "$work/fonts" | wc -l)" -ge 2 ] || fail "no fonts listed: $(cat "$work/fonts")"
tail -n +3 "$work/fonts" | awk '$1 !~ /DejaVuSans/ || $(NF-4) != "yes" { bad = 1 } END { exit bad }' ||
    fail "every font DejaVu and embedded: $(cat "$work/fonts")"

# The text: the heading, the nineteen results and their percentages, every
# number of the method and the diagram's scales, as the sample motor gives
# them to four significant digits.
pdftotext -layout "$work/r.pdf" "$work/r.txt"
for expected in "Mario Rossi" "ITIS «Galileo Ferraris»" "motore di esempio" "ASGEN" "00127609" "pagina 6 di 6" \
    313,4 415,8 6,800 0,1629 198,0 32,70 1125 80,68 91,85 0,4128 0,9860 2,176 43,62 32,61 81,84 0,8661 2870 \
    0,8815 9799 "3,4 %" "4,5 %" "34,9 %" "12,2 %" "21,2 %" "86,6 %" \
    729,2 493,2 0,002879 78,50 932,5 0,8175 2,389 24950 658,2 2,095 15,98 \
    "0,1736" "0,3611" "0,3651" "1 cm = 8 A" "1 cm = 5265 W" "1 cm = 16,76 Nm"; do
    grep -qF -- "$expected" "$work/r.txt" || fail "the PDF's text lacks '$expected'"
done

# The first page and the diagram's page as pictures, against the references:
# within a tolerance, as rasterisers may differ in their anti-aliasing.
compare_page() {  # page name
    pdftoppm -r 50 -gray -f "$1" -l "$1" -singlefile "$work/r.pdf" "$work/$2"
    local pictures="python3 $source/tests/scripts/page_pictures.py"
    if [ "${ASINCRONO_GOLDEN_UPDATE:-}" = 1 ] || [ ! -f "$references/$2.png" ]; then
        [ -f "$references/$2.png" ] || fail "no reference $2.png: written now; look at it"
        $pictures write "$work/$2.pgm" "$references/$2.png"
        return
    fi
    local problem
    problem=$($pictures compare "$work/$2.pgm" "$references/$2.png") || {
        $pictures write "$work/$2.pgm" "$references/$2-ACTUAL.png"
        fail "page $1 differs from $2.png ($problem); see $2-ACTUAL.png"
    }
}
compare_page 1 relazione-page-1
compare_page 4 relazione-page-4

# SVG: one file a page, each well-formed with the A4 size, the same numbers.
expect_exit 0 "--relazione svg" "$tool" --sample --relazione "$work/r.svg" "${heading[@]}"
diff "$work/out" <(for n in 1 2 3 4 5 6; do echo "$work/r-$n.svg"; done) >/dev/null ||
    fail "--relazione FILE.svg prints FILE-1.svg ... FILE-6.svg: $(cat "$work/out")"
python3 - "$work" <<'PY' || fail "svg pages"
import sys
import xml.etree.ElementTree as ET
ns = '{http://www.w3.org/2000/svg}'
words = []
for n in range(1, 7):
    root = ET.parse('%s/r-%d.svg' % (sys.argv[1], n)).getroot()
    assert root.tag == ns + 'svg' and root.get('width') == '210mm' and root.get('height') == '297mm', root.attrib
    words += [t.text or '' for t in root.iter(ns + 'text')]
for expected in ('313,4', '0,8661', '9799', '0,002879', '932,5', '24950', 'pagina 6 di 6', 'Mario Rossi'):
    assert any(expected in w for w in words), expected
PY
[ -e "$work/r-7.svg" ] && fail "a seventh SVG page"

# An archive gives its name to the heading.
expect_exit 0 "archive" "$tool" "$golden" --relazione "$work/archive.pdf"
pdftotext "$work/archive.pdf" - | grep -qF "MATSAMPLE" || fail "the archive's name is not on the report"

# A refused archive, an unreadable one: no document, the reason, exit 4 and 5.
python3 "$source/tools/report/archive_edit.py" "$golden" "$work/reftemp100.mat" 'put_real(20, 100)'
expect_exit 4 "refused archive" "$tool" "$work/reftemp100.mat" --relazione "$work/refused.pdf"
grep -qF "La temperatura convenzionale vale o 75 o 115" "$work/err" || fail "refusal without its reason: $(cat "$work/err")"
[ -e "$work/refused.pdf" ] && fail "a refused archive wrote a document"
expect_exit 5 "missing archive" "$tool" "$work/MATNOTHERE" --relazione "$work/missing.pdf"
[ -e "$work/missing.pdf" ] && fail "a missing archive wrote a document"

# A file that cannot be written: exit 5, the file named, nothing left behind;
# an earlier document is replaced whole.
expect_exit 5 "folder missing" "$tool" --sample --relazione "$work/nofolder/r.pdf"
grep -qF "$work/nofolder/r.pdf" "$work/err" || fail "unwritable file not named: $(cat "$work/err")"
expect_exit 5 "svg folder missing" "$tool" --sample --relazione "$work/nofolder/r.svg"
grep -qF "$work/nofolder/r-1.svg" "$work/err" || fail "unwritable page not named: $(cat "$work/err")"
echo "an older report" >"$work/again.pdf"
expect_exit 0 "replacing a file" "$tool" --sample --relazione "$work/again.pdf"
head -c 5 "$work/again.pdf" | grep -qF "%PDF-" || fail "an earlier file was not replaced"
ls -A "$work" | grep -q '^\.' && fail "a temporary file left behind: $(ls -A "$work")"

# Wrong command lines: exit 2.
expect_exit 2 "other extension" "$tool" --sample --relazione "$work/r.txt"
expect_exit 2 "two archives" "$tool" "$golden" "$golden" --relazione "$work/two.pdf"
expect_exit 2 "--scuola without --relazione" "$tool" --sample --scuola "ITIS"
expect_exit 2 "--relazione with --png" "$tool" --sample --relazione "$work/r.pdf" --png "$work/pictures"
expect_exit 2 "heading text not UTF-8" "$tool" --sample --relazione "$work/r.pdf" --scuola $'Citt\xe0'
expect_exit 2 "heading text with a control character" "$tool" --sample --relazione "$work/r.pdf" --studente $'a\tb'
[ -e "$work/two.pdf" ] || [ -e "$work/pictures" ] && fail "a wrong command line wrote files"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "lab report: all checks passed"
