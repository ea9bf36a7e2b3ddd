#!/usr/bin/env python3
"""A class set's handouts as a whole process: `asincrono-exercise --count 30
--consegne C.pdf --soluzioni S.pdf` beside the same set without them, and with
--link too, wall and CPU time (median of many runs), and the sizes of the two
PDFs.

    exercise_handouts_bench.py BUILD_DIR [RUNS]      (goal: the handouts in at most 300 ms)"""
import os
import sys
import tempfile

from report_pictures_bench import measure


def main():
    tool = os.path.join(sys.argv[1], 'tools', 'asincrono-exercise')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with tempfile.TemporaryDirectory() as out:
        base = [tool, '--count', '30', '--seed', '1', '--date', '01/01/2027', '--out', out]
        handouts = ['--consegne', 'C.pdf', '--soluzioni', 'S.pdf']
        cases = [('30 motors, no handouts', base),
                 ('30 motors, --consegne --soluzioni', base + handouts),
                 ('the same with --link', base + handouts + ['--link', 'https://esempio.it/asincrono/'])]
        print('%-36s %12s %12s   (median of %d runs)' % ('process', 'wall ms', 'cpu ms', runs))
        sizes = []
        for name, command in cases:
            wall, cpu = measure(command, runs)
            print('%-36s %12.2f %12.2f' % (name, wall, cpu))
            if '--consegne' in command:
                sizes.append('%s: C.pdf %d bytes, S.pdf %d bytes' % (
                    name, os.path.getsize(os.path.join(out, 'C.pdf')), os.path.getsize(os.path.join(out, 'S.pdf'))))
        print('\n'.join(sizes))


if __name__ == '__main__':
    main()
