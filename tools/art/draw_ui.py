"""The screens around the duel: wooden signs for the labelled buttons, round icon buttons,
panels and cards, the map, the posters, the tabs, the shop's and skins' pieces, the online lobby's
pieces, the backgrounds and the game's title."""
import math

from svg import *
import items
from items import bullet, coin, sparkle, padlock, revolver_icon, hat_icon, flame
from figures import figure, horse_face
from cast import ENEMIES
import draw_loot
import draw_duel

TINT_D = "#ABABAB"

# ---- wooden signs: one per width-to-height ratio, tinted by the look's colour ----

SIGN_RATIOS = [1.0, 1.3, 1.8, 2.0, 2.2, 2.5, 2.8, 3.1, 3.5, 4.6]

# The drawn size of each labelled button (world units), as the scenes place them.
SIGNS = {
    "ad_close_button": (4, 1.6), "chapter_button": (5, 1.4), "button": (4, 1.4), "game_over_home": (4, 1.4),
    "game_over_revive": (4, 1.4), "info_leave": (3, 1), "leave_multiplayer": (3, 1), "link_button": (6, 1.3),
    "loot_collect": (3.6, 2), "loot_double": (3.6, 1.6), "loot_leave": (2.6, 2), "map_button": (4, 1.4),
    "merchant_leave": (5, 1.6), "merchant_rv_gold": (3.6, 1.2), "play_button": (5, 1.8),
    "pvp_button_back_home": (4, 1.4), "pvp_button_back_to_map": (4, 1.4), "pvp_button_cancel": (3.6, 1.2),
    "pvp_button_cancel_search": (4.5, 1.6), "pvp_button_creating_room": (4.5, 1.6),
    "pvp_button_edit_poster": (2.6, 1.2), "pvp_button_exit": (1.6, 1.2), "pvp_button_find_duel": (4.5, 1.6),
    "pvp_button_give_up": (2.4, 1.3), "pvp_button_host_duel": (4.5, 1.6), "pvp_button_join_duel": (4.5, 1.6),
    "pvp_button_locked": (4.5, 1.6), "pvp_button_ready": (4.5, 1.6), "pvp_button_reconnect": (3.6, 1.2),
    "pvp_button_room_code": (1.4, 1.4), "pvp_button_save_streak": (3.4, 1.3), "pvp_button_share": (1.6, 0.9),
    "pvp_button_shop": (2.4, 1.2), "pvp_button_start": (4, 1.4), "pvp_button_update": (3.6, 1.2),
    "pvp_button_waiting_to_join": (4.5, 1.6), "shop_claim": (3.6, 1.4), "shop_daily_claim": (3.6, 1.4),
    "shop_gold": (3.6, 1.4), "shop_price": (3.2, 1.5), "shop_rv": (3.6, 1.4), "shop_rv_timer": (3.6, 1.4),
    "shop_in_transition": (3.6, 1.4), "shop_thank_you": (3.6, 1.4), "shop_yes_gold": (3.2, 1.5),
    "skin_btn_claim": (4.4, 1.6), "skin_btn_discord": (4.4, 1.6), "skin_btn_equip": (4.4, 1.6),
    "skin_btn_gold": (4.4, 1.6), "skin_btn_pondwick": (4.4, 1.6), "skin_btn_quest": (4.4, 1.6),
    "skin_btn_rv": (4.4, 1.6), "skin_btn_shop": (4.4, 1.6), "skin_btn_twitter": (4.4, 1.6),
    "skin_target_off": (3.2, 1.6), "skin_target_on": (3.2, 1.6), "switch_on": (2.4, 1.2), "switch_off": (2.4, 1.2),
    "hard_mark": (2.2, 1), "duel_counter": (2.2, 1),
}


def sign(ratio):
    """A plank sign in light tones: a rounded board on a darker edge, two nails, grain at its ends."""
    w, h = round(100 * ratio), 100
    r = 22
    p = [rect(5, 12, w - 10, h - 17, TINT_D, rx=r), rect(5, 5, w - 10, h - 17, TINT, rx=r),
         path("M%s 16Q%s 30 %s 44M%s 74Q%s 60 %s 46" % (n(24), n(16), n(22), n(w - 24), n(w - 16), n(w - 22)), "none",
              stroke=TINT_S, sw=3),
         rect(5, 5, w - 10, h - 17, "none", rx=r)]
    for x in (20, w - 20):
        p.append(circle(x, 70, 3.6, TINT_S, sw=2))
    return p


def sign_file(size):
    ratio = size[0] / size[1]
    best = min(SIGN_RATIOS, key=lambda r: abs(math.log(r / ratio)))
    return best, "ui/sign_%s.svg" % str(best).replace(".", "_")


# ---- round icon buttons ----

def round_button(color, icon, k=0.6):
    return [circle(50, 54, 43, shade(color)), circle(50, 49, 43, color), circle(50, 49, 35, "none", stroke=shade(color), sw=3),
            group(icon, "translate(50 49) scale(%s) translate(-50 -50)" % n(k))]


def cross():
    return [path("M24 24L76 76M76 24L24 76", "none", sw=22), path("M24 24L76 76M76 24L24 76", "none", stroke=BONE, sw=11)]


def question():
    return [lettering_centered("?", 50, 50, 66, BONE, rim=2)]


def info_i():
    return [path("M50 44L50 80", "none", sw=22), path("M50 44L50 80", "none", stroke=BONE, sw=11),
            circle(50, 22, 10, BONE, sw=5)]


def pause_bars():
    return [rect(28, 22, 16, 56, BONE, rx=3, sw=5), rect(56, 22, 16, 56, BONE, rx=3, sw=5)]


