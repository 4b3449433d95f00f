"""Figures from the waist up, facing the viewer, on a 100 x 100 canvas: the player, the enemies,
the avatars, the boss intros and the faces. A figure is a dict of parts; `figure(spec)` draws it.

Parts (all optional but the body):
  body: human | worm | donkey | star | robot | blob | bird | sun | cactus | dummy
  big: a boss: broader, bigger head, meaner
  skin, shirt, vest, poncho, coat: colours;  neck: bandana colour at the throat
  eyes: dots | angry | patch | visor | cyclops | three | sleepy | glasses | star | screen | sad | wide
  mouth: smile | frown | grin | teeth | flat | o | fangs | none
  tache: handlebar | walrus | thin | none;  beard: colour;  mask: bandana colour over the nose
  hat: (kind, colour[, band]) kind: cowboy | tall | sombrero | bowler | top | straw | sheriff |
       crown | hood | helmet | antenna | cap | feathers | tiara | halo | none
  gun: revolver | two | ray | gatling | rifle | big | none;  gun_color
  extras: star | bandolier | chain | banjo | backpack | cape | beads | pipes | belt_star | scarf |
          bolts | spots | rays | heart | can
"""
from svg import *

CX = 50


def _skin_shadow(color):
    return shade(color)


# ---- bodies ----

def torso(s):
    w = 34 if s.get("big") else 29
    top = 66 if s.get("big") else 69
    shirt = s.get("shirt", BLUE)
    parts = []
    d = "M%s 104L%s %sQ%s %s %s %sL%s %sQ%s %s %s %sL%s 104Z" % (
        n(CX - w), n(CX - w), n(top + 14), n(CX - w), n(top), n(CX - w + 14), n(top),
        n(CX + w - 14), n(top), n(CX + w), n(top), n(CX + w), n(top + 14), n(CX + w))
    parts.append(path(d, shirt))
    # The shadow side of the shirt.
    parts.append(path("M%s 102L%s %sQ%s %s %s %sL%s 102Z" % (
        n(CX + w - 9), n(CX + w - 9), n(top + 6), n(CX + w - 8), n(top + 1), n(CX + w - 14), n(top),
        n(CX + w - 2)), shade(shirt), stroke=None))
    parts.append(path(d, "none"))
    coat = s.get("coat")
    if coat:
        parts.append(path("M%s 104L%s %sQ%s %s %s %sL44 %sL40 104Z" % (
            n(CX - w), n(CX - w), n(top + 14), n(CX - w), n(top), n(CX - w + 14), n(top), n(top)),
            coat))
        parts.append(path("M%s 104L%s %sQ%s %s %s %sL56 %sL60 104Z" % (
            n(CX + w), n(CX + w), n(top + 14), n(CX + w), n(top), n(CX + w - 14), n(top), n(top)),
            coat))
        parts.append(path("M44 %sL41 %sL46 %s" % (n(top), n(top + 12), n(top + 16)), "none",
                          stroke=INK, sw=3))
        parts.append(path("M56 %sL59 %sL54 %s" % (n(top), n(top + 12), n(top + 16)), "none",
                          stroke=INK, sw=3))
    vest = s.get("vest")
    if vest:
        parts.append(path("M%s 104L%s %sQ%s %s %s %sL43 %sL45 104Z" % (
            n(CX - w + 1), n(CX - w + 1), n(top + 14), n(CX - w + 2), n(top + 2), n(CX - w + 13),
            n(top + 1), n(top + 1)), vest))
        parts.append(path("M%s 104L%s %sQ%s %s %s %sL57 %sL55 104Z" % (
            n(CX + w - 1), n(CX + w - 1), n(top + 14), n(CX + w - 2), n(top + 2), n(CX + w - 13),
            n(top + 1), n(top + 1)), vest))
        parts.append(circle(47, top + 17, 1.3, INK, stroke=None))
        parts.append(circle(47, top + 25, 1.3, INK, stroke=None))
    poncho = s.get("poncho")
    if poncho:
        parts.append(path("M%s 104L%s %sQ%s %s 50 %sQ%s %s %s %sL%s 104Z" % (
            n(CX - w - 3), n(CX - w + 2), n(top + 6), n(CX - 16), n(top - 2), n(top - 1),
            n(CX + 16), n(top - 2), n(CX + w - 2), n(top + 6), n(CX + w + 3)), poncho))
        band = s.get("poncho_band", GOLD)
        parts.append(path("M%s %sQ50 %s %s %s" % (n(CX - w), n(top + 17), n(top + 25),
                                                   n(CX + w), n(top + 17)), "none", stroke=band,
                          sw=5))
        parts.append(path("M%s %sQ50 %s %s %s" % (n(CX - w - 1), n(top + 25), n(top + 33),
                                                   n(CX + w + 1), n(top + 25)), "none",
                          stroke=s.get("poncho_band2", RUST), sw=3.5))
        parts.append(path("M%s 104L%s %sQ%s %s 50 %sQ%s %s %s %sL%s 104Z" % (
            n(CX - w - 3), n(CX - w + 2), n(top + 6), n(CX - 16), n(top - 2), n(top - 1),
            n(CX + 16), n(top - 2), n(CX + w - 2), n(top + 6), n(CX + w + 3)), "none"))
    return parts


def neck(s, skin):
    top = 52 if s.get("big") else 55
    return [rect(43, top, 14, 18, shade(skin), rx=3)]


def bandana(color, big=False):
    y = 65 if big else 68
    return [path("M36 %sQ50 %s 64 %sL57 %sL50 %sL43 %sZ" % (
        n(y - 1), n(y + 4), n(y - 1), n(y + 7), n(y + 15), n(y + 7)), color),
        path("M46 %sL50 %s" % (n(y + 6), n(y + 10)), "none", stroke=shade(color), sw=2.5)]


# ---- heads and faces ----

def head_shape(s, skin):
    big = s.get("big")
    hy = 43 if big else 45
    rx, ry = (17.5, 18) if big else (15, 16.5)
    parts = [ellipse(CX - rx + 1, hy + 2, 3.5, 5, skin), ellipse(CX + rx - 1, hy + 2, 3.5, 5, skin)]
    parts.append(ellipse(CX, hy, rx, ry, skin))
    # Jaw shadow on the shadow side.
    parts.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
        n(CX + rx * 0.35), n(hy + ry * 0.92), n(CX + rx * 0.95), n(hy + ry * 0.5), n(CX + rx * 0.97),
        n(hy - ry * 0.1), n(CX + rx * 0.75), n(hy + ry * 0.6), n(CX + rx * 0.35), n(hy + ry * 0.92)),
        shade(skin), stroke=None))
    parts.append(ellipse(CX, hy, rx, ry, "none"))
    return parts, hy, rx, ry


