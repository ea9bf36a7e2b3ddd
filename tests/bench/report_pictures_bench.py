#!/usr/bin/env python3
"""The five pictures of `asincrono-report --sample --png DIR` as a whole
process: wall and CPU time (median of many runs), beside the bare start of the
same program (`--help`) in the same run, and the sizes of the files.

    report_pictures_bench.py BUILD_DIR [RUNS]      (goal: at most 15 ms)"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def measure(command, runs):
    wall, cpu = [], []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        wall.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return statistics.median(wall) * 1e3, statistics.median(cpu) * 1e3


def main():
    tool = os.path.join(sys.argv[1], 'tools', 'asincrono-report')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    with tempfile.TemporaryDirectory() as out:
        cases = [('start only (--help)', [tool, '--help']),
                 ('five pictures (--sample --png)', [tool, '--sample', '--png', out])]
        for name, command in cases:
            subprocess.run(command, stdout=subprocess.DEVNULL, check=True)  # warm the caches
        print('%-32s %12s %12s   (median of %d runs)' % ('process', 'wall ms', 'cpu ms', runs))
        for name, command in cases:
            wall, cpu = measure(command, runs)
            print('%-32s %12.2f %12.2f' % (name, wall, cpu))
        sizes = {f: os.path.getsize(os.path.join(out, f)) for f in sorted(os.listdir(out))}
        print('files: ' + ', '.join('%s %d' % item for item in sizes.items()) + ', total %d bytes' % sum(sizes.values()))


if __name__ == '__main__':
    main()
