"""Things on a 100 x 100 canvas, centred on (50, 50) and about 70 across: the skins' items, the
boosters, the loot. Each function returns a list of elements."""
import math

from svg import *
from figures import revolver, ray_gun, chain


def place(parts, x, y, s=1.0, rot=0):
    return [group(parts, at(x, y, s, rot))]


# ---- common pieces ----

def bullet(x, y, h=30, casing=GOLD, tip=RUST, rot=0, rim=True):
    """A cartridge standing on (x, y), h tall."""
    w = h * 0.38
    p = [path("M%s %sL%s %sQ%s %s %s %sQ%s %s %s %sL%s %sZ" % (
        n(-w / 2), n(-h * .55), n(-w / 2), n(-h * .62), n(-w / 2), n(-h), n(0), n(-h), n(w / 2), n(-h),
        n(w / 2), n(-h * .62), n(w / 2), n(-h * .55)), tip),
        rect(-w / 2, -h * .58, w, h * .58, casing, rx=1),
        rect(w / 2 - w * .32, -h * .55, w * .22, h * .5, shade(casing), stroke=None)]
    if rim:
        p.append(rect(-w / 2 - 1.5, -h * .1, w + 3, h * .1, casing, rx=1, sw=2.4))
    return [group(p, at(x, y, 1, rot))]


def revolver_icon(x=50, y=52, k=1.8, metal=STEEL, grip=LEATHER):
    # The revolver's own origin is its grip; its middle sits 9 right and 3 up of it.
    return [revolver(x - 9 * k, y + 2 * k, 0, k, metal, grip)]


def plank_shield(x=50, y=50, k=1.0, wood=LEATHER, band=STEEL):
    d = "M-23 -28L23 -28Q26 -28 26 -24L25 8Q22 26 0 35Q-22 26 -25 8L-26 -24Q-26 -28 -23 -28Z"
    p = [path(d, wood),
         path("M12 -28L23 -28Q26 -28 26 -24L25 8Q22 26 0 35Q14 22 12 -28Z", shade(wood), stroke=None),
         line([(-9, -27), (-9, 30)], stroke=shade(wood), sw=2.5), line([(8, -27), (8, 31)], stroke=WOOD, sw=2.5),
         path("M-25.5 -14L25.5 -14", "none", stroke=INK, sw=8), path("M-25 -14L25 -14", "none", stroke=band, sw=4),
         path("M-24.5 12L24.5 12", "none", stroke=INK, sw=8), path("M-24 12L24 12", "none", stroke=band, sw=4),
         circle(-16, -14, 1.6, INK, stroke=None), circle(16, -14, 1.6, INK, stroke=None),
         circle(-15, 12, 1.6, INK, stroke=None), circle(15, 12, 1.6, INK, stroke=None),
         path(d, "none")]
    return place(p, x, y, k)


def padlock(x, y, k=1.0, body=GOLD):
    p = [path("M-8 -4L-8 -11Q-8 -19 0 -19Q8 -19 8 -11L8 -4", "none", sw=8),
         path("M-8 -4L-8 -11Q-8 -19 0 -19Q8 -19 8 -11L8 -4", "none", stroke=STEEL, sw=3.5),
         rect(-13, -5, 26, 21, body, rx=4),
         circle(0, 3, 3, INK, stroke=None), rect(-1.2, 3, 2.4, 7, INK, stroke=None)]
    return place(p, x, y, k)


def flame(x, y, k=1.0, outer=RUST, inner=GOLD):
    p = [path("M0 24Q-20 22 -18 4Q-16 -8 -6 -16Q-8 -4 0 -2Q-2 -16 8 -28Q10 -12 16 -4Q22 6 16 16Q10 24 0 24Z", outer),
         path("M0 20Q-10 18 -9 8Q-8 0 -2 -4Q-2 4 4 6Q4 -2 8 -8Q14 4 11 12Q8 20 0 20Z", inner, stroke=None)]
    return place(p, x, y, k)


def sparkle(x, y, r, color=BONE):
    return [poly(star_points(x, y, r, r * 0.32, 4), color, sw=1.6)]


