"""The duel: the action icons over the figures, bullets, shields, impacts and explosions, hearts
and ammo, the stage strip, the tie-breaker's signs, the splash words, the enemy's indications and
traits, the sliders and bars, and each chapter's backdrop layers."""
import math

from svg import *
import items
from items import bullet, plank_shield, revolver_icon, sparkle, padlock, flame, coin
from figures import chain


def badge(color, icon, k=0.62):
    return [circle(50, 52, 44, shade(color)), circle(50, 48, 44, color),
            circle(50, 48, 36, "none", stroke=shade(color), sw=3),
            group(icon, "translate(50 48) scale(%s) translate(-50 -50)" % n(k))]


def diamond_badge(color, icon, k=0.55):
    d = rounded_poly_path([(50, 3), (97, 50), (50, 97), (3, 50)], 10)
    return [path(d, color), path(rounded_poly_path([(50, 13), (87, 50), (50, 87), (13, 50)], 7), "none", stroke=GOLD,
                                 sw=3),
            group(icon, "translate(50 50) scale(%s) translate(-50 -50)" % n(k)), path(d, "none")]


def bang_flash():
    return [poly(burst_points(50, 50, 46, 26, 9), GOLD, sw=3.5), poly(burst_points(50, 50, 26, 14, 9, rot=-70), BONE,
                                                                      stroke=None)]


def explosion():
    p = []
    for x, y, r in ((30, 62, 18), (70, 62, 18), (50, 70, 20), (36, 40, 16), (64, 40, 16)):
        p.append(circle(x, y, r, STEEL_S))
    p.append(poly(burst_points(50, 52, 44, 24, 11, jitter=0.25), RUST, sw=4))
    p.append(poly(burst_points(50, 52, 30, 17, 9, rot=-70, jitter=0.2), GOLD, stroke=None))
    p.append(circle(50, 52, 11, BONE, stroke=None))
    return p


def shield_burst():
    p = []
    for i in range(8):
        a = i * 45 + 10
        p.append(rect(-4, -34, 8, 16, LEATHER if i % 2 else BLUE, rx=2, sw=2.6, transform=at(50, 50, 1, a)))
    p.append(circle(50, 50, 18, "none", stroke=BLUE, sw=7))
    p.append(circle(50, 50, 18, "none", stroke=BONE, sw=3))
    p += sparkle(50, 50, 10)
    return p


def slug():
    """A bullet in flight seen nose-on, so it reads the same whichever way it flies."""
    return [circle(50, 50, 40, GOLD, stroke=None, opacity=".35"), circle(50, 50, 28, GOLD, sw=6),
            circle(50, 50, 16, RUST, sw=4), circle(44, 44, 5, BONE, stroke=None)]


def casing():
    return bullet(50, 80, 70, rot=30, tip=GOLD_S)


def chain_icon():
    p = []
    for i in range(5):
        t = (i + 0.5) / 5
        x, y = 14 + 72 * t, 86 - 72 * t
        if i % 2 == 0:
            p.append(ellipse(0, 0, 13, 8, "none", stroke=INK, sw=10, transform=at(x, y, 1, -45)))
            p.append(ellipse(0, 0, 13, 8, "none", stroke=STEEL, sw=4.5, transform=at(x, y, 1, -45)))
        else:
            p.append(ellipse(0, 0, 12, 4, "none", stroke=INK, sw=10, transform=at(x, y, 1, 45)))
            p.append(ellipse(0, 0, 12, 4, "none", stroke=STEEL_S, sw=4.5, transform=at(x, y, 1, 45)))
    return p


def heart(full=True):
    if full:
        return [path(heart_path(50, 54, 90), RED), path("M56 28Q82 22 84 44Q82 66 52 88Q74 60 56 28Z", RED_S, stroke=None),
                path("M24 38Q26 26 38 26", "none", stroke=PINK, sw=6), path(heart_path(50, 54, 90), "none")]
    return [path(heart_path(50, 54, 90), WOOD), path(heart_path(50, 54, 62), "none", stroke=WOOD_S, sw=4)]


def ammo_slot(full=True):
    if full:
        return bullet(50, 92, 86)
    return [rect(33, 24, 34, 66, WOOD_S, rx=10, opacity=".9"), rect(40, 34, 20, 48, "none", rx=6, stroke=WOOD, sw=3)]