def eyes(kind, cx, cy, sp=6.0, big=False):
    """Eyes at height cy, sp from the middle line."""
    p = []
    r = 2.4 if not big else 2.6
    l, r_ = cx - sp, cx + sp
    if kind in ("dots", "angry", "sad", "wide", "sleepy"):
        if kind == "wide":
            for x in (l, r_):
                p.append(circle(x, cy, 3.6, BONE, sw=2))
                p.append(circle(x, cy + .3, 1.8, INK, stroke=None))
        elif kind == "sleepy":
            for x in (l, r_):
                p.append(path("M%s %sQ%s %s %s %s" % (n(x - 3), n(cy), n(x), n(cy + 2.5), n(x + 3), n(cy)),
                              "none", stroke=INK, sw=2.4))
        else:
            p.append(ellipse(l, cy, r * 0.85, r * 1.1, INK, stroke=None))
            p.append(ellipse(r_, cy, r * 0.85, r * 1.1, INK, stroke=None))
        if kind == "angry":
            p.append(line([(l - 4.5, cy - 6.5), (l + 2.5, cy - 3.5)], sw=3.2))
            p.append(line([(r_ + 4.5, cy - 6.5), (r_ - 2.5, cy - 3.5)], sw=3.2))
        elif kind == "sad":
            p.append(line([(l - 3.5, cy - 4), (l + 2.5, cy - 6.5)], sw=2.6))
            p.append(line([(r_ + 3.5, cy - 4), (r_ - 2.5, cy - 6.5)], sw=2.6))
        elif kind == "dots":
            p.append(line([(l - 3, cy - 5.5), (l + 2.5, cy - 6)], sw=2.6))
            p.append(line([(r_ + 3, cy - 5.5), (r_ - 2.5, cy - 6)], sw=2.6))
    elif kind == "patch":
        p.append(ellipse(l, cy, r * 0.85, r * 1.1, INK, stroke=None))
        p.append(line([(l - 4.5, cy - 6.5), (l + 2.5, cy - 3.5)], sw=3.2))
        p.append(line([(cx - 15, cy - 9), (cx + 15, cy - 2)], sw=1.8))
        p.append(ellipse(r_, cy, 4.2, 3.8, INK, stroke=None))
    elif kind == "glasses":
        for x in (l, r_):
            p.append(circle(x, cy, 4, BONE, sw=2))
            p.append(circle(x, cy, 1.6, INK, stroke=None))
        p.append(line([(l + 4, cy), (r_ - 4, cy)], sw=2))
    elif kind == "visor":
        p.append(rect(cx - sp - 6, cy - 3.5, 2 * sp + 12, 7, RED, rx=3.5, sw=2.5))
        p.append(rect(cx - sp - 3, cy - 1.5, 5, 2.5, GOLD, stroke=None))
    elif kind == "cyclops":
        p.append(circle(cx, cy, 6, BONE, sw=2.5))
        p.append(circle(cx, cy + .5, 3, INK, stroke=None))
        p.append(line([(cx - 7, cy - 9), (cx + 7, cy - 7)], sw=3))
    elif kind == "three":
        for x, y in ((l - 1, cy + 1), (r_ + 1, cy + 1), (cx, cy - 5)):
            p.append(ellipse(x, y, 2.8, 3.4, BONE, sw=1.8))
            p.append(circle(x, y + .4, 1.5, INK, stroke=None))
    elif kind == "screen":
        p.append(rect(cx - 11, cy - 6, 22, 12, INK, rx=3, sw=2))
        p.append(circle(cx - 5, cy, 2.2, GOLD, stroke=None))
        p.append(circle(cx + 5, cy, 2.2, GOLD, stroke=None))
    elif kind == "star":
        p.append(poly(star_points(l, cy, 4, 1.8), GOLD, sw=1.5))
        p.append(poly(star_points(r_, cy, 4, 1.8), GOLD, sw=1.5))
    return p


def mouth(kind, cx, cy, w=6.0):
    if kind == "smile":
        return [path("M%s %sQ%s %s %s %s" % (n(cx - w), n(cy), n(cx), n(cy + 5), n(cx + w), n(cy)),
                     "none", sw=2.6)]
    if kind == "frown":
        return [path("M%s %sQ%s %s %s %s" % (n(cx - w), n(cy + 3), n(cx), n(cy - 2), n(cx + w), n(cy + 3)),
                     "none", sw=2.6)]
    if kind == "flat":
        return [line([(cx - w * 0.7, cy + 1), (cx + w * 0.7, cy + 1)], sw=2.6)]
    if kind == "o":
        return [ellipse(cx, cy + 1.5, 2.6, 3.2, INK, stroke=None)]
    if kind in ("grin", "teeth"):
        d = "M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (n(cx - w - 1), n(cy - 1), n(cx), n(cy + 1),
                                                 n(cx + w + 1), n(cy - 1), n(cx), n(cy + 9),
                                                 n(cx - w - 1), n(cy - 1))
        p = [path(d, BONE, sw=2.4)]
        if kind == "teeth":
            p.append(line([(cx - w * 0.35, cy), (cx - w * 0.3, cy + 5)], sw=1.4))
            p.append(line([(cx + w * 0.35, cy), (cx + w * 0.3, cy + 5)], sw=1.4))
        else:
            p.append(rect(cx + 1, cy, 3, 3, GOLD, stroke=None))
        return p
    if kind == "fangs":
        d = "M%s %sQ%s %s %s %s" % (n(cx - w), n(cy + 2), n(cx), n(cy - 1), n(cx + w), n(cy + 2))
        return [poly([(cx - w * .55, cy + 1), (cx - w * .35, cy + 5.5), (cx - w * .15, cy + .5)], BONE, sw=1.4),
                poly([(cx + w * .55, cy + 1), (cx + w * .35, cy + 5.5), (cx + w * .15, cy + .5)], BONE, sw=1.4),
                path(d, "none", sw=2.6)]
    return []


def moustache(kind, cx, cy, color):
    if kind == "handlebar":
        d = ("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(cx), n(cy - 1), n(cx - 6), n(cy - 4), n(cx - 11), n(cy + 1),
            n(cx - 14), n(cy + 2), n(cx - 15), n(cy - 3),
            n(cx - 12), n(cy + 5), n(cx), n(cy + 2),
            n(cx + 12), n(cy + 5), n(cx + 15), n(cy - 3),
            n(cx + 14), n(cy + 2), n(cx + 11), n(cy + 1),
            n(cx + 6), n(cy - 4), n(cx), n(cy - 1)))
        return [path(d, color, sw=2)]
    if kind == "walrus":
        d = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(cx - 10), n(cy + 5), n(cx - 9), n(cy - 3), n(cx), n(cy - 2), n(cx), n(cy - 2),
            n(cx + 9), n(cy - 3), n(cx + 10), n(cy + 5), n(cx), n(cy + 2), n(cx - 10), n(cy + 5))
        return [path(d, color, sw=2)]
    if kind == "thin":
        return [path("M%s %sQ%s %s %s %sQ%s %s %s %s" % (
            n(cx - 8), n(cy + 2), n(cx - 4), n(cy - 2), n(cx), n(cy), n(cx + 4), n(cy - 2), n(cx + 8),
            n(cy + 2)), "none", stroke=color, sw=2.4)]
    return []


def human_face(s, hy, rx, ry):
    skin = s.get("skin", SAND)
    big = s.get("big")
    p = []
    beard = s.get("beard")
    if beard:
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - rx + 1), n(hy + 2), n(CX - rx + 2), n(hy + ry + 9), n(CX), n(hy + ry + 11),
            n(CX + rx - 2), n(hy + ry + 9), n(CX + rx - 1), n(hy + 2),
            n(CX), n(hy + 8), n(CX - rx + 1), n(hy + 2)), beard))
    ey = hy + 1
    p += eyes(s.get("eyes", "dots"), CX, ey, sp=6.5 if big else 5.8, big=big)
    if s.get("nose", True) and s.get("eyes") not in ("visor",):
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (n(CX - 1), n(ey + 2), n(CX + 4), n(ey + 8), n(CX + 1),
                                                           n(ey + 9), n(CX - 2.5), n(ey + 9.5), n(CX - 1), n(ey + 2)),
                      shade(skin), stroke=None))
    my = hy + ry * 0.62
    mask = s.get("mask")
    if mask:
        p.append(path("M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - rx - .5), n(ey + 4), n(CX), n(ey + 7), n(CX + rx + .5), n(ey + 4), n(CX + rx - 2),
            n(hy + ry * .7), n(CX + 6), n(hy + ry + 3), n(CX), n(hy + ry + 8), n(CX - 6), n(hy + ry + 3),
            n(CX - rx + 2), n(hy + ry * .7)), mask))
        p.append(line([(CX - 5, hy + ry * .75), (CX - 2, hy + ry + 1)], stroke=shade(mask), sw=2))
    else:
        p += mouth(s.get("mouth", "smile"), CX, my, w=7 if big else 6)
    t = s.get("tache")
    if t and not mask:
        p += moustache(t, CX, my - 2.5, s.get("hair", WOOD))
    return p