def coin(x, y, r=12, color=GOLD):
    return [circle(x, y, r, color), circle(x, y, r * .68, "none", stroke=shade(color), sw=max(1.5, r * .14)),
            path("M%s %sL%s %s" % (n(x - r * .2), n(y - r * .35), n(x - r * .2), n(y + r * .35)), "none",
                 stroke=shade(color), sw=max(1.5, r * .16))]


def hand_shape(x, y, k=1.0, skin=SAND, pose="palm", rot=0):
    if pose == "palm":
        d = ("M-14 30L-16 2Q-17 -4 -13 -4Q-9 -4 -9 2L-9 -22Q-9 -27 -5 -27Q-1 -27 -1 -22L-1 -27Q-1 -32 3 -32"
             "Q7 -32 7 -27L7 -22Q7 -27 11 -27Q15 -27 15 -22L15 -14Q15 -19 19 -19Q23 -19 23 -14L22 12Q20 28 6 30Z")
        p = [path(d, skin), line([(-1, -22), (-1, -4)], stroke=shade(skin), sw=2),
             line([(7, -24), (7, -4)], stroke=shade(skin), sw=2), line([(15, -14), (15, -2)], stroke=shade(skin), sw=2)]
    elif pose == "gun":
        d = ("M-22 -4L10 -6Q16 -6 16 -1Q16 4 10 4L2 4L4 8Q6 16 -2 18L-18 18Q-26 16 -26 8L-26 0Q-26 -4 -22 -4Z")
        p = [path(d, skin), path("M-8 -5L-10 -20Q-10 -25 -5 -25Q0 -25 0 -20L1 -5", skin),
             line([(-16, 4), (-2, 4)], stroke=shade(skin), sw=2), line([(-16, 11), (-4, 11)], stroke=shade(skin), sw=2),
             rect(-30, 0, 8, 20, BLUE, rx=2)]
    else:  # a cupped hand from below
        d = "M-26 -4Q-24 20 0 22Q24 20 26 -4L18 -2Q0 6 -18 -2Z"
        p = [path(d, skin), line([(-10, 8), (-8, 16)], stroke=shade(skin), sw=2),
             line([(6, 9), (5, 17)], stroke=shade(skin), sw=2)]
    return place(p, x, y, k, rot)


def hat_icon(x, y, k, color, band, kind="cowboy"):
    if kind == "sombrero":
        p = [ellipse(0, 8, 40, 10, color), path("M-30 12Q0 24 30 12", "none", stroke=shade(color), sw=3),
             path("M-14 8Q-12 -22 0 -22Q12 -22 14 8Z", color), path("M-13 0Q0 -4 13 0", "none", stroke=band, sw=5)]
    else:
        p = [path("M-38 -2Q-34 12 0 12Q34 12 38 -2Q30 4 0 4Q-30 4 -38 -2Z", color),
             path("M-16 4L-14 -20Q-8 -24 0 -18Q8 -24 14 -20L16 4Z", color),
             path("M8 4L9 -20Q12 -22 14 -20L16 4Z", shade(color), stroke=None),
             path("M-16 4L-14 -20Q-8 -24 0 -18Q8 -24 14 -20L16 4Z", "none"),
             rect(-15.5, -4, 31, 6, band, sw=2.4)]
    return place(p, x, y, k)


# ---- the default action pictures ----

def gun_default():
    return revolver_icon(47, 52, 2.05)


def shield_default():
    return plank_shield(50, 48, 1.25)


def ammo_default():
    return bullet(34, 80, 40) + bullet(50, 76, 44) + bullet(66, 80, 40)


# ---- Shoot skins ----

def banjossixshooter():
    p = [rect(44, 40, 44, 9, LEATHER, rx=2), rect(84, 37, 8, 15, WOOD, rx=2),
         line([(46, 42.5), (88, 42.5)], stroke=BONE, sw=1), line([(46, 46.5), (88, 46.5)], stroke=BONE, sw=1),
         circle(32, 50, 22, BONE), circle(32, 50, 22, "none", stroke=LEATHER, sw=5), circle(32, 50, 24.5, "none"),
         line([(24, 50), (40, 50)], stroke=WOOD, sw=2.5), path("M40 64Q44 78 36 84L24 80Q30 72 28 64Z", WOOD),
         circle(32, 50, 5, GOLD, sw=2)]
    return p


