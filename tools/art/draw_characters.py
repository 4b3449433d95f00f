"""The figures: the player, the enemies, their boss intros and wanted posters, the avatars and
the faces of the dialog box."""
from svg import *
from figures import figure, framed, portrait, horse_face
from cast import PLAYER, ENEMIES, GENERIC_ENEMY, BOSSES
import avatars

POSTER_BOSS = {"boss_big_boss": "big_boss", "boss_banjo": "banjo", "boss_vivor": "vivor_ivu",
               "boss_cyborg": "bee_bop", "boss_robot": "robot_boss", "boss_alien": "alien_queen",
               "boss_bobo": "bobo", "boss_gardian": "sun_gardian", "boss_the_sun": "the_sun"}

# The boss intro's frames, as the enemy bundles name them.
INTRO_FRAMES = {"big_boss": 3, "banjo": 3, "vivor_ivu": 3, "robot_boss": 3, "bee_bop": 3,
                "alien_queen": 3, "bobo": 3, "sun_gardian": 3, "the_sun": 2, "pvp_rival": 2}


def intro_frame(spec, frame):
    """1: the figure as a black silhouette; 2: its outline glowing gold; 3: the figure itself in
    front of a burst."""
    if frame == 1:
        with mode("silhouette"):
            return figure(spec)
    if frame == 2:
        with mode("outline"):
            return figure(spec)
    back = [poly(burst_points(50, 48, 46, 30, 12), GOLD, stroke=None),
            poly(burst_points(50, 46, 36, 24, 12, rot=-75), RUST, stroke=None)]
    return back + figure(spec)


def wanted_poster(spec):
    """The wanted poster of the level popup: the boss's face under WANTED."""
    p = [path("M12 6L88 4L92 96L10 97Z", PARCH),
         path("M80 5L88 4L92 96L72 97Q84 60 80 5Z", PARCH_S, stroke=None),
         path("M12 6L88 4L92 96L10 97Z", "none"),
         lettering_centered("WANTED", 50, 15, 11, RED, rim=1.6)]
    p += framed(spec, 19, 25, 62, 52, SAND, rx=3)
    p.append(lettering_centered("DEAD OR ALIVE", 50, 84.5, 5.2, INK, outline=None, weight=2.2))
    p.append(line([(24, 91), (76, 91)], stroke=LEATHER, sw=2))
    p.append(circle(50, 8, 2.6, STEEL, sw=1.6))
    return p


def draw(picture, alias):
    picture("player_gunslinger", "characters/player_gunslinger.svg", 100, 100, figure(PLAYER))
    alias("player", "player_gunslinger")
    picture("enemy", "characters/enemy.svg", 100, 100, figure(GENERIC_ENEMY))
    for name, spec in ENEMIES.items():
        picture(name, "characters/%s.svg" % name, 100, 100, figure(spec))
    picture("practice_dummy", "characters/practice_dummy.svg", 100, 130,
            [group(figure(dict(body="dummy")), "translate(0 15)")])

    for name, frames in INTRO_FRAMES.items():
        for i in range(1, frames + 1):
            picture("%s_intro_%d" % (name, i), "intros/%s_intro_%d.svg" % (name, i), 100, 100,
                    intro_frame(ENEMIES[name], i))

    for poster, boss in POSTER_BOSS.items():
        picture(poster, "posters/%s.svg" % poster, 100, 100, wanted_poster(ENEMIES[boss]))

    avatars.draw(picture, alias, intro_frame)

    faces = {"happy": "happy", "sad": "sad", "star_eyes": "star", "cute": "cute", "sus": "sus",
             "confused": "confused", "shocked": "shocked"}
    for name, expr in faces.items():
        picture("face_" + name, "faces/face_%s.svg" % name, 100, 100, horse_face(expr))
        alias("mugshot_" + name, "face_" + name)
    picture("face_tutorial_boss", "faces/face_tutorial_boss.svg", 100, 100,
            portrait(ENEMIES["big_boss"], SAND))
    alias("mugshot_boss", "face_tutorial_boss")
