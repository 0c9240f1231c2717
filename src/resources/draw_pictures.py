#!/usr/bin/env python3
"""Draws the plug-in's pictures and writes them beside this script:

  postwarden.ico     32 x 32 true-colour icon of the about box (an envelope
                     under a green shield)
  about_button.bmp   14 x 15 picture of the settings dialog's about button
                     (an "i" in a blue circle; light grey is the button face)
  tree_images.bmp    five 16 x 16 tree images side by side, magenta being
                     transparent: attachment keyword (clip), feeling keyword
                     (heart), signature (sheet with a pen stroke), allowed
                     domain (globe), confirmation message (speech balloon)

Run it after changing a picture; the outputs are committed.
"""
import math
import os
import struct

MAGENTA = (255, 0, 255)
FACE = (192, 192, 192)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]
        self.mask = [[False for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c
            self.mask[y][x] = True

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - 0.6 <= d <= r + 0.4:
                    self.put(x, y, c)

    def polygon(self, pts, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(pts, x + 0.5, y + 0.5):
                    self.put(x, y, c)


def inside(pts, x, y):
    result = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def bmp_rows(canvas):
    """Bottom-up BGR rows padded to four bytes."""
    out = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            row += bytes((b, g, r))
        while len(row) % 4:
            row.append(0)
        out += row
    return bytes(out)


def write_bmp(path, canvas):
    pixels = bmp_rows(canvas)
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(header)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset))
        f.write(header)
        f.write(pixels)


def write_ico(path, canvas):
    # 32-bit BGRA with an AND mask: true colour, transparent where nothing is drawn.
    xor = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        for x in range(canvas.w):
            r, g, b = canvas.px[y][x]
            a = 255 if canvas.mask[y][x] else 0
            xor += bytes((b, g, r, a)) if a else bytes((0, 0, 0, 0))
    and_stride = ((canvas.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray(and_stride)
        for x in range(canvas.w):
            if not canvas.mask[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1))
        f.write(struct.pack('<BBBBHHII', canvas.w, canvas.h, 0, 0, 1, 32, len(image), 6 + 16))
        f.write(image)


def draw_icon():
    c = Canvas(32, 32, (0, 0, 0))
    c.mask = [[False] * 32 for _ in range(32)]
    # envelope
    c.rect(2, 9, 25, 27, (250, 250, 245))
    c.frame(2, 9, 25, 27, (40, 60, 110))
    c.line(2, 9, 13, 19, (40, 60, 110))
    c.line(25, 9, 14, 19, (40, 60, 110))
    c.line(2, 27, 10, 19, (120, 140, 180))
    c.line(25, 27, 17, 19, (120, 140, 180))
    # shield
    shield = [(17, 14), (31, 14), (31, 22), (24, 31), (17, 22)]
    c.polygon([(x - 0.5, y - 0.5) for x, y in shield], (20, 130, 60))
    c.polygon([(18.5, 15.5), (29.5, 15.5), (29.5, 21.5), (24, 28.5), (18.5, 21.5)], (50, 175, 90))
    # check mark
    for dx in (0, 1):
        c.line(20 + dx, 20, 23 + dx, 24, (255, 255, 255))
        c.line(23 + dx, 24, 28 + dx, 17, (255, 255, 255))
    return c


def draw_about_button():
    c = Canvas(14, 15, FACE)
    c.disc(7, 7.5, 6.5, (30, 80, 170))
    c.rect(6, 3, 7, 4, (255, 255, 255))
    c.rect(6, 6, 7, 11, (255, 255, 255))
    c.rect(5, 6, 5, 6, (255, 255, 255))
    c.rect(5, 11, 8, 11, (255, 255, 255))
    return c


def draw_tree_images():
    strip = Canvas(80, 16, MAGENTA)

    def clip(c):
        wire = (70, 70, 90)
        path = [(6, 5), (6, 11), (7, 12), (8, 12), (9, 11), (9, 2), (8, 1), (5, 1), (4, 2), (4, 13), (5, 14),
                (10, 14), (11, 13), (11, 5)]
        for (x0, y0), (x1, y1) in zip(path, path[1:]):
            c.line(x0, y0, x1, y1, wire)

    def heart(c):
        red = (215, 30, 60)
        c.disc(5, 6, 3.6, red)
        c.disc(11, 6, 3.6, red)
        c.polygon([(1.6, 7), (14.4, 7), (8, 14.5)], red)
        c.put(4, 4, (255, 170, 180))
        c.put(5, 4, (255, 170, 180))

    def signature(c):
        c.rect(2, 1, 12, 14, (255, 255, 255))
        c.frame(2, 1, 12, 14, (90, 90, 90))
        for y in (4, 6, 8):
            c.line(4, y, 10, y, (160, 160, 160))
        c.line(4, 12, 6, 10, (20, 40, 150))
        c.line(6, 10, 8, 12, (20, 40, 150))
        c.line(8, 12, 10, 10, (20, 40, 150))
        c.line(15, 3, 10, 11, (180, 120, 30))
        c.line(14, 3, 9, 11, (180, 120, 30))

    def globe(c):
        blue = (40, 110, 200)
        c.disc(8, 8, 7, (170, 215, 250))
        c.ring(8, 8, 7, blue)
        c.line(1, 8, 15, 8, blue)
        c.line(8, 1, 8, 15, blue)
        for y in (4, 12):
            c.line(3, y, 13, y, blue)
        for t in range(0, 360, 12):
            a = math.radians(t)
            c.put(round(8 + 3.5 * math.cos(a) - 0.5), round(8 + 7 * math.sin(a) - 0.5), blue)

    def balloon(c):
        edge = (200, 120, 0)
        c.disc(8, 7, 6.8, (255, 235, 150))
        c.ring(8, 7, 6.8, edge)
        c.polygon([(3, 10), (7, 12.5), (2, 15.5)], (255, 235, 150))
        c.line(2, 15, 4, 11, edge)
        c.line(2, 15, 7, 13, edge)
        ink = (150, 60, 0)
        c.line(6, 4, 7, 3, ink)
        c.line(7, 3, 9, 3, ink)
        c.line(9, 3, 10, 4, ink)
        c.line(10, 4, 10, 5, ink)
        c.line(10, 5, 8, 7, ink)
        c.line(8, 7, 8, 8, ink)
        c.put(8, 10, ink)

    for i, draw in enumerate((clip, heart, signature, globe, balloon)):
        tile = Canvas(16, 16, MAGENTA)
        draw(tile)
        for y in range(16):
            for x in range(16):
                strip.px[y][16 * i + x] = tile.px[y][x]
    return strip


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_ico(os.path.join(here, 'postwarden.ico'), draw_icon())
    write_bmp(os.path.join(here, 'about_button.bmp'), draw_about_button())
    write_bmp(os.path.join(here, 'tree_images.bmp'), draw_tree_images())


if __name__ == '__main__':
    main()