def bobosspacegun():
    return [ray_gun(38, 62, 0, 1.9)] + sparkle(84, 30, 7, GOLD) + sparkle(20, 26, 5, BONE)


def scrapgun():
    p = revolver_icon(metal=RUST, grip=STEEL)
    p += [rect(42, 32, 10, 7, STEEL, sw=2), circle(60, 42, 2, INK, stroke=None), circle(27, 44, 2, INK, stroke=None),
          line([(64, 36), (70, 44), (66, 48)], sw=2), rect(72, 44, 8, 6, SAGE, sw=2)]
    return p


def dragun():
    p = [path("M16 62L24 42L56 38L64 44L56 52L30 56L26 70Z", SAGE),
         path("M56 38L70 30L82 38L78 46L88 50L76 56L60 52Z", SAGE),
         circle(70, 39, 2.5, GOLD, stroke=None), path("M60 34L62 24L68 32", SAGE, sw=2.4),
         path("M26 46L34 40M36 46L44 40", "none", stroke=SAGE_S, sw=2.4),
         path("M30 56L36 76L24 80L20 64Z", LEATHER)]
    p += flame(93, 54, 0.55, RUST, GOLD)
    return p


def eternalflame():
    p = flame(50, 40, 1.35)
    p += [path("M34 64L66 64L60 86L40 86Z", GOLD), rect(30, 60, 40, 8, GOLD_S, rx=2),
          circle(50, 76, 4, RED, sw=1.8)]
    return p


def shootyfrooty():
    p = [path("M18 46Q40 64 76 44Q84 38 88 42Q84 48 78 52Q44 76 14 54Q10 48 18 46Z", GOLD),
         path("M20 54Q44 66 78 50", "none", stroke=GOLD_S, sw=3), rect(84, 38, 6, 6, LEATHER, rx=1, sw=2),
         path("M36 60L34 80L46 80L48 62", LEATHER)]
    for x, y in ((60, 72), (68, 74), (64, 80)):
        p.append(circle(x, y, 5, VIOLET, sw=2.2))
    p.append(path("M64 66L62 60L70 58", "none", stroke=SAGE, sw=3))
    return p


def watershooter():
    p = [path("M14 44L60 44Q70 44 70 52Q70 58 62 58L44 58L40 76L24 76L28 58L18 58Q12 58 12 52Q12 44 14 44Z", BLUE),
         rect(66, 47, 18, 6, BLUE_S, rx=2), circle(36, 38, 10, SAGE, sw=3), rect(34, 27, 4, 4, SAGE_S, sw=2),
         path("M44 58Q48 66 42 68", "none", sw=2.4)]
    for x, y, r in ((90, 46, 3), (90, 56, 2.2)):
        p.append(path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (n(x), n(y - r * 1.8), n(x + r), n(y), n(x), n(y + r),
                                                           n(x - r), n(y), n(x), n(y - r * 1.8)), BONE, sw=1.8))
    return p


def skullgun():
    p = revolver_icon(metal=BONE, grip=INK)
    p += [ellipse(47, 44, 7.5, 6.5, BONE, sw=2.2), circle(44.5, 44, 1.8, INK, stroke=None),
          circle(49.5, 44, 1.8, INK, stroke=None), rect(44, 49, 6, 3, BONE, sw=1.6)]
    return p


def wanderwand():
    p = [path("M22 82L70 30", "none", sw=11), path("M22 82L70 30", "none", stroke=LEATHER, sw=6),
         path("M30 74L38 66", "none", stroke=GOLD, sw=6)]
    p += [poly(star_points(72, 28, 16, 7), GOLD, sw=3)]
    p += sparkle(40, 26, 5) + sparkle(84, 54, 6) + sparkle(56, 16, 3.5)
    return p


def aliteralknife():
    p = [path("M20 56L66 40Q82 34 90 24Q88 44 70 52L26 64Z", STEEL),
         path("M24 60L68 46Q80 40 88 28", "none", stroke=BONE, sw=2),
         rect(14, 50, 8, 22, GOLD, rx=2, transform=None),
         path("M6 64L20 58L24 70L12 78Z", LEATHER), circle(14, 68, 1.8, GOLD, stroke=None)]
    return p