def medallion(color, icon, ring=None, k=0.6):
    p = [circle(50, 50, 44, color), circle(50, 50, 35, "none", stroke=shade(color), sw=3)]
    if ring:
        p = [circle(50, 50, 48, ring, stroke=None, opacity=".55")] + p
    p.append(group(icon, "translate(50 50) scale(%s) translate(-50 -50)" % n(k)))
    return p


def skull():
    return [path("M24 46Q24 16 50 16Q76 16 76 46Q76 60 66 64L66 78L34 78L34 64Q24 60 24 46Z", BONE),
            circle(40, 46, 8, INK, stroke=None), circle(60, 46, 8, INK, stroke=None),
            poly([(50, 54), (45, 64), (55, 64)], INK, stroke=None),
            line([(42, 70), (42, 78)], sw=2.5), line([(50, 70), (50, 78)], sw=2.5), line([(58, 70), (58, 78)], sw=2.5)]


def tent():
    return [poly([(14, 80), (50, 18), (86, 80)], SAGE), poly([(50, 18), (86, 80), (62, 80)], SAGE_S, stroke=None),
            poly([(14, 80), (50, 18), (86, 80)], "none"), poly([(40, 80), (50, 50), (60, 80)], WOOD)]


def sign(text, face, letters, w=250, h=110, rim=GOLD):
    """A sign with a word on it: the tie-breaker's calls and the splash words."""
    p = [line([(w * .2, h - 4), (w * .22, h * .6)], sw=9), line([(w * .8, h - 4), (w * .78, h * .6)], sw=9),
         line([(w * .2, h - 4), (w * .22, h * .6)], stroke=LEATHER, sw=4),
         line([(w * .8, h - 4), (w * .78, h * .6)], stroke=LEATHER, sw=4),
         rect(8, 10, w - 16, h - 30, shade(face), rx=10), rect(8, 6, w - 16, h - 30, face, rx=10),
         rect(16, 13, w - 32, h - 44, "none", rx=6, stroke=rim, sw=3)]
    height = min(46, (w - 56) / max(1, text_width(text) / 10))
    p.append(lettering_centered(text, w / 2, 6 + (h - 30) / 2, height, letters, rim=2.2))
    return p


def word_burst(text, color, fill):
    w, h = 250, 110
    p = [poly(burst_points(w / 2, h / 2, 60, 40, 14), color, sw=4,
              transform="translate(%s %s) scale(1.9 .85) translate(%s %s)" % (n(w / 2), n(h / 2), n(-w / 2), n(-h / 2)))]
    height = min(40, (w - 60) / max(1, text_width(text) / 10))
    p.append(lettering_centered(text, w / 2, h / 2, height, fill, rim=2.4, slant=0.12))
    return p


def blueprint(icon):
    p = [rect(6, 10, 88, 80, BLUE, rx=4), rect(12, 16, 76, 68, "none", stroke=BONE, sw=1.6, rx=2)]
    for x in range(22, 88, 12):
        p.append(line([(x, 17), (x, 83)], stroke=BLUE_S, sw=1))
    for y in range(28, 84, 12):
        p.append(line([(13, y), (87, y)], stroke=BLUE_S, sw=1))
    p.append(group(icon, "translate(50 50) scale(.7) translate(-50 -50)"))
    return p


def blueprint_line(kind):
    """The thing as a white line drawing, for the blueprints."""
    if kind == "shoot":
        return [path("M14 40L66 40L66 34L74 34L74 52L40 52L34 74L18 74L24 52L14 52Z", "none", stroke=BONE, sw=4),
                circle(46, 46, 4, "none", stroke=BONE, sw=3)]
    if kind == "load":
        return [path("M38 86L38 40Q38 16 50 14Q62 16 62 40L62 86Z", "none", stroke=BONE, sw=4),
                line([(38, 44), (62, 44)], stroke=BONE, sw=3), line([(34, 86), (66, 86)], stroke=BONE, sw=4)]
    return [path("M24 18L76 18L76 48Q74 74 50 86Q26 74 24 48Z", "none", stroke=BONE, sw=4),
            line([(24, 36), (76, 36)], stroke=BONE, sw=3), line([(24, 58), (76, 58)], stroke=BONE, sw=3)]