def gear():
    p = [poly(burst_points(50, 50, 40, 30, 8), BONE, sw=5)]
    p.append(circle(50, 50, 14, STEEL_S, sw=5))
    return p


def check(color=BONE):
    return [path("M18 52L40 74L82 28", "none", sw=22), path("M18 52L40 74L82 28", "none", stroke=color, sw=11)]


def bang():
    return [path("M50 16L50 60", "none", sw=22), path("M50 16L50 60", "none", stroke=BONE, sw=11),
            circle(50, 82, 8, BONE, sw=5)]


def dollar():
    return [lettering_centered("$", 50, 50, 56, BONE, rim=2.2)]


def lamp(color):
    return [circle(50, 50, 44, WOOD), circle(50, 50, 32, color), circle(40, 40, 9, BONE, stroke=None, opacity=".6")]


# ---- panels, cards and frames ----

def leather_tab(w, h=100):
    return [rect(5, 5, w - 10, h - 10, LEATHER, rx=16),
            rect(13, 13, w - 26, h - 26, "none", rx=10, stroke=SAND_S, sw=2, stroke_dasharray="6 5")]


def paper_strip(w, h=100):
    return [rect(4, 4, w - 8, h - 8, PARCH, rx=16), rect(16, h - 24, w - 32, 7, PARCH_S, rx=3, stroke=None)]


def draw_variants(variant):
    """Pictures of the names the game draws at more than one width-to-height ratio."""
    variant("tab_back", "ui/tab_back_wide.svg", 417, 100, leather_tab(417))
    variant("tab_back", "ui/tab_back_wider.svg", 727, 100, leather_tab(727))
    variant("popup_panel", "ui/popup_panel_wide.svg", 125, 100, board(125, 100, PARCH, LEATHER, 7, 10))
    variant("shop_card", "ui/shop_card_tall.svg", 222, 100, board(222, 100, PARCH, LEATHER, 6, 10, False))
    variant("speech_bubble", "duel/speech_bubble_short.svg", 188, 50, draw_duel.bubble(188, 50))
    variant("hint_box", "ui/hint_box_tall.svg", 625, 100, paper_strip(625))


def board(w, h, face=PARCH, frame=LEATHER, frame_w=9, rx=10, nails=True):
    """A paper panel in a wooden frame."""
    p = [rect(3, 3, w - 6, h - 6, frame, rx=rx), rect(3 + frame_w, 3 + frame_w, w - 6 - 2 * frame_w, h - 6 - 2 * frame_w,
                                                     face, rx=max(2, rx - frame_w / 2), sw=3),
         path("M%s %sL%s %s" % (n(3 + frame_w + 4), n(h - 3 - frame_w - 5), n(w - 3 - frame_w - 4), n(h - 3 - frame_w - 5)),
              "none", stroke=shade(face), sw=4)]
    if nails:
        for x, y in ((3 + frame_w / 2, 3 + frame_w / 2), (w - 3 - frame_w / 2, 3 + frame_w / 2),
                     (3 + frame_w / 2, h - 3 - frame_w / 2), (w - 3 - frame_w / 2, h - 3 - frame_w / 2)):
            p.append(circle(x, y, frame_w * .28, STEEL, sw=1.5))
    return p


def wood_planks(w, h, color=LEATHER, vertical=True, step=26):
    p = [rect(0, 0, w, h, color, stroke=None)]
    if vertical:
        for i, x in enumerate(range(step, w, step)):
            p.append(line([(x, 0), (x, h)], stroke=shade(color), sw=2.5))
            p.append(line([(x - step / 2, 0), (x - step / 2, h)], stroke=shade(color), sw=0.8, opacity=".5"))
    else:
        for y in range(step, h, step):
            p.append(line([(0, y), (w, y)], stroke=shade(color), sw=2.5))
    return p


def poster(w, h, paper, header, text_color, torn=False, stamp=None, header_h=16):
    """A landscape wanted poster: WANTED along the top, room for the number in the middle."""
    d = "M6 8L%s 5L%s %sL5 %sZ" % (n(w - 6), n(w - 4), n(h - 6), n(h - 4))
    if torn:
        d = "M6 8L%s 5L%s %sL%s %sL%s %sL%s %sL5 %sZ" % (n(w - 6), n(w - 4), n(h * .7), n(w - 14), n(h * .78),
                                                      n(w - 6), n(h - 6), n(w * .4), n(h - 10), n(h - 4))
    p = [path(d, paper), path("M%s 6L%s 5L%s %sL%s %sQ%s %s %s 6Z" % (n(w * .8), n(w - 6), n(w - 4), n(h * .6),
                                                                     n(w - 4), n(h - 6), n(w * .86), n(h * .5), n(w * .8)),
                              shade(paper), stroke=None), path(d, "none"),
         lettering_centered("WANTED", w / 2, 6 + header_h * .75, header_h, header, rim=1.8),
         line([(w * .2, h - 20), (w * .8, h - 20)], stroke=shade(paper), sw=3),
         circle(w / 2, 7, 3, STEEL, sw=1.6)]
    if stamp:
        p.append(circle(w * .22, h * .68, 15, "none", stroke=stamp, sw=3.5, opacity=".8"))
        p.append(path("M%s %sL%s %sL%s %s" % (n(w * .22 - 8), n(h * .68), n(w * .22 - 2), n(h * .68 + 6), n(w * .22 + 8),
                                              n(h * .68 - 6)), "none", stroke=stamp, sw=3.5, opacity=".8"))
    return p