def shoothand():
    return hand_shape(50, 54, 1.5, SAND, "gun") + [lettering("BANG", 62, 22, 8, RED, rim=1.4)]


def cactuslauncher():
    p = [rect(12, 44, 64, 20, STEEL_S, rx=4), rect(70, 40, 10, 28, STEEL, rx=2),
         path("M30 64L34 82L46 82L44 64", LEATHER), rect(40, 36, 10, 8, STEEL, sw=2.2)]
    p += [path("M80 48Q96 44 92 54Q96 62 80 58", SAGE),
          line([(86, 50), (90, 46)], sw=1.5), line([(88, 56), (93, 58)], sw=1.5)]
    p += [circle(20, 54, 4, SAGE, sw=2)]
    return p


def bangbang():
    p = revolver_icon(x=40, y=64, k=1.5)
    p += [line([(76, 56), (82, 40)], sw=2.5), path("M82 40L82 18L50 14L52 36Z", BONE)]
    p.append(lettering("BANG", 54, 19, 7, RED, rim=1.4, outline=None, weight=2.6))
    return p


def filmcamera():
    p = [rect(18, 38, 54, 34, INK, rx=4), rect(22, 42, 46, 26, WOOD, rx=3, stroke=None),
         circle(42, 55, 13, STEEL), circle(42, 55, 7, BLUE, sw=2.5), circle(39, 52, 2, BONE, stroke=None),
         rect(72, 46, 16, 18, STEEL, rx=2), circle(30, 30, 9, INK), circle(54, 30, 9, INK),
         circle(30, 30, 3, STEEL, stroke=None), circle(54, 30, 3, STEEL, stroke=None),
         path("M28 72L30 86L42 86L40 72", LEATHER)]
    return p


def kissblower():
    p = [path("M16 50Q30 34 46 44Q50 40 54 44Q70 34 84 50Q70 66 50 66Q30 66 16 50Z", RED),
         path("M18 50Q50 56 82 50", "none", sw=2.4), path("M44 44Q50 48 56 44", "none", stroke=PINK, sw=2)]
    p.append(path(heart_path(78, 26, 22), PINK, sw=2.6))
    p.append(path(heart_path(26, 22, 14), PINK, sw=2.2))
    return p


def megaphone():
    p = [path("M24 44L62 26L62 74L24 58Z", RED), path("M62 26Q74 50 62 74", GOLD),
         rect(14, 42, 12, 18, STEEL, rx=2), path("M32 58L34 76L44 76L42 62", LEATHER),
         path("M70 36Q78 50 70 64M78 30Q90 50 78 70", "none", stroke=BONE, sw=3)]
    return p


def quibbgun():
    p = [ellipse(44, 46, 26, 18, VIOLET), ellipse(38, 40, 10, 6, PINK, stroke=None),
         rect(66, 32, 18, 7, SAGE, rx=3), rect(68, 43, 20, 7, SAGE, rx=3), rect(66, 54, 16, 7, SAGE, rx=3),
         path("M30 62L28 82L42 82L44 62", GOLD), circle(30, 44, 3, GOLD, sw=1.6), circle(50, 54, 2.6, GOLD, sw=1.6)]
    return p


def chumbagun():
    p = [path("M16 44L58 40L84 28L88 64L58 54L16 54Z", GOLD),
         path("M84 28L88 64", "none", stroke=GOLD_S, sw=4),
         path("M16 44L58 40L84 28L88 64L58 54L16 54Z", "none"),
         path("M24 54L22 80L38 80L40 54", LEATHER), rect(36, 38, 8, 18, RED, sw=2.4),
         path("M48 42L48 52M54 41L54 53", "none", stroke=RUST, sw=2.5)]
    return p


def nerfgun():
    p = [path("M14 40L62 40L66 48L62 56L40 56L36 78L20 78L24 56L14 56Z", RUST),
         rect(62, 44, 14, 8, BLUE, rx=2), rect(26, 32, 26, 8, BLUE, rx=3),
         path("M76 44L86 44Q92 48 86 52L76 52Z", GOLD), circle(46, 48, 3, GOLD, sw=1.6)]
    return p


