"""Loot and the economy: sacks of each rarity, coins and gold, the loot horse and its whistles,
the boosters, the merchant's wares, the shop's goods and the rewards' pictures."""
import math

from svg import *
import items
from items import place, bullet, coin, sparkle, padlock, plank_shield, revolver_icon, flame
from figures import revolver


# ---- sacks ----

def sack(body, tie, shade_=None, extra=()):
    shade_ = shade_ or shade(body)
    d = "M36 30Q26 20 34 14Q42 20 50 18Q58 20 66 14Q74 20 64 30Q88 44 86 70Q84 92 50 92Q16 92 14 70Q12 44 36 30Z"
    p = [path(d, body), path("M66 34Q84 48 82 70Q80 86 56 90Q74 74 66 34Z", shade_, stroke=None),
         path("M26 60Q24 70 30 78", "none", stroke=shade_, sw=3), path(d, "none"),
         path("M34 30Q50 36 66 30", "none", stroke=tie, sw=7), path("M34 30Q50 36 66 30", "none", sw=2),
         path("M50 33Q44 44 40 46M50 33Q56 44 62 44", "none", stroke=tie, sw=3.5)]
    return p + list(extra)


def sack_plain():
    return sack(SAND, LEATHER, SAND_S)


def sack_uncommon():
    return sack(LEATHER, SAND, LEATHER_S, coin(50, 64, 10) + [path("M26 48L30 56", "none", stroke=SAND_S, sw=2.5)])


def sack_rare():
    extra = [poly([(50, 50), (60, 62), (50, 76), (40, 62)], BLUE, sw=3), line([(44, 60), (50, 54)], stroke=BONE, sw=2)]
    extra += coin(30, 84, 8) + coin(72, 86, 7) + sparkle(80, 30, 6)
    return sack(BLUE, GOLD, BLUE_S, extra)


def sack_legendary():
    extra = [poly(star_points(50, 62, 14, 6.5), RED, sw=3)]
    extra += coin(22, 86, 9) + coin(38, 90, 8) + coin(76, 88, 9) + coin(62, 92, 7)
    extra += sparkle(84, 24, 8) + sparkle(16, 36, 6) + sparkle(72, 46, 4)
    return [poly(burst_points(50, 56, 48, 36, 16), GOLD, stroke=None, opacity=".45")] + sack(GOLD, RED, GOLD_S, extra)


def shine():
    p = []
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        p.append(poly([(50, 50), (50 + 50 * math.cos(a), 50 + 50 * math.sin(a)),
                       (50 + 50 * math.cos(b), 50 + 50 * math.sin(b))], "#FFF3B0", stroke=None, opacity=".55"))
    p.append(circle(50, 50, 22, "#FFF3B0", stroke=None, opacity=".6"))
    return p


def glow():
    return [circle(50, 50, 48, GOLD, stroke=None, opacity=".25"), circle(50, 50, 34, "#FFF3B0", stroke=None,
                                                                            opacity=".5"),
            circle(50, 50, 20, BONE, stroke=None, opacity=".7")]


def gold_pouch():
    p = [path("M38 36Q30 28 38 24Q50 30 62 24Q70 28 62 36Q82 48 80 70Q78 88 50 88Q22 88 20 70Q18 48 38 36Z", LEATHER),
         path("M38 36Q50 42 62 36", "none", stroke=GOLD, sw=5)]
    p += coin(50, 64, 14)
    return p


def gold_pile(count=6):
    spots = [(30, 78), (50, 80), (70, 78), (40, 66), (60, 66), (50, 52), (24, 66), (76, 66), (50, 38), (36, 52), (64, 52)]
    p = []
    for x, y in spots[:count][::-1]:
        p += [ellipse(x, y + 5, 14, 6, GOLD_S), ellipse(x, y, 14, 6, GOLD),
              ellipse(x, y, 8, 3, "none", stroke=GOLD_S, sw=2)]
    return p


def coin_big():
    return coin(50, 50, 40) + [path("M30 30Q36 20 48 18", "none", stroke=BONE, sw=4)]