# ---- hats ----

def hat(kind, color, band, hy, rx, big=False):
    k = 1.15 if big else 1.0
    top = hy - 16.5 * k  # the head's top
    p = []
    if kind in ("cowboy", "tall", "sheriff", "straw", "pink"):
        by = top + 3
        bw = rx + 17 * k
        crown_h = (22 if kind == "tall" else 17) * k
        cw = rx * 0.95
        # Brim: curled at both ends.
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - bw), n(by - 4), n(CX - bw + 4), n(by + 5), n(CX), n(by + 5),
            n(CX + bw - 4), n(by + 5), n(CX + bw), n(by - 4),
            n(CX + bw - 8), n(by - 1), n(CX), n(by - 1),
            n(CX - bw + 8), n(by - 1), n(CX - bw), n(by - 4)), color))
        # Crown with a dent on top.
        p.append(path("M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sL%s %sZ" % (
            n(CX - cw), n(by), n(CX - cw + 2), n(by - crown_h + 3), n(CX - cw + 3), n(by - crown_h),
            n(CX), n(by - crown_h + 4), n(CX + cw - 3), n(by - crown_h), n(CX + cw - 2),
            n(by - crown_h + 3), n(CX + cw), n(by)), color))
        p.append(path("M%s %sL%s %sL%s %sL%s %sZ" % (
            n(CX + cw - 6), n(by - 1), n(CX + cw - 5), n(by - crown_h + 2), n(CX + cw - 2.5),
            n(by - crown_h + 3), n(CX + cw - 1), n(by - 1)), shade(color), stroke=None))
        p.append(path("M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sL%s %sZ" % (
            n(CX - cw), n(by), n(CX - cw + 2), n(by - crown_h + 3), n(CX - cw + 3), n(by - crown_h),
            n(CX), n(by - crown_h + 4), n(CX + cw - 3), n(by - crown_h), n(CX + cw - 2),
            n(by - crown_h + 3), n(CX + cw), n(by)), "none"))
        p.append(rect(CX - cw + .5, by - 6, 2 * cw - 1, 5, band or shade(color), sw=2.2))
        if kind == "sheriff":
            p.append(poly(star_points(CX, by - 11, 5, 2.3), GOLD, sw=1.6))
        if kind == "straw":
            p.append(line([(CX - cw + 4, by - 9), (CX - cw + 4, by - 14)], stroke=shade(color), sw=1.6))
            p.append(line([(CX + cw - 8, by - 9), (CX + cw - 8, by - 14)], stroke=shade(color), sw=1.6))
        return p
    if kind == "sombrero":
        by = top + 4
        bw = rx + 24 * k
        p.append(ellipse(CX, by, bw, 6.5 * k, color))
        p.append(path("M%s %sQ%s %s %s %sZ" % (n(CX - bw + 6), n(by + 2), n(CX), n(by + 9),
                                               n(CX + bw - 6), n(by + 2)), shade(color), stroke=None))
        p.append(ellipse(CX, by, bw, 6.5 * k, "none"))
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - 11 * k), n(by), n(CX - 9 * k), n(by - 22 * k), n(CX), n(by - 22 * k),
            n(CX + 9 * k), n(by - 22 * k), n(CX + 11 * k), n(by)), color))
        p.append(path("M%s %sQ%s %s %s %s" % (n(CX - 10.5 * k), n(by - 5), n(CX), n(by - 8),
                                               n(CX + 10.5 * k), n(by - 5)), "none",
                      stroke=band or RUST, sw=3.5))
        p.append(line([(CX - bw + 5, by), (CX - bw + 9, by + 1)], stroke=band or RUST, sw=2.5))
        p.append(line([(CX + bw - 5, by), (CX + bw - 9, by + 1)], stroke=band or RUST, sw=2.5))
        return p
    if kind == "bowler":
        by = top + 5
        p.append(ellipse(CX, by, rx + 6, 3.5, color))
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - rx + 1), n(by), n(CX - rx + 1), n(by - 16), n(CX), n(by - 16),
            n(CX + rx - 1), n(by - 16), n(CX + rx - 1), n(by)), color))
        p.append(rect(CX - rx + 1.5, by - 5, 2 * rx - 3, 4, band or RED, sw=2))
        return p
    if kind == "top":
        by = top + 4
        p.append(ellipse(CX, by, rx + 7, 3.5, color))
        th = min(24 * k, by - 3)
        p.append(rect(CX - rx + 2, by - th, 2 * rx - 4, th, color, rx=1.5))
        p.append(rect(CX + rx - 8, by - th + 1, 4, th - 2, shade(color), stroke=None))
        p.append(rect(CX - rx + 2, by - th, 2 * rx - 4, th, "none", rx=1.5))
        p.append(rect(CX - rx + 2, by - 7, 2 * rx - 4, 5, band or RED, sw=2))
        return p
    if kind == "cap":
        by = top + 5
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - rx), n(by), n(CX - rx), n(by - 14), n(CX), n(by - 14), n(CX + rx), n(by - 14),
            n(CX + rx), n(by)), color))
        p.append(path("M%s %sQ%s %s %s %sL%s %sZ" % (n(CX - rx), n(by), n(CX), n(by + 4), n(CX + rx + 9),
                                                     n(by + 1), n(CX + rx), n(by - 2)), band or shade(color)))
        return p
    if kind == "crown":
        by = top + 5
        pts = [(CX - rx, by), (CX - rx - 2, by - 14), (CX - rx / 2, by - 7), (CX, by - 18),
               (CX + rx / 2, by - 7), (CX + rx + 2, by - 14), (CX + rx, by)]
        p.append(poly(pts, color))
        p.append(circle(CX, by - 18, 2.5, band or RED, sw=1.8))
        p.append(circle(CX, by - 4, 2.5, band or RED, sw=1.8))
        return p
    if kind == "tiara":
        by = top + 4
        p.append(poly(star_points(CX, by - 7, 9, 4), color, sw=2.4))
        p.append(path("M%s %sQ%s %s %s %s" % (n(CX - rx + 1), n(by + 2), n(CX), n(by - 4), n(CX + rx - 1),
                                               n(by + 2)), "none", stroke=color, sw=4))
        return p
    if kind == "hood":
        # Drawn behind the head by the caller, and this front rim over the forehead.
        return [path("M%s %sQ%s %s %s %sQ%s %s %s %s" % (
            n(CX - rx - 1), n(hy + 4), n(CX - rx), n(top - 2), n(CX), n(top - 3), n(CX + rx),
            n(top - 2), n(CX + rx + 1), n(hy + 4)), "none", stroke=color, sw=7)]
    if kind == "helmet":
        by = top + 8
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(CX - rx - 2), n(by), n(CX - rx - 2), n(by - 19), n(CX), n(by - 19), n(CX + rx + 2),
            n(by - 19), n(CX + rx + 2), n(by)), color))
        p.append(path("M%s %sQ%s %s %s %s" % (n(CX - rx + 3), n(by - 9), n(CX - rx + 5), n(by - 15),
                                               n(CX - 3), n(by - 16)), "none", stroke=BONE, sw=2.2))
        p.append(line([(CX, by - 19), (CX, by - 27)], sw=2.4))
        p.append(circle(CX, by - 28, 3, band or RED, sw=2))
        return p
    if kind == "antenna":
        by = top + 2
        return [line([(CX - 6, by), (CX - 11, by - 13)], sw=2.6), circle(CX - 11, by - 14, 3, band or GOLD, sw=2),
                line([(CX + 6, by), (CX + 11, by - 13)], sw=2.6), circle(CX + 11, by - 14, 3, band or GOLD, sw=2)]
    if kind == "feathers":
        by = top + 6
        for i, a in enumerate((-40, -20, 0, 20, 40)):
            c = (color, band or RUST)[i % 2]
            p.append(ellipse(0, -12, 4, 11, c, sw=2.2, transform=at(CX, by, 1, a)))
        p.append(path("M%s %sQ%s %s %s %s" % (n(CX - rx), n(by + 3), n(CX), n(by - 3), n(CX + rx),
                                               n(by + 3)), "none", stroke=GOLD, sw=5))
        return p
    if kind == "halo":
        return [ellipse(CX, top - 5, 13, 3.5, "none", stroke=color, sw=3.5)]
    return p