def tvgun():
    p = [rect(16, 34, 58, 42, LEATHER, rx=6), rect(22, 40, 38, 30, BLUE, rx=5),
         path("M26 48Q40 44 56 50", "none", stroke=BONE, sw=2.4), circle(67, 46, 3, GOLD, sw=1.8),
         circle(67, 58, 3, GOLD, sw=1.8), line([(38, 34), (28, 16)], sw=2.6), line([(48, 34), (60, 16)], sw=2.6),
         rect(74, 48, 16, 8, STEEL, sw=2.4), path("M30 76L28 88L42 88L44 76", WOOD)]
    return p


# ---- Load skins ----

def tumblebullet():
    p = [circle(50, 54, 30, SAND_S)]
    for a in range(0, 180, 30):
        p.append(path("M%s %sQ%s %s %s %s" % (
            n(50 + 26 * math.cos(math.radians(a))), n(54 + 26 * math.sin(math.radians(a))), n(50), n(54),
            n(50 - 26 * math.cos(math.radians(a + 40))), n(54 - 26 * math.sin(math.radians(a + 40)))),
            "none", stroke=LEATHER, sw=2.6))
    p.append(circle(50, 54, 30, "none"))
    p += bullet(50, 70, 36)
    return p


def bobanium():
    p = [poly([(50, 12), (74, 34), (68, 76), (50, 88), (30, 74), (26, 36)], SAGE),
         poly([(50, 12), (50, 88), (68, 76), (74, 34)], SAGE_S, stroke=None),
         poly([(50, 12), (74, 34), (68, 76), (50, 88), (30, 74), (26, 36)], "none"),
         line([(38, 34), (36, 56)], stroke=BONE, sw=3)]
    p += sparkle(80, 20, 6, GOLD) + sparkle(18, 66, 5, GOLD)
    return p


def portableenergystorer():
    p = [rect(30, 22, 40, 64, STEEL), rect(42, 14, 16, 8, STEEL_S, rx=2), rect(30, 52, 40, 34, GOLD, stroke=None),
         rect(30, 22, 40, 64, "none"), poly([(54, 30), (40, 56), (50, 56), (44, 78), (62, 48), (52, 48), (58, 30)],
                                           BONE, sw=2.4)]
    return p


def ancientfeather():
    p = [path("M24 84Q30 40 72 16Q80 40 58 62Q44 76 24 84Z", GOLD),
         path("M24 84Q48 54 70 20", "none", stroke=RUST, sw=3),
         path("M40 56L30 50M48 46L40 38M56 38L50 30M46 64L56 66M54 54L64 54", "none", stroke=GOLD_S, sw=2.4),
         path("M24 84L18 92", "none", sw=3.5)]
    return p


def littleduke():
    p = [path("M30 88Q30 62 50 60Q70 62 70 88Z", RED), circle(50, 46, 14, SAND),
         circle(45, 45, 1.8, INK, stroke=None), circle(55, 45, 1.8, INK, stroke=None),
         path("M44 52Q50 56 56 52", "none", sw=2.2), poly([(36, 34), (38, 22), (44, 28), (50, 18), (56, 28), (62, 22),
                                                          (64, 34)], GOLD, sw=2.4),
         path("M36 70L64 70", "none", stroke=GOLD, sw=3)]
    p += bullet(76, 86, 30)
    return p


def goodoldynamite():
    p = []
    for x in (34, 50, 66):
        p.append(rect(x - 8, 36, 16, 48, RED, rx=3))
        p.append(rect(x + 2, 38, 4, 44, RED_S, stroke=None))
    p += [rect(24, 56, 52, 8, LEATHER, sw=2.4), path("M50 36Q52 24 62 20", "none", sw=2.6)]
    p += sparkle(64, 18, 8, GOLD)
    return p


def luckycharm():
    p = [path("M28 30Q26 78 50 80Q74 78 72 30L60 30Q62 66 50 66Q38 66 40 30Z", STEEL)]
    for x, y in ((32, 38), (32, 52), (68, 38), (68, 52), (50, 73)):
        p.append(circle(x, y, 1.8, INK, stroke=None))
    for a in (0, 90, 180, 270):
        p.append(ellipse(0, -8, 6.5, 8, SAGE, sw=2.2, transform=at(74, 24, 1, a)))
    p.append(path("M74 24Q78 34 86 36", "none", sw=2.4))
    return p