def strip_pattern(kind, w=300, h=50):
    """A slider's pattern: a row of small marks, in light tones for the game to tint."""
    p = []
    step = 50
    for i in range(w // step):
        x = step / 2 + i * step
        if kind == "shoot":
            p.append(circle(x, h / 2, 9, TINT, sw=3))
            p.append(circle(x, h / 2, 3.5, TINT_S, stroke=None))
        elif kind == "load":
            p.append(rect(x - 6, h / 2 - 13, 12, 26, TINT, rx=5, sw=3))
            p.append(line([(x - 6, h / 2 + 3), (x + 6, h / 2 + 3)], sw=2.4))
        elif kind == "shield":
            p.append(path("M%s %sL%s %sL%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
                n(x - 11), n(h / 2 - 13), n(x + 11), n(h / 2 - 13), n(x + 11), n(h / 2), n(x + 10), n(h / 2 + 10), n(x),
                n(h / 2 + 15), n(x - 10), n(h / 2 + 10), n(x - 11), n(h / 2)), TINT, sw=3))
        elif kind == "special":
            p.append(poly(star_points(x, h / 2 + 1, 14, 6), TINT, sw=3))
        elif kind == "waiting":
            p.append(circle(x, h / 2, 5, TINT, sw=2.5))
        elif kind == "pick":
            p.append(lettering_centered("?", x, h / 2, 26, TINT, rim=1.6, outline=INK))
    return p


def bar(color, w=200, h=10):
    """A bar drawn in horizontal bands only, so it stretches to any length unchanged."""
    return [rect(0, 0, w, h, INK, stroke=None), rect(0, h * .2, w, h * .6, color, stroke=None),
            rect(0, h * .2, w, h * .15, BONE, stroke=None, opacity=".6"),
            rect(0, h * .62, w, h * .18, shade(color), stroke=None)]


def tinted_bar(w=300, h=50, rx=25):
    return [rect(3, 3, w - 6, h - 6, TINT, rx=rx - 3), rect(8, h * .55, w - 16, h * .3, TINT_S, rx=h * .15, stroke=None),
            rect(3, 3, w - 6, h - 6, "none", rx=rx - 3)]


def bubble(w=220, h=50):
    return [path("M%s 4L%s 4Q%s 4 %s %sL%s %sQ%s %s %s %sL%s %sL%s %sL%s %sQ4 %s 4 %sL4 %sQ4 4 %s 4Z" % (
        n(14), n(w - 14), n(w - 4), n(w - 4), n(14), n(w - 4), n(h - 24), n(w - 4), n(h - 14), n(w - 14), n(h - 14),
        n(w * .3), n(h - 14), n(w * .22), n(h - 2), n(w * .2), n(h - 14), n(h - 14), n(h - 24), n(14), n(14)), TINT)]


# ---- indications and the enemy's traits ----

def eye_icon():
    return [path("M10 50Q50 10 90 50Q50 90 10 50Z", BONE), circle(50, 50, 17, BLUE, sw=3), circle(50, 50, 8, INK, stroke=None),
            circle(45, 45, 3, BONE, stroke=None)]


def thermometer():
    p = [rect(40, 12, 20, 60, BONE, rx=10), circle(50, 76, 15, RED), rect(45, 36, 10, 40, RED, stroke=None),
         rect(40, 12, 20, 60, "none", rx=10)]
    p += flame(78, 34, 0.6)
    return p


def heal_cross():
    return [rect(38, 12, 24, 76, SAGE, rx=4), rect(12, 38, 76, 24, SAGE, rx=4), rect(39.5, 13.5, 21, 73, SAGE, stroke=None),
            rect(42, 40, 16, 5, BONE, stroke=None, opacity=".5")]


def double_bullets():
    return bullet(36, 86, 58, tip=RED) + bullet(64, 86, 58, tip=RED) + [poly(burst_points(80, 22, 16, 8, 8), RED, sw=2.4)]


def extra_bullets():
    return bullet(30, 88, 48) + bullet(50, 88, 56) + bullet(70, 88, 48) + \
        [rect(66, 8, 28, 10, SAGE, rx=2, sw=2.6), rect(75, -1, 10, 28, SAGE, rx=2, sw=2.6),
         rect(67.5, 9.5, 25, 7, SAGE, stroke=None)]


