#!/usr/bin/env python3
"""Draws Corvane's pictures into assets/art/ and writes assets/art/manifest.json.

    tools/art/draw_art.py

Every picture is plain SVG that can be opened and edited by hand. A file listed in
tools/art/hand_drawn.txt (one path under assets/art a line) is never drawn over, and manifest
entries this script does not make are kept.
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svg import svg  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ART = os.path.join(ROOT, "assets", "art")

PICTURES = {}
_files = {}


def _put(file, text):
    if file in _files and _files[file] != text:
        raise SystemExit("two different pictures for " + file)
    _files[file] = text


def picture(name, file, w, h, parts, tint=False, label=False, outline=4.5, stretch=False):
    """One picture: writes `file` (relative to assets/art) and names it `name`.
    tint: the game multiplies it by the look's colour (drawn in light neutral tones).
    label: drawn without words; the game draws the look's label over it.
    stretch: drawn to stretch to any box (a bar, a plain fill, planks that run along the stretch)."""
    _put(file, svg(w, h, parts, outline))
    PICTURES[name] = {"file": file, "tint": tint, "label": label}
    if stretch:
        PICTURES[name]["stretch"] = True


def variant(name, file, w, h, parts, outline=4.5):
    """The same picture drawn again for another width-to-height ratio the game draws `name` at."""
    _put(file, svg(w, h, parts, outline))
    PICTURES[name].setdefault("variants", []).append({"file": file, "aspect": round(w / h, 2)})


def alias(name, other):
    """`name` shows the same picture as `other`."""
    PICTURES[name] = dict(PICTURES[other])


def hand_drawn():
    listed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand_drawn.txt")
    if not os.path.isfile(listed):
        return set()
    with open(listed) as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def write():
    kept = hand_drawn()
    manifest_path = os.path.join(ART, "manifest.json")
    old = {}
    if os.path.isfile(manifest_path):
        with open(manifest_path) as f:
            old = json.load(f)["pictures"]
    for name, entry in old.items():
        if name not in PICTURES or entry.get("file") in kept:
            PICTURES[name] = entry
    for file, text in _files.items():
        if file in kept:
            continue
        path = os.path.join(ART, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    manifest = {"pictures": {k: PICTURES[k] for k in sorted(PICTURES)}}
    with open(manifest_path, "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=False)
        f.write("\n")


def main():
    import draw_characters
    draw_characters.draw(picture, alias)
    for module in ("draw_skins", "draw_loot", "draw_duel", "draw_ui"):
        __import__(module).draw(picture, alias)
    import draw_ui
    draw_ui.draw_variants(variant)
    write()
    total = sum(len(t) for t in _files.values())
    print("%d names, %d files, %.0f KiB" % (len(PICTURES), len(_files), total / 1024))


if __name__ == "__main__":
    main()
