#!/usr/bin/env python3
"""Archives derived from another one, for the report tool's tests and benchmark.

    archive_edit.py IN OUT STATEMENTS

runs the Python STATEMENTS on the bytes b of archive IN and writes OUT, with
put_real(field, v), get_real(field) and put_text(field, t) at hand: field k's
block starts at byte 128 * (k - 1), a number as the 48-bit real (exponent byte
with bias 129, 39-bit fraction, sign bit), a text as a length byte and its
code page 437 bytes.
"""
import math
import sys


def real48(v):
    if v == 0:
        return bytes(6)
    m, e = math.frexp(abs(v))
    f = round(m * 2**40) - 2**39
    b = bytes([e + 128]) + f.to_bytes(5, 'little')
    return b[:5] + bytes([b[5] | (0x80 if v < 0 else 0)])


def real_value(b):
    if b[0] == 0:
        return 0.0
    f = int.from_bytes(bytes(b[1:5]) + bytes([b[5] & 0x7f]), 'little')
    v = math.ldexp((f + 2**39) / 2**40, b[0] - 128)
    return -v if b[5] & 0x80 else v


class Archive:
    def __init__(self, data):
        self.b = bytearray(data)

    def put_real(self, field, v):
        at = 128 * (field - 1)
        self.b[at:at + 6] = real48(v)

    def get_real(self, field):
        at = 128 * (field - 1)
        return real_value(self.b[at:at + 6])

    def put_text(self, field, t):
        raw = t.encode('cp437')
        at = 128 * (field - 1)
        self.b[at] = len(raw)
        self.b[at + 1:at + 1 + len(raw)] = raw


if __name__ == '__main__':
    archive = Archive(open(sys.argv[1], 'rb').read())
    exec(sys.argv[3], {'b': archive.b, 'put_real': archive.put_real, 'get_real': archive.get_real,
                       'put_text': archive.put_text})
    open(sys.argv[2], 'wb').write(archive.b)