def banner(w, h, color):
    """A ribbon banner for a title the game writes on it."""
    p = [poly([(4, h * .25), (w * .12, h * .25), (w * .12, h * .95), (4, h * .95), (w * .05, h * .6)], shade(color)),
         poly([(w - 4, h * .25), (w * .88, h * .25), (w * .88, h * .95), (w - 4, h * .95), (w * .95, h * .6)], shade(color)),
         rect(w * .08, 4, w * .84, h * .75, color, rx=6),
         line([(w * .1, 10), (w * .9, 10)], stroke=shade(color), sw=2.5)]
    return p


def title_word(text, color, fill, w=360, h=120):
    p = [poly([(10, 60), (40, 14), (w - 40, 14), (w - 10, 60), (w - 40, 106), (40, 106)], color),
         poly([(22, 60), (46, 24), (w - 46, 24), (w - 22, 60), (w - 46, 96), (46, 96)], "none", stroke=GOLD, sw=3)]
    height = min(52, (w - 90) / max(1, text_width(text) / 10))
    p.append(lettering_centered(text, w / 2, 60, height, fill, rim=2.4))
    return p


# ---- the map, chapter cards and tab icons ----

def map_parchment(kind="plain", w=130, h=224):
    """The map's parchment: a dotted trail up the page, a river, landmarks of the chapter."""
    p = [rect(0, 0, w, h, PARCH, stroke=None), rect(0, 0, 10, h, PARCH_S, stroke=None),
         rect(w - 10, 0, 10, h, PARCH_S, stroke=None)]
    p.append(path("M30 %sQ90 %s 60 %sQ20 %s 70 %sQ120 %s 80 %sQ40 %s 64 0" % (
        n(h), n(h - 30), n(h - 70), n(h - 100), n(h - 130), n(h - 150), n(h - 180), n(h - 200)), "none",
        stroke=LEATHER, sw=2.4, stroke_dasharray="5 5"))
    p.append(path("M%s 0Q%s 60 %s 110Q%s 170 %s %s" % (n(w - 22), n(w - 40), n(w - 18), n(w - 4), n(w - 30), n(h)),
                  "none", stroke=BLUE, sw=5, opacity=".5"))
    spots = [(22, 40), (100, 90), (28, 150), (104, 196), (18, 100), (96, 140), (50, 24)]
    for i, (x, y) in enumerate(spots):
        p += landmark(kind, i, x, y)
    p.append(path("M%s %sL%s %sM%s %sL%s %s" % (n(w - 30), n(h - 30), n(w - 18), n(h - 18), n(w - 18), n(h - 30),
                                               n(w - 30), n(h - 18)), "none", stroke=RED, sw=3))
    return p


def landmark(kind, i, x, y):
    line_ = dict(stroke=LEATHER_S, sw=1.5)
    if kind == "banjo":
        if i % 2 == 0:
            return [path("M%s %sL%s %sL%s %sL%s %sL%s %sZ" % (n(x - 12), n(y + 6), n(x - 8), n(y - 4), n(x + 8), n(y - 4),
                                                              n(x + 12), n(y + 6), n(x - 12), n(y + 6)), RUST, **line_)]
        return [path("M%s %sL%s %sM%s %sQ%s %s %s %sM%s %sQ%s %s %s %s" % (
            n(x), n(y + 8), n(x), n(y - 8), n(x), n(y), n(x - 6), n(y), n(x - 6), n(y - 5), n(x), n(y - 2), n(x + 5), n(y - 2),
            n(x + 5), n(y - 6)), "none", stroke=SAGE_S, sw=2.4)]
    if kind == "robots":
        if i % 2 == 0:
            return [poly(burst_points(x, y, 8, 6, 8), STEEL, **line_), circle(x, y, 2.5, PARCH, stroke=None)]
        return [rect(x - 8, y - 2, 16, 9, STEEL_S, **line_), rect(x - 5, y - 10, 3, 8, WOOD, stroke=None),
                rect(x + 2, y - 12, 3, 10, WOOD, stroke=None)]
    if kind == "aliens":
        if i % 2 == 0:
            return [ellipse(x, y, 10, 3.5, VIOLET, **line_), ellipse(x, y - .5, 7, 2, VIOLET_S, stroke=None)]
        return [ellipse(x, y, 9, 3, STEEL, **line_), path("M%s %sQ%s %s %s %sZ" % (n(x - 5), n(y - 1), n(x), n(y - 9),
                                                                                   n(x + 5), n(y - 1)), BLUE, **line_)]
    if kind == "beasts":
        if i % 2 == 0:
            return [poly([(x - 11, y + 6), (x - 7, y), (x - 4, y), (x - 4, y - 5), (x + 4, y - 5), (x + 4, y), (x + 7, y),
                          (x + 11, y + 6)], GOLD, **line_)]
        return [path("M%s %sQ%s %s %s %s" % (n(x), n(y + 8), n(x - 1), n(y), n(x + 1), n(y - 6)), "none",
                     stroke=LEATHER, sw=2.2),
                path("M%s %sQ%s %s %s %sM%s %sQ%s %s %s %s" % (n(x + 1), n(y - 6), n(x - 6), n(y - 9), n(x - 9), n(y - 4),
                                                              n(x + 1), n(y - 6), n(x + 8), n(y - 9), n(x + 10), n(y - 4)),
                     "none", stroke=SAGE, sw=2.4)]
    if i % 2 == 0:
        return [path("M%s %sL%s %sL%s %sZ" % (n(x - 9), n(y + 6), n(x), n(y - 8), n(x + 9), n(y + 6)), SAND_S, **line_)]
    return [path("M%s %sL%s %sM%s %sQ%s %s %s %s" % (n(x), n(y + 8), n(x), n(y - 6), n(x), n(y), n(x - 5), n(y),
                                                     n(x - 5), n(y - 4)), "none", stroke=SAGE_S, sw=2)]


