#!/usr/bin/env python3
"""Draws the pictures of the resource archive (our own simple pictograms) as PNG files.

The PNG files it writes are kept in the repository, so the build does not need Python; run this again only to
change a picture:  python3 resources/tools/draw_pictures.py resources
"""
import math
import os
import struct
import sys
import zlib


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Shapes in unit coordinates (0..1 across the picture): each is a function (x, y) -> inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width, gap_from=None, gap_to=None):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        if gap_from is not None:
            a = math.degrees(math.atan2(x - cx, cy - y)) % 360
            if gap_from <= a <= gap_to or (gap_from > gap_to and (a >= gap_from or a <= gap_to)):
                return False
        return True
    return inside


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def render(w, h, layers, samples=4, background=(0, 0, 0, 0)):
    pixels = []
    for py in range(h):
        for px in range(w):
            r, g, b, a = [c / 255.0 for c in background]
            r, g, b = r * a, g * a, b * a
            for shape, colour in layers:
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if shape((px + (sx + 0.5) / samples) / w, (py + (sy + 0.5) / samples) / h):
                            hits += 1
                if not hits:
                    continue
                ca = colour[3] / 255.0 * hits / (samples * samples)
                r = colour[0] / 255.0 * ca + r * (1 - ca)
                g = colour[1] / 255.0 * ca + g * (1 - ca)
                b = colour[2] / 255.0 * ca + b * (1 - ca)
                a = ca + a * (1 - ca)
            if a > 0:
                r, g, b = r / a, g / a, b / a
            pixels += [round(r * 255), round(g * 255), round(b * 255), round(a * 255)]
    return pixels


INK = (50, 50, 60, 255)
BLUE = (38, 110, 200, 255)
PAPER = (250, 250, 250, 255)
RED = (210, 50, 45, 255)
GREEN = (60, 160, 80, 255)
ORANGE = (230, 140, 30, 255)


def page(extra):
    # A sheet with a folded corner and some content on it.
    return [(polygon([(0.2, 0.06), (0.66, 0.06), (0.84, 0.24), (0.84, 0.94), (0.2, 0.94)]), INK),
            (polygon([(0.26, 0.12), (0.62, 0.12), (0.62, 0.28), (0.78, 0.28), (0.78, 0.88), (0.26, 0.88)]), PAPER)
            ] + extra


def text_lines(colour=INK, widths=(0.44, 0.38, 0.44, 0.3)):
    return [(rect(0.32, 0.38 + i * 0.12, 0.32 + wd, 0.43 + i * 0.12), colour) for i, wd in enumerate(widths)]


def clipboard():
    return [(rrect(0.14, 0.12, 0.86, 0.96, 0.08), (150, 100, 60, 255)),
            (rect(0.24, 0.24, 0.76, 0.88), PAPER),
            (rrect(0.34, 0.04, 0.66, 0.2, 0.05), INK)] + [
        (rect(0.32, 0.38 + i * 0.14, 0.68, 0.44 + i * 0.14), BLUE) for i in range(3)]