# ---- guns ----

def revolver(x, y, rot, s=1.0, metal=STEEL, grip=LEATHER, hand_color=None):
    """A revolver held at (x, y) (the hand's middle), pointing along rot (degrees, 0 = right)."""
    p = [rect(7, -13.5, 20, 7, metal, rx=1.5, sw=2.6),
         rect(24, -16.5, 3, 3.5, metal, sw=1.6),
         path("M-6 -4L-6 -13Q-6 -16 -3 -16L9 -16Q11 -16 11 -13L11 -4Z", metal, sw=2.6),
         line([(-2, -12.5), (7, -12.5)], stroke=shade(metal), sw=2),
         line([(-2, -8), (7, -8)], stroke=shade(metal), sw=2),
         path("M-9 -14L-6 -12L-6 -9", "none", sw=2.4),
         path("M-6 -5L6 -5Q8 4 3 11L-6 11Q-9 3 -6 -5Z", grip, sw=2.6),
         path("M8 -4Q12 1 7 3", "none", sw=2.2)]
    if hand_color:
        p.append(rect(-9, -5, 16, 11, hand_color, rx=4.5, sw=2.6))
        p.append(line([(-1, -4), (-1, 0)], sw=1.6))
        p.append(line([(3, -4), (3, 0)], sw=1.6))
    return group(p, at(x, y, s, rot))


def ray_gun(x, y, rot, s=1.0, hand_color=None):
    p = [path("M-4 -5L6 -5Q8 4 3 11L-6 11Q-8 3 -4 -5Z", VIOLET, sw=2.6),
         path("M-8 -12Q-8 -20 2 -20L10 -20Q18 -20 18 -12Q18 -4 10 -4L2 -4Q-8 -4 -8 -12Z", STEEL, sw=2.6),
         path("M-2 -20L2 -26L8 -26L8 -20", VIOLET, sw=2.2),
         rect(17, -15, 5, 6, GOLD, sw=2.2), rect(21, -16.5, 4, 9, GOLD, sw=2.2),
         circle(29, -12, 4, SAGE, sw=2.2), circle(3, -12, 3.5, SAGE, sw=2)]
    if hand_color:
        p.append(rect(-9, -5, 16, 11, hand_color, rx=4.5, sw=2.6))
        p.append(line([(-1, -4), (-1, 0)], sw=1.6))
        p.append(line([(3, -4), (3, 0)], sw=1.6))
    return group(p, at(x, y, s, rot))


def hand(x, y, skin, s=1.0):
    return [ellipse(x, y, 5.5 * s, 5 * s, skin, sw=2.6)]


def gun_arm(s, side=1, kind="revolver"):
    """The raised forearm holding a gun; side 1 is the figure's left (the picture's right), and
    side -1 its mirror image."""
    if side == -1:
        return [group(gun_arm(s, 1, kind), "translate(100 0) scale(-1 1)")]
    skin = s.get("hand", s.get("skin", SAND))
    sleeve = s.get("sleeve", s.get("coat") or s.get("poncho") or s.get("shirt", BLUE))
    big = s.get("big")
    x = CX + side * (34 if big else 30)
    top = 72 if big else 74
    p = [path("M%s 104L%s %sQ%s %s %s %sL%s 104Z" % (
        n(x - 6.5), n(x - 6.5), n(top + 6), n(x), n(top - 2), n(x + 6.5), n(top + 6), n(x + 6.5)), sleeve)]
    metal = s.get("gun_color", STEEL)
    gx, gy = x - side * 1, top - 1
    if kind in ("revolver", "big"):
        k = (1.0 if big else 0.9) * (1.2 if kind == "big" else 1.0)
        p.append(revolver(gx, gy, -90 + side * 20, k, metal, hand_color=skin))
        return p
    elif kind == "ray":
        p.append(ray_gun(gx, gy, -70, 1.0 if big else 0.9, skin))
        return p
    elif kind == "gatling":
        g = [rect(-2, -9, 14, 14, metal, rx=3, sw=2.4), rect(11, -8, 18, 3.5, metal, sw=2),
             rect(11, -3.5, 18, 3.5, metal, sw=2), rect(11, 1, 18, 3.5, metal, sw=2),
             rect(27, -9, 4, 14.5, RUST, sw=2), path("M0 4L8 4L6 14L-2 13Z", WOOD, sw=2.4)]
        p.append(group(g, at(gx, gy + 3, 1.05, -90 + side * 10)))
    elif kind == "rifle":
        g = [rect(-4, -4, 40, 4, metal, sw=2.2), rect(-14, -5, 20, 7, LEATHER, rx=2, sw=2.4),
             path("M-14 -5L-24 -2L-24 6L-12 3Z", LEATHER, sw=2.4)]
        p.append(group(g, at(gx, gy + 3, 0.9, -90 + side * 14)))
    p += hand(gx, gy, skin, 1.15 if big else 1.0)
    return p


# ---- extras ----

def sheriff_star(x, y, r=6.5):
    return [poly(star_points(x, y, r, r * 0.5), GOLD, sw=2.2), circle(x, y, r * 0.22, GOLD_S, stroke=None)]


def bandolier(big=False):
    w = 34 if big else 29
    p = [path("M%s %sL%s 104" % (n(CX - w + 6), n(72), n(CX + w - 4)), "none", stroke=LEATHER, sw=8)]
    p.append(path("M%s %sL%s 104" % (n(CX - w + 6), n(72), n(CX + w - 4)), "none", stroke=INK, sw=1.5))
    for i in range(5):
        t = 0.12 + i * 0.18
        x = CX - w + 6 + (2 * w - 10) * t
        y = 72 + 32 * t
        p.append(rect(x - 1.8, y - 6, 3.6, 7, GOLD, rx=1.2, sw=1.4))
    return p


def chain(x0, y0, x1, y1, links=6, color=STEEL):
    p = []
    for i in range(links):
        t = (i + 0.5) / links
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
        if i % 2 == 0:
            p.append(ellipse(0, 0, 4.2, 2.6, "none", stroke=INK, sw=4.2, transform=at(x, y, 1, ang)))
            p.append(ellipse(0, 0, 4.2, 2.6, "none", stroke=color, sw=1.8, transform=at(x, y, 1, ang)))
        else:
            p.append(line([(x - 2.5 * math.cos(math.radians(ang)), y - 2.5 * math.sin(math.radians(ang))),
                           (x + 2.5 * math.cos(math.radians(ang)), y + 2.5 * math.sin(math.radians(ang)))],
                          sw=4.2))
            p.append(line([(x - 2.5 * math.cos(math.radians(ang)), y - 2.5 * math.sin(math.radians(ang))),
                           (x + 2.5 * math.cos(math.radians(ang)), y + 2.5 * math.sin(math.radians(ang)))],
                          stroke=color, sw=1.6))
    return p


