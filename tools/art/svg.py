"""The drawing kit of Corvane's pictures: the palette, SVG elements in the subset SDL2_image's
reader draws, colour modes (silhouette, glowing outline, greyed) and a lettering of stroked paths.
"""
import math

# The palette: each colour with its one shadow tone.
SAND, SAND_S = "#E9D3A1", "#D2B77F"
PARCH, PARCH_S = "#F2E3B3", "#DCC890"
LEATHER, LEATHER_S = "#8B5A2B", "#6E4420"
WOOD, WOOD_S = "#4A2E1B", "#38210F"
RUST, RUST_S = "#B5532E", "#8F3F22"
RED, RED_S = "#8C2F2F", "#6C2222"
BLUE, BLUE_S = "#4F7FA8", "#3C6486"
SAGE, SAGE_S = "#7C9A62", "#627D4C"
GOLD, GOLD_S = "#E8B23A", "#C38F22"
BONE, BONE_S = "#F7F0DC", "#E2D6B8"
INK = "#2B1B12"
# Three accents, used sparingly: night violet, cactus-flower pink, steel.
VIOLET, VIOLET_S = "#6B5A8E", "#51436F"
PINK, PINK_S = "#D98A95", "#B96C77"
STEEL, STEEL_S = "#A3A49A", "#7E8078"
WHITE = "#FFFFFF"
# Light neutral tones of the pictures the game tints by a look's colour.
TINT, TINT_S = "#FFFFFF", "#D9D9D9"

SHADOW = {SAND: SAND_S, PARCH: PARCH_S, LEATHER: LEATHER_S, WOOD: WOOD_S, RUST: RUST_S, RED: RED_S,
          BLUE: BLUE_S, SAGE: SAGE_S, GOLD: GOLD_S, BONE: BONE_S, VIOLET: VIOLET_S, PINK: PINK_S,
          STEEL: STEEL_S, TINT: TINT_S}


def shade(color):
    return SHADOW.get(color, color)


# ---- colour modes ----

_mode = ["normal"]


class mode:
    """Draws everything inside in one colour mode:
    normal; silhouette (all ink); outline (dark fills, gold lines); grey (greyed, for locked)."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        _mode.append(self.name)

    def __exit__(self, *args):
        _mode.pop()


def _rgb(color):
    return int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)


def _hex(r, g, b):
    return "#%02X%02X%02X" % (round(r), round(g), round(b))


def fill_of(color):
    m = _mode[-1]
    if color in (None, "none"):
        return "none"
    if m == "silhouette":
        return INK
    if m == "outline":
        return "#3A2618" if color != INK else INK
    if m == "grey":
        if color == INK:
            return INK
        r, g, b = _rgb(color)
        luma = 0.3 * r + 0.59 * g + 0.11 * b
        v = 70 + luma * 0.55
        return _hex(v, v * 0.97, v * 0.9)
    return color


def stroke_of(color):
    m = _mode[-1]
    if color in (None, "none"):
        return "none"
    if m == "outline":
        return GOLD
    return fill_of(color)


# ---- numbers and elements ----

def n(x):
    """A number as short as it reads: one decimal at most."""
    v = round(float(x), 1)
    if v == int(v):
        return str(int(v))
    s = ("%.1f" % v)
    return s.replace("0.", ".", 1) if s.startswith("0.") else s.replace("-0.", "-.", 1)


def _style(fill, stroke, sw, extra):
    out = ' fill="%s"' % fill_of(fill)
    if stroke is not False:
        if stroke is None:
            out += ' stroke="none"'
        else:
            out += ' stroke="%s"' % stroke_of(stroke)
    if sw is not None:
        out += ' stroke-width="%s"' % n(sw)
    for k, v in extra.items():
        out += ' %s="%s"' % (k.replace("_", "-"), v)
    return out


# stroke=False leaves the group's stroke (the ink outline); stroke=None draws no outline.
def path(d, fill, stroke=False, sw=None, **extra):
    return '<path d="%s"%s/>' % (d, _style(fill, stroke, sw, extra))


def circle(cx, cy, r, fill, stroke=False, sw=None, **extra):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (n(cx), n(cy), n(r), _style(fill, stroke, sw, extra))


def ellipse(cx, cy, rx, ry, fill, stroke=False, sw=None, **extra):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
        n(cx), n(cy), n(rx), n(ry), _style(fill, stroke, sw, extra))


def rect(x, y, w, h, fill, rx=0, stroke=False, sw=None, **extra):
    r = ' rx="%s"' % n(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
        n(x), n(y), n(w), n(h), r, _style(fill, stroke, sw, extra))


def poly(points, fill, stroke=False, sw=None, **extra):
    pts = " ".join("%s,%s" % (n(x), n(y)) for x, y in points)
    return '<polygon points="%s"%s/>' % (pts, _style(fill, stroke, sw, extra))


def line(points, stroke=INK, sw=None, **extra):
    pts = " ".join("%s,%s" % (n(x), n(y)) for x, y in points)
    return '<polyline points="%s"%s/>' % (pts, _style("none", stroke, sw, extra))


def group(parts, transform=None, **attrs):
    t = ' transform="%s"' % transform if transform else ""
    a = "".join(' %s="%s"' % (k.replace("_", "-"), v) for k, v in attrs.items())
    return "<g%s%s>%s</g>" % (t, a, "".join(parts))


def at(x, y, s=1.0, rot=0):
    t = "translate(%s %s)" % (n(x), n(y))
    if rot:
        t += " rotate(%s)" % n(rot)
    if s != 1:
        t += " scale(%s)" % ("%.3g" % s)
    return t


def svg(w, h, parts, outline=4.5):
    """The file: a root of the picture's size with the ink outline every shape inherits."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
            '<g stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round">%s</g>'
            '</svg>\n') % (n(w), n(h), n(w), n(h), stroke_of(INK), n(outline), "".join(parts))