def skin_back():
    return [rect(8, 8, 84, 84, VIOLET, rx=18), poly(burst_points(50, 50, 44, 26, 12), VIOLET_S, stroke=None),
            rect(15, 15, 70, 70, "none", rx=12, stroke=GOLD, sw=3), rect(8, 8, 84, 84, "none", rx=18)]


# ---- the loot horse and its whistles ----

def horse(saddle=True):
    """A side view of the courier horse, facing left, on a 140 x 100 canvas."""
    c = LEATHER
    p = [ellipse(72, 94, 50, 5, INK, stroke=None, opacity=".25")]
    # Far legs, then the body, the near legs, the neck and head.
    for x in (52, 100):
        p.append(rect(x, 58, 10, 34, shade(c), rx=4))
        p.append(rect(x - 1, 86, 12, 8, WOOD, rx=2, sw=2.4))
    p.append(path("M112 46Q132 50 130 78Q126 66 116 62Z", WOOD))
    p.append(ellipse(80, 52, 40, 20, c))
    p.append(path("M96 38Q120 44 118 58Q112 70 90 70Q112 58 96 38Z", shade(c), stroke=None))
    p.append(ellipse(80, 52, 40, 20, "none"))
    for x in (44, 92):
        p.append(rect(x, 60, 11, 34, c, rx=4))
        p.append(rect(x - 1, 86, 13, 8, WOOD, rx=2, sw=2.4))
    # The neck, then the head: long, with a white blaze, a pale muzzle and a little red hat.
    p.append(path("M58 44Q46 30 40 12L22 18Q28 42 46 60Z", c))
    p.append(path("M42 12Q34 0 20 4Q8 8 4 22Q2 32 10 36Q20 38 30 32Q42 26 42 12Z", c))
    p.append(path("M22 6Q14 10 10 22L16 24Q18 14 24 8Z", BONE, stroke=None))
    p.append(ellipse(10, 30, 9, 7, SAND))
    p.append(ellipse(6, 29, 1.6, 2.2, INK, stroke=None))
    p.append(path("M10 34Q14 36 18 34", "none", sw=2))
    p.append(circle(28, 14, 3, INK, stroke=None))
    p.append(circle(27, 13, 1, BONE, stroke=None))
    p.append(path("M34 6L40 -2L42 10Z", c))
    p.append(path("M40 8Q54 18 58 40Q50 34 46 30Q50 40 50 50Q42 40 38 30Z", WOOD))
    p.append(path("M24 4Q34 8 44 2Q46 -1 42 -1Q34 3 26 0Q22 0 24 4Z", RED))
    p.append(path("M28 1L29 -7Q33 -9 36 -6Q39 -9 41 -7L41 0Z", RED, sw=2.4))
    if saddle:
        p.append(path("M64 34Q80 30 96 34L98 46Q80 50 62 46Z", RED))
        p.append(rect(70, 44, 22, 20, SAND_S, rx=4))
        p.append(rect(70, 44, 22, 7, SAND, rx=3, sw=2.4))
        p.append(circle(81, 55, 2.2, GOLD, sw=1.4))
        p.append(path("M78 30Q80 22 86 24Q88 30 84 34", "none", sw=3))
    return p


def whistle(body=GOLD, cord=LEATHER, extra=()):
    """A whistle on a 130 x 100 canvas."""
    p = [path("M100 46Q112 30 120 40Q126 54 112 62", "none", stroke=INK, sw=7),
         path("M100 46Q112 30 120 40Q126 54 112 62", "none", stroke=cord, sw=3.5),
         path("M22 40L62 40L62 32L74 32L74 40L92 40Q106 40 106 58Q106 78 88 78Q72 78 70 64L22 64Q14 64 14 52Q14 40 22 40Z",
              body),
         path("M80 46Q98 46 98 58Q98 72 86 72", "none", stroke=shade(body), sw=4),
         rect(30, 44, 18, 8, INK, rx=2, stroke=None),
         path("M22 40L62 40L62 32L74 32L74 40L92 40Q106 40 106 58Q106 78 88 78Q72 78 70 64L22 64Q14 64 14 52Q14 40 22 40Z",
              "none"),
         circle(104, 44, 5, STEEL, sw=2.4)]
    return p + list(extra)


