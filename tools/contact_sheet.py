#!/usr/bin/env python3
"""Renders every level through the window front end and tiles the pictures
into one contact sheet, so a designer sees the difficulty curve at a glance.

    python3 tools/contact_sheet.py [OUT.png]      (default docs/screenshots/levels.png)

Needs the built game (build/release/gapfill) and a display; without one it
runs itself under xvfb-run. Only the standard library is used: the PNGs the
game writes are read and the sheet is written with zlib.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.path.join(ROOT, "build", "release", "gapfill")
COLUMNS, SHRINK, LEVELS = 10, 5, 50
# Long enough for the loading screen, the walk-in and the blocks scaling in.
SECONDS = "9"


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "plain 8-bit RGB(A) only"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def shrink(width, height, channels, rows, k):
    """Box filter by k: each output pixel is the mean of a k by k square."""
    out = []
    for y in range(0, height - k + 1, k):
        line = bytearray()
        for x in range(0, width - k + 1, k):
            for ch in range(3):
                total = sum(rows[y + j][(x + i) * channels + ch] for j in range(k) for i in range(k))
                line.append(total // (k * k))
        out.append(line)
    return len(out[0]) // 3, len(out), out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "docs", "screenshots", "levels.png")
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("contact_sheet: no display and no xvfb-run")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", sys.executable] + sys.argv)
    tiles = []
    with tempfile.TemporaryDirectory() as tmp:
        for n in range(1, LEVELS + 1):
            shot = os.path.join(tmp, "Level%d.png" % n)
            subprocess.run([GAME, "--scene", "Level%d" % n, "--seconds", SECONDS, "--seed", "1", "--screenshot", shot,
                            "--window", "540x960", "--data-dir", os.path.join(tmp, "data%d" % n)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            tiles.append(shrink(*read_png(shot), SHRINK))
    tw, th = tiles[0][0], tiles[0][1]
    gap = 4
    rows_of_tiles = (len(tiles) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * (tw + gap) + gap, rows_of_tiles * (th + gap) + gap
    sheet = [bytearray(b"\x30\x30\x38" * width) for _ in range(height)]
    for k, (w, h, rows) in enumerate(tiles):
        x0 = gap + (k % COLUMNS) * (tw + gap)
        y0 = gap + (k // COLUMNS) * (th + gap)
        for y in range(min(h, th)):
            sheet[y0 + y][x0 * 3:(x0 + min(w, tw)) * 3] = rows[y][:min(w, tw) * 3]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_png(out, width, height, sheet)
    print("contact sheet of %d levels: %s" % (len(tiles), out))


if __name__ == "__main__":
    main()