# ---- shapes used everywhere ----

def star_points(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def burst_points(cx, cy, r_out, r_in, points=10, rot=-90, jitter=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        if jitter and i % 2 == 0:
            r *= 1 - jitter * ((i * 7919) % 5) / 5
        a = math.radians(rot + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_path(cx, cy, s):
    """A heart centred on (cx, cy), s wide."""
    k = s / 100
    def p(x, y):
        return "%s %s" % (n(cx + x * k), n(cy + y * k))
    return ("M%s C%s %s %s C%s %s %s Z" % (
        p(0, 42), p(-62, 2), p(-44, -52), p(0, -26), p(44, -52), p(62, 2), p(0, 42)))


def rounded_poly_path(points, r):
    """A closed polygon with its corners rounded by r (quadratic corners)."""
    out = []
    count = len(points)
    for i in range(count):
        x0, y0 = points[i - 1]
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % count]
        d1 = math.hypot(x1 - x0, y1 - y0) or 1
        d2 = math.hypot(x2 - x1, y2 - y1) or 1
        a = min(r, d1 / 2)
        b = min(r, d2 / 2)
        p1 = (x1 - (x1 - x0) * a / d1, y1 - (y1 - y0) * a / d1)
        p2 = (x1 + (x2 - x1) * b / d2, y1 + (y2 - y1) * b / d2)
        out.append(("M" if i == 0 else "L") + "%s %s" % (n(p1[0]), n(p1[1])))
        out.append("Q%s %s %s %s" % (n(x1), n(y1), n(p2[0]), n(p2[1])))
    return "".join(out) + "Z"


# ---- lettering: block capitals drawn as stroked polylines on a 10-high grid ----

GLYPHS = {
    "A": (6, [[(0, 10), (0, 2.5), (2, 0), (4, 0), (6, 2.5), (6, 10)], [(0, 6), (6, 6)]]),
    "B": (6, [[(0, 0), (0, 10), (4.5, 10), (6, 8.5), (6, 6.5), (4.5, 5), (0, 5)],
              [(0, 0), (4, 0), (5.5, 1.3), (5.5, 3.7), (4, 5)]]),
    "C": (6, [[(6, 1.5), (4.5, 0), (1.5, 0), (0, 1.5), (0, 8.5), (1.5, 10), (4.5, 10), (6, 8.5)]]),
    "D": (6, [[(0, 0), (0, 10), (4, 10), (6, 8), (6, 2), (4, 0), (0, 0)]]),
    "E": (5.5, [[(5.5, 0), (0, 0), (0, 10), (5.5, 10)], [(0, 5), (4.2, 5)]]),
    "F": (5.5, [[(5.5, 0), (0, 0), (0, 10)], [(0, 5), (4.2, 5)]]),
    "G": (6, [[(6, 1.5), (4.5, 0), (1.5, 0), (0, 1.5), (0, 8.5), (1.5, 10), (4.5, 10), (6, 8.5),
               (6, 5.5), (3.5, 5.5)]]),
    "H": (6, [[(0, 0), (0, 10)], [(6, 0), (6, 10)], [(0, 5), (6, 5)]]),
    "I": (3, [[(1.5, 0), (1.5, 10)], [(0, 0), (3, 0)], [(0, 10), (3, 10)]]),
    "J": (6, [[(6, 0), (6, 8.5), (4.5, 10), (1.5, 10), (0, 8.5)]]),
    "K": (6, [[(0, 0), (0, 10)], [(6, 0), (0, 6)], [(2, 4.2), (6, 10)]]),
    "L": (5.5, [[(0, 0), (0, 10), (5.5, 10)]]),
    "M": (7, [[(0, 10), (0, 0), (3.5, 5.5), (7, 0), (7, 10)]]),
    "N": (6, [[(0, 10), (0, 0), (6, 10), (6, 0)]]),
    "O": (6, [[(1.5, 0), (4.5, 0), (6, 1.5), (6, 8.5), (4.5, 10), (1.5, 10), (0, 8.5), (0, 1.5),
               (1.5, 0)]]),
    "P": (6, [[(0, 10), (0, 0), (4.5, 0), (6, 1.5), (6, 4), (4.5, 5.5), (0, 5.5)]]),
    "R": (6, [[(0, 10), (0, 0), (4.5, 0), (6, 1.5), (6, 4), (4.5, 5.5), (0, 5.5)],
              [(3, 5.5), (6, 10)]]),
    "S": (6, [[(6, 1.5), (4.5, 0), (1.5, 0), (0, 1.5), (0, 3.5), (1.5, 5), (4.5, 5), (6, 6.5),
               (6, 8.5), (4.5, 10), (1.5, 10), (0, 8.5)]]),
    "T": (6, [[(0, 0), (6, 0)], [(3, 0), (3, 10)]]),
    "U": (6, [[(0, 0), (0, 8.5), (1.5, 10), (4.5, 10), (6, 8.5), (6, 0)]]),
    "V": (6, [[(0, 0), (3, 10), (6, 0)]]),
    "W": (8, [[(0, 0), (1.8, 10), (4, 3), (6.2, 10), (8, 0)]]),
    "X": (6, [[(0, 0), (6, 10)], [(6, 0), (0, 10)]]),
    "Y": (6, [[(0, 0), (3, 5), (6, 0)], [(3, 5), (3, 10)]]),
    "Z": (6, [[(0, 0), (6, 0), (0, 10), (6, 10)]]),
    "!": (1, [[(0.5, 0), (0.5, 6.5)], [(0.5, 9.8), (0.5, 9.9)]]),
    "?": (6, [[(0, 1.5), (1.5, 0), (4.5, 0), (6, 1.5), (6, 3.5), (3, 5.5), (3, 7)],
              [(3, 9.8), (3, 9.9)]]),
    "$": (6, [[(6, 2.5), (4.5, 1), (1.5, 1), (0, 2.5), (0, 3.8), (1.5, 5), (4.5, 5), (6, 6.2), (6, 7.5),
               (4.5, 9), (1.5, 9), (0, 7.5)], [(3, -.5), (3, 10.5)]]),
    "'": (1, [[(0.5, 0), (0.5, 3)]]),
    ".": (1, [[(0.5, 9.8), (0.5, 9.9)]]),
    " ": (3, []),
}


def text_width(text, weight=2.4, gap=1.3):
    w = 0
    for ch in text:
        w += GLYPHS[ch][0] + weight + gap
    return w - gap


def lettering(text, x, y, height, fill, outline=INK, weight=2.4, rim=2.0, gap=1.3, slant=0.0,
              shadow=None):
    """Text as paths: each letter a thick stroke in `fill` over a thicker `outline` stroke.
    (x, y) is the top-left corner of the text; height is the capital's height."""
    k = height / 10
    strokes = []
    cx = weight / 2
    for ch in text:
        width, lines = GLYPHS[ch]
        for pts in lines:
            strokes.append([(x + (cx + px + slant * (10 - py)) * k, y + py * k) for px, py in pts])
        cx += width + weight + gap
    d = "".join("M" + "L".join("%s %s" % (n(px), n(py)) for px, py in s) for s in strokes)
    parts = []
    if shadow:
        sd = "".join("M" + "L".join("%s %s" % (n(px + height * 0.08), n(py + height * 0.1))
                                    for px, py in s) for s in strokes)
        parts.append(path(sd, "none", stroke=shadow, sw=(weight + 2 * rim) * k))
    if outline:
        parts.append(path(d, "none", stroke=outline, sw=(weight + 2 * rim) * k))
    parts.append(path(d, "none", stroke=fill, sw=weight * k))
    return "".join(parts)


def lettering_centered(text, cx, cy, height, fill, **kw):
    weight = kw.get("weight", 2.4)
    gap = kw.get("gap", 1.3)
    w = text_width(text, weight, gap) * height / 10
    slant = kw.get("slant", 0.0)
    return lettering(text, cx - w / 2 - slant * height / 2, cy - height / 2, height, fill, **kw)
