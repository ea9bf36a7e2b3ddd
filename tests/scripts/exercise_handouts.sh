#!/usr/bin/env bash
# The exercise tool's handouts end to end: the sheets' and the key's PDFs
# read back with poppler (A4, a page a motor and the class summary, fonts
# embedded), each sheet's text holding its bench readings and none of its
# computed results, each sheet's QR code read by zbarimg from a rendering of
# the page as the sheet's link, whose motor (base64url decoded) is the archive
# byte for byte, the printed link the same; the PDFs on the folder's list and
# removed by a run without them; an address or a file name refused.
# Usage: bash exercise_handouts.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
tool="$build/tools/asincrono-exercise"
. "$(dirname "$0")/tool_test.sh"

[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
for command in pdfinfo pdffonts pdftotext pdftoppm; do
    command -v "$command" >/dev/null || { echo "FAIL: no $command (Debian package poppler-utils)"; exit 1; }
done
command -v zbarimg >/dev/null || { echo "FAIL: no zbarimg (Debian package zbar-tools)"; exit 1; }

url="https://esempio.it/asincrono/"
set_dir="$work/set"
expect_exit 0 "three motors with their handouts" "$tool" --count 3 --seed 9 --date 23/12/2026 --out "$set_dir" \
    --consegne consegne.pdf --soluzioni soluzioni.pdf --link "$url"

# A4, a sheet a motor, a key page a motor and the summary; fonts embedded.
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
[ "$(pages "$set_dir/consegne.pdf")" = 3 ] || fail "consegne.pdf: $(pages "$set_dir/consegne.pdf") pages, expected 3"
[ "$(pages "$set_dir/soluzioni.pdf")" = 4 ] || fail "soluzioni.pdf: $(pages "$set_dir/soluzioni.pdf") pages, expected 4"
for pdf in consegne soluzioni; do
    pdfinfo "$set_dir/$pdf.pdf" | grep -qE "^Page size: +595.276 x 841.89 pts \(A4\)" || fail "$pdf.pdf is not A4"
    pdffonts "$set_dir/$pdf.pdf" | tail -n +3 | awk '$1 !~ /DejaVuSans/ || $(NF-4) != "yes" { bad = 1 } END { exit bad }' ||
        fail "$pdf.pdf: every font DejaVu and embedded: $(pdffonts "$set_dir/$pdf.pdf")"
done
pdffonts "$set_dir/consegne.pdf" | grep -q "DejaVuSansMono" || fail "the link is not in DejaVu Sans Mono"

# Each sheet: its readings and none of its computed results, as the
# documents write numbers (four significant digits, a decimal comma).
for n in 1 2 3; do
    pdftotext -layout -f $n -l $n "$set_dir/consegne.pdf" "$work/sheet-$n.txt"
done
python3 - "$set_dir" "$work" <<'PY' || fail "a sheet's readings or computed values"
import json, math, re, sys
folder, work = sys.argv[1], sys.argv[2]

def four(value):
    """A number as the documents write it: four significant digits, the decimal comma."""
    if value == 0:
        return '0'
    exponent = math.floor(math.log10(abs(float('%.3e' % value))))
    text = '%.*f' % (max(0, 3 - exponent), value)
    return text.replace('-', '\u2212').replace('.', ',')

def reading(value):
    text = four(value)
    return text.rstrip('0').rstrip(',') if ',' in text else text

answers = json.load(open(folder + '/answers.json'))
bad = []
for n, motor in enumerate(answers['motors'], 1):
    words = set(re.split(r'[\s()]+', open('%s/sheet-%d.txt' % (work, n)).read()))
    readings = {reading(v) for v in motor['readings'].values()}
    bad += ['sheet %d lacks the reading %s = %s' % (n, k, reading(v))
            for k, v in motor['readings'].items() if reading(v) not in words]
    for result in motor['results']:
        text = result['text'].strip()
        shown = four(float(text)) if 'E' in text else text.replace('.', ',')
        if shown not in readings and shown in words:
            bad.append('sheet %d shows the computed %s = %s' % (n, result['name'], shown))
print('\n'.join(bad))
sys.exit(1 if bad else 0)
PY

# Each sheet's QR code, read from a rendering of its page, is the sheet's link
# (the text printed on it too), and the link's motor is the archive.
for n in 1 2 3; do
    pdftoppm -r 300 -gray -f $n -l $n -singlefile "$set_dir/consegne.pdf" "$work/page-$n"
    zbarimg -q --raw "$work/page-$n.pgm" 2>/dev/null | head -c -1 >"$work/qr-$n.txt"
    python3 - "$work/qr-$n.txt" "$set_dir/MAT0$n" "$url" "$work/sheet-$n.txt" <<'PY' || fail "sheet $n: the QR code or the link"
import base64, sys
link = open(sys.argv[1], 'rb').read().decode('ascii')
archive = open(sys.argv[2], 'rb').read()
url = sys.argv[3]
prefix = url + '#motore='
assert link.startswith(prefix), 'the QR code reads %r' % link[:80]
code = link[len(prefix):]
assert '=' not in code, 'padding in the link'
decoded = base64.urlsafe_b64decode(code + '=' * (-len(code) % 4))
assert decoded == archive, 'the link holds %d bytes, not the 2,560 of the archive' % len(decoded)
assert code == base64.urlsafe_b64encode(archive).decode().rstrip('='), 'not the base64url of the archive'
# The printed link: the lines after the sentence that introduces it, up to
# the footer, one after another.
lines = open(sys.argv[4], encoding='utf-8').read().split('\n')
start = next(i for i, l in enumerate(lines) if 'con i dati di questo motore' in l) + 1
end = next(i for i, l in enumerate(lines) if 'asincrono 1.0' in l)
printed = ''.join(l.strip() for l in lines[start:end])
assert printed == link, 'the printed link differs from the QR code: %r' % printed[:120]
PY
done

# The key: a page a motor with the results and the comparison, the summary.
pdftotext -layout "$set_dir/soluzioni.pdf" "$work/key.txt"
for expected in "Esercizio 01" "Esercizio 03" "Riepilogo della classe" "macchina" "tolleranza" "pagina 4 di 4"; do
    grep -qF -- "$expected" "$work/key.txt" || fail "the key lacks '$expected'"
done

# On the folder's list; a run without them removes them, and nothing else.
grep -qx "consegne.pdf" "$set_dir/asincrono-exercise.list" && grep -qx "soluzioni.pdf" "$set_dir/asincrono-exercise.list" ||
    fail "the PDFs are not on the list: $(cat "$set_dir/asincrono-exercise.list")"
expect_exit 0 "the set again without handouts" "$tool" --count 3 --seed 9 --date 23/12/2026 --out "$set_dir"
[ ! -e "$set_dir/consegne.pdf" ] && [ ! -e "$set_dir/soluzioni.pdf" ] || fail "the earlier set's PDFs stayed"
# A PDF of the same name that the tool did not write is someone else's.
echo "mine" >"$set_dir/consegne.pdf"
expect_exit 2 "a PDF of that name already there" "$tool" --count 3 --seed 9 --out "$set_dir" --consegne consegne.pdf
[ "$(cat "$set_dir/consegne.pdf")" = mine ] || fail "someone else's consegne.pdf was replaced"

# Refused: exit 2, a message, no file.
mkdir "$work/empty"
refuse() {  # message-part arguments...
    local text=$1
    shift
    (cd "$work/empty" && "$tool" --count 1 --seed 1 "$@" >"$work/out" 2>"$work/err")
    local code=$?
    [ "$code" -eq 2 ] || fail "$*: exit $code, expected 2"
    grep -qF -- "$text" "$work/err" || fail "$*: the message does not say '$text': $(cat "$work/err")"
}
refuse "more than a QR code holds" --consegne c.pdf --link "https://esempio.it/$(printf 'a%.0s' $(seq 1 400))/"
[ -z "$(ls -A "$work/empty")" ] || fail "a refused command line wrote $(ls -A "$work/empty")"

[ "$failures" -eq 0 ] && echo "exercise handouts: all passed"
exit "$failures"
