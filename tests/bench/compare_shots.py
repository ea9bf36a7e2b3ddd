#!/usr/bin/env python3
"""Compares two folders of screenshots pixel by pixel (the colour indices, not
the file bytes, so a change of compression does not count) and the tone logs.

    compare_shots.py BEFORE_DIR AFTER_DIR

Prints each picture that differs with its number of changed pixels and the
first one; exits 1 when anything differs or is missing."""
import os
import struct
import sys
import zlib


def indices(path):
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert colour == 3 and interlace == 0, path + ': not a palette PNG'
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    bpp = 1
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = row[0], bytearray(row[1:])
        for i in range(stride if kind else 0):
            a = cur[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = cur
        if depth == 8:
            out += cur
            continue
        per_byte = 8 // depth
        for x in range(width):
            byte = cur[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            out.append((byte >> shift) & ((1 << depth) - 1))
    return width, height, bytes(out)


def main():
    before, after = sys.argv[1], sys.argv[2]
    bad = 0
    checked = 0
    for root, _, files in os.walk(before):
        for name in sorted(files):
            a = os.path.join(root, name)
            b = os.path.join(after, os.path.relpath(a, before))
            if not os.path.exists(b):
                print('missing:', b)
                bad += 1
                continue
            if name.endswith('.png'):
                wa, ha, pa = indices(a)
                wb, hb, pb = indices(b)
                checked += 1
                if (wa, ha) != (wb, hb):
                    print('size differs:', b)
                    bad += 1
                elif pa != pb:
                    diff = [i for i in range(len(pa)) if pa[i] != pb[i]]
                    print('%s: %d pixels differ, first at (%d, %d)' % (b, len(diff), diff[0] % wa, diff[0] // wa))
                    bad += 1
            else:
                with open(a, 'rb') as fa, open(b, 'rb') as fb:
                    if fa.read() != fb.read():
                        print('differs:', b)
                        bad += 1
    print('%d pictures compared, %d differences' % (checked, bad))
    return 1 if bad or not checked else 0


if __name__ == '__main__':
    sys.exit(main())