def chapter_card(kind):
    w, h = 150, 80
    skies = {"banjo": "#F2B872", "robots": "#C9A27E", "aliens": VIOLET_S, "beasts": GOLD, "coming": STEEL, "locked": STEEL}
    p = [rect(4, 4, w - 8, h - 8, skies[kind], rx=12, stroke=None)]
    if kind == "banjo":
        p += [group(draw_duel.mesas("red"), "translate(4 28) scale(1.354 1.4)"),
              rect(4, 58, w - 8, 18, SAND, stroke=None), circle(118, 22, 9, GOLD, stroke=None),
              rect(30, 40, 30, 22, LEATHER, sw=2.5), poly([(26, 42), (45, 30), (64, 42)], RED, sw=2.5),
              rect(40, 50, 10, 12, WOOD, stroke=None)]
        p += [group(draw_duel.cactus("green"), "translate(96 40) scale(.3)")]
    elif kind == "robots":
        p += [group(draw_duel.mesas("rust"), "translate(4 32) scale(1.354 1.2)"),
              rect(4, 58, w - 8, 18, STEEL_S, stroke=None), rect(84, 30, 40, 30, STEEL, sw=2.5),
              rect(92, 18, 8, 14, WOOD, sw=2), rect(108, 14, 8, 18, WOOD, sw=2),
              circle(98, 14, 4.5, BONE_S, stroke=None, opacity=".7"), circle(113, 10, 5, BONE_S, stroke=None, opacity=".7"),
              poly(burst_points(40, 44, 12, 8, 8), STEEL_S, sw=2.5), circle(40, 44, 4, INK, stroke=None)]
    elif kind == "aliens":
        p += [group(draw_duel.mesas("violet"), "translate(4 30) scale(1.354 1.3)"),
              rect(4, 58, w - 8, 18, VIOLET, stroke=None), ellipse(94, 26, 22, 7, STEEL, sw=2.5),
              path("M82 24Q94 8 106 24Z", BLUE, sw=2.5), poly([(86, 32), (78, 60), (110, 60), (102, 32)], GOLD,
                                                               stroke=None, opacity=".35")]
        for x, y in ((22, 14), (40, 24), (130, 14), (60, 10)):
            p += sparkle(x, y, 3.5)
    elif kind == "beasts":
        p += [poly(burst_points(75, 34, 40, 28, 14), RUST, stroke=None, opacity=".5"),
              group(draw_duel.temple(), "translate(45 2) scale(.62)"),
              rect(4, 62, w - 8, 14, GOLD_S, stroke=None)]
        p += [group(draw_duel.cactus("palm"), "translate(14 22) scale(.42)"),
              group(draw_duel.cactus("palm"), "translate(112 26) scale(.38)")]
    elif kind == "coming":
        p += [path("M4 58Q75 46 146 58L146 76L4 76Z", SAND_S, stroke=None),
              path("M75 76L70 58Q74 52 80 48", "none", stroke=LEATHER, sw=4),
              lettering_centered("?", 110, 34, 30, BONE, rim=2.2)]
    else:
        with mode("grey"):
            p = chapter_card("banjo")[:-1]
        p += [rect(4, 4, w - 8, h - 8, INK, rx=12, stroke=None, opacity=".35")]
        p += padlock(75, 42, 1.6, GOLD)
    p.append(rect(4, 4, w - 8, h - 8, "none", rx=12))
    return p


def map_icon(kind):
    icons = {
        "tutorial": lambda: figure(dict(ENEMIES["worm_kid"])),
        "bandits": lambda: hat_icon(50, 56, 1.1, RUST, GOLD, "sombrero"),
        "robots": lambda: draw_ui_gear(),
        "aliens": lambda: [ellipse(50, 58, 36, 12, STEEL), path("M30 54Q50 22 70 54Z", BLUE),
                           circle(32, 60, 3, GOLD, stroke=None), circle(50, 64, 3, GOLD, stroke=None),
                           circle(68, 60, 3, GOLD, stroke=None)],
        "beasts": lambda: draw_duel.sun(GOLD, True) + [circle(42, 46, 4, INK, stroke=None),
                                                       circle(58, 46, 4, INK, stroke=None),
                                                       path("M38 60Q50 70 62 60", "none", sw=4)],
    }
    colors = {"tutorial": SAND_S, "bandits": SAND, "robots": STEEL_S, "aliens": VIOLET, "beasts": RUST}
    d = rounded_poly_path([(50, 3), (97, 50), (50, 97), (3, 50)], 12)
    return [path(d, colors[kind]), group(icons[kind](), "translate(50 50) scale(.62) translate(-50 -50)"), path(d, "none")]


def draw_ui_gear():
    return [poly(burst_points(50, 50, 42, 32, 9), STEEL, sw=4), circle(50, 50, 16, RUST, sw=4)]


def barn():
    return [poly([(12, 44), (50, 14), (88, 44), (88, 88), (12, 88)], RED),
            poly([(50, 14), (88, 44), (88, 88), (70, 88)], RED_S, stroke=None),
            poly([(12, 44), (50, 14), (88, 44), (88, 88), (12, 88)], "none"),
            rect(34, 56, 32, 32, BONE), path("M34 56L66 88M66 56L34 88", "none", stroke=RED, sw=4),
            rect(42, 30, 16, 12, BONE, sw=3)]


def skins_tab():
    return [poly(burst_points(50, 50, 46, 34, 12), GOLD_S, stroke=None)] + revolver_icon(47, 52, 1.75, GOLD, RED)


