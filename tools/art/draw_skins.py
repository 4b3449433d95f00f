"""The action buttons and every skin's three frames: resting, pressed (the action frame) and
locked, each a button of its action's colour with the skin's item on it."""
import json
import os

from svg import *
import items

ACTION_COLOR = {"Shoot": RUST, "Shield": BLUE, "Load": GOLD_S, "Booster": VIOLET}
ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets")


def _icon(parts, y=47, k=0.8):
    return group(parts, "translate(50 %s) scale(%s) translate(-50 -50)" % (n(y), n(k)))


def button(color, icon, state="rest"):
    """A square button of `color` carrying `icon` (a function drawing on the 100-canvas)."""
    if state == "pressed":
        return [rect(6, 12, 88, 82, color, rx=18), rect(13, 19, 74, 68, "none", rx=12, stroke=shade(color), sw=3),
                poly(burst_points(50, 53, 40, 28, 12), BONE, stroke=None, opacity=".55"),
                _icon(icon(), 53, 0.9)]
    if state == "locked":
        with mode("grey"):
            p = button(color, icon)
        return p + items.padlock(76, 74, 1.0, GOLD)
    return [rect(6, 12, 88, 82, shade(color), rx=18), rect(6, 6, 88, 82, color, rx=18),
            rect(13, 13, 74, 68, "none", rx=12, stroke=shade(color), sw=3), _icon(icon(), 47, 0.86)]


def skin_frames(picture, original, action, locked, color, icon):
    picture(original, "skins/%s.svg" % original, 100, 100, button(color, icon))
    picture(action, "skins/%s.svg" % action, 100, 100, button(color, icon, "pressed"))
    picture(locked, "skins/%s.svg" % locked, 100, 100, button(color, icon, "locked"))


def lightning():
    return [poly([(56, 14), (30, 54), (48, 54), (40, 86), (70, 44), (52, 44), (62, 14)], GOLD, sw=4)]


def draw(picture, alias):
    with open(os.path.join(ASSETS, "skins.json")) as f:
        skins = json.load(f)["skins"]
    defaults = {"button_shoot": items.gun_default, "button_shield": items.shield_default,
                "button_load": items.ammo_default}
    picture("button_shoot", "buttons/button_shoot.svg", 100, 100, button(RUST, defaults["button_shoot"]))
    picture("button_shield", "buttons/button_shield.svg", 100, 100, button(BLUE, defaults["button_shield"]))
    picture("button_load", "buttons/button_load.svg", 100, 100, button(GOLD_S, defaults["button_load"]))
    picture("button_booster", "buttons/button_booster.svg", 100, 100, button(VIOLET, lightning))
    picture("button_pressed", "buttons/button_pressed.svg", 100, 100,
            button(PARCH, lambda: [poly(burst_points(50, 50, 34, 18, 10), GOLD, sw=3.5)], "pressed"))
    picture("button_locked", "buttons/button_locked.svg", 100, 100,
            button(STEEL, lambda: items.padlock(50, 54, 1.9, GOLD)))
    for skin in skins:
        original = skin["original"]
        if original in defaults:
            continue
        key = original[len("skin_"):]
        icon = items.SKIN_ICONS[key]
        skin_frames(picture, original, skin["actionframe"], skin["lockedframe"], ACTION_COLOR[skin["action"]], icon)