def double_load():
    p = bullet(38, 86, 54) + bullet(62, 86, 54)
    p += [path("M20 30Q50 -4 80 30", "none", sw=8), path("M20 30Q50 -4 80 30", "none", stroke=GOLD, sw=4),
          poly([(86, 36), (84, 20), (72, 30)], GOLD, sw=2.4)]
    return p


def aura_ring():
    return items.aura()


def kindbot():
    return [rect(22, 24, 56, 48, BLUE, rx=10), rect(30, 34, 40, 24, INK, rx=5, sw=2),
            path(heart_path(40, 46, 14), PINK, stroke=None), path(heart_path(60, 46, 14), PINK, stroke=None),
            line([(50, 24), (50, 12)], sw=3), circle(50, 10, 4, GOLD, sw=2), rect(36, 72, 28, 12, STEEL, sw=3)]


def scales():
    return [line([(50, 16), (50, 82)], sw=5), line([(20, 28), (80, 28)], sw=5), rect(34, 80, 32, 8, WOOD, rx=2),
            line([(20, 28), (12, 56)], sw=2), line([(20, 28), (28, 56)], sw=2), line([(80, 28), (72, 56)], sw=2),
            line([(80, 28), (88, 56)], sw=2), path("M8 56Q20 70 32 56Z", GOLD), path("M68 56Q80 70 92 56Z", GOLD),
            circle(50, 16, 5, GOLD, sw=2.4)]


def fist():
    p = [path("M24 40Q24 28 34 28L70 28Q80 28 80 40L80 62Q80 80 62 82L40 82Q24 80 24 62Z", SAND),
         line([(40, 28), (40, 46)], stroke=SAND_S, sw=2.5), line([(54, 28), (54, 46)], stroke=SAND_S, sw=2.5),
         line([(68, 28), (68, 46)], stroke=SAND_S, sw=2.5), path("M24 52Q38 50 44 60", "none", sw=3)]
    return [poly(burst_points(52, 54, 46, 34, 10), RUST, stroke=None)] + p


def chicken():
    return [path("M30 84Q18 60 30 44Q38 30 52 32Q70 34 72 54Q74 76 56 84Z", BONE),
            path("M44 30Q42 18 50 20Q52 12 58 18Q66 16 60 30Z", RED), circle(54, 44, 3, INK, stroke=None),
            poly([(70, 46), (84, 52), (70, 56)], GOLD, sw=2.4), path("M66 58Q72 66 64 68Z", RED, sw=2),
            path("M34 60Q44 70 56 62", "none", stroke=BONE_S, sw=3)]


def loader():
    return [rect(18, 30, 64, 46, LEATHER, rx=6)] + bullet(32, 64, 30) + bullet(50, 64, 30) + bullet(68, 64, 30) + \
        [path("M18 60L82 60", "none", sw=3)]


# ---- the backdrops ----

def sky(w=105, h=90):
    tones = ["#D4D4D4", "#DBDBDB", "#E2E2E2", "#E8E8E8", "#EEEEEE", "#F4F4F4", "#FAFAFA", "#FFFFFF"]
    return [rect(0, i * h / 8, w, h / 8 + 1, t, stroke=None) for i, t in enumerate(tones)]


def sun(color, rays=False):
    p = []
    if rays:
        p.append(poly(burst_points(50, 50, 48, 38, 16), GOLD, stroke=None))
    p += [circle(50, 50, 36 if rays else 44, color, stroke=None),
          circle(50, 50, 26 if rays else 32, BONE, stroke=None, opacity=".35")]
    return p


def moon(color, twin=False):
    p = [path("M56 10A40 40 0 1 0 90 64A32 32 0 1 1 56 10Z", color, stroke=None)]
    if twin:
        p = [path("M40 14A26 26 0 1 0 62 56A20 20 0 1 1 40 14Z", color, stroke=None),
             circle(72, 70, 16, BONE, stroke=None, opacity=".9")]
    return p