import math


def banjo_back():
    """A banjo slung behind the shoulder: drawn before the body."""
    g = [rect(-3, -38, 6, 34, LEATHER, sw=2.4), rect(-4.5, -44, 9, 8, WOOD, rx=2, sw=2.2),
         circle(0, 6, 13, BONE, sw=3), circle(0, 6, 13, "none", stroke=LEATHER, sw=3.5),
         circle(0, 6, 15, "none", sw=2)]
    return [group(g, at(28, 80, 0.9, -24))]


def backpack():
    return [rect(12, 52, 76, 50, LEATHER, rx=10), rect(18, 46, 64, 12, LEATHER_S, rx=6),
            path("M22 60L22 48", "none", stroke=GOLD, sw=3), path("M78 60L78 48", "none", stroke=GOLD, sw=3),
            ellipse(50, 42, 18, 6, BLUE, sw=3)]


def cape(color):
    return [path("M10 104Q14 70 30 62L70 62Q86 70 90 104Z", color),
            path("M66 64Q82 72 86 104L76 104Q74 78 64 66Z", shade(color), stroke=None),
            path("M10 104Q14 70 30 62L70 62Q86 70 90 104Z", "none")]


# ---- the whole figure ----

def figure(s):
    body = s.get("body", "human")
    maker = BODIES[body]
    return maker(s)


def human(s):
    skin = s.get("skin", SAND)
    big = s.get("big")
    p = []
    ex = s.get("extras", [])
    if "cape" in ex:
        p += cape(s.get("cape_color", RED))
    if "banjo" in ex:
        p += banjo_back()
    if "backpack" in ex:
        p += backpack()
    h = s.get("hat", ("cowboy", LEATHER, None))
    kind, color = h[0], h[1]
    band = h[2] if len(h) > 2 else None
    if kind == "hood":
        hy0 = 43 if big else 45
        p.append(path("M%s 90Q%s %s %s %sQ%s %s %s 90Z" % (
            n(CX - 26), n(CX - 26), n(hy0 - 30), n(CX), n(hy0 - 30), n(CX + 26), n(hy0 - 30),
            n(CX + 26)), color))
    hair = s.get("long_hair")
    if hair:
        hy0 = 43 if big else 45
        p.append(path("M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
            n(CX - 19), n(hy0 + 18), n(CX - 20), n(hy0 - 14), n(CX), n(hy0 - 15), n(CX + 19),
            n(hy0 + 18), n(CX + 20), n(hy0 - 14), n(CX), n(hy0 - 15)), hair))
    p += torso(s)
    if "bandolier" in ex:
        p += bandolier(big)
    if "chain" in ex:
        p += chain(CX - 30, 76, CX + 26, 100, links=9)
    if "beads" in ex:
        for i in range(9):
            a = math.radians(200 - i * 25)
            p.append(circle(CX + 14 * math.cos(a), 80 - 12 * math.sin(a), 2.6, s.get("beads_color", RUST), sw=1.4))
    p += neck(s, skin)
    if s.get("neck"):
        p += bandana(s["neck"], big)
    if "star" in ex:
        p += sheriff_star(CX - 16, 84)
    hp, hy, rx, ry = head_shape(s, skin)
    p += hp
    p += human_face(s, hy, rx, ry)
    if kind != "none":
        p += hat(kind, color, band, hy, rx, big)
    gun = s.get("gun", "revolver")
    if gun == "two":
        p += gun_arm(s, 1, "revolver")
        p += gun_arm(s, -1, "revolver")
    elif gun != "none":
        p += gun_arm(s, 1, gun)
    return p


# ---- the other bodies ----

def worm(s):
    c = s.get("skin", SAGE)
    big = s.get("big")
    p = []
    # The body rises from the ground in rings.
    w = 20 if big else 17
    p.append(path("M%s 104L%s 52Q%s 26 50 26Q%s 26 %s 52L%s 104Z" % (
        n(CX - w), n(CX - w), n(CX - w), n(CX + w), n(CX + w), n(CX + w)), c))
    p.append(path("M%s 104L%s 56Q%s 34 %s 32L%s 104Z" % (n(CX + w - 7), n(CX + w - 7), n(CX + w - 8),
                                                         n(CX + w - 12), n(CX + w - 2)), shade(c), stroke=None))
    p.append(path("M%s 104L%s 52Q%s 26 50 26Q%s 26 %s 52L%s 104Z" % (
        n(CX - w), n(CX - w), n(CX - w), n(CX + w), n(CX + w), n(CX + w)), "none"))
    for y in (74, 84, 94):
        p.append(path("M%s %sQ50 %s %s %s" % (n(CX - w + 1), n(y), n(y + 4), n(CX + w - 1), n(y)), "none",
                      stroke=shade(c), sw=2.6))
    if s.get("neck"):
        p += [path("M%s 64Q50 70 %s 64L%s 70Q50 76 %s 70Z" % (n(CX - w), n(CX + w), n(CX + w), n(CX - w)), s["neck"]),
              path("M%s 70L%s 84L%s 71Z" % (n(CX + 4), n(CX + 9), n(CX + 12)), s["neck"])]
    hy = 46
    p += eyes(s.get("eyes", "wide"), CX, hy, sp=6.5, big=big)
    my = hy + 9
    p += mouth(s.get("mouth", "smile"), CX, my, 5)
    if s.get("tache"):
        p += moustache(s["tache"], CX, my - 2, s.get("hair", BONE))
    h = s.get("hat", ("cowboy", LEATHER, None))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, 43, 13 if not big else 15, big)
    if "glasses" in s.get("extras", []):
        for x in (CX - 6.5, CX + 6.5):
            p.append(circle(x, hy, 4.6, "none", sw=2.2))
        p.append(line([(CX - 2, hy), (CX + 2, hy)], sw=2))
    # Worms hold their gun in a small arm-loop of the body.
    skin2 = dict(s, skin=c, hand=c, sleeve=c, shirt=c)
    gx = CX + w + 6
    p.append(path("M%s 86Q%s 84 %s 74" % (n(CX + w - 2), n(gx + 2), n(gx)), "none", stroke=INK, sw=9))
    p.append(path("M%s 86Q%s 84 %s 74" % (n(CX + w - 2), n(gx + 2), n(gx)), "none", stroke=c, sw=4.5))
    p.append(revolver(gx, 76, -72, 0.8 if not big else 0.9, s.get("gun_color", STEEL), hand_color=c))
    return p


