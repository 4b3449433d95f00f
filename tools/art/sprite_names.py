#!/usr/bin/env python3
"""Lists every sprite name the game draws, and checks assets/art/manifest.json against it.

    tools/art/sprite_names.py            # the names, one a line
    tools/art/sprite_names.py --check    # names without a picture, pictures of no name, bad files

The names come from three places: the keys of assets/looks.json, the sprite fields of the other
content files, and the literal sprite names in the game's code (found by the field or call they
sit in). A name built at run time from pieces is not found; add it to CODE_ONLY below.
"""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
ART = os.path.join(ASSETS, "art")
CODE_FOLDERS = ["app", "campaign", "duel", "economy", "engine", "foundation", "front",
                "multiplayer", "services"]

# Members of the content files whose text values are sprite names.
SPRITE_KEYS = {
    "sprite", "indication_sprite", "null_locked", "boss_sprite", "mountain_sprite",
    "desert_sprite", "cactus_sprite", "sun_sprite", "moon_sprite", "action_frame", "locked_frame",
    "background_sprite", "full_sprite", "empty_sprite", "player_sprite", "Indication",
    "saga_boss_transition", "all_black_sprite", "colored_outline_sprite", "original",
    "actionframe", "lockedframe", "particle", "thumbnail", "greetings", "box_sprite",
    "dark_screen_sprite", "highlight_sprite", "merchant_sprite", "popup_sprite", "locked_sprite",
    "waiting_for_sprite",
}
# Objects whose every text member is a sprite name.
SPRITE_MAPS = {"booster_icons", "faces", "sprites", "sack_sprites", "slider_patterns"}
# Files whose every text value (outside the keys below) is a sprite name.
ALL_TEXT_FILES = {"loot.json"}
# Content files that hold no sprite names.
SKIPPED_FILES = {"looks.json", "audio.json", "enemy_lines.json", "multiplayer_bot_names.json",
                 "multiplayer_words.json", "multiplayer_texts.json"}

# Names the code holds in lists or builds; kept here by hand.
CODE_ONLY = [
    "pvp_rank_0", "pvp_rank_1", "pvp_rank_2", "pvp_rank_3", "pvp_rank_4", "pvp_rank_5",
    "pvp_key_cowboy", "pvp_key_snake", "pvp_key_horse", "pvp_key_heart", "pvp_key_star",
    "avatar_default_black", "avatar_default_outline", "popup_exit", "pvp_booster_choice",
    "pvp_discord_on", "pvp_discord_timer", "pvp_key_reset", "pvp_result_panel", "dark_screen", "mugshot_star_eyes",
]
# Pictures the game does not name yet: the first screen's title, a muzzle flash and each chapter's
# map; the game shows them once it draws them.
EXTRA = ["title_corvane", "muzzle_flash", "map_background_banjo", "map_background_robots",
         "map_background_aliens", "map_background_beasts"]
# Placeholder names that mark a content fault: they stay without a picture on purpose.
PLACEHOLDERS = {"missing", "missing_sprite"}

# A literal is taken from the code when its line assigns it to a field named like a sprite or
# passes it to a call that draws one.
CODE_LINE = re.compile(
    r"(_sprite\w*\s*=|_spite\s*=|sprite\s*=|Sprite\s*=|_back\s*=|_map\w*\s*=|_star\s*=|"
    r"_title\s*=|_frame\s*=|AddSprite|Picture\(|Button<|Button\(|SpriteLook|RankUpIcon|"
    r"SetSprite|\.sprite\b|kCardSprite|kCloseSprite|kPlaceholderSprite|Tab\()")
LITERAL = re.compile(r'"([a-z][a-z0-9_/]*)"')
NOT_SPRITES = {"pvp_button_switch", "star_eyes_cute", "tutorial_boss_sprite", "booster", "load",
               "shoot", "rect", "rounded", "circle", "diamond", "heart", "shop_gold_small",
               "shop_gold_big", "shop_gold_huge", "shop_booster_bundle"}


