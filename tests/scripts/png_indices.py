"""Reads the screenshots the program writes: 4- or 8-bit palette PNGs whose
pixel values are the colour indices; also 8-bit grey PNGs (pdftoppm -gray),
whose values are the grey levels and whose palette is empty. Standard library
only, for the script tests.

    import png_indices
    width, height, rows, palette = png_indices.read(path)   # rows[y][x] is an index
    python3 png_indices.py FILE X1 Y1 X2 Y2                 # a rectangle, one hex digit a pixel
"""
import struct
import sys
import zlib


def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, palette = 8, b'', []
    width = height = depth = 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            palette_png = depth in (4, 8) and colour == 3
            assert (palette_png or (depth, colour) == (8, 0)) and interlace == 0, 'expected a palette or 8-bit grey PNG'
        elif kind == b'PLTE':
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    row_bytes = (width * depth + 7) // 8
    rows, previous, stride = [], bytearray(row_bytes), row_bytes + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(row_bytes):
            a = line[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if depth == 4:  # two pixels a byte, the left one in the high half
            line = bytearray(v for b in line for v in (b >> 4, b & 15))[:width]
        rows.append(line)
    return width, height, rows, palette


if __name__ == '__main__':
    path, x1, y1, x2, y2 = sys.argv[1], *map(int, sys.argv[2:])
    _, _, rows, _ = read(path)
    for y in range(y1, y2 + 1):
        print(''.join('%x' % v for v in rows[y][x1:x2 + 1]))