def donkey(s):
    """A pinata donkey: fringed paper stripes, long ears, a snout."""
    stripes = [PINK, GOLD, BLUE, SAGE, RUST]
    p = []
    # Body: a fringed barrel.
    p.append(rect(18, 72, 64, 40, PINK, rx=10))
    for i, c in enumerate(stripes):
        y = 76 + i * 6
        p.append(rect(20, y, 60, 6, c, stroke=None))
        p.append(path("M20 %s" % n(y + 6) + "".join("l3 -2.5l3 2.5" for _ in range(10)), "none",
                      stroke=shade(c), sw=1.5))
    p.append(rect(18, 72, 64, 40, "none", rx=10))
    # Neck and head.
    p.append(path("M38 76L40 52L60 52L62 76Z", GOLD))
    for i, c in enumerate((RUST, BLUE, SAGE, PINK)):
        p.append(rect(40.5 - i * .3, 55 + i * 5, 19 + i * .6, 5, c, stroke=None))
    p.append(path("M38 76L40 52L60 52L62 76Z", "none"))
    # Ears.
    p.append(path("M36 32Q28 8 34 6Q42 12 44 30Z", GOLD))
    p.append(path("M64 32Q72 8 66 6Q58 12 56 30Z", GOLD))
    p.append(path("M37 28Q33 14 35 11Q40 16 41 28Z", PINK, stroke=None))
    p.append(path("M63 28Q67 14 65 11Q60 16 59 28Z", PINK, stroke=None))
    p.append(ellipse(50, 38, 16, 15, BLUE))
    p.append(path("M60 28Q66 36 62 48Q58 52 54 52Q62 42 60 28Z", BLUE_S, stroke=None))
    p.append(ellipse(50, 38, 16, 15, "none"))
    # Snout.
    p.append(ellipse(50, 51, 11, 8, BONE))
    p.append(ellipse(46, 50, 1.6, 2.2, INK, stroke=None))
    p.append(ellipse(54, 50, 1.6, 2.2, INK, stroke=None))
    p += mouth(s.get("mouth", "grin"), 50, 54, 5)
    p += eyes(s.get("eyes", "angry"), 50, 37, sp=6.5)
    # Fringe tuft.
    p.append(path("M44 24L47 18L50 24L53 18L56 24", RUST, sw=2.2))
    h = s.get("hat", ("sombrero", GOLD, RED))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, 40, 13, False)
    p.append(revolver(80, 82, -72, 0.9, s.get("gun_color", STEEL), hand_color=GOLD))
    return p


def star_body(s):
    """A pinata star: five cones, a face in the middle."""
    p = []
    cols = [GOLD, PINK, BLUE, SAGE, RUST]
    pts = star_points(50, 58, 40, 19, 5)
    for i in range(5):
        tip = pts[i * 2]
        a = pts[i * 2 - 1]
        b = pts[i * 2 + 1]
        p.append(poly([a, tip, b, (50, 58)], cols[i], stroke=None))
    p.append(poly(pts, "none", sw=4.5))
    for i in range(5):
        tip = pts[i * 2]
        p.append(line([tip, (tip[0] + (50 - tip[0]) * 0.25, tip[1] + (58 - tip[1]) * 0.25)], stroke=BONE, sw=2.5))
        p.append(circle(tip[0], tip[1], 2.6, RED, sw=1.5))
    p.append(circle(50, 58, 16, GOLD, sw=3.5))
    p += eyes(s.get("eyes", "dots"), 50, 55, sp=5.5)
    p += mouth(s.get("mouth", "grin"), 50, 62, 5)
    h = s.get("hat", ("sombrero", RUST, GOLD))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, 38, 12, False)
    p.append(revolver(82, 86, -70, 0.85, s.get("gun_color", STEEL), hand_color=GOLD))
    return p


def robot(s):
    c = s.get("skin", STEEL)
    big = s.get("big")
    p = []
    w = 34 if big else 28
    top = 68 if big else 70
    body_c = s.get("shirt", shade(c))
    p.append(rect(CX - w, top, 2 * w, 40, body_c, rx=6))
    p.append(rect(CX + w - 10, top + 3, 7, 34, shade(body_c), stroke=None))
    p.append(rect(CX - w, top, 2 * w, 40, "none", rx=6))
    p.append(rect(CX - 12, top + 8, 24, 14, s.get("panel", INK), rx=3, sw=2.5))
    for i, lc in enumerate((RED, GOLD, SAGE)):
        p.append(circle(CX - 7 + i * 7, top + 15, 2.3, lc, stroke=None))
    for x in (CX - w + 4, CX + w - 4):
        p.append(circle(x, top + 5, 1.8, INK, stroke=None))
    if "star" in s.get("extras", []):
        p += sheriff_star(CX - w + 12, top + 16, 6)
    # Neck.
    p.append(rect(CX - 6, top - 8, 12, 10, shade(c), sw=3))
    shape_ = s.get("head", "box")
    hw = 20 if big else 17
    hy = 44 if big else 46
    if shape_ == "box":
        p.append(rect(CX - hw, hy - 16, 2 * hw, 30, c, rx=5))
        p.append(rect(CX + hw - 7, hy - 13, 5, 24, shade(c), stroke=None))
        p.append(rect(CX - hw, hy - 16, 2 * hw, 30, "none", rx=5))
        p.append(rect(CX - hw - 4, hy - 4, 4, 9, shade(c), sw=2.5))
        p.append(rect(CX + hw, hy - 4, 4, 9, shade(c), sw=2.5))
    elif shape_ == "dome":
        p.append(path("M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sL%s %sZ" % (
            n(CX - hw), n(hy + 14), n(CX - hw), n(hy - 2), n(CX - hw), n(hy - 20), n(CX), n(hy - 20),
            n(CX + hw), n(hy - 20), n(CX + hw), n(hy - 2), n(CX + hw), n(hy + 14)), c))
        p.append(rect(CX - hw + 3, hy + 5, 2 * hw - 6, 3, shade(c), stroke=None))
    elif shape_ == "can":
        p.append(rect(CX - hw + 2, hy - 20, 2 * hw - 4, 34, c, rx=3))
        p.append(ellipse(CX, hy - 20, hw - 2, 4, BONE_S, sw=2.5))
        for y in (hy - 8, hy + 4):
            p.append(line([(CX - hw + 3, y), (CX + hw - 3, y)], stroke=shade(c), sw=2))
    if "bolts" in s.get("extras", []):
        p.append(rect(CX - hw + 3, hy - 13, 9, 7, RUST, sw=2))
        p.append(circle(CX + hw - 5, hy + 9, 1.8, INK, stroke=None))
        p.append(line([(CX + 4, hy - 16), (CX + 9, hy - 10), (CX + 6, hy - 6)], sw=1.8))
    p += eyes(s.get("eyes", "cyclops"), CX, hy - 2, sp=7, big=big)
    mk = s.get("mouth", "grille")
    if mk == "grille":
        p.append(rect(CX - 8, hy + 7, 16, 5, INK, rx=1, sw=1.5))
        for x in (CX - 4, CX, CX + 4):
            p.append(line([(x, hy + 7.5), (x, hy + 11.5)], stroke=shade(c), sw=1.2))
    else:
        p += mouth(mk, CX, hy + 7, 6)
    h = s.get("hat", ("antenna", STEEL, RED))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, hy + 1, hw - 1, big)
    gun = s.get("gun", "revolver")
    arm = dict(s, skin=c, hand=s.get("hand", shade(c)), sleeve=s.get("sleeve", body_c))
    if gun == "two":
        p += gun_arm(arm, 1, "revolver") + gun_arm(arm, -1, "revolver")
    elif gun != "none":
        p += gun_arm(arm, 1, gun)
    return p


