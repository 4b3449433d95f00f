"""The lobby's avatars: each a figure of its family, told apart by hat, colours and face."""
from svg import *
from figures import figure

FAMILY = [
    dict(body="human", skin=SAND, shirt=SAGE, vest=LEATHER, neck=GOLD, eyes="dots", mouth="smile",
         tache="walrus", hair=LEATHER, hat=("cowboy", SAND_S, RED)),
    dict(body="human", skin=SAND, shirt=PINK, neck=BLUE, eyes="dots", mouth="smile", long_hair=RUST,
         hat=("cowboy", RED, GOLD)),
    dict(body="human", skin=SAND, shirt=GOLD, vest=BLUE, neck=RED, eyes="wide", mouth="grin",
         hat=("straw", GOLD, RED)),
]

HATS = [("cowboy", WOOD, RED), ("tall", LEATHER, GOLD), ("bowler", INK, RED), ("sombrero", RUST, GOLD),
        ("cap", BLUE, BLUE_S), ("top", WOOD, GOLD), ("cowboy", INK, GOLD), ("straw", GOLD, WOOD),
        ("cowboy", RED, WOOD), ("tall", SAND_S, LEATHER), ("bowler", LEATHER, SAGE)]
SHIRTS = [RUST, BLUE, SAGE, RED, GOLD, VIOLET, BONE, LEATHER, BLUE_S, PINK, SAGE_S]
MASKS = [RED, None, BLUE, None, None, INK, None, SAGE, None, RED, None]
BANDIT_EYES = ["angry", "patch", "dots", "angry", "glasses", "sleepy", "angry", "patch", "dots", "angry", "wide"]
TACHES = [None, "handlebar", "thin", None, "walrus", "handlebar", None, "thin", "walrus", None, "handlebar"]
SKINS = [SAND, SAND_S, LEATHER, SAND, SAND_S, SAND, LEATHER, SAND_S, SAND, SAND, SAND_S]

ALIEN_SKINS = [SAGE, VIOLET, BLUE, PINK, GOLD, SAGE_S, RUST]
ALIEN_EYES = ["three", "cyclops", "dots", "wide", "angry", "three", "sleepy"]
ALIEN_HATS = [("antenna", GOLD, RED), ("helmet", STEEL, RED), ("cowboy", LEATHER, GOLD), ("none", None),
              ("crown", GOLD, BLUE), ("sombrero", RUST, GOLD), ("antenna", STEEL, SAGE), ("bowler", INK, RED),
              ("helmet", GOLD, BLUE)]
ALIEN_MOUTHS = ["smile", "fangs", "o", "flat", "grin"]

ROBOT_SKINS = [STEEL, RUST, BLUE, GOLD, SAGE, BONE_S, VIOLET]
ROBOT_HEADS = ["box", "dome", "can"]
ROBOT_EYES = ["cyclops", "visor", "screen", "dots", "angry", "wide"]
ROBOT_HATS = [("antenna", STEEL, RED), ("cowboy", LEATHER, STEEL), ("top", INK, RED), ("bowler", WOOD, GOLD),
              ("none", None), ("sheriff", LEATHER, GOLD), ("cap", RED, RED_S), ("antenna", GOLD, BLUE)]
ROBOT_SHIRTS = [STEEL_S, WOOD, BLUE_S, RUST_S, SAGE_S, LEATHER]

GUARDIANS = [dict(skin=RUST, hat=("feathers", GOLD, RED)), dict(skin=SAGE, hat=("feathers", GOLD, BLUE)),
             dict(skin=BLUE, hat=("feathers", RUST, GOLD)), dict(skin=VIOLET, hat=("feathers", GOLD, SAGE))]

SILHOUETTE = dict(body="human", skin=SAND, shirt=BLUE, hat=("cowboy", LEATHER, RED), gun="revolver")


def bandit(i):
    return dict(body="human", skin=SKINS[i], shirt=SHIRTS[i], vest=[None, LEATHER, WOOD][i % 3],
                poncho=RED if i == 3 else None, neck=[GOLD, None, RED, None, BLUE][i % 5] if not MASKS[i] else None,
                eyes=BANDIT_EYES[i], mouth=["frown", "grin", "flat", "teeth", "smile"][i % 5], mask=MASKS[i],
                tache=TACHES[i], hair=[INK, WOOD, LEATHER][i % 3], hat=HATS[i],
                gun="two" if i % 4 == 1 else "revolver", extras=["bandolier"] if i % 5 == 4 else [])


def alien(i):
    return dict(body="blob", skin=ALIEN_SKINS[i % 7], eyes=ALIEN_EYES[(i * 3) % 7],
                mouth=ALIEN_MOUTHS[i % 5], hat=ALIEN_HATS[(i * 2) % 9] if i % 9 != 8 else ALIEN_HATS[8],
                shirt=[None, BLUE, RED, None, GOLD][i % 5], extras=["spots"] if i % 3 == 0 else [],
                gun="ray" if i % 4 else "revolver")


def robot(i):
    return dict(body="robot", skin=ROBOT_SKINS[i % 7], head=ROBOT_HEADS[i % 3], eyes=ROBOT_EYES[(i * 5) % 6],
                mouth="grille" if i % 2 == 0 else "flat", hat=ROBOT_HATS[(i * 3) % 8], shirt=ROBOT_SHIRTS[i % 6],
                extras=["bolts"] if i % 4 == 1 else [], gun=["revolver", "gatling", "revolver", "ray"][i % 4])


def draw(picture, alias, intro_frame):
    families = [("family", FAMILY)]
    for i, spec in enumerate(FAMILY):
        picture("avatar_family_%d" % (i + 1), "avatars/avatar_family_%d.svg" % (i + 1), 100, 100, figure(spec))
    for i in range(11):
        picture("avatar_bandit_%d" % (i + 1), "avatars/avatar_bandit_%d.svg" % (i + 1), 100, 100, figure(bandit(i)))
    for i in range(21):
        picture("avatar_alien_%d" % (i + 1), "avatars/avatar_alien_%d.svg" % (i + 1), 100, 100, figure(alien(i)))
    for i in range(20):
        picture("avatar_robots_%d" % (i + 1), "avatars/avatar_robots_%d.svg" % (i + 1), 100, 100, figure(robot(i)))
    for i, g in enumerate(GUARDIANS):
        spec = dict(body="bird", shirt=GOLD, eyes=["angry", "dots", "wide", "angry"][i], **g)
        picture("avatar_gardians_%d" % (i + 1), "avatars/avatar_gardians_%d.svg" % (i + 1), 100, 100, figure(spec))
    # The online intro's frames for any avatar: a cowboy's silhouette, then his glowing outline.
    picture("avatar_silhouette", "avatars/avatar_silhouette.svg", 100, 100, intro_frame(SILHOUETTE, 1))
    picture("avatar_outline", "avatars/avatar_outline.svg", 100, 100, intro_frame(SILHOUETTE, 2))
    alias("avatar_default_black", "avatar_silhouette")
    alias("avatar_default_outline", "avatar_outline")
    del families