def mesas(kind, w=105, h=24):
    if kind == "red":
        back = "M0 24L0 12L8 12L10 8L22 8L24 13L34 13L36 6L50 6L53 14L62 14L64 10L78 10L80 15L90 15L92 9L102 9L105 12L105 24Z"
        return [path(back, RUST, stroke=None), path("M0 24L0 18L14 18L16 15L40 15L42 19L70 19L72 16L96 16L98 19L105 19L105 24Z",
                                                     RUST_S, stroke=None),
                path("M22 8L24 13M50 6L53 14M78 10L80 15", "none", stroke=RUST_S, sw=1.2)]
    if kind == "rust":
        p = [path("M0 24L0 16Q14 8 28 14Q40 6 56 13Q70 7 84 13Q96 9 105 14L105 24Z", LEATHER, stroke=None)]
        for x, hh in ((14, 9), (20, 12), (70, 10), (78, 14)):
            p.append(rect(x, 15 - hh, 3, hh + 2, WOOD, stroke=None))
        p.append(path("M0 24L0 20Q30 15 60 19Q84 16 105 19L105 24Z", LEATHER_S, stroke=None))
        return p
    if kind == "violet":
        return [path("M0 24L0 14L8 6L14 13L24 3L34 14L44 8L52 14L62 2L72 14L82 7L92 13L100 5L105 9L105 24Z", VIOLET,
                     stroke=None),
                path("M0 24L0 19L12 15L26 19L40 14L56 19L70 15L86 19L105 15L105 24Z", VIOLET_S, stroke=None)]
    return [path("M0 24L0 16L10 16L10 12L16 12L16 8L24 8L24 12L30 12L30 16L60 16L60 11L66 11L66 6L76 6L76 11L82 11L82 16"
                 "L105 16L105 24Z", GOLD_S, stroke=None),
            path("M0 24L0 20L105 20L105 24Z", LEATHER, stroke=None, opacity=".5")]


def desert(kind, w=105, h=26):
    if kind == "sand":
        return [rect(0, 0, w, h, SAND, stroke=None), path("M0 6Q26 2 52 7Q78 12 105 6L105 26L0 26Z", SAND_S, stroke=None),
                path("M0 14Q30 10 60 15Q84 18 105 13L105 26L0 26Z", SAND, stroke=None),
                ellipse(20, 19, 3, 1.2, SAND_S, stroke=None), ellipse(74, 22, 4, 1.4, SAND_S, stroke=None)]
    if kind == "scrap":
        p = [rect(0, 0, w, h, STEEL_S, stroke=None), path("M0 8Q30 4 60 9Q84 12 105 7L105 26L0 26Z", STEEL, stroke=None)]
        for x, y in ((18, 16), (66, 20)):
            p.append(circle(x, y, 3, STEEL_S, stroke=None))
            p.append(circle(x, y, 1.2, STEEL, stroke=None))
        p.append(rect(40, 14, 8, 3, RUST, stroke=None))
        return p
    if kind == "crater":
        return [rect(0, 0, w, h, VIOLET_S, stroke=None), path("M0 8Q30 4 60 9Q84 12 105 7L105 26L0 26Z", VIOLET, stroke=None),
                ellipse(24, 16, 9, 2.6, VIOLET_S, stroke=None), ellipse(76, 20, 12, 3.2, VIOLET_S, stroke=None),
                ellipse(24, 15.5, 7, 1.6, VIOLET, stroke=None, opacity=".6")]
    p = [rect(0, 0, w, h, GOLD_S, stroke=None)]
    for row in range(4):
        y = 6 + row * 5
        p.append(line([(0, y), (105, y)], stroke=LEATHER, sw=.8))
        for x in range(3 * (row % 2), 105, 12):
            p.append(line([(x, y), (x, y + 5)], stroke=LEATHER, sw=.8))
    return p