def blob(s):
    """A round alien: a dome body with a face, antennae or a crown."""
    c = s.get("skin", SAGE)
    big = s.get("big")
    p = []
    ex = s.get("extras", [])
    if "cape" in ex:
        p += cape(s.get("cape_color", VIOLET))
    w = 32 if big else 26
    p.append(path("M%s 104Q%s 40 50 38Q%s 40 %s 104Z" % (n(CX - w - 6), n(CX - w), n(CX + w), n(CX + w + 6)), c))
    p.append(path("M%s 104Q%s 52 %s 44Q%s 60 %s 104Z" % (n(CX + w - 8), n(CX + w - 10), n(CX + 14),
                                                         n(CX + w), n(CX + w + 5)), shade(c), stroke=None))
    p.append(path("M%s 104Q%s 40 50 38Q%s 40 %s 104Z" % (n(CX - w - 6), n(CX - w), n(CX + w), n(CX + w + 6)), "none"))
    if "spots" in ex:
        for x, y, r in ((CX - 14, 86, 3.5), (CX + 12, 92, 2.8), (CX - 6, 97, 2.2)):
            p.append(circle(x, y, r, shade(c), stroke=None))
    if s.get("shirt"):
        p.append(path("M%s 104Q%s 80 50 78Q%s 80 %s 104Z" % (n(CX - w), n(CX - w + 4), n(CX + w - 4), n(CX + w)),
                      s["shirt"]))
    if "star" in ex:
        p += sheriff_star(CX - 12, 90, 6)
    if s.get("neck"):
        p += bandana(s["neck"], big)
    hy = 56 if big else 60
    p += eyes(s.get("eyes", "three"), CX, hy, sp=7, big=big)
    p += mouth(s.get("mouth", "smile"), CX, hy + 10, 6)
    h = s.get("hat", ("antenna", GOLD, RED))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, hy - 2 + 6, 15, big)
    gun = s.get("gun", "ray")
    arm = dict(s, hand=c, sleeve=c)
    if gun == "two":
        p += gun_arm(arm, 1, "ray") + gun_arm(arm, -1, "ray")
    elif gun != "none":
        p += gun_arm(arm, 1, gun)
    return p


def insect(s):
    """The alien queen: a long head, big eyes, four arms."""
    c = s.get("skin", VIOLET)
    p = []
    p += cape(s.get("cape_color", RED))
    p.append(path("M22 104Q24 74 40 68L60 68Q76 74 78 104Z", c))
    p.append(path("M62 70Q74 76 76 104L68 104Q66 80 58 70Z", shade(c), stroke=None))
    p.append(path("M22 104Q24 74 40 68L60 68Q76 74 78 104Z", "none"))
    for y in (80, 90):
        p.append(path("M34 %sQ50 %s 66 %s" % (y, y + 4, y), "none", stroke=shade(c), sw=2.5))
    # Lower arms holding a gun each.
    arm = dict(s, hand=c, sleeve=c, big=True)
    p += gun_arm(arm, -1, "ray")
    p.append(rect(44, 54, 12, 16, shade(c), rx=3))
    p.append(path("M50 16Q72 18 70 40Q68 58 50 62Q32 58 30 40Q28 18 50 16Z", c))
    p.append(path("M62 22Q72 30 68 44Q64 56 56 60Q64 44 62 22Z", shade(c), stroke=None))
    p.append(path("M50 16Q72 18 70 40Q68 58 50 62Q32 58 30 40Q28 18 50 16Z", "none"))
    p.append(ellipse(40, 38, 7, 9, INK, stroke=None, transform=None))
    p.append(ellipse(60, 38, 7, 9, INK, stroke=None))
    p.append(circle(38, 35, 2, BONE, stroke=None))
    p.append(circle(58, 35, 2, BONE, stroke=None))
    p.append(line([(33, 26), (45, 31)], sw=3.2))
    p.append(line([(67, 26), (55, 31)], sw=3.2))
    p += mouth("fangs", 50, 50, 6)
    p += hat("tiara", GOLD, None, 30, 16, False)
    p.append(line([(42, 18), (34, 4)], sw=2.4))
    p.append(line([(58, 18), (66, 4)], sw=2.4))
    p.append(circle(34, 4, 2.6, GOLD, sw=1.8))
    p.append(circle(66, 4, 2.6, GOLD, sw=1.8))
    p += gun_arm(arm, 1, "ray")
    return p


def sun_body(s):
    """The Sun: a blazing face with rays, a sombrero and two guns."""
    big = True
    p = []
    pts = burst_points(50, 50, 47, 33, 14)
    p.append(poly(pts, RUST))
    pts2 = burst_points(50, 50, 40, 30, 14, rot=-90 + 180 / 14)
    p.append(poly(pts2, GOLD))
    p.append(circle(50, 52, 28, GOLD))
    p.append(path("M66 30Q80 48 68 70Q60 80 48 80Q70 64 66 30Z", GOLD_S, stroke=None))
    p.append(circle(50, 52, 28, "none"))
    p += eyes("angry", 50, 50, sp=9, big=True)
    p += mouth("teeth", 50, 63, 9)
    p.append(ellipse(36, 60, 4, 2.5, RUST, stroke=None))
    p.append(ellipse(64, 60, 4, 2.5, RUST, stroke=None))
    p += hat("sombrero", RED, GOLD, 38, 18, True)
    arm = dict(hand=GOLD, sleeve=RUST, big=True, gun_color=STEEL)
    p += gun_arm(arm, 1, "big") + gun_arm(arm, -1, "big")
    return [group(p, "translate(3 7) scale(.94)")]


def bird(s):
    """A temple guardian: an eagle-like beast in a golden sun mask, with feathers."""
    c = s.get("skin", RUST)
    big = s.get("big")
    p = []
    ex = s.get("extras", [])
    if "rays" in ex:
        p.append(poly(burst_points(50, 44, 42, 32, 12), GOLD))
    # Wings as a feathered mantle.
    p.append(path("M12 104Q10 76 26 66L74 66Q90 76 88 104Z", c))
    for x in (20, 30, 70, 80):
        p.append(path("M%s 104Q%s 88 %s 76" % (x, x + (3 if x < 50 else -3), x + (6 if x < 50 else -6)), "none",
                      stroke=shade(c), sw=3))
    p.append(path("M36 104L38 70L62 70L64 104Z", s.get("shirt", GOLD)))
    p.append(path("M40 80L50 92L60 80", "none", stroke=RED, sw=3))
    p.append(rect(44, 54, 12, 16, shade(c), rx=3))
    hw = 18 if big else 16
    hy = 42 if big else 44
    p.append(ellipse(50, hy, hw, hw + 1, c))
    # The golden mask.
    p.append(path("M%s %sQ50 %s %s %sL%s %sQ50 %s %s %sZ" % (
        n(50 - hw - 2), n(hy - 8), n(hy - 14), n(50 + hw + 2), n(hy - 8), n(50 + hw - 2), n(hy + 4),
        n(hy + 10), n(50 - hw + 2), n(hy + 4)), GOLD))
    p += eyes(s.get("eyes", "angry"), 50, hy - 2, sp=7, big=big)
    # The beak.
    p.append(path("M%s %sQ50 %s %s %sQ%s %s 50 %sQ%s %s %s %sZ" % (
        n(44), n(hy + 5), n(hy + 2), n(56), n(hy + 5), n(57), n(hy + 14), n(hy + 20), n(46), n(hy + 16),
        n(44), n(hy + 5)), s.get("beak", GOLD_S)))
    p.append(line([(47, hy + 10), (53, hy + 10)], sw=1.8))
    h = s.get("hat", ("feathers", RUST, SAGE))
    if h[0] != "none":
        p += hat(h[0], h[1], h[2] if len(h) > 2 else None, hy, hw - 2, big)
    gun = s.get("gun", "revolver")
    arm = dict(s, hand=GOLD_S, sleeve=c)
    if gun == "two":
        p += gun_arm(arm, 1, "revolver") + gun_arm(arm, -1, "revolver")
    elif gun != "none":
        p += gun_arm(arm, 1, gun)
    return p