def shop_tab():
    return [path("M36 26Q26 18 34 12Q50 20 66 12Q74 18 64 26Q90 40 88 66Q86 90 50 90Q14 90 12 66Q10 40 36 26Z", LEATHER),
            path("M36 26Q50 32 64 26", "none", stroke=GOLD, sw=6), lettering_centered("$", 50, 60, 30, GOLD, rim=2.2)]


def arrow(direction):
    pts = [(8, 50), (46, 12), (46, 32), (92, 32), (92, 68), (46, 68), (46, 88)]
    if direction == "right":
        pts = [(100 - x, y) for x, y in pts]
    return [poly([(x, y + 5) for x, y in pts], LEATHER_S), poly(pts, PARCH),
            line([(30 if direction == "left" else 70, 50), (80 if direction == "left" else 20, 50)], stroke=PARCH_S, sw=4)]


def rank(i):
    metals = [LEATHER, RUST, STEEL, GOLD, BLUE, VIOLET]
    c = metals[i]
    d = rounded_poly_path([(50, 3), (97, 50), (50, 97), (3, 50)], 10)
    p = [path(d, c), path(rounded_poly_path([(50, 14), (86, 50), (50, 86), (14, 50)], 7), "none", stroke=shade(c), sw=3)]
    count = i + 1
    if count <= 3:
        for k in range(count):
            y = 40 + (k - (count - 1) / 2) * 14 + 10
            p.append(path("M32 %sL50 %sL68 %s" % (n(y), n(y - 12), n(y)), "none", sw=9))
            p.append(path("M32 %sL50 %sL68 %s" % (n(y), n(y - 12), n(y)), "none", stroke=BONE, sw=4))
    else:
        for k in range(count - 3):
            x = 50 + (k - (count - 4) / 2) * 20
            p.append(poly(star_points(x, 36, 9, 4), BONE, sw=2.4))
        for k in range(2):
            y = 58 + k * 12
            p.append(path("M32 %sL50 %sL68 %s" % (n(y), n(y - 10), n(y)), "none", sw=9))
            p.append(path("M32 %sL50 %sL68 %s" % (n(y), n(y - 10), n(y)), "none", stroke=BONE, sw=4))
    p.append(path(d, "none"))
    return p


def snake():
    return [path("M20 78Q10 60 30 56Q54 54 46 40Q38 28 56 22", "none", sw=14),
            path("M20 78Q10 60 30 56Q54 54 46 40Q38 28 56 22", "none", stroke=SAGE, sw=8),
            ellipse(62, 20, 12, 9, SAGE), circle(64, 17, 2.2, INK, stroke=None),
            path("M73 22L82 24L78 20M82 24L78 28", "none", stroke=RED, sw=2.4)]


def horse_head():
    return [group(horse_face("happy")[3:], "translate(50 52) scale(.95) translate(-50 -52)")]


def key(icon):
    return [rect(6, 12, 88, 82, LEATHER_S, rx=16), rect(6, 6, 88, 82, PARCH, rx=16),
            group(icon, "translate(50 47) scale(.66) translate(-50 -50)")]


def chest_wide():
    return [group(draw_loot.chest(), "translate(12.5 0)")]


def howdy(art):
    return art + [rect(10, 74, 80, 20, RED, rx=4), lettering_centered("HOWDY!", 50, 84, 9, BONE, rim=1.6)]


def smiling_sun():
    return draw_duel.sun(GOLD, True) + [circle(40, 44, 4, INK, stroke=None), circle(60, 44, 4, INK, stroke=None),
                                        path("M36 56Q50 70 64 56", "none", sw=4)] + hat_icon(50, 18, .7, LEATHER, RED)


def smiling_cactus():
    return [group(draw_duel.cactus("green"), "translate(25 4) scale(1) ")] + [
        circle(44, 30, 2.6, INK, stroke=None), circle(56, 30, 2.6, INK, stroke=None),
        path("M44 38Q50 44 56 38", "none", sw=2.6)]


def title():
    """The game's name for the first screen: CORVANE over a ribbon, two sheriff stars."""
    w, h = 400, 170
    p = [poly([(60, 128), (84, 102), (316, 102), (340, 128), (316, 154), (84, 154)], RED),
         poly([(74, 128), (92, 110), (308, 110), (326, 128), (308, 146), (92, 146)], "none", stroke=GOLD, sw=3)]
    height = (w - 70) / (text_width("CORVANE", 2.8) / 10)
    p.append(lettering_centered("CORVANE", w / 2, 52, height, GOLD, rim=3, shadow=WOOD, weight=2.8))
    p += [poly(star_points(34, 126, 18, 8), GOLD, sw=3), poly(star_points(366, 126, 18, 8), GOLD, sw=3)]
    p.append(lettering_centered("WESTERN DUELS", w / 2, 128, 17, BONE, rim=2))
    return p


def loot_night(w=125, h=220):
    p = [rect(0, 0, w, h, VIOLET_S, stroke=None), rect(0, h * .45, w, h * .55, WOOD, stroke=None),
         path("M0 %sQ30 %s 62 %sQ96 %s 125 %sL125 %sL0 %sZ" % (n(h * .48), n(h * .42), n(h * .46), n(h * .5), n(h * .44),
                                                              n(h * .6), n(h * .6)), VIOLET, stroke=None)]
    for x, y, r in ((14, 20, 2.5), (40, 40, 1.8), (80, 16, 2.2), (110, 50, 2.6), (60, 70, 1.6), (100, 90, 2)):
        p += [poly(star_points(x, y, r * 2, r * .7, 4), BONE, stroke=None)]
    p.append(path("M96 30A14 14 0 1 0 110 48A11 11 0 1 1 96 30Z", BONE, stroke=None))
    p += [rect(0, h * .6, w, h * .4, LEATHER_S, stroke=None)]
    for y in range(int(h * .6) + 14, h, 16):
        p.append(line([(0, y), (w, y)], stroke=WOOD, sw=2))
    return p