def play_badge(x, y, r=13):
    return [circle(x, y, r, SAGE), poly([(x - r * .3, y - r * .45), (x + r * .5, y), (x - r * .3, y + r * .45)], BONE,
                                       sw=2)]


# ---- boosters: each on a violet diamond with a gold rim ----

def booster_badge(icon, color=VIOLET):
    d = rounded_poly_path([(50, 4), (96, 50), (50, 96), (4, 50)], 10)
    return [path(d, color), path(rounded_poly_path([(50, 12), (88, 50), (50, 88), (12, 50)], 8), "none", stroke=GOLD,
                                 sw=3),
            path(d, "none"), group(icon, "translate(50 50) scale(.62) translate(-50 -50)")]


def booster_emergency_reload():
    return plank_shield(40, 50, 1.0) + bullet(70, 84, 46)


def booster_full_clip():
    p = [circle(50, 50, 34, STEEL), circle(50, 50, 34, "none")]
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x, y = 50 + 19 * math.cos(a), 50 + 19 * math.sin(a)
        p += [circle(x, y, 8.5, GOLD, sw=2.6), circle(x, y, 3.5, RUST, stroke=None)]
    p.append(circle(50, 50, 5, INK, stroke=None))
    return p


def booster_quickdraw():
    p = revolver_icon(56, 54, 1.7)
    p += [line([(8, 40), (26, 40)], stroke=BONE, sw=4), line([(4, 52), (24, 52)], stroke=BONE, sw=4),
          line([(10, 64), (26, 64)], stroke=BONE, sw=4)]
    return p


def booster_medkit():
    """The healthy snack: an apple with a heart on it."""
    p = [path("M50 30Q30 18 18 34Q8 50 18 70Q30 92 50 84Q70 92 82 70Q92 50 82 34Q70 18 50 30Z", RED),
         path("M70 30Q84 40 82 60Q80 78 66 86Q78 64 70 30Z", RED_S, stroke=None),
         path("M50 30Q30 18 18 34Q8 50 18 70Q30 92 50 84Q70 92 82 70Q92 50 82 34Q70 18 50 30Z", "none"),
         path("M50 30Q50 18 56 10", "none", sw=4), ellipse(64, 18, 10, 5, SAGE, sw=2.6, transform=None),
         path("M26 44Q28 36 36 34", "none", stroke=PINK, sw=4),
         path(heart_path(50, 58, 26), BONE, sw=2.4)]
    return p


def booster_deflect():
    p = plank_shield(56, 52, 1.05, BLUE)
    p += [path("M12 20L36 44", "none", sw=7), path("M12 20L36 44", "none", stroke=GOLD, sw=3),
          path("M36 44L14 72", "none", sw=7), path("M36 44L14 72", "none", stroke=GOLD, sw=3),
          poly([(14, 72), (14, 60), (24, 66)], GOLD, sw=2.4)]
    return p


BOOSTERS = {"booster_emergency_reload": booster_emergency_reload, "booster_full_clip": booster_full_clip,
            "booster_quickdraw": booster_quickdraw, "booster_medkit": booster_medkit,
            "booster_deflect": booster_deflect}


# ---- the merchant's wares and the shop's goods ----

def bedroll():
    p = [ellipse(50, 66, 38, 16, BLUE), path("M12 66Q12 82 50 82Q88 82 88 66", "none", stroke=BLUE_S, sw=4),
         ellipse(22, 62, 10, 14, BLUE_S), ellipse(22, 62, 5, 8, "none", stroke=BLUE, sw=2.5),
         path("M36 52L36 80M64 52L64 80", "none", stroke=LEATHER, sw=5)]
    p.append(lettering("Z", 56, 14, 14, BONE, rim=1.8))
    p.append(lettering("Z", 74, 28, 10, BONE, rim=1.8))
    return p