def reloadhand():
    return bullet(38, 60, 28, rot=-15) + bullet(52, 56, 30) + bullet(64, 60, 28, rot=15) + \
        hand_shape(50, 60, 1.2, SAND, "cup")


def bulletfish():
    p = [path("M20 50Q40 28 66 40L82 30L80 50L82 70L66 60Q40 72 20 50Z", GOLD),
         path("M20 50Q28 40 36 38L36 62Q28 60 20 50Z", RUST, stroke=None),
         path("M20 50Q40 28 66 40L82 30L80 50L82 70L66 60Q40 72 20 50Z", "none"),
         circle(32, 47, 2.4, INK, stroke=None), path("M50 42Q54 50 50 58", "none", stroke=GOLD_S, sw=2.4)]
    return p


def lipstickcasing():
    p = bullet(50, 86, 62, casing=GOLD, tip=RED)
    p += [path(heart_path(76, 28, 16), PINK, sw=2.2)]
    return p


def littlebirdie():
    p = [path("M22 58Q22 34 46 34Q62 34 66 48L84 44L70 56Q66 74 44 74Q22 74 22 58Z", BLUE),
         path("M34 54Q46 46 58 56Q48 66 34 54Z", BLUE_S, sw=2.2), circle(42, 44, 2.5, INK, stroke=None),
         path("M24 46L12 50L24 52Z", GOLD, sw=2.2), line([(42, 74), (40, 84)], sw=2.4), line([(52, 74), (54, 84)], sw=2.4)]
    p += bullet(80, 88, 24, rot=20)
    return p


def ghostammo():
    p = [path("M32 86L32 40Q32 16 50 16Q68 16 68 40L68 86L62 80L56 86L50 80L44 86L38 80Z", BONE),
         path("M58 20Q68 26 68 40L68 86L62 80Q66 50 58 20Z", BONE_S, stroke=None),
         path("M32 86L32 40Q32 16 50 16Q68 16 68 40L68 86L62 80L56 86L50 80L44 86L38 80Z", "none"),
         ellipse(43, 42, 3, 4.5, INK, stroke=None), ellipse(57, 42, 3, 4.5, INK, stroke=None),
         ellipse(50, 56, 4, 5, INK, stroke=None)]
    return p


def goldammo():
    p = []
    for x, h in ((30, 40), (50, 46), (70, 40)):
        p += bullet(x, 84, h, casing=GOLD, tip=GOLD_S)
    p += sparkle(80, 24, 7) + sparkle(22, 34, 5)
    return p


def starammo():
    p = bullet(40, 86, 50)
    p += [poly(star_points(68, 34, 20, 9), GOLD, sw=3)]
    return p


def hotbean():
    p = flame(50, 30, 0.9)
    p += [path("M30 52Q26 30 46 34Q56 36 58 46Q60 54 70 58Q80 66 70 78Q56 90 40 80Q30 72 30 52Z", RED),
          path("M36 50Q38 40 46 42", "none", stroke=PINK, sw=3), circle(44, 60, 2.2, INK, stroke=None),
          circle(56, 66, 2.2, INK, stroke=None), path("M44 72Q52 76 58 72", "none", sw=2.2)]
    return p


def tierbullet():
    p = bullet(44, 88, 60)
    p += [path("M62 30L74 22L86 30", "none", sw=7), path("M62 30L74 22L86 30", "none", stroke=GOLD, sw=3.5),
          path("M62 42L74 34L86 42", "none", sw=7), path("M62 42L74 34L86 42", "none", stroke=GOLD, sw=3.5),
          path("M62 54L74 46L86 54", "none", sw=7), path("M62 54L74 46L86 54", "none", stroke=GOLD, sw=3.5)]
    return p


# ---- Shield skins ----