def saloon_wall(w=130, h=224):
    p = wood_planks(w, h, LEATHER, True, 26)
    p += [rect(0, h * .62, w, h * .38, WOOD, stroke=None), line([(0, h * .62), (w, h * .62)], stroke=WOOD_S, sw=5)]
    for x in (24, 106):
        p += [line([(x, 20), (x, 40)], stroke=INK, sw=2), path("M%s 40L%s 40L%s 58L%s 58Z" % (n(x - 7), n(x + 7), n(x + 5),
                                                                                            n(x - 5)), GOLD, sw=2.4),
              circle(x, 50, 16, GOLD, stroke=None, opacity=".25")]
    return p


def ad_card():
    return board(102, 226, WOOD, LEATHER, 6, 8, False) + [rect(18, 40, 66, 100, BLUE_S, rx=4, sw=3),
                                                          poly([(40, 72), (66, 90), (40, 108)], BONE, sw=3)]


def draw(picture, alias):
    # Labelled buttons on signs.
    made = {}
    for name, size in sorted(SIGNS.items()):
        ratio, file = sign_file(size)
        if file not in made:
            made[file] = sign(ratio)
        picture(name, file, round(100 * ratio), 100, made[file], tint=True, label=True)

    # Round icon buttons.
    picture("exit_button", "ui/exit_button.svg", 100, 100, round_button(RED, cross()))
    for name in ("info_close", "merchant_exit", "popup_exit"):
        alias(name, "exit_button")
    picture("info_button", "ui/info_button.svg", 100, 100, round_button(GOLD_S, question()))
    alias("skin_info_on", "info_button")
    picture("skin_info_off", "ui/skin_info_off.svg", 100, 100, round_button(STEEL_S, info_i()))
    picture("pause_button", "ui/pause_button.svg", 100, 100, round_button(GOLD_S, pause_bars()))
    picture("settings_button", "ui/settings_button.svg", 100, 100, round_button(LEATHER, gear()))
    picture("tab_lock", "ui/tab_lock.svg", 100, 100, round_button(STEEL_S, padlock(50, 50, 2.0, GOLD), 0.75))
    alias("poster_icon_locked", "tab_lock")
    picture("poster_icon_current", "ui/poster_icon_current.svg", 100, 100,
            [path(rounded_poly_path([(50, 4), (96, 50), (50, 96), (4, 50)], 10), RED),
             group(bang(), "translate(50 50) scale(.55) translate(-50 -50)")])
    picture("poster_icon_completed", "ui/poster_icon_completed.svg", 100, 100, round_button(SAGE, check()))
    alias("skin_equipped", "poster_icon_completed")
    picture("notification_dot", "ui/notification_dot.svg", 100, 100, [circle(50, 50, 42, RED),
                                                                      circle(38, 38, 10, PINK, stroke=None)])
    picture("count_badge", "ui/count_badge.svg", 100, 100, [circle(50, 50, 44, WOOD), circle(50, 50, 36, "none",
                                                                                            stroke=GOLD, sw=4)],
            label=True)
    picture("pvp_connection_on", "ui/pvp_connection_on.svg", 100, 100, lamp(SAGE))
    picture("pvp_connection_off", "ui/pvp_connection_off.svg", 100, 100, lamp(RED))
    picture("skin_badge_gold", "ui/skin_badge_gold.svg", 100, 100, round_button(GOLD, dollar()))
    alias("shop_icon", "skin_badge_gold")
    picture("skin_badge_rv", "ui/skin_badge_rv.svg", 100, 100,
            round_button(BLUE_S, [rect(18, 24, 64, 46, WOOD, rx=6), poly([(42, 34), (62, 47), (42, 60)], BONE, sw=3)]))
    picture("skin_badge_loot", "ui/skin_badge_loot.svg", 100, 100, round_button(LEATHER, draw_loot.sack_uncommon()))
    picture("skin_badge_discord", "ui/skin_badge_discord.svg", 100, 100,
            round_button(VIOLET, [path("M14 24L86 24L86 66L46 66L28 82L30 66L14 66Z", BONE),
                                  circle(36, 45, 5, VIOLET, stroke=None), circle(64, 45, 5, VIOLET, stroke=None)]))
    picture("skin_badge_twitter", "ui/skin_badge_twitter.svg", 100, 100,
            round_button(BLUE, items.littlebirdie()[:5]))
    picture("shop_no_ads_badge", "ui/shop_no_ads_badge.svg", 100, 100, round_button(RED, draw_loot.no_ads(), 0.8))
    picture("day_unclaimed", "ui/day_unclaimed.svg", 100, 100, [rect(8, 10, 84, 84, SAND_S, rx=14), rect(8, 6, 84, 84, PARCH, rx=14),
                                                                rect(8, 6, 84, 20, RED, rx=8)], label=True)
    picture("day_claimed", "ui/day_claimed.svg", 100, 100,
            [rect(8, 10, 84, 84, SAGE_S, rx=14), rect(8, 6, 84, 84, SAGE, rx=14),
             group(check(), "translate(50 50) scale(.6) translate(-50 -50)")])
    picture("day_claimed_last", "ui/day_claimed_last.svg", 100, 100,
            [rect(8, 10, 84, 84, GOLD_S, rx=14), rect(8, 6, 84, 84, GOLD, rx=14), poly(star_points(50, 50, 30, 13), BONE, sw=3.5)])

    # Panels, cards, frames.
    picture("panel", "ui/panel.svg", 160, 120, board(160, 120, WOOD, LEATHER, 8, 10))
    picture("popup_panel", "ui/popup_panel.svg", 110, 160, board(110, 160, PARCH, LEATHER, 7, 10))
    picture("merchant_popup", "ui/merchant_popup.svg", 150, 90, board(150, 90, VIOLET_S, WOOD, 7, 10))
    picture("pvp_editor_panel", "ui/pvp_editor_panel.svg", 100, 130, board(100, 130, PARCH, LEATHER, 6, 8))
    picture("pvp_streak_panel", "ui/pvp_streak_panel.svg", 100, 120, board(100, 120, PARCH, LEATHER, 6, 8))
    picture("pvp_error_panel", "ui/pvp_error_panel.svg", 150, 130, board(150, 130, PARCH, RED, 8, 10))
    picture("pvp_result_panel", "ui/pvp_result_panel.svg", 140, 80, board(140, 80, PARCH, LEATHER, 6, 8))
    picture("dialog_box", "ui/dialog_box.svg", 180, 60, board(180, 60, BONE, LEATHER, 5, 10, False))
    picture("carousel_panel", "ui/carousel_panel.svg", 130, 64, wood_planks(130, 64, LEATHER, False, 16) +
            [line([(0, 2), (130, 2)], sw=4), line([(0, 62), (130, 62)], sw=4)], outline=0)
    picture("shop_card", "ui/shop_card.svg", 353, 100, board(353, 100, PARCH, LEATHER, 6, 10, False))
    picture("coming_card", "ui/coming_card.svg", 100, 70, board(100, 70, PARCH, LEATHER, 6, 8) +
            [lettering_centered("?", 50, 35, 24, PARCH_S, outline=None)])
    picture("pvp_name_field", "ui/pvp_name_field.svg", 250, 50, [rect(4, 4, 242, 42, BONE, rx=8),
                                                                 line([(14, 38), (236, 38)], stroke=BONE_S, sw=3)])
    picture("pvp_avatar_frame", "ui/pvp_avatar_frame.svg", 100, 100,
            [rect(4, 4, 92, 92, LEATHER, rx=14), rect(12, 12, 76, 76, SAND, rx=9, sw=3)])
    picture("pvp_own_poster", "ui/pvp_own_poster.svg", 160, 110, poster(160, 110, PARCH, RED, INK, header_h=10))
    picture("skin_outline", "ui/skin_outline.svg", 100, 100,
            [rect(5, 5, 90, 90, "none", rx=16, stroke=INK, sw=9), rect(5, 5, 90, 90, "none", rx=16, stroke="#FFF3B0", sw=4.5)])
    for action, color in (("shoot", RUST), ("load", GOLD), ("shield", BLUE)):
        picture("skin_back_" + action, "ui/skin_back_%s.svg" % action, 100, 100,
                [rect(5, 5, 90, 90, color, rx=16), rect(14, 14, 72, 72, PARCH, rx=10, sw=3)])
    picture("booster_selected", "ui/booster_selected.svg", 200, 30,
            [rect(4, 4, 192, 22, GOLD, rx=11), rect(14, 16, 172, 5, GOLD_S, rx=2, stroke=None)])
    picture("tab_bar", "ui/tab_bar.svg", 130, 26, wood_planks(130, 26, WOOD, True, 26) + [line([(0, 2), (130, 2)], stroke=GOLD_S, sw=3)],
            outline=0)
    picture("shop_tab_row", "ui/shop_tab_row.svg", 130, 16, wood_planks(130, 16, WOOD, True, 26), outline=0)
    picture("tab_back", "ui/tab_back.svg", 126, 100, leather_tab(126))
    picture("shop_tab", "ui/shop_tab.svg", 300, 100, [rect(5, 5, 290, 90, TINT, rx=22), rect(15, 15, 270, 70, "none", rx=14,
                                                                                            stroke=TINT_S, sw=3,
                                                                                            stroke_dasharray="8 6")],
            tint=True, label=True)
    alias("shop_tab_selected", "shop_tab")
    picture("tab_label", "ui/tab_label.svg", 260, 60, [rect(3, 3, 254, 54, TINT, rx=8)], tint=True, label=True)
    picture("hint_box", "ui/hint_box.svg", 750, 100, paper_strip(750), label=True)
    # White, for the sprite's own colour to darken: the game gives it its shade and its alpha.
    picture("dialog_dark_screen", "ui/dark_screen.svg", 40, 40, [rect(0, 0, 40, 40, TINT, stroke=None)], outline=0,
            stretch=True)
    alias("dark_screen", "dialog_dark_screen")
    picture("dialog_highlight", "ui/dialog_highlight.svg", 100, 100,
            [circle(50, 50, 46, "#FFF27A", stroke=None, opacity=".25"), circle(50, 50, 40, "none", stroke="#FFF27A", sw=6)],
            outline=0)
    picture("ad_card", "ui/ad_card.svg", 102, 226, ad_card())

    # Posters on the map.
    picture("poster_current", "posters/poster_current.svg", 180, 140, poster(180, 140, PARCH, RED, INK))
    picture("poster_completed", "posters/poster_completed.svg", 180, 140,
            poster(180, 140, SAND_S, LEATHER, INK, stamp=RED))
    with mode("grey"):
        locked = poster(180, 140, SAND, WOOD, INK, torn=True)
    picture("poster_locked", "posters/poster_locked.svg", 180, 140, locked)

    # The map, the chapters and the tabs.
    picture("map_background", "backdrop/map_background.svg", 130, 224, map_parchment(), outline=0)
    # A map of each chapter, for when the map shows the chapter being played.
    for kind in ("banjo", "robots", "aliens", "beasts"):
        picture("map_background_" + kind, "backdrop/map_background_%s.svg" % kind, 130, 224, map_parchment(kind),
                outline=0)
    picture("menu_background", "backdrop/menu_background.svg", 130, 224, wood_planks(130, 224, WOOD, True, 26), outline=0,
            stretch=True)
    alias("background", "menu_background")
    picture("pvp_background", "backdrop/pvp_background.svg", 130, 224, saloon_wall(), outline=0)
    picture("loot_background", "backdrop/loot_background.svg", 125, 220, loot_night(), outline=0)
    for kind, name in (("banjo", "chapter_card_banjo"), ("robots", "chapter_card_robots"), ("aliens", "chapter_card_aliens"),
                       ("beasts", "chapter_card_beasts"), ("coming", "chapter_card_coming_soon"),
                       ("locked", "chapter_card_locked")):
        picture(name, "chapters/%s.svg" % name, 150, 80, chapter_card(kind))
    for kind in ("tutorial", "bandits", "robots", "aliens", "beasts"):
        picture("map_icon_" + kind, "chapters/map_icon_%s.svg" % kind, 100, 100, map_icon(kind))
    picture("barn_icon", "ui/barn_icon.svg", 100, 100, barn())
    picture("skins_icon", "ui/skins_icon.svg", 100, 100, skins_tab())
    picture("arrow_left", "ui/arrow_left.svg", 75, 100, [group(arrow("left"), "scale(.75 1)")])
    picture("arrow_right", "ui/arrow_right.svg", 75, 100, [group(arrow("right"), "scale(.75 1)")])
    picture("good_day_sun", "shop/good_day_sun.svg", 100, 100, howdy(smiling_sun()))
    picture("good_day_cactus", "shop/good_day_cactus.svg", 100, 100, howdy(smiling_cactus()))
    picture("good_day_horse", "shop/good_day_horse.svg", 100, 100, howdy(horse_face("happy")))

    # The online lobby.
    for i in range(6):
        picture("pvp_rank_%d" % i, "lobby/pvp_rank_%d.svg" % i, 100, 100, rank(i))
    picture("pvp_rank_spark", "lobby/pvp_rank_spark.svg", 100, 100, sparkle(50, 50, 44, GOLD))
    picture("pvp_player_bag", "lobby/pvp_player_bag.svg", 100, 100, draw_loot.sack_uncommon())
    picture("pvp_streak_chest", "lobby/pvp_streak_chest.svg", 125, 100, chest_wide())
    picture("pvp_slot_empty", "lobby/pvp_slot_empty.svg", 100, 100, [rect(8, 8, 84, 84, WOOD, rx=14),
                                                                      rect(18, 18, 64, 64, "none", rx=8, stroke=WOOD_S, sw=4)])
    picture("pvp_slot_full", "lobby/pvp_slot_full.svg", 100, 100, [rect(8, 8, 84, 84, PARCH, rx=14)])
    icons = {"cowboy": lambda: hat_icon(50, 56, 1.1, LEATHER, RED), "snake": snake,
             "horse": horse_head, "heart": lambda: draw_duel.heart(True),
             "star": lambda: [poly(star_points(50, 54, 44, 19), GOLD)]}
    for name, icon in icons.items():
        picture("pvp_icon_" + name, "lobby/pvp_icon_%s.svg" % name, 100, 100, icon())
        picture("pvp_key_" + name, "lobby/pvp_key_%s.svg" % name, 100, 100, key(icon()))
    picture("pvp_key_reset", "lobby/pvp_key_reset.svg", 200, 100,
            [rect(6, 12, 188, 82, LEATHER_S, rx=16), rect(6, 6, 188, 82, PARCH, rx=16),
             poly([(60, 47), (84, 27), (84, 39), (140, 39), (140, 55), (84, 55), (84, 67)], RED, sw=3.5)])
    chat = [path("M20 20L80 20L80 58L48 58L32 72L34 58L20 58Z", BONE), circle(38, 39, 4.5, VIOLET, stroke=None),
            circle(62, 39, 4.5, VIOLET, stroke=None)]
    clock = [circle(50, 44, 26, BONE), line([(50, 44), (50, 28)], sw=4), line([(50, 44), (62, 50)], sw=4)]
    for name, icon in (("pvp_discord_on", chat), ("pvp_discord_timer", clock)):
        picture(name, "lobby/%s.svg" % name, 178, 100,
                [rect(5, 12, 168, 83, VIOLET_S, rx=22), rect(5, 5, 168, 83, VIOLET, rx=22),
                 group(icon, "translate(89 46) scale(.85) translate(-50 -46)")])
    picture("pvp_booster_choice", "lobby/pvp_booster_choice.svg", 100, 100,
            [rect(5, 5, 90, 90, WOOD, rx=16), rect(13, 13, 74, 74, "none", rx=10, stroke=GOLD, sw=3)])
    for name, text, color in (("pvp_win_title", "YOU WIN!", GOLD), ("pvp_lose_title", "YOU LOSE", STEEL),
                              ("pvp_win_enemy_title", "WINNER", GOLD), ("pvp_lose_enemy_title", "LOSER", STEEL)):
        picture(name, "lobby/%s.svg" % name, 360, 120, title_word(text, RED if color == GOLD else WOOD, color))
    for name in ("pvp_error_no_internet", "pvp_error_client_update", "pvp_error_no_host", "pvp_error_room_full",
                 "pvp_error_ingame_disconnect", "pvp_error_opponent_disconnect"):
        picture(name, "lobby/pvp_error_banner.svg", 375, 100, banner(375, 100, RED), label=True)

    picture("title_corvane", "title/title_corvane.svg", 400, 170, title())
