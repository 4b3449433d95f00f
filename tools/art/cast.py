"""Who is who: the player, the enemies and the faces of the tutorial's guide."""
from svg import *

PLAYER = dict(body="human", skin=SAND, shirt=BLUE, vest=LEATHER, neck=RED, eyes="dots", mouth="smile",
              hat=("cowboy", SAND_S, LEATHER), gun="revolver", extras=[])

ENEMIES = {
    # The tutorial's worms.
    "worm_kid": dict(body="worm", skin=PINK, eyes="wide", mouth="smile", neck=GOLD,
                     hat=("straw", GOLD, RED)),
    "worm_old": dict(body="worm", skin=PINK_S, eyes="sleepy", mouth="frown", tache="walrus", hair=BONE,
                     hat=("cowboy", LEATHER, WOOD), extras=["glasses"]),
    "pinata_donkey": dict(body="donkey", eyes="angry", mouth="grin", hat=("sombrero", GOLD, RED)),
    "pinata_star": dict(body="star", eyes="dots", mouth="grin", hat=("sombrero", RUST, GOLD)),
    "big_boss": dict(body="human", big=True, skin=SAND, shirt=RED, vest=WOOD, neck=GOLD, eyes="angry",
                     mouth="grin", tache="handlebar", hair=WOOD, beard=None,
                     hat=("tall", WOOD, GOLD), gun="two", extras=["bandolier"]),
    # Banjo's valley.
    "banjo": dict(body="human", big=True, skin=SAND_S, shirt=BONE, poncho=RED, poncho_band=GOLD,
                  poncho_band2=WOOD, eyes="patch", mouth="teeth", tache="handlebar", hair=INK,
                  hat=("sombrero", WOOD, GOLD), gun="big", extras=["banjo", "chain"]),
    "vivor_ivu": dict(body="human", big=True, skin=SAND, shirt=SAGE, vest=RUST, neck=BLUE, eyes="angry",
                      mouth="o", beard=LEATHER, hat=("bowler", WOOD, RUST), gun="two",
                      extras=["beads"], beads_color=GOLD),
    "loader_bandit": dict(body="human", skin=SAND_S, shirt=RUST, eyes="angry", mask=RED,
                          hat=("cowboy", WOOD, RED), gun="revolver", extras=["bandolier"]),
    "doubler_bandit": dict(body="human", skin=SAND, shirt=BLUE_S, vest=WOOD, neck=GOLD, eyes="patch",
                           mouth="grin", tache="thin", hair=INK, hat=("cowboy", INK, RED), gun="two"),
    "healer_monk": dict(body="human", skin=SAND, shirt=SAGE, poncho=SAGE_S, poncho_band=BONE,
                        poncho_band2=SAGE, eyes="sleepy", mouth="smile", hat=("hood", SAGE_S),
                        gun="revolver", extras=["beads"], beads_color=RUST),
    "merchant": dict(body="human", skin=SAND, shirt=PARCH, vest=BLUE, neck=None, eyes="glasses", mouth="smile",
                     tache="walrus", hair=BONE, hat=("bowler", LEATHER, GOLD), gun="none",
                     extras=["backpack"]),
    # Rust flats.
    "robot_scrap": dict(body="robot", skin=RUST, shirt=STEEL_S, head="box", eyes="cyclops", mouth="grille",
                        hat=("cowboy", LEATHER, STEEL), extras=["bolts"]),
    "robot_scripted": dict(body="robot", skin=BLUE, shirt=STEEL, head="dome", eyes="screen", mouth="none",
                           hat=("antenna", STEEL, GOLD), gun="revolver"),
    "robot_boss": dict(body="robot", big=True, skin=STEEL, shirt=WOOD, head="can", eyes="visor", mouth="grille",
                       hat=("top", INK, RED), gun="gatling", extras=["bolts"]),
    "bee_bop": dict(body="cyborg", big=True, skin=SAND, shirt=BLUE, vest=WOOD, neck=RED, mouth="frown",
                    tache="thin", hair=INK, hat=("sheriff", LEATHER, GOLD), gun="big", extras=["star"]),
    # Star mesa.
    "alien_guard": dict(body="blob", skin=SAGE, eyes="three", mouth="flat", hat=("helmet", STEEL, RED),
                        gun="ray", shirt=BLUE, extras=["spots"]),
    "alien_queen": dict(body="insect", skin=VIOLET, cape_color=RED),
    "bobo": dict(body="blob", big=True, skin=BLUE, eyes="angry", mouth="fangs", hat=("crown", GOLD, BLUE),
                 gun="two", extras=["cape", "spots"], cape_color=VIOLET),
    # Sun temple.
    "sun_gardian": dict(body="bird", big=True, skin=RUST, shirt=GOLD, eyes="angry", hat=("feathers", GOLD, RED),
                        gun="revolver", extras=["rays"]),
    "the_sun": dict(body="sun"),
    # The online rival: the player's own cut, in black.
    "pvp_rival": dict(body="human", skin=SAND, shirt=INK, vest=RED, neck=BONE, eyes="angry", mouth="flat",
                      tache="thin", hair=INK, hat=("cowboy", INK, RED), gun="revolver"),
}

BOSSES = ["big_boss", "banjo", "vivor_ivu", "robot_boss", "bee_bop", "alien_queen", "bobo", "sun_gardian",
          "the_sun"]

GENERIC_ENEMY = dict(body="human", skin=SAND, shirt=RED, vest=LEATHER, neck=WOOD, eyes="angry", mouth="frown",
                     tache="thin", hat=("cowboy", WOOD, RED), gun="revolver")