def bestfriendsubstitute():
    p = [circle(30, 26, 9, LEATHER), circle(70, 26, 9, LEATHER), circle(30, 26, 4, PINK, stroke=None),
         circle(70, 26, 4, PINK, stroke=None), ellipse(50, 70, 24, 20, LEATHER), ellipse(50, 72, 13, 12, SAND, stroke=None),
         circle(50, 42, 20, LEATHER), ellipse(50, 49, 9, 7, SAND), ellipse(50, 46, 3, 2.2, INK, stroke=None),
         circle(42, 38, 2.4, INK, stroke=None), circle(58, 38, 2.4, INK, stroke=None),
         path("M46 52Q50 55 54 52", "none", sw=2), path("M34 76L38 72M38 80L42 76", "none", stroke=RED, sw=2.4)]
    return p


def aura():
    p = [circle(50, 50, 36, "none", stroke=BLUE, sw=10), circle(50, 50, 36, "none", stroke=BONE, sw=4),
         circle(50, 50, 22, "none", stroke=SAGE, sw=6), circle(50, 50, 8, BONE, sw=2.4)]
    p += sparkle(22, 22, 6) + sparkle(80, 76, 6) + sparkle(80, 20, 4)
    return p


def bulletmagnet():
    p = [path("M22 24L22 52Q22 80 50 80Q78 80 78 52L78 24L60 24L60 52Q60 62 50 62Q40 62 40 52L40 24Z", RED),
         rect(22, 16, 18, 12, STEEL, sw=3), rect(60, 16, 18, 12, STEEL, sw=3),
         path("M26 30L26 52", "none", stroke=PINK, sw=3)]
    p += bullet(2, 42, 20, rot=90, rim=False) + bullet(98, 42, 20, rot=-90, rim=False)
    return p


def titaniumhat():
    return hat_icon(50, 54, 1.05, STEEL, INK) + sparkle(76, 26, 6)


def ironboot():
    p = [path("M30 14L60 14L60 58L82 64Q90 68 88 78L30 78Z", STEEL),
         path("M52 14L60 14L60 58L82 64Q88 66 88 72L54 64Z", STEEL_S, stroke=None),
         path("M30 14L60 14L60 58L82 64Q90 68 88 78L30 78Z", "none"), rect(28, 76, 62, 8, WOOD, rx=2),
         rect(28, 24, 34, 6, STEEL_S, sw=2.4), circle(22, 70, 7, GOLD, sw=2.4),
         line([(28, 70), (22, 70)], sw=2.4)]
    for x, y in ((36, 40), (52, 40), (36, 56)):
        p.append(circle(x, y, 1.8, INK, stroke=None))
    return p


def blockhand():
    return hand_shape(48, 52, 1.35, SAND, "palm")