def heart_plus():
    return [path(heart_path(50, 54, 80), RED), path("M26 40Q28 30 38 30", "none", stroke=PINK, sw=5),
            path(heart_path(50, 54, 80), "none"), rect(44, 38, 12, 32, BONE, rx=2, sw=2.6),
            rect(34, 48, 32, 12, BONE, rx=2, sw=2.6), rect(45.3, 39.3, 9.4, 29.4, BONE, stroke=None)]


def refill():
    p = [path("M22 50Q22 22 50 20Q66 20 76 32", "none", sw=9), path("M22 50Q22 22 50 20Q66 20 76 32", "none",
                                                                      stroke=GOLD, sw=5),
         poly([(82, 20), (84, 40), (66, 36)], GOLD, sw=2.4),
         path("M78 50Q78 78 50 80Q34 80 24 68", "none", sw=9), path("M78 50Q78 78 50 80Q34 80 24 68", "none",
                                                                      stroke=GOLD, sw=5),
         poly([(18, 80), (16, 60), (34, 64)], GOLD, sw=2.4)]
    p.append(path(rounded_poly_path([(50, 32), (68, 50), (50, 68), (32, 50)], 4), VIOLET, sw=3))
    return p


def crate(big=False):
    p = [rect(12, 30, 76, 58, LEATHER), rect(12, 30, 76, 12, LEATHER_S, sw=3),
         line([(14, 52), (86, 52)], stroke=LEATHER_S, sw=2.5), line([(14, 66), (86, 66)], stroke=LEATHER_S, sw=2.5),
         path("M14 86L86 44", "none", stroke=WOOD, sw=6)]
    tops = ([(28, 26, "booster_quickdraw"), (50, 21, "booster_full_clip"), (72, 26, "booster_emergency_reload")]
            if big else [(38, 26, "booster_quickdraw"), (62, 26, "booster_full_clip")])
    icons = []
    for x, y, b in tops:
        icons.append(group(booster_badge(BOOSTERS[b]()), "translate(%s %s) scale(.36) translate(-50 -50)" % (x, y)))
    return icons + p


def satchel():
    p = [path("M24 40Q50 10 76 40", "none", sw=7), path("M24 40Q50 10 76 40", "none", stroke=LEATHER, sw=3.5),
         rect(16, 38, 68, 48, RUST, rx=8), path("M16 48Q50 64 84 48L84 44Q84 38 78 38L22 38Q16 38 16 44Z", RUST_S),
         rect(44, 52, 12, 10, GOLD, rx=2, sw=2.4)]
    p.append(group(booster_badge(booster_quickdraw()), "translate(64 30) scale(.32) translate(-50 -50)"))
    return p


def chest():
    p = [rect(12, 44, 76, 44, LEATHER, rx=4), path("M12 46Q12 18 50 18Q88 18 88 46Z", LEATHER),
         path("M12 46Q12 18 50 18Q88 18 88 46Z", "none"), rect(10, 42, 80, 8, GOLD, rx=2, sw=3),
         rect(22, 20, 8, 68, GOLD, stroke=None), rect(70, 20, 8, 68, GOLD, stroke=None),
         line([(22, 20), (22, 88)], sw=2), line([(30, 20), (30, 88)], sw=2), line([(70, 20), (70, 88)], sw=2),
         line([(78, 20), (78, 88)], sw=2), rect(42, 40, 16, 18, GOLD, rx=3, sw=3), circle(50, 48, 2.6, INK, stroke=None)]
    p += sparkle(88, 14, 6) + sparkle(10, 26, 5)
    return p


def gift():
    p = [rect(18, 42, 64, 46, RED), rect(14, 32, 72, 14, RED, sw=4.5), rect(44, 32, 12, 56, GOLD, stroke=None),
         line([(44, 32), (44, 88)], sw=2.2), line([(56, 32), (56, 88)], sw=2.2), rect(18, 42, 64, 46, "none"),
         path("M50 32Q30 10 26 24Q24 32 50 32Q76 32 74 24Q70 10 50 32Z", GOLD)]
    return p