def cactus(kind):
    if kind == "green":
        return [path("M20 100L20 22Q20 8 25 8Q30 8 30 22L30 100Z", SAGE, sw=3),
                path("M20 56L10 56Q6 56 6 50L6 34Q6 30 9 30Q12 30 12 34L12 48L20 48Z", SAGE, sw=3),
                path("M30 44L38 44L38 26Q38 22 41 22Q44 22 44 26L44 46Q44 52 38 52L30 52Z", SAGE, sw=3),
                line([(26, 14), (26, 96)], stroke=SAGE_S, sw=2)]
    if kind == "pipe":
        return [rect(20, 20, 10, 80, STEEL, sw=3), rect(8, 44, 12, 8, STEEL, sw=3), rect(6, 30, 8, 20, STEEL, sw=3),
                rect(30, 36, 10, 8, STEEL, sw=3), rect(36, 22, 8, 20, STEEL, sw=3), rect(17, 16, 16, 6, RUST, sw=3),
                circle(25, 70, 4, RED, sw=2)]
    if kind == "crystal":
        return [poly([(25, 100), (14, 60), (25, 10), (36, 60)], BLUE, sw=3),
                poly([(10, 100), (4, 74), (12, 50), (18, 78)], BLUE, sw=3),
                poly([(38, 100), (34, 70), (44, 46), (46, 76)], BLUE, sw=3),
                line([(25, 16), (22, 60)], stroke=BONE, sw=2)]
    return [path("M24 100Q22 60 28 30", "none", sw=8), path("M24 100Q22 60 28 30", "none", stroke=LEATHER, sw=4),
            path("M28 30Q14 22 2 32Q16 26 28 32Z", SAGE, sw=2.4), path("M28 30Q42 20 48 34Q38 26 28 32Z", SAGE, sw=2.4),
            path("M28 30Q20 12 8 12Q20 18 28 32Z", SAGE, sw=2.4), path("M28 30Q38 10 46 16Q36 18 28 32Z", SAGE, sw=2.4)]


def temple():
    p = [circle(50, 30, 16, GOLD, stroke=None, opacity=".8")]
    for i, (w, y) in enumerate(((84, 76), (64, 62), (46, 48), (30, 36))):
        p.append(rect(50 - w / 2, y, w, 14 if i else 16, GOLD_S if i % 2 else GOLD, sw=3))
    p += [rect(44, 78, 12, 14, WOOD, sw=2.5), rect(46, 24, 8, 12, RED, sw=2.5)]
    return p


def duel_ground(w=105, h=230):
    """Behind the whole duel: the ground the player stands on below the land strip."""
    bands = [(0, SAND), (116, SAND_S), (132, LEATHER), (160, LEATHER_S), (196, WOOD)]
    p = [rect(0, y, w, h - y, c, stroke=None) for y, c in bands]
    for x, y, r in ((18, 140, 3), (82, 150, 2.5), (30, 176, 4), (76, 186, 3.5), (50, 150, 2)):
        p.append(ellipse(x, y, r * 2, r, shade(LEATHER) if y < 160 else WOOD, stroke=None))
    for x, y in ((12, 128), (90, 170)):
        p.append(path("M%s %sL%s %sM%s %sL%s %sM%s %sL%s %s" % (n(x), n(y), n(x - 3), n(y - 7), n(x), n(y), n(x),
                                                               n(y - 8), n(x), n(y), n(x + 3), n(y - 7)),
                      "none", stroke=SAGE_S, sw=1.6))
    return p


def star(full=True):
    pts = star_points(50, 54, 46, 20)
    if full:
        return [poly(pts, GOLD), poly(star_points(50, 54, 24, 11), GOLD_S, stroke=None)]
    return [poly(pts, WOOD), poly(pts, "none", stroke=WOOD_S, sw=2)]