def cyborg(s):
    """Half man, half machine: a human figure with a steel half-face and a red eye."""
    p = human(dict(s, eyes="dots"))
    # Steel plate over the figure's left half of the face (the picture's right).
    hy, rx, ry = 43, 17.5, 18
    p.append(path("M50 %sQ%s %s %s %sQ%s %s 50 %sZ" % (
        n(hy - ry + 2), n(50 + rx + 1), n(hy - ry), n(50 + rx), n(hy + 2), n(50 + rx - 1), n(hy + ry), n(hy + ry)),
        STEEL, sw=2.6))
    p.append(circle(57, hy + 1, 4.2, RED, sw=2))
    p.append(circle(57, hy + 1, 1.6, GOLD, stroke=None))
    p.append(circle(62, hy + 10, 1.3, INK, stroke=None))
    p.append(circle(55, hy - 10, 1.3, INK, stroke=None))
    p.append(line([(46.5, hy - 7), (39, hy - 4)], sw=3.2))
    p.append(line([(54, hy - 7), (61, hy - 5)], sw=3.2))
    # Re-draw the hat over the plate.
    h = s.get("hat")
    p += hat(h[0], h[1], h[2] if len(h) > 2 else None, hy, rx, True)
    return p


def dummy(s):
    """The practice dummy: a sack head on a post, a painted face, a straw hat."""
    p = [rect(46, 70, 8, 40, LEATHER), rect(18, 74, 64, 9, LEATHER, rx=3),
         path("M30 100Q28 72 50 70Q72 72 70 100Z", SAND),
         path("M36 100L36 74M64 100L64 74", "none", stroke=SAND_S, sw=2.5),
         ellipse(50, 46, 17, 18, BONE),
         path("M40 40L46 46M46 40L40 46M54 40L60 46M60 40L54 46", "none", sw=2.6),
         path("M42 56Q50 52 58 56", "none", sw=2.6),
         ]
    p += hat("straw", GOLD, RUST, 46, 15, False)
    return p


BODIES = {"human": human, "worm": worm, "donkey": donkey, "star": star_body, "robot": robot, "blob": blob,
          "bird": bird, "sun": sun_body, "insect": insect, "cyborg": cyborg, "dummy": dummy}


# ---- the guide's faces: the courier horse in a round frame ----

def horse_face(expr):
    p = [circle(50, 50, 46, SAND), path("M12 68Q30 56 50 60Q70 56 88 68Q80 90 50 96Q20 90 12 68Z", SAND_S,
                                           stroke=None), circle(50, 50, 46, "none")]
    c = LEATHER
    # Ears and mane, the head, the blaze and the muzzle.
    p.append(path("M30 28L24 6L42 20Z", c))
    p.append(path("M70 28L76 6L58 20Z", c))
    p.append(path("M31 22L27 11L37 19Z", PINK, stroke=None))
    p.append(path("M69 22L73 11L63 19Z", PINK, stroke=None))
    head = "M28 34Q28 14 50 14Q72 14 72 34L68 60Q78 70 74 82Q66 94 50 94Q34 94 26 82Q22 70 32 60Z"
    p.append(path(head, c))
    p.append(path("M62 18Q72 24 72 34L68 60Q76 68 74 80Q68 66 62 62Q68 40 62 18Z", shade(c), stroke=None))
    p.append(path(head, "none"))
    p.append(path("M46 20Q50 17 54 20L52 50L48 50Z", BONE, stroke=None))
    p.append(ellipse(50, 80, 19, 12, SAND))
    p.append(ellipse(42, 79, 2.6, 3.4, INK, stroke=None))
    p.append(ellipse(58, 79, 2.6, 3.4, INK, stroke=None))
    # A little hat between the ears.
    p.append(path("M30 22Q50 28 70 22Q72 18 66 18Q50 22 34 18Q28 18 30 22Z", RED))
    p.append(path("M38 20L40 8Q45 5 50 8Q55 5 60 8L62 20Z", RED))
    p.append(rect(38.5, 15, 23, 4, GOLD, sw=2))
    ex, ey, sp = 50, 42, 13
    l, r = ex - sp, ex + sp
    if expr == "happy":
        for x in (l, r):
            p.append(path("M%s %sQ%s %s %s %s" % (n(x - 5), n(ey + 2), n(x), n(ey - 5), n(x + 5), n(ey + 2)),
                          "none", sw=3))
        p.append(path("M41 86Q50 92 59 86", "none", sw=2.8))
    elif expr == "sad":
        for x in (l, r):
            p.append(ellipse(x, ey, 3, 3.8, INK, stroke=None))
        p.append(line([(l - 5, ey - 5), (l + 3, ey - 8)], sw=2.8))
        p.append(line([(r + 5, ey - 5), (r - 3, ey - 8)], sw=2.8))
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (n(r + 2), n(ey + 5), n(r + 6), n(ey + 12), n(r + 2),
                                                           n(ey + 14), n(r - 2), n(ey + 12), n(r + 2), n(ey + 5)),
                      BLUE, sw=2))
        p.append(path("M42 90Q50 84 58 90", "none", sw=2.8))
    elif expr == "star":
        for x in (l, r):
            p.append(poly(star_points(x, ey, 7, 3), GOLD, sw=2.2))
        p.append(path("M40 85Q50 84 60 85Q58 93 50 93Q42 93 40 85Z", RED, sw=2.4))
    elif expr == "cute":
        for x in (l, r):
            p.append(ellipse(x, ey, 5, 6, INK, stroke=None))
            p.append(circle(x - 1.6, ey - 2.2, 1.8, BONE, stroke=None))
        p.append(ellipse(l - 3, ey + 10, 4.5, 2.5, PINK, stroke=None))
        p.append(ellipse(r + 3, ey + 10, 4.5, 2.5, PINK, stroke=None))
        p.append(path("M45 87Q47.5 90 50 87Q52.5 90 55 87", "none", sw=2.4))
    elif expr == "sus":
        for x in (l, r):
            p.append(ellipse(x + 2, ey + 1, 2.6, 2.6, INK, stroke=None))
            p.append(line([(x - 5, ey - 2), (x + 5, ey - 2)], sw=3))
        p.append(line([(43, 88), (57, 86)], sw=2.8))
    elif expr == "confused":
        p.append(ellipse(l, ey, 2.6, 3.4, INK, stroke=None))
        p.append(circle(r, ey, 4.5, BONE, sw=2))
        p.append(circle(r, ey, 1.8, INK, stroke=None))
        p.append(line([(r - 4, ey - 9), (r + 5, ey - 7)], sw=2.6))
        p.append(path("M42 88Q46 85 50 88Q54 91 58 88", "none", sw=2.6))
        p.append(lettering("?", 78, 10, 16, GOLD, rim=1.6))
    elif expr == "shocked":
        for x in (l, r):
            p.append(circle(x, ey, 5.5, BONE, sw=2.2))
            p.append(circle(x, ey, 1.8, INK, stroke=None))
        p.append(ellipse(50, 88, 4, 4.5, INK, stroke=None))
    return p


def framed(spec, x, y, w, h, back=SAND, rx=6):
    """A figure in a frame of (x, y, w, h): the figure's canvas fitted to the frame's width and its
    body's foot (y 104 of the figure) on the frame's bottom, so nothing spills out."""
    k = min(w / 100, h / 104)
    ox = x + (w - 100 * k) / 2
    oy = y + h - 104 * k
    return [rect(x, y, w, h, back, rx=rx),
            path("M%s %sL%s %sL%s %sL%s %sZ" % (n(x + 3), n(y + h * .62), n(x + w - 3), n(y + h * .45),
                                                n(x + w - 3), n(y + h - 3), n(x + 3), n(y + h - 3)),
                 shade(back), stroke=None),
            group(figure(spec), "translate(%s %s) scale(%.3g)" % (n(ox), n(oy), k)),
            rect(x, y, w, h, "none", rx=rx)]


def portrait(spec, back=SAND):
    """A figure's head and shoulders in a rounded frame (the boss's face in the dialog box)."""
    return framed(spec, 4, 4, 92, 92, back, rx=14)