PICTURES = {
    "icons/paste_clipboard.png": (16, clipboard()),
    "icons/power-off_red.png": (16, [(ring(0.5, 0.55, 0.32, 0.13, 330, 30), RED), (line(0.5, 0.1, 0.5, 0.5, 0.14), RED)]),
    "icons/unknown_app_icon.png": (16, [(rrect(0.08, 0.14, 0.92, 0.86, 0.1), INK),
                                        (rect(0.14, 0.3, 0.86, 0.8), PAPER),
                                        (rect(0.14, 0.2, 0.86, 0.26), (120, 160, 220, 255))]),
    "icons/cliptype/unknown.png": (16, page([(ring(0.52, 0.48, 0.12, 0.08, 150, 240), BLUE),
                                             (line(0.52, 0.6, 0.52, 0.68, 0.08), BLUE),
                                             (circle(0.52, 0.8, 0.045), BLUE)])),
    "icons/cliptype/text.png": (16, page(text_lines())),
    "icons/cliptype/rtf.png": (16, page(text_lines(RED, (0.44, 0.3, 0.44, 0.36))[:2] + text_lines(BLUE)[2:])),
    "icons/cliptype/html.png": (16, page([(line(0.46, 0.42, 0.32, 0.58, 0.08), ORANGE),
                                          (line(0.32, 0.58, 0.46, 0.74, 0.08), ORANGE),
                                          (line(0.6, 0.42, 0.74, 0.58, 0.08), ORANGE),
                                          (line(0.74, 0.58, 0.6, 0.74, 0.08), ORANGE)])),
    "icons/cliptype/file.png": (16, [(polygon([(0.06, 0.2), (0.4, 0.2), (0.48, 0.3), (0.94, 0.3), (0.94, 0.86),
                                               (0.06, 0.86)]), ORANGE),
                                     (rect(0.12, 0.38, 0.88, 0.8), (250, 200, 110, 255))]),
    "icons/cliptype/bitmap.png": (16, [(rrect(0.06, 0.14, 0.94, 0.86, 0.06), INK),
                                       (rect(0.12, 0.2, 0.88, 0.8), (200, 225, 250, 255)),
                                       (circle(0.68, 0.36, 0.09), ORANGE),
                                       (polygon([(0.12, 0.8), (0.4, 0.42), (0.62, 0.8)]), GREEN),
                                       (polygon([(0.46, 0.8), (0.66, 0.56), (0.88, 0.8)]), (40, 120, 60, 255))]),
    "icons/cliptype/clip.png": (16, [(ring(0.5, 0.3, 0.16, 0.09, 90, 270), INK),
                                     (line(0.34, 0.3, 0.34, 0.74, 0.09), INK),
                                     (line(0.66, 0.3, 0.66, 0.62, 0.09), INK),
                                     (ring(0.5, 0.74, 0.16, 0.09, 270, 90), INK),
                                     (line(0.5, 0.36, 0.5, 0.62, 0.09), INK)]),
    "buttons/PlaySound.png": (16, [(circle(0.5, 0.5, 0.44), GREEN),
                                   (polygon([(0.4, 0.28), (0.74, 0.5), (0.4, 0.72)]), PAPER)]),
    "rtf/16/font_size_increase.png": (16, [(polygon([(0.1, 0.9), (0.36, 0.14), (0.48, 0.14), (0.74, 0.9),
                                                     (0.6, 0.9), (0.42, 0.34), (0.24, 0.9)]), INK),
                                           (rect(0.26, 0.6, 0.58, 0.7), INK),
                                           (polygon([(0.7, 0.34), (0.82, 0.14), (0.94, 0.34)]), BLUE)]),
    "rtf/16/font_size_decrease.png": (16, [(polygon([(0.1, 0.9), (0.36, 0.14), (0.48, 0.14), (0.74, 0.9),
                                                     (0.6, 0.9), (0.42, 0.34), (0.24, 0.9)]), INK),
                                           (rect(0.26, 0.6, 0.58, 0.7), INK),
                                           (polygon([(0.7, 0.14), (0.82, 0.34), (0.94, 0.14)]), BLUE)]),
    "rtf/16/font_colors.png": (16, [(polygon([(0.14, 0.72), (0.42, 0.06), (0.58, 0.06), (0.86, 0.72),
                                               (0.7, 0.72), (0.5, 0.24), (0.3, 0.72)]), INK),
                                     (rect(0.32, 0.46, 0.68, 0.56), INK),
                                     (rect(0.06, 0.8, 0.94, 0.96), RED)]),
    "rtf/16/document_background.png": (16, [(rect(0.06, 0.06, 0.94, 0.94), ORANGE),
                                             (rect(0.14, 0.14, 0.86, 0.86), (255, 230, 150, 255))] +
                                        [(rect(0.24, 0.28 + i * 0.16, 0.76, 0.34 + i * 0.16), INK) for i in range(3)]),
    "rtf/16/text_bold.png": (16, [(rrect(0.24, 0.08, 0.64, 0.5, 0.14), INK), (rrect(0.24, 0.44, 0.72, 0.92, 0.16), INK),
                                  (rrect(0.38, 0.2, 0.5, 0.38, 0.04), (255, 255, 255, 255)),
                                  (rrect(0.38, 0.56, 0.56, 0.8, 0.05), (255, 255, 255, 255))]),
    "rtf/16/text_italic.png": (16, [(line(0.58, 0.12, 0.42, 0.88, 0.13), INK), (rect(0.4, 0.06, 0.8, 0.16), INK),
                                    (rect(0.2, 0.84, 0.6, 0.94), INK)]),
    "rtf/16/text_underline.png": (16, [(line(0.3, 0.08, 0.3, 0.56, 0.12), INK), (line(0.7, 0.08, 0.7, 0.56, 0.12), INK),
                                       (ring(0.5, 0.56, 0.2, 0.12, 270, 90), INK), (rect(0.16, 0.86, 0.84, 0.95), INK)]),
}

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring_band(cx, cy, rx, ry, width):
    # The lower half of an ellipse's outline: the seam between two discs of a cylinder.
    def inside(x, y):
        if y < cy or abs(x - cx) > rx:
            return False
        edge = cy + ry * math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2))
        return abs(y - edge) <= width / 2
    return inside