def draw(picture, alias):
    picture("icon_shoot", "duel/icon_shoot.svg", 100, 100, badge(RUST, bang_flash() + revolver_icon(47, 54, 1.6), 0.7))
    picture("icon_load", "duel/icon_load.svg", 100, 100, badge(GOLD_S, bullet(50, 86, 70)))
    picture("icon_shield", "duel/icon_shield.svg", 100, 100, badge(BLUE, plank_shield(50, 48, 1.3)))
    picture("icon_booster", "duel/icon_booster.svg", 100, 100,
            diamond_badge(VIOLET, [poly([(56, 10), (28, 54), (48, 54), (40, 90), (72, 42), (52, 42), (62, 10)], GOLD,
                                        sw=4)]))
    picture("special_icon", "duel/special_icon.svg", 100, 100,
            diamond_badge(VIOLET, [poly(star_points(50, 52, 40, 17), GOLD, sw=4)]))
    picture("bullet", "duel/bullet.svg", 100, 100, slug())
    picture("ammo_particle", "duel/ammo_particle.svg", 100, 100, casing())
    picture("shield_burst", "duel/shield_burst.svg", 100, 100, shield_burst())
    picture("explosion_small", "duel/explosion_small.svg", 100, 100, explosion())
    picture("bonus_impact", "duel/bonus_impact.svg", 100, 100,
            [poly(burst_points(50, 50, 48, 22, 8), GOLD, sw=4), poly(star_points(50, 50, 22, 10), BONE, stroke=None)])
    picture("muzzle_flash", "duel/muzzle_flash.svg", 100, 100, bang_flash())
    picture("chain", "duel/chain.svg", 100, 100, chain_icon())
    picture("shield", "duel/shield.svg", 100, 100, plank_shield(50, 50, 1.35))
    picture("heart_full", "duel/heart_full.svg", 100, 100, heart(True))
    picture("heart_empty", "duel/heart_empty.svg", 100, 100, heart(False))
    alias("heart", "heart_full")
    picture("ammo_full", "duel/ammo_full.svg", 100, 100, ammo_slot(True))
    picture("ammo_empty", "duel/ammo_empty.svg", 100, 100, ammo_slot(False))
    picture("star_full", "duel/star_full.svg", 100, 100, star(True))
    picture("star_empty", "duel/star_empty.svg", 100, 100, star(False))

    # The stage strip: a medallion per encounter; the current ones glow.
    sheriff = [poly(star_points(50, 50, 40, 19), GOLD, sw=4), circle(50, 50, 8, GOLD_S, stroke=None)]
    picture("stage_current", "stage/stage_current.svg", 100, 100, medallion(PARCH, sheriff, GOLD, 0.8))
    picture("stage_passed", "stage/stage_passed.svg", 100, 100,
            medallion(WOOD, [path("M24 52L42 70L78 30", "none", stroke=INK, sw=16),
                             path("M24 52L42 70L78 30", "none", stroke=SAGE, sw=8)], None, 0.8))
    picture("stage_next", "stage/stage_next.svg", 100, 100, medallion(SAND_S, [circle(50, 50, 14, LEATHER)], None))
    picture("stage_shop", "stage/stage_shop.svg", 100, 100, medallion(SAGE_S, tent(), None, 0.7))
    picture("stage_currentshop", "stage/stage_currentshop.svg", 100, 100, medallion(SAGE, tent(), GOLD, 0.75))
    picture("stage_boss", "stage/stage_boss.svg", 100, 100, medallion(RED_S, skull(), None, 0.7))
    picture("stage_currentboss", "stage/stage_currentboss.svg", 100, 100, medallion(RED, skull(), GOLD, 0.75))

    # The tie-breaker's calls.
    picture("tie_ready", "tie/tie_ready.svg", 250, 110, sign("READY", PARCH, RED))
    picture("tie_set", "tie/tie_set.svg", 250, 110, sign("SET", GOLD, BONE))
    picture("tie_fire", "tie/tie_fire.svg", 250, 110, sign("FIRE!", RED, GOLD))
    picture("tie_boom", "tie/tie_boom.svg", 250, 110, word_burst("BOOM!", RUST, GOLD))
    picture("tie_too_late", "tie/tie_too_late.svg", 250, 110, sign("TOO LATE", STEEL, BONE, rim=STEEL_S))
    picture("tie_too_soon", "tie/tie_too_soon.svg", 250, 110, sign("TOO SOON", STEEL, BONE, rim=STEEL_S))
    splashes = {"splash_player_save": ("SAVED!", BLUE, BONE), "splash_player_miss": ("MISSED!", STEEL, BONE),
                "splash_player_gothit": ("OUCH!", RED, GOLD), "splash_enemy_gothit": ("GOT 'EM!", RUST, GOLD),
                "splash_shootshoot": ("BANG BANG!", GOLD, RED), "splash_akward": ("AWKWARD...", VIOLET, BONE),
                "splash_tie": ("TIE!", SAGE, BONE)}
    for name, (text, color, fill) in splashes.items():
        picture(name, "tie/%s.svg" % name, 250, 110, word_burst(text, color, fill))

    for kind in ("shoot", "load", "shield"):
        picture("blueprint_" + kind, "duel/blueprint_%s.svg" % kind, 100, 100, blueprint(blueprint_line(kind)))
    for name, kind in (("pattern_shoot", "shoot"), ("pattern_load", "load"), ("pattern_shield", "shield"),
                       ("pattern_special", "special"), ("waiting_for", "waiting"), ("multiplayer_enemy_pick", "pick")):
        picture(name, "duel/%s.svg" % name, 300, 50, strip_pattern(kind), tint=True)
    picture("slider", "duel/slider.svg", 300, 50, tinted_bar(), tint=True)
    picture("info_slider", "duel/info_slider.svg", 350, 80, tinted_bar(350, 80, 24), tint=True)
    picture("bonus_time_bar", "duel/bonus_time_bar.svg", 200, 10, bar(GOLD), outline=0, stretch=True)
    picture("pvp_countdown_bar", "duel/pvp_countdown_bar.svg", 200, 10, bar(GOLD), outline=0, stretch=True)
    picture("pvp_turn_timer", "duel/pvp_turn_timer.svg", 200, 10, bar(RUST), outline=0, stretch=True)
    picture("speech_bubble", "duel/speech_bubble.svg", 250, 50, bubble(250, 50), tint=True, label=True)
    picture("waiting_for_opponent", "duel/waiting_for_opponent.svg", 100, 100,
            [circle(50, 50, 44, TINT), path("M34 22L66 22L66 30Q66 42 54 50Q66 58 66 70L66 78L34 78L34 70Q34 58 46 50Q34 42 34 30Z",
                                            TINT_S, sw=3.5), line([(28, 22), (72, 22)], sw=5), line([(28, 78), (72, 78)], sw=5)],
            tint=True)

    picture("eye", "duel/eye.svg", 100, 100, medallion(BLUE_S, eye_icon(), None, 0.8))
    picture("overheat", "duel/overheat.svg", 100, 100, medallion(RUST_S, thermometer(), None, 0.75))
    indications = {"special_heal": heal_cross(), "special_double_damage": double_bullets(),
                   "special_extra_bullets": extra_bullets(), "special_double_load": double_load(),
                   "special_aura": aura_ring(), "special_kindbot": kindbot(), "special_chain": chain_icon()}
    for name, icon in indications.items():
        picture(name, "info/%s.svg" % name, 100, 100, medallion(PARCH, icon, None, 0.72))
    alias("heal", "special_heal")
    alias("double_damage", "special_double_damage")
    alias("extra_bullets", "special_extra_bullets")
    alias("aura", "special_aura")
    traits = {"trait_balance": scales(), "trait_aggresive": fist(), "trait_chicken": chicken(), "trait_loader": loader()}
    for name, icon in traits.items():
        picture(name, "info/%s.svg" % name, 100, 100, medallion(SAND, icon, None, 0.72))

    # Each chapter's backdrop, layer by layer.
    picture("sky_gradient", "backdrop/sky_gradient.svg", 105, 90, sky(), tint=True, outline=0)
    picture("sun_yellow", "backdrop/sun_yellow.svg", 100, 100, sun(GOLD), outline=0)
    picture("sun_green", "backdrop/sun_green.svg", 100, 100, sun(SAGE), outline=0)
    picture("sun_big", "backdrop/sun_big.svg", 100, 100, sun(RUST, True), outline=0)
    picture("moon_white", "backdrop/moon_white.svg", 100, 100, moon(BONE), outline=0)
    picture("moon_twin", "backdrop/moon_twin.svg", 100, 100, moon(PINK, True), outline=0)
    for kind in ("red", "rust", "violet", "gold"):
        picture("mountain_" + kind, "backdrop/mountain_%s.svg" % kind, 105, 24, mesas(kind), outline=0)
    for kind in ("sand", "scrap", "crater", "temple"):
        picture("desert_" + kind, "backdrop/desert_%s.svg" % kind, 105, 26, desert(kind), outline=0)
    for kind in ("green", "pipe", "crystal", "palm"):
        picture("cactus_" + kind, "backdrop/cactus_%s.svg" % kind, 50, 100, cactus(kind))
    picture("sun_temple", "backdrop/sun_temple.svg", 100, 100, temple())
    picture("duel_background", "backdrop/duel_background.svg", 105, 230, duel_ground(), outline=0)
