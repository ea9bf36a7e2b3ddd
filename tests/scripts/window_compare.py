"""Compares a window dump (xwd) with a replay frame: samples one window pixel
per logical pixel (the window shows 640x480 at a whole scale, centred) and
compares it with the frame through the frame's own palette; writes what the
window showed as an RGB PNG.

    python3 window_compare.py EXPECTED.png WINDOW.xwd ACTUAL.png [full|left|work]

full: every window pixel of a logical pixel's block is checked too; left:
only the work area and the prompt strip (x < 470), where the mouse pointer
never is while a screen runs; work: the work area alone (x < 470, y < 431),
without the strip, which a refusal's tone shows in inverse colours for as
long as it sounds. Exit status 1 when they differ.
"""
import struct, sys, zlib
import png_indices  # tests/scripts, on PYTHONPATH

def read_xwd(path):
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    header_size, bits_per_pixel, bytes_per_line = h[0], h[11], h[12]
    byte_order, width, height, ncolours = h[7], h[4], h[5], h[19]
    masks = h[14:17]
    assert bits_per_pixel == 32, 'expected a 32-bit TrueColor dump, got %d bits' % bits_per_pixel
    start = header_size + 12 * ncolours
    order = '<' if byte_order == 0 else '>'
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    def pixel(x, y):
        v = struct.unpack_from(order + 'I', data, start + y * bytes_per_line + 4 * x)[0]
        return tuple((v & m) >> s for m, s in zip(masks, shifts))
    return width, height, pixel

def write_rgb_png(path, width, height, rgb):
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rgb)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

expected_path, xwd_path, actual_path = sys.argv[1:4]
mode = sys.argv[4] if len(sys.argv) > 4 else ''
every_window_pixel = mode == 'full'
columns = 470 if mode in ('left', 'work') else None
rows = 431 if mode == 'work' else None
w, h, indices, palette = png_indices.read(expected_path)
expected = [[palette[i] for i in row] for row in indices]
ww, wh, pixel = read_xwd(xwd_path)
scale = min(ww // w, wh // h)
if scale < 1:
    print('window %dx%d is smaller than %dx%d' % (ww, wh, w, h))
    sys.exit(1)
ox, oy = (ww - w * scale) // 2, (wh - h * scale) // 2
actual = [[pixel(ox + x * scale + scale // 2, oy + y * scale + scale // 2) for x in range(w)] for y in range(h)]
write_rgb_png(actual_path, w, h, actual)
wrong = [(x, y) for y in range(rows or h) for x in range(columns or w) if actual[y][x] != expected[y][x]]
if every_window_pixel and not wrong:
    # Every window pixel of a logical pixel's block shows its colour: no
    # filtering, no seams between blocks.
    for y in range(h):
        for x in range(w):
            for dy in range(scale):
                for dx in range(scale):
                    if pixel(ox + x * scale + dx, oy + y * scale + dy) != expected[y][x]:
                        wrong.append((x, y))
                        break
                else:
                    continue
                break
print('window %dx%d, scale %d, picture at %d,%d: ' % (ww, wh, scale, ox, oy), end='')
if wrong:
    x, y = wrong[0]
    print('%d pixels differ; first at (%d, %d): window %s, expected %s'
          % (len(wrong), x, y, actual[y][x], expected[y][x]))
    sys.exit(1)
print('all %d pixels equal%s' % (w * h, ' (every window pixel checked)' if every_window_pixel else ''))