def no_ads():
    p = [rect(14, 22, 72, 54, WOOD, rx=8), rect(22, 30, 56, 38, BLUE, rx=4),
         poly([(44, 38), (60, 49), (44, 60)], BONE, sw=2.4), line([(40, 76), (34, 88)], sw=3), line([(60, 76), (66, 88)], sw=3),
         circle(50, 49, 30, "none", stroke=INK, sw=11), circle(50, 49, 30, "none", stroke=RED, sw=6),
         line([(29, 70), (71, 28)], stroke=INK, sw=11), line([(29, 70), (71, 28)], stroke=RED, sw=6)]
    return p


def draw(picture, alias):
    picture("loot_sack", "loot/loot_sack.svg", 100, 100, sack_plain())
    picture("loot_sack_uncommon", "loot/loot_sack_uncommon.svg", 100, 100, sack_uncommon())
    picture("loot_sack_rare", "loot/loot_sack_rare.svg", 100, 100, sack_rare())
    picture("loot_sack_legendary", "loot/loot_sack_legendary.svg", 100, 100, sack_legendary())
    picture("loot_shine", "loot/loot_shine.svg", 100, 100, shine())
    picture("loot_glow", "loot/loot_glow.svg", 100, 100, glow())
    picture("loot_coin", "loot/gold_coin.svg", 100, 100, coin_big())
    alias("gold_coin", "loot_coin")
    picture("loot_gold_sack", "loot/loot_gold_sack.svg", 100, 100, gold_pouch())
    picture("loot_gold_big", "loot/loot_gold_big.svg", 100, 100, gold_pile(6))
    picture("loot_skin_back", "loot/loot_skin_back.svg", 100, 100, skin_back())
    picture("loot_horse", "loot/loot_horse.svg", 140, 100, [group(horse(), "translate(6 9) scale(.9)")])
    picture("whistle", "loot/whistle.svg", 130, 100, whistle(STEEL))
    picture("whistle_golden", "loot/whistle_golden.svg", 130, 100,
            whistle(GOLD, RED, sparkle(16, 24, 7) + sparkle(108, 86, 6)))
    picture("whistle_video", "loot/whistle_video.svg", 130, 100, whistle(STEEL, LEATHER, play_badge(26, 80, 15)))

    for name, icon in BOOSTERS.items():
        picture(name, "boosters/%s.svg" % name, 100, 100, booster_badge(icon()))
    for b in ("emergency_reload", "full_clip", "quickdraw"):
        alias("indication_" + b, "booster_" + b)
    with mode("grey"):
        locked = booster_badge(padlock(50, 54, 2.2, GOLD))
    picture("booster_locked", "boosters/booster_locked.svg", 100, 100, locked)

    wares = {"merchant_sleep": bedroll, "merchant_health": heart_plus, "merchant_refresh": refill}
    for name, ware in wares.items():
        picture(name, "merchant/%s.svg" % name, 100, 100, ware())
        with mode("grey"):
            grey = ware()
        picture(name + "_locked", "merchant/%s_locked.svg" % name, 100, 100, grey + padlock(78, 76, 1.0))

    picture("rewards/no_ads", "rewards/no_ads.svg", 100, 100, no_ads())
    picture("rewards/rv_sack", "rewards/rv_sack.svg", 100, 100, sack_uncommon() + play_badge(78, 78, 14))
    picture("rewards/shop_gold_small", "rewards/shop_gold_small.svg", 100, 100, gold_pile(3))
    picture("rewards/shop_gold_big", "rewards/shop_gold_big.svg", 100, 100, gold_pile(8))
    picture("rewards/shop_gold_huge", "rewards/shop_gold_huge.svg", 100, 100,
            gold_pile(11) + sparkle(18, 24, 7) + sparkle(82, 30, 8))
    picture("rewards/shop_booster_bundle", "rewards/shop_booster_bundle.svg", 100, 100, crate(True))
    picture("rewards/shop_daily_claim", "rewards/shop_daily_claim.svg", 100, 100, gift())
    picture("shop_box", "shop/shop_box.svg", 100, 100, chest())
    picture("shop_bundle_small", "shop/shop_bundle_small.svg", 100, 100, satchel())
    picture("shop_bundle_big", "shop/shop_bundle_big.svg", 100, 100, crate(True))