def star(cx, cy, r, inner=0.45):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * inner
        ang = math.pi / 5 * k - math.pi / 2
        pts.append((cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
    return polygon(pts)


def arrow(up, colour):
    tip, base = (0.08, 0.5) if up else (0.92, 0.5)
    return [(polygon([(0.5, tip), (0.88, base), (0.12, base)]), colour),
            (rect(0.38, 0.46 if up else 0.1, 0.62, 0.9 if up else 0.54), colour)]


def gear(colour):
    teeth = [line(0.5 + 0.3 * math.cos(math.pi / 4 * k), 0.5 + 0.3 * math.sin(math.pi / 4 * k),
                  0.5 + 0.42 * math.cos(math.pi / 4 * k), 0.5 + 0.42 * math.sin(math.pi / 4 * k), 0.16)
             for k in range(8)]
    return [(t, colour) for t in teeth] + [(circle(0.5, 0.5, 0.32), colour), (circle(0.5, 0.5, 0.13), PAPER)]


# The older toolbar and menu look: one picture per toolbar icon name that has one.
PICTURES.update({
    "icons/copy_clipboard.png": (16, clipboard()[:3] + [(rrect(0.44, 0.44, 0.96, 0.96, 0.06), BLUE),
                                                         (rect(0.52, 0.52, 0.88, 0.88), PAPER)]),
    "icons/typein.png": (16, [(rrect(0.04, 0.24, 0.96, 0.8, 0.08), INK)] +
                         [(rect(0.12 + i * 0.2, 0.34, 0.26 + i * 0.2, 0.46), PAPER) for i in range(4)] +
                         [(rect(0.24, 0.58, 0.76, 0.68), PAPER)]),
    "icons/up.png": (16, arrow(True, BLUE)),
    "icons/down.png": (16, arrow(False, BLUE)),
    "icons/delete.png": (16, [(line(0.2, 0.2, 0.8, 0.8, 0.2), RED), (line(0.8, 0.2, 0.2, 0.8, 0.2), RED)]),
    "icons/rename.png": (16, [(line(0.2, 0.8, 0.8, 0.2, 0.2), ORANGE), (polygon([(0.08, 0.92), (0.12, 0.72),
                                                                                (0.28, 0.88)]), INK),
                              (line(0.72, 0.28, 0.8, 0.2, 0.2), RED)]),
    "icons/new.png": (16, page([(rect(0.44, 0.44, 0.6, 0.8), GREEN), (rect(0.34, 0.54, 0.7, 0.7), GREEN)])),
    "icons/actions.png": (16, [(circle(0.18 + i * 0.32, 0.5, 0.12), INK) for i in range(3)]),
    "icons/options.png": (16, gear(INK)),
    "icons/lock.png": (16, [(ring(0.5, 0.38, 0.2, 0.1, 90, 270), INK), (line(0.3, 0.38, 0.3, 0.5, 0.1), INK),
                            (line(0.7, 0.38, 0.7, 0.5, 0.1), INK), (rrect(0.18, 0.46, 0.82, 0.94, 0.06), ORANGE),
                            (circle(0.5, 0.66, 0.07), INK)]),
    "icons/folder.png": (16, [(polygon([(0.06, 0.2), (0.4, 0.2), (0.48, 0.3), (0.94, 0.3), (0.94, 0.86),
                                        (0.06, 0.86)]), ORANGE),
                              (rect(0.12, 0.38, 0.88, 0.8), (250, 200, 110, 255))]),
    "icons/help.png": (16, [(circle(0.5, 0.5, 0.46), BLUE), (ring(0.5, 0.38, 0.14, 0.1, 200, 250), PAPER),
                            (line(0.5, 0.52, 0.5, 0.62, 0.1), PAPER), (circle(0.5, 0.76, 0.06), PAPER)]),
    "icons/information.png": (16, [(circle(0.5, 0.5, 0.46), BLUE), (circle(0.5, 0.26, 0.07), PAPER),
                                   (rect(0.44, 0.4, 0.56, 0.78), PAPER)]),
    "icons/updates.png": (16, [(ring(0.5, 0.5, 0.34, 0.12, 60, 120), GREEN),
                               (polygon([(0.74, 0.06), (0.94, 0.34), (0.62, 0.36)]), GREEN)]),
    "icons/home.png": (16, [(polygon([(0.5, 0.08), (0.94, 0.5), (0.06, 0.5)]), RED),
                            (rect(0.18, 0.48, 0.82, 0.92), (250, 200, 110, 255)),
                            (rect(0.42, 0.62, 0.58, 0.92), INK)]),
    "icons/mail.png": (16, [(rect(0.06, 0.2, 0.94, 0.8), INK), (rect(0.12, 0.26, 0.88, 0.74), PAPER),
                            (line(0.14, 0.28, 0.5, 0.56, 0.08), INK), (line(0.86, 0.28, 0.5, 0.56, 0.08), INK)]),
    "icons/facebook.png": (16, [(rrect(0.06, 0.06, 0.94, 0.94, 0.16), (59, 89, 152, 255)),
                                (line(0.6, 0.94, 0.6, 0.36, 0.14), PAPER), (ring(0.78, 0.36, 0.18, 0.14, 90, 360), PAPER),
                                (rect(0.42, 0.48, 0.8, 0.58), PAPER)]),
    "icons/save.png": (16, [(rrect(0.08, 0.08, 0.92, 0.92, 0.06), BLUE), (rect(0.24, 0.08, 0.76, 0.36), PAPER),
                            (rect(0.58, 0.12, 0.7, 0.3), INK), (rect(0.2, 0.54, 0.8, 0.92), PAPER)]),
    "icons/hide.png": (16, [(rect(0.14, 0.68, 0.86, 0.8), INK), (line(0.3, 0.2, 0.5, 0.5, 0.12), INK),
                            (line(0.7, 0.2, 0.5, 0.5, 0.12), INK)]),
    "icons/starred.png": (16, [(star(0.5, 0.54, 0.46), (250, 190, 40, 255))]),
    "icons/unstarred.png": (16, [(star(0.5, 0.54, 0.46), INK), (star(0.5, 0.55, 0.3), PAPER)]),
    "icons/database.png": (16, [(rect(0.14, 0.22, 0.86, 0.8), BLUE), (ellipse(0.5, 0.8, 0.36, 0.14), BLUE),
                                (ellipse(0.5, 0.22, 0.36, 0.14), (120, 170, 230, 255)),
                                (ring_band(0.5, 0.44, 0.36, 0.14, 0.05), PAPER),
                                (ring_band(0.5, 0.62, 0.36, 0.14, 0.05), PAPER)]),
})

# The older look's 32-pixel toolbar: the same pictures drawn at 32 pixels as icons/<name>_32.png.
for _name in [n for n in PICTURES if n.startswith("icons/") and n.count("/") == 1 and "unknown_app" not in n]:
    PICTURES[_name[:-len(".png")] + "_32.png"] = (32, PICTURES[_name][1])

for name, rows in (("left", (0.7, 0.5, 0.7, 0.4)), ("center", (0.7, 0.5, 0.7, 0.4)), ("right", (0.7, 0.5, 0.7, 0.4)),
                   ("justity", (0.8, 0.8, 0.8, 0.5))):
    layers = []
    for i, wd in enumerate(rows):
        x0 = {"left": 0.1, "justity": 0.1, "center": 0.5 - wd / 2 + 0.0, "right": 0.9 - wd}[name]
        layers.append((rect(x0, 0.14 + i * 0.2, x0 + wd, 0.24 + i * 0.2), INK))
    PICTURES["rtf/16/text_align_%s.png" % name] = (16, layers)

PICTURES["logo.png"] = (96, clipboard() + [(ring(0.5, 0.66, 0.14, 0.06), ORANGE),
                                            (line(0.6, 0.76, 0.7, 0.86, 0.06), ORANGE)])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources"
    for name, (size, layers) in PICTURES.items():
        png(os.path.join(out, name), size, size, render(size, size, layers, 4 if size <= 32 else 3))
    # The congratulation picture: stars around a trophy on a light background. The archive keeps it as
    # congrat.jpeg: this PNG saved as JPEG (quality 90).
    w, h = 240, 140
    layers = [(rect(0, 0, 1, 1), (235, 244, 255, 255)),
              (polygon([(0.38, 0.2), (0.62, 0.2), (0.58, 0.5), (0.42, 0.5)]), ORANGE),
              (ring(0.36, 0.3, 0.06, 0.025), ORANGE), (ring(0.64, 0.3, 0.06, 0.025), ORANGE),
              (rect(0.48, 0.5, 0.52, 0.66), ORANGE), (rrect(0.42, 0.66, 0.58, 0.74, 0.01), (150, 100, 60, 255))]
    for cx, cy, r in ((0.15, 0.3, 0.07), (0.85, 0.28, 0.08), (0.22, 0.75, 0.05), (0.8, 0.74, 0.06)):
        pts = []
        for k in range(10):
            rr = r if k % 2 == 0 else r * 0.45
            ang = math.pi / 5 * k - math.pi / 2
            pts.append((cx + rr * math.cos(ang) * h / w, cy + rr * math.sin(ang)))
        layers.append((polygon(pts), (250, 190, 40, 255)))
    png(os.path.join(out, "tools", "congrat.png"), w, h, render(w, h, layers, 2))


main()
