#!/usr/bin/env python3
"""Pages of a document as grey pictures (pdftoppm -gray writes PGM), kept as
8-bit grey PNG references and compared with a tolerance, as rasterisers may
differ in their anti-aliasing. Standard library only.

    page_pictures.py write PAGE.pgm REFERENCE.png   # a reference, written anew
    page_pictures.py compare PAGE.pgm REFERENCE.png # exit 1 and why, when they differ
"""
import struct
import sys
import zlib

import png_indices


def read_pgm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:  # P5, width, height, maximum, each after blanks
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    assert fields[0] == b'P5' and fields[3] == b'255', 'expected an 8-bit PGM'
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\0' + bytes(row) for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def compare(page, reference):
    w1, h1, expected, _ = png_indices.read(reference)
    w2, h2, actual = read_pgm(page)
    if (w1, h1) != (w2, h2):
        return 'size %dx%d, reference %dx%d' % (w2, h2, w1, h1)
    far = sum(1 for a, b in zip(expected, actual) for p, q in zip(a, b) if abs(p - q) > 64)
    if far > w1 * h1 // 500:
        return '%d pixels differ by more than a quarter of the grey scale (at most %d may)' % (far, w1 * h1 // 500)
    return None


if __name__ == '__main__':
    command, page, reference = sys.argv[1:4]
    if command == 'write':
        write_png(reference, *read_pgm(page))
    else:
        problem = compare(page, reference)
        if problem:
            print(problem)
            sys.exit(1)