def content_names():
    names = set()

    def walk(node, key, in_map, all_text):
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, k, key in SPRITE_MAPS, all_text)
        elif isinstance(node, list):
            for v in node:
                walk(v, None if isinstance(v, dict) else key, False, all_text)
        elif isinstance(node, str) and node and not node.startswith("#"):
            if key in SPRITE_KEYS or in_map or all_text:
                names.add(node)

    for file in sorted(os.listdir(ASSETS)):
        if not file.endswith(".json") or file in SKIPPED_FILES:
            continue
        with open(os.path.join(ASSETS, file)) as f:
            walk(json.load(f), None, None, file in ALL_TEXT_FILES)
    return names


def content_keys():
    keys = set()

    def walk(node):
        if isinstance(node, dict):
            keys.update(node)
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    for file in os.listdir(ASSETS):
        if file.endswith(".json"):
            with open(os.path.join(ASSETS, file)) as f:
                walk(json.load(f))
    return keys


def code_names():
    names = set()
    for folder in CODE_FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for file in files:
                if not file.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(base, file), errors="replace") as f:
                    for line in f:
                        if CODE_LINE.search(line):
                            names.update(LITERAL.findall(line))
    return {n for n in names if n not in NOT_SPRITES and not n.endswith("_")}


def look_names():
    with open(os.path.join(ASSETS, "looks.json")) as f:
        return set(json.load(f)["looks"])


def all_names():
    names = look_names() | content_names() | set(CODE_ONLY) | set(EXTRA)
    # The code also reads the content files' members by name: those are keys, not pictures.
    keys = content_keys() - names
    names |= {n for n in code_names() if n not in keys and n not in NOT_SPRITES}
    return sorted(names - PLACEHOLDERS)


ELEMENTS = {"svg", "g", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
            "linearGradient", "radialGradient", "stop", "defs"}
ATTRIBUTES = {"xmlns", "width", "height", "viewBox", "d", "x", "y", "rx", "ry", "cx", "cy", "r", "x1",
              "y1", "x2", "y2", "points", "fill", "stroke", "stroke-width", "stroke-linejoin",
              "stroke-linecap", "stroke-dasharray", "opacity", "fill-opacity", "stroke-opacity",
              "transform", "id", "offset", "stop-color", "stop-opacity", "gradientUnits", "fx", "fy"}


def svg_faults(text):
    """What in an SVG file SDL2_image's reader does not draw (or draws wrong)."""
    import xml.etree.ElementTree as ET
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        return ["not well-formed: %s" % error]
    faults = []
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag not in ELEMENTS:
            faults.append("element <%s>" % tag)
        for attribute in element.attrib:
            if attribute.split("}")[-1] not in ATTRIBUTES:
                faults.append("attribute %s on <%s>" % (attribute, tag))
    if not {"viewBox", "width", "height"} <= set(root.attrib):
        faults.append("no viewBox, width and height on the root")
    return sorted(set(faults))


def check():
    names = all_names()
    with open(os.path.join(ART, "manifest.json")) as f:
        pictures = json.load(f)["pictures"]
    problems = 0
    missing = [n for n in names if n not in pictures]
    for n in missing:
        print("no picture:", n)
    problems += len(missing)
    for name, entry in sorted(pictures.items()):
        path = os.path.join(ART, entry.get("file", ""))
        if not os.path.isfile(path):
            print("missing file:", name, entry.get("file"))
            problems += 1
            continue
        if not isinstance(entry.get("tint"), bool):
            print("tint is not true or false:", name)
            problems += 1
    used = {e["file"] for e in pictures.values()}
    for name, entry in sorted(pictures.items()):
        for other in entry.get("variants", []):
            used.add(other["file"])
            if not os.path.isfile(os.path.join(ART, other["file"])):
                print("missing variant file:", name, other["file"])
                problems += 1
    total = 0
    for base, _, files in os.walk(ART):
        for file in files:
            path = os.path.join(base, file)
            total += os.path.getsize(path)
            if not file.endswith(".svg"):
                continue
            rel = os.path.relpath(path, ART)
            if rel not in used:
                print("file of no name:", rel)
            with open(path) as f:
                faults = svg_faults(f.read())
            for fault in faults:
                print("%s: %s" % (rel, fault))
            problems += len(faults)
    print(f"{len(names)} names, {len(pictures)} in the manifest, {len(used)} files, "
          f"{total / 1024:.0f} KiB in assets/art")
    return 1 if problems else 0


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        sys.exit(check())
    for name in all_names():
        print(name)
