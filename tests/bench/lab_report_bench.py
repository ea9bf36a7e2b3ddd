#!/usr/bin/env python3
"""The sample motor's lab report as a whole process: `asincrono-report --sample
--relazione FILE.pdf` and `FILE.svg`, wall and CPU time (median of many runs)
beside the bare start of the same program (`--help`), and the sizes of the
files.

    lab_report_bench.py BUILD_DIR [RUNS]      (goals: the PDF in at most 100 ms, at most 150 kB)"""
import os
import sys
import tempfile

from report_pictures_bench import measure


def main():
    tool = os.path.join(sys.argv[1], 'tools', 'asincrono-report')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    with tempfile.TemporaryDirectory() as out:
        pdf, svg = os.path.join(out, 'relazione.pdf'), os.path.join(out, 'relazione.svg')
        cases = [('start only (--help)', [tool, '--help']),
                 ('lab report PDF', [tool, '--sample', '--relazione', pdf]),
                 ('lab report SVG pages', [tool, '--sample', '--relazione', svg])]
        print('%-32s %12s %12s   (median of %d runs)' % ('process', 'wall ms', 'cpu ms', runs))
        for name, command in cases:
            wall, cpu = measure(command, runs)
            print('%-32s %12.2f %12.2f' % (name, wall, cpu))
        pages = sorted(f for f in os.listdir(out) if f.endswith('.svg'))
        svg_bytes = sum(os.path.getsize(os.path.join(out, f)) for f in pages)
        print('PDF %d bytes; %d SVG pages, %d bytes together' % (os.path.getsize(pdf), len(pages), svg_bytes))


if __name__ == '__main__':
    main()