def dreamcatcher():
    p = [circle(50, 40, 26, "none", stroke=LEATHER, sw=7), circle(50, 40, 26, "none", sw=2)]
    pts = [(50 + 26 * math.cos(math.radians(a)), 40 + 26 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
    for i in range(6):
        p.append(line([pts[i], pts[(i + 2) % 6]], stroke=BONE, sw=1.5))
    p.append(circle(50, 40, 4, BLUE, sw=2))
    for x, c in ((32, RUST), (50, BLUE), (68, RUST)):
        p.append(line([(x, 62 if x == 50 else 58), (x, 74)], sw=1.8))
        p.append(ellipse(x, 82, 4.5, 10, c, sw=2))
    return p


def cactield():
    p = [path("M38 88L38 26Q38 14 50 14Q62 14 62 26L62 88Z", SAGE),
         path("M38 56L26 56Q18 56 18 46L18 34Q18 28 24 28Q30 28 30 34L30 44L38 44Z", SAGE),
         path("M62 48L72 48L72 30Q72 24 78 24Q84 24 84 30L84 50Q84 60 74 60L62 60Z", SAGE),
         path("M54 20Q60 24 60 34L60 86L54 86Z", SAGE_S, stroke=None),
         path("M38 88L38 26Q38 14 50 14Q62 14 62 26L62 88Z", "none")]
    for x, y in ((44, 30), (54, 44), (44, 60), (54, 72), (24, 40), (78, 36)):
        p.append(line([(x - 2, y - 2), (x + 2, y + 2)], sw=1.6))
        p.append(line([(x + 2, y - 2), (x - 2, y + 2)], sw=1.6))
    p.append(path(heart_path(50, 14, 12), PINK, sw=1.8))
    return p


def sombrerohat():
    return hat_icon(50, 56, 1.05, GOLD, RED, "sombrero")


def cardshield():
    p = [rect(24, 14, 52, 72, BONE, rx=6), rect(56, 18, 16, 64, BONE_S, stroke=None), rect(24, 14, 52, 72, "none", rx=6),
         path("M50 34Q62 46 62 54Q62 62 54 62Q52 62 51 60L54 70L46 70L49 60Q48 62 46 62Q38 62 38 54Q38 46 50 34Z",
              INK, stroke=None)]
    p.append(lettering("A", 28, 18, 9, RED, outline=None, weight=2.6))
    return p


def heartshield():
    return [path(heart_path(50, 52, 84), RED), path("M26 38Q30 26 40 28", "none", stroke=PINK, sw=5),
            path(heart_path(50, 52, 84), "none")]


def brickshield():
    p = [rect(16, 24, 68, 56, RUST)]
    for row in range(4):
        y = 24 + row * 14
        p.append(line([(16, y), (84, y)], stroke=BONE_S, sw=2.4))
        off = 0 if row % 2 == 0 else 11
        for x in range(16 + off + 22, 84, 22):
            p.append(line([(x, y), (x, y + 14)], stroke=BONE_S, sw=2.4))
    p += [rect(16, 24, 68, 56, "none"), poly(star_points(72, 22, 10, 4.5), GOLD, sw=2.2)]
    return p


def pinkhat():
    return hat_icon(50, 54, 1.05, PINK, BONE)


def velkshield():
    d = "M22 18L78 18L78 46Q76 74 50 88Q24 74 22 46Z"
    return [path(d, BLUE), path("M50 18L78 18L78 46Q76 74 50 88Z", BLUE_S, stroke=None),
            path("M44 18L56 18L56 44L78 44L78 54L56 54L56 86L50 88L44 86L44 54L22 54L22 44L44 44Z", GOLD),
            path(d, "none")]


def teethhat():
    p = hat_icon(50, 48, 1.05, VIOLET, RED)
    for i in range(7):
        x = 22 + i * 9.3
        p.append(poly([(x, 60), (x + 4.5, 68), (x + 9, 60)], BONE, sw=2))
    p.append(circle(38, 32, 2.4, GOLD, stroke=None))
    p.append(circle(62, 32, 2.4, GOLD, stroke=None))
    return p


SKIN_ICONS = {
    "banjossixshooter": banjossixshooter, "bobosspacegun": bobosspacegun, "scrapgun": scrapgun, "dragun": dragun,
    "eternalflame": eternalflame, "shootyfrooty": shootyfrooty, "watershooter": watershooter, "skullgun": skullgun,
    "wanderwand": wanderwand, "aliteralknife": aliteralknife, "shoothand": shoothand,
    "cactuslauncher": cactuslauncher, "bangbang": bangbang, "filmcamera": filmcamera, "kissblower": kissblower,
    "megaphone": megaphone, "quibbgun": quibbgun, "chumbagun": chumbagun, "nerfgun": nerfgun, "tvgun": tvgun,
    "tumblebullet": tumblebullet, "bobanium": bobanium, "portableenergystorer": portableenergystorer,
    "ancientfeather": ancientfeather, "littleduke": littleduke, "goodoldynamite": goodoldynamite,
    "luckycharm": luckycharm, "reloadhand": reloadhand, "bulletfish": bulletfish,
    "lipstickcasing": lipstickcasing, "littlebirdie": littlebirdie, "ghostammo": ghostammo, "goldammo": goldammo,
    "starammo": starammo, "hotbean": hotbean, "tierbullet": tierbullet,
    "bestfriendsubstitute": bestfriendsubstitute, "aura": aura, "bulletmagnet": bulletmagnet,
    "titaniumhat": titaniumhat, "ironboot": ironboot, "blockhand": blockhand, "dreamcatcher": dreamcatcher,
    "cactield": cactield, "sombrerohat": sombrerohat, "cardshield": cardshield, "heartshield": heartshield,
    "brickshield": brickshield, "pinkhat": pinkhat, "velkshield": velkshield, "teethhat": teethhat,
}
