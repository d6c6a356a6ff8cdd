#!/usr/bin/env python3
"""Writes the parts of machines 11-14 and 17-20 on the one machine skeleton:

    m11 Rocket car          m17 Iron fist (fist)
    m12 Lighthouse (laser)  m18 Prism (laser)
    m13 Fire engine         m19 Pumpkin king (barrel)
    m14 Drill               m20 Dino titan (roaring rig)

Each folder machine/mNN/ gets body, wheel, cannon, seat and its feature part (fist, laser,
barrel or jaw).  Joints are those of machine/PARTS.md; a look moves some of them (LOOK_JOINTS,
px, y down, relative to the body centre; the skeleton looks in content/skeletons/ use the same
numbers in world units, y up).  All parts face right.

Run: python3 tools/generate/machines_collect.py [preview.svg]
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from parts import INK, Part, blob, place, spike  # noqa: E402
from machines import JOINTS, bolt, lg, rg, star  # noqa: E402

LOOK_JOINTS = {
    "m11": {"seat": (-60, -34, 0), "driver": (-60, -90, 0), "cannon": (50, -46, 8)},
    "m12": {"seat": (-96, -30, 0), "driver": (-96, -86, 0), "cannon": (40, -150, 0)},
    "m13": {"seat": (70, -48, 0), "driver": (70, -104, 0), "cannon": (-40, -70, 14)},
    "m14": {"seat": (-70, -40, 0), "driver": (-70, -96, 0), "cannon": (10, -60, 8)},
    "m17": {"seat": (-80, -44, 0), "driver": (-80, -100, 0), "cannon": (30, -62, 10), "fist": (190, -10, 0)},
    "m18": {"seat": (-86, -36, 0), "driver": (-86, -92, 0), "cannon": (44, -92, 6)},
    "m19": {"seat": (-60, -64, 0), "driver": (-60, -120, 0), "cannon": (60, -60, 8), "barrel": (260, 70, 0)},
    "m20": {"seat": (-110, -58, 0), "driver": (-110, -114, 0), "cannon": (-20, -86, 8), "jaw": (130, -6, 0)},
}
# Where a shell leaves the cannon (px along the cannon from its mount).
MUZZLE = {"m11": 150, "m12": 120, "m13": 170, "m14": 150, "m17": 160, "m18": 150, "m19": 150, "m20": 176}


def joints(look):
    j = dict(JOINTS)
    j.update(LOOK_JOINTS[look])
    return j


def hull_with_wells(hull_d, paint, wells=((-125, 70), (125, 70)), well_r=70, dark=("#3d3a56", "#26243a"), cid="hull"):
    """The body silhouette with dark wheel wells clipped inside it."""
    defs = lg("well", [(0, dark[0]), (1, dark[1])]) + f'\n    <clipPath id="{cid}clip"><path d="{hull_d}"/></clipPath>'
    arches = "".join(f'M{x - well_r},{y} A{well_r},{well_r} 0 0 1 {x + well_r},{y} Z ' for x, y in wells)
    svg = blob(f'<path d="{hull_d}"/>', paint) + f'<g clip-path="url(#{cid}clip)"><path d="{arches}" fill="url(#well)"/></g>'
    return svg, defs


def shine(d, width=7, opacity=0.65):
    return f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="{width}" stroke-linecap="round" opacity="{opacity}"/>'


def circle(cx, cy, r, fill, sw=6):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{INK}" stroke-width="{sw}"/>'


def rivets(points, fill="#e3eaf3", r=5):
    return "".join(circle(x, y, r, fill, 3) for x, y in points)


# ---------------------------------------------------------------- wheels
def wheel_spoked(hub_stops, rim="#c9d2de", spokes=6, r=56, name="Wheel"):
    defs = rg("tyre", [(0, "#5a5878"), (1, "#26243a")], 0.45, 0.4, 0.6) + rg("hub", hub_stops)
    lines = "".join(f'<path d="M0,0 L{28 * math.cos(math.radians(a)):.1f},{28 * math.sin(math.radians(a)):.1f}" '
                    f'stroke="{INK}" stroke-width="6" stroke-linecap="round"/>' for a in range(0, 360, 360 // spokes))
    body = (f'<circle r="{r}" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
            f'<circle r="{r - 20}" fill="{rim}" stroke="{INK}" stroke-width="6"/><circle r="{r - 26}" fill="url(#hub)"/>'
            + lines + circle(0, 0, 10, "#ffffff", 4)
            + f'<path d="M-{r - 16},-20 A{r - 12},{r - 12} 0 0 1 -10,-{r - 12}" stroke="#8e8cae" '
              'stroke-width="7" fill="none" stroke-linecap="round"/>')
    size = r + 6
    return Part("wheel", (-size, -size, 2 * size, 2 * size), body, defs, f"{name}; used for both wheels; pivot at the axle.")


def wheel_tread(hub_stops, cleat="#3d3a56", r=54, name="Treaded wheel"):
    defs = rg("tyre", [(0, "#5a5878"), (1, "#26243a")], 0.45, 0.4, 0.6) + rg("hub", hub_stops)
    treads = "".join(f'<rect x="-9" y="-{r + 8}" width="18" height="14" rx="5" fill="{cleat}" stroke="{INK}" stroke-width="5" '
                     f'transform="rotate({a})"/>' for a in range(0, 360, 30))
    body = (treads + f'<circle r="{r}" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
            f'<circle r="{r - 20}" fill="url(#hub)" stroke="{INK}" stroke-width="6"/>'
            + "".join(f'<circle cx="0" cy="-{r - 34}" r="5" fill="#fff1d0" stroke="{INK}" stroke-width="3" transform="rotate({a})"/>'
                      for a in range(0, 360, 60))
            + circle(0, 0, 9, "#e3eaf3", 4)
            + f'<path d="M-{r - 16},-20 A{r - 12},{r - 12} 0 0 1 -10,-{r - 12}" stroke="#8e8cae" '
              'stroke-width="7" fill="none" stroke-linecap="round"/>')
    size = r + 12
    return Part("wheel", (-size, -size, 2 * size, 2 * size), body, defs, f"{name}; used for both wheels; pivot at the axle.")


# ---------------------------------------------------------------- cannons and seats
def cannon_tube(barrel_stops, ring_stops, length, width=36, mount_r=28, extra="", name="Cannon", muzzle_flare=True):
    defs = lg("barrel", barrel_stops) + lg("ring", ring_stops)
    h = width / 2
    flare = (f'<rect x="{length - 30}" y="{-h - 8}" width="34" height="{width + 16}" rx="14" fill="url(#ring)" stroke="{INK}" stroke-width="7"/>'
             if muzzle_flare else "")
    body = (f'<rect x="-4" y="{-h}" width="{length}" height="{width}" rx="{h}" fill="url(#barrel)" stroke="{INK}" stroke-width="8"/>'
            + flare + f'<ellipse cx="{length + 4}" cy="0" rx="6" ry="{h - 4}" fill="{INK}"/>' + extra
            + f'<circle r="{mount_r}" fill="url(#ring)" stroke="{INK}" stroke-width="8"/>'
            + shine(f"M{mount_r + 20},-{h - 8} H{length - 40}", 6, 0.7))
    return Part("cannon", (-mount_r - 8, -h - 14, length + mount_r + 24, width + 28), body, defs,
                f"{name}; pivot at its mount, the barrel points ahead (+x).")


def seat_part(stops, back_h=90, deco="", name="Seat"):
    defs = lg("seat", stops)
    body = (f'<path d="M-54,-6 V-{back_h - 20} C-54,-{back_h - 2} -42,-{back_h + 6} -28,-{back_h + 4} '
            f'C-16,-{back_h + 2} -12,-{back_h - 8} -12,-{back_h - 20} '
            f'V-30 H44 C54,-30 60,-22 60,-12 V-4 C60,0 56,4 50,4 H-48 C-52,4 -54,0 -54,-6 Z" '
            f'fill="url(#seat)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            + shine(f"M-40,-20 V-{back_h - 20}", 6, 0.7) + deco)
    return Part("seat", (-66, -back_h - 14, 132, back_h + 22), body, defs, f"{name}; pivot at the middle of its bottom.")


# ---------------------------------------------------------------- m11 Rocket car
def m11():
    defs = lg("paint", [(0, "#ffb0a4"), (0.45, "#f2584c"), (1, "#b8282f")]) + lg("white", [(0, "#ffffff"), (1, "#dfe6f0")])
    defs += lg("flame", [(0, "#fff3a0"), (0.5, "#ffb627"), (1, "#ff7a1f")], x2=1, y2=0) + rg("glass", [(0, "#e8f8ff"), (1, "#6fc3f0")])
    hull_d = ("M-170,56 C-188,40 -190,6 -176,-14 L-130,-40 C-60,-64 40,-70 110,-52 C170,-36 214,-8 214,18 "
              "C214,44 190,60 160,60 H-150 C-160,60 -166,60 -170,56 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)")
    fins = ('<path d="M-150,-30 L-200,-100 C-204,-108 -196,-114 -188,-110 L-110,-46 Z" fill="url(#white)" '
            f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M-160,40 L-214,74 C-222,78 -226,68 -220,62 L-176,20 Z" fill="url(#white)" '
            f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    flame = ('<path d="M-180,-6 C-220,-20 -250,-4 -262,10 C-248,22 -220,38 -180,26 Z" fill="url(#flame)" '
             'stroke="#e39a12" stroke-width="5" stroke-linejoin="round"/>'
             '<path d="M-184,4 C-204,-2 -222,4 -232,10 C-220,16 -204,20 -184,16 Z" fill="#ffffff" opacity="0.8"/>')
    band = ('<path d="M-60,-62 C-52,-30 -52,20 -58,60 H-24 C-18,20 -18,-30 -26,-66 Z" fill="url(#white)" '
            f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    porthole = circle(70, -18, 26, "url(#glass)", 8) + circle(70, -18, 34, "none", 5) + shine("M56,-28 C60,-36 68,-40 76,-40", 5, 0.9)
    nose = (f'<path d="M176,-28 C200,-16 214,0 214,18 C200,20 186,10 176,-28 Z" fill="#ffd23f" stroke="{INK}" '
            'stroke-width="6" stroke-linejoin="round"/>')
    stars_ = star(-100, 0, 14, "#ffd23f", 4, 12) + star(130, 30, 10, "#ffffff", 4)
    body = Part("body", (-268, -124, 494, 194), flame + fins + hull + band + porthole + nose + stars_ + shine("M-120,-38 C-60,-56 20,-62 90,-50"),
                defs + hdefs, "Rocket car (machine 11) body: a red rocket on wheels with fins and a flame; pivot at its centre.")
    wheel = wheel_spoked([(0, "#ffffff"), (1, "#c9d2de")], rim="#ffd23f", spokes=5, name="Rocket wheel")
    cannon = cannon_tube([(0, "#ffffff"), (0.5, "#dfe6f0"), (1, "#9aa6b8")], [(0, "#ffb0a4"), (1, "#d7324f")], 150, 34,
                         extra='<path d="M100,-17 L120,-34 L132,-34 L124,-17 Z M100,17 L120,34 L132,34 '
                               f'L124,17 Z" fill="#f2584c" stroke="{INK}" stroke-width="5" '
                               'stroke-linejoin="round"/>',
                         name="Rocket launcher")
    seat = seat_part([(0, "#ffffff"), (1, "#c9d2de")], 84, star(-33, -56, 10, "#f2584c", 4), "Pilot seat")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m12 Lighthouse
def m12():
    defs = lg("red", [(0, "#ff9b8e"), (0.5, "#e2483d"), (1, "#a8282a")]) + lg("white", [(0, "#ffffff"), (1, "#dce6f2")])
    defs += lg("navy", [(0, "#5a78b8"), (1, "#233a6b")]) + rg("lamp", [(0, "#fffbe0"), (0.6, "#ffe14d"), (1, "#ffb627")])
    base_d = "M-200,60 C-206,20 -190,-6 -150,-10 H170 C200,-10 212,16 210,40 C208,56 198,60 186,60 Z"
    base, hdefs = hull_with_wells(base_d, "url(#navy)", dark=("#1c2a4e", "#111a33"))
    # The tower: red and white bands narrowing to the lamp room.
    tower = '<path d="M-40,-8 L-20,-150 H100 L120,-8 Z"/>'
    tower_d = "M-40,-8 L-20,-150 H100 L120,-8 Z"
    bands = (f'<clipPath id="towerclip"><path d="{tower_d}"/></clipPath>')
    stripes = ('<g clip-path="url(#towerclip)">' + "".join(
        f'<rect x="-60" y="{y}" width="200" height="36" fill="url(#{"red" if i % 2 == 0 else "white"})"/>' for i, y in enumerate(range(-160, 0, 36)))
        + '</g>')
    tower_ink = f'<path d="{tower_d}" fill="none" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
    gallery = (f'<rect x="-36" y="-164" width="152" height="18" rx="7" fill="url(#navy)" stroke="{INK}" stroke-width="7"/>'
               + "".join(f'<path d="M{x},-164 V-190" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>' for x in (-26, 0, 80, 106))
               + f'<path d="M-30,-190 H110" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')
    roof = (f'<path d="M-12,-196 L40,-236 L92,-196 Z" fill="url(#red)" stroke="{INK}" stroke-width="8" '
            'stroke-linejoin="round"/>' + circle(40, -240, 9, "#ffd23f", 5))
    window = (f'<rect x="20" y="-110" width="28" height="38" rx="14" fill="#6fc3f0" stroke="{INK}" stroke-width="6"/>'
              f'<rect x="30" y="-48" width="26" height="30" rx="12" fill="#6fc3f0" stroke="{INK}" stroke-width="6"/>')
    waves = shine("M-180,30 C-160,20 -140,40 -120,30 C-100,20 -80,40 -60,30", 6, 0.6) + shine("M130,30 C150,20 170,40 190,30", 6, 0.6)
    body_svg = base + blob(tower, "none") + stripes + tower_ink + window + gallery + roof + waves + shine("M-14,-140 L-30,-20", 7, 0.55)
    body = Part("body", (-214, -256, 438, 326), body_svg, defs + hdefs + "\n    " + bands,
                "Lighthouse (machine 12) body: a striped tower on a navy base; the lamp (cannon) sits in its lamp room.")
    wheel = wheel_spoked([(0, "#8fd3ff"), (1, "#3a8fd1")], rim="#ffffff", spokes=8, name="Harbour wheel")
    cdefs = rg("lamp", [(0, "#fffbe0"), (0.6, "#ffe14d"), (1, "#ffb627")]) + lg("ring", [(0, "#5a78b8"), (1, "#233a6b")])
    cannon = Part("cannon", (-44, -44, 178, 88),
                  f'<path d="M0,-30 H96 L124,-18 V18 L96,30 H0 Z" fill="url(#ring)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                  + circle(0, 0, 36, "url(#lamp)", 8)
                  + "".join(f'<path d="M0,0 L{30 * math.cos(math.radians(a)):.1f},{30 * math.sin(math.radians(a)):.1f}" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>' for a in range(0, 360, 45))
                  + f'<rect x="40" y="-20" width="60" height="40" rx="10" fill="#ffe14d" stroke="{INK}" stroke-width="6"/>'
                  + shine("M50,-10 H90", 5, 0.9),
                  cdefs, "The great lamp; pivot at its middle, the beam goes ahead (+x).")
    laser = Part("laser", (-30, -34, 60, 68),
                 rg("lens", [(0, "#ffffff"), (0.5, "#fff6b0"), (1, "#ffd23f")])[0:0] +
                 f'<ellipse cx="0" cy="0" rx="16" ry="28" fill="#fff6b0" stroke="{INK}" stroke-width="7"/>'
                 f'<ellipse cx="0" cy="0" rx="6" ry="14" fill="#ffffff"/>',
                 "", "Lamp lens at the muzzle; the beam starts here; pivot at its centre.")
    seat = seat_part([(0, "#8fd3ff"), (1, "#3a8fd1")], 80, circle(-33, -52, 9, "#ffffff", 4), "Keeper's chair")
    return [body, wheel, cannon, seat, laser]


# ---------------------------------------------------------------- m13 Fire engine
def m13():
    defs = lg("paint", [(0, "#ff8a7a"), (0.5, "#e2483d"), (1, "#a8282a")]) + lg("chrome", [(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#8592a8")])
    defs += lg("glass", [(0, "#e8f8ff"), (1, "#8fd3ff")])
    hull_d = ("M-206,56 C-212,30 -210,-40 -196,-54 H60 C72,-54 78,-50 84,-40 L112,-88 C118,-98 126,-102 140,-102 H176 "
              "C196,-102 208,-90 210,-70 L214,34 C214,50 204,60 190,60 H-190 C-198,60 -204,60 -206,56 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)")
    stripe = f'<path d="M-204,-4 H212 V16 H-204 Z" fill="url(#chrome)" stroke="{INK}" stroke-width="5"/>'
    cab_window = ('<path d="M126,-88 H176 C190,-88 196,-80 196,-68 V-44 H108 Z" fill="url(#glass)" '
                  f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    ladder = (f'<rect x="-190" y="-78" width="230" height="18" rx="6" fill="url(#chrome)" stroke="{INK}" stroke-width="6"/>'
              + "".join(f'<path d="M{x},-78 V-60" stroke="{INK}" stroke-width="5"/>' for x in range(-170, 40, 26))
              + f'<path d="M-180,-60 V-54 M30,-60 V-54" stroke="{INK}" stroke-width="6"/>')
    siren = ('<path d="M140,-102 V-118 C140,-126 146,-130 152,-130 H164 C170,-130 176,-126 176,-118 V-102 Z" '
             f'fill="#6fc3f0" stroke="{INK}" stroke-width="6"/>' + shine("M148,-122 H158", 4, 0.9))
    hose = (f'<circle cx="-120" cy="-26" r="22" fill="#ffd23f" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="-120" cy="-26" r="10" fill="#e0a21a" stroke="{INK}" stroke-width="4"/>')
    lockers = "".join(f'<rect x="{x}" y="-46" width="44" height="36" rx="6" fill="none" stroke="#a8282a" stroke-width="5"/>' for x in (-74, -22, 30))
    lights = f'<rect x="196" y="20" width="18" height="16" rx="6" fill="#fff6b0" stroke="{INK}" stroke-width="5"/>'
    body = Part("body", (-222, -142, 446, 212),
                hull + stripe + lockers + cab_window + ladder + siren + hose + lights + shine("M-190,-46 H50"),
                defs + hdefs, "Fire engine (machine 13) body: a red truck with a ladder, a siren and a hose reel.")
    wheel = wheel_spoked([(0, "#ffffff"), (1, "#8592a8")], rim="#e2483d", spokes=6, name="Truck wheel")
    cannon = cannon_tube([(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#8592a8")], [(0, "#fff3a0"), (1, "#e0a21a")], 170, 28,
                         extra=f'<rect x="40" y="-20" width="20" height="40" rx="8" fill="#e2483d" stroke="{INK}" stroke-width="5"/>',
                         name="Water cannon")
    seat = seat_part([(0, "#fff3a0"), (1, "#e0a21a")], 80, "", "Crew seat")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m14 Drill
def m14():
    defs = lg("paint", [(0, "#fff08a"), (0.5, "#ffd23f"), (1, "#d99a14")]) + lg("metal", [(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#6f7a90")])
    defs += lg("stripe", [(0, "#5b5358"), (1, "#3a3438")])
    hull_d = ("M-190,56 C-200,20 -196,-30 -170,-52 C-150,-66 -90,-70 -30,-64 L90,-56 C110,-54 120,-44 122,-30 "
              "L124,40 C124,54 114,60 100,60 H-176 C-184,60 -188,60 -190,56 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)")
    # The drill: a ridged cone at the front.
    cone = (f'<path d="M116,-44 L236,4 L116,52 Z" fill="url(#metal)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            + "".join(f'<path d="M{116 + i * 26},{-44 + i * 10} L{146 + i * 26},{52 - i * 10}" stroke="{INK}" '
                      'stroke-width="5" stroke-linecap="round"/>' for i in range(4))
            + f'<rect x="104" y="-54" width="26" height="116" rx="10" fill="url(#stripe)" stroke="{INK}" stroke-width="7"/>')
    hazard = (f'<clipPath id="hz"><rect x="-180" y="-10" width="280" height="26"/></clipPath>'
              f'<rect x="-180" y="-10" width="280" height="26" fill="#3a3438" stroke="{INK}" stroke-width="5"/>'
              '<g clip-path="url(#hz)">' + "".join(f'<path d="M{x},-10 l18,0 l-26,26 l-18,0 Z" '
                                                   'fill="#ffd23f"/>' for x in range(-180, 120, 36)) + '</g>')
    lamp = f'<path d="M-40,-64 V-86 C-40,-94 -34,-98 -26,-98 H-6 C2,-98 8,-94 8,-86 V-64 Z" fill="#fff6b0" stroke="{INK}" stroke-width="6"/>'
    body = Part("body", (-206, -116, 458, 186),
                hull + hazard + cone + lamp + rivets([(-150, -40), (-110, -48), (40, -44), (80, -40)]) + shine("M-160,-44 C-110,-58 -40,-60 20,-56"),
                defs + hdefs, "Drill (machine 14) body: a yellow mining machine with a big drill cone at the front.")
    wheel = wheel_tread([(0, "#fff08a"), (1, "#d99a14")], name="Digger tread wheel")
    cannon = cannon_tube([(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#6f7a90")], [(0, "#5b5358"), (1, "#3a3438")], 150, 38,
                         extra=f'<path d="M60,-19 L72,19 M84,-19 L96,19" stroke="#ffd23f" stroke-width="7" stroke-linecap="round"/>',
                         name="Rock thrower")
    seat = seat_part([(0, "#5b5358"), (1, "#3a3438")], 84, circle(-33, -56, 9, "#ffd23f", 4), "Miner's seat")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m17 Iron fist
def m17():
    defs = lg("paint", [(0, "#ffffff"), (0.45, "#c9d2de"), (1, "#6f7a90")]) + lg("red", [(0, "#ff8a7a"), (1, "#c9252b")])
    hull_d = ("M-200,56 C-210,24 -206,-40 -186,-62 C-176,-72 -150,-76 -120,-76 H60 C100,-76 130,-64 150,-44 "
              "C176,-18 196,10 196,34 C196,50 186,60 170,60 H-186 C-194,60 -198,60 -200,56 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)", dark=("#4a4f66", "#2a2d40"))
    plates = (f'<path d="M-170,-60 H40 V-30 H-170 Z" fill="none" stroke="#8592a8" stroke-width="5"/>'
              f'<path d="M-150,-20 L120,-20" stroke="#8592a8" stroke-width="5"/>')
    bolts_ = rivets([(-180, -48), (-180, 20), (-90, -66), (0, -66), (90, -60), (150, -20), (170, 20), (-40, 30), (60, 30)])
    grille = f'<path d="M150,-30 C170,-10 184,10 186,30" fill="none" stroke="{INK}" stroke-width="6"/>' + "".join(
        f'<path d="M{154 + i * 8},{-20 + i * 12} h14" stroke="{INK}" stroke-width="4"/>' for i in range(4))
    flash = ('<path d="M-150,-6 L-100,-6 L-110,12 L-60,12" fill="none" stroke="url(#red)" stroke-width="12" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
    body = Part("body", (-216, -94, 428, 164), hull + plates + flash + grille + bolts_ + shine("M-180,-56 C-160,-68 -120,-70 -60,-70"),
                defs + hdefs, "Iron fist (machine 17) body: a heavy riveted steel truck; its fist punches from the front.")
    wheel = wheel_tread([(0, "#ff8a7a"), (1, "#c9252b")], cleat="#4a4f66", name="Armoured wheel")
    cannon = cannon_tube([(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#6f7a90")], [(0, "#ff8a7a"), (1, "#c9252b")], 160, 40,
                         extra=rivets([(40, 0), (80, 0)], "#ffffff", 5), name="Steel cannon")
    seat = seat_part([(0, "#ff8a7a"), (1, "#c9252b")], 86, circle(-33, -58, 9, "#c9d2de", 4), "Armoured seat")
    fdefs = lg("steel", [(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#6f7a90")]) + lg("cuff", [(0, "#ff8a7a"), (1, "#c9252b")])
    fist_shape = ('<path d="M10,-44 C40,-56 90,-56 110,-36 C124,-22 124,22 110,36 C90,56 40,56 10,44 Z"/>'
                  '<rect x="96" y="-40" width="30" height="80" rx="15"/>')
    knuckles = "".join(f'<path d="M{112},{y} h12" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>' for y in (-20, 0, 20))
    fist = Part("fist", (-16, -66, 154, 132),
                f'<rect x="-6" y="-30" width="30" height="60" rx="10" fill="url(#cuff)" stroke="{INK}" stroke-width="7"/>'
                + blob(fist_shape, "url(#steel)") + knuckles
                + f'<path d="M40,-46 C60,-30 60,30 40,46" fill="none" stroke="#8592a8" stroke-width="6"/>'
                + rivets([(24, -30), (24, 30)]) + shine("M30,-40 C60,-48 90,-46 104,-32", 6, 0.8),
                fdefs, "Steel gauntlet; pivot at its wrist, it punches along +x.")
    return [body, wheel, cannon, seat, fist]


# ---------------------------------------------------------------- m18 Prism
def m18():
    defs = lg("paint", [(0, "#e6d2ff"), (0.45, "#b58cff"), (1, "#6a3fa0")], x2=1, y2=1)
    defs += lg("cyan", [(0, "#d6fbff"), (1, "#46c6e8")]) + lg("pink", [(0, "#ffd6e8"), (1, "#ff7fb0")])
    hull_d = "M-196,56 L-206,10 L-150,-60 L-40,-86 L80,-70 L180,-20 L206,30 L190,60 H-186 Z"
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)", dark=("#4e2f63", "#2e1a40"))
    facets = (f'<path d="M-150,-60 L-90,-10 L-40,-86 Z" fill="url(#cyan)" stroke="{INK}" stroke-width="5" stroke-linejoin="round" opacity="0.9"/>'
              f'<path d="M-40,-86 L20,-14 L80,-70 Z" fill="url(#pink)" stroke="{INK}" stroke-width="5" stroke-linejoin="round" opacity="0.9"/>'
              f'<path d="M80,-70 L120,0 L180,-20 Z" fill="url(#cyan)" stroke="{INK}" stroke-width="5" stroke-linejoin="round" opacity="0.9"/>'
              f'<path d="M-206,10 L-90,-10 L20,-14 L120,0 L206,30" fill="none" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    gems = star(-110, 24, 12, "#ffffff", 4) + star(60, 30, 9, "#fff3a0", 4)
    sparkle = shine("M-140,-52 L-60,-78", 6, 0.8) + shine("M-20,-78 L60,-66", 6, 0.8)
    body = Part("body", (-222, -104, 444, 174), hull + facets + gems + sparkle,
                defs + hdefs, "Prism (machine 18) body: a faceted crystal car in violet, cyan and pink.")
    wheel = wheel_spoked([(0, "#d6fbff"), (1, "#46c6e8")], rim="#b58cff", spokes=3, name="Crystal wheel")
    cdefs = lg("crystal", [(0, "#d6fbff"), (0.5, "#8fe0f5"), (1, "#46c6e8")]) + lg("ring", [(0, "#e6d2ff"), (1, "#6a3fa0")])
    cannon = Part("cannon", (-40, -44, 196, 88),
                  f'<path d="M-4,-22 L110,-30 L150,0 L110,30 L-4,22 Z" fill="url(#crystal)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                  f'<path d="M40,-26 L60,0 L40,26 M90,-29 L110,0 L90,29" fill="none" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                  f'<circle r="30" fill="url(#ring)" stroke="{INK}" stroke-width="8"/>' + star(0, 0, 16, "#ffffff", 4)
                  + shine("M50,-18 L100,-22", 5, 0.9),
                  cdefs, "Prism emitter; pivot at its mount, the beam goes ahead (+x).")
    ldefs = lg("glow", [(0, "#ffffff"), (1, "#ff7fb0")])
    laser = Part("laser", (-30, -36, 60, 72),
                 f'<path d="M0,-28 L22,0 L0,28 L-22,0 Z" fill="url(#glow)" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
                 '<path d="M0,-14 L10,0 L0,14 L-10,0 Z" fill="#ffffff"/>',
                 ldefs, "Prism tip at the muzzle; the beam starts here; pivot at its centre.")
    seat = seat_part([(0, "#ffd6e8"), (1, "#ff7fb0")], 80, star(-33, -54, 10, "#ffffff", 4), "Crystal seat")
    return [body, wheel, cannon, seat, laser]


# ---------------------------------------------------------------- m19 Pumpkin king
def m19():
    defs = rg("pumpkin", [(0, "#ffd08a"), (0.5, "#ff9a3a"), (1, "#d9601a")], 0.4, 0.3, 0.8)
    defs += lg("gold", [(0, "#fff3a0"), (1, "#ffb627")]) + lg("leaf", [(0, "#a6e67c"), (1, "#3f9a36")]) + lg("purple", [(0, "#b58cff"), (1, "#6a3fa0")])
    hull_d = ("M-190,56 C-214,20 -210,-50 -160,-78 C-110,-104 -40,-102 0,-94 C40,-102 110,-104 160,-78 "
              "C210,-50 214,20 190,56 C186,60 180,60 174,60 H-174 C-180,60 -186,60 -190,56 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#pumpkin)", dark=("#8a3a10", "#5e2208"))
    ribs = "".join(f'<path d="M{x},-92 C{x * 1.2:.0f},-40 {x * 1.2:.0f},10 {x},56" fill="none" '
                   'stroke="#c9551a" stroke-width="6" stroke-linecap="round"/>' for x in (-110, -40, 40, 110))
    crown = ('<path d="M-70,-98 L-60,-150 L-30,-118 L0,-164 L30,-118 L60,-150 L70,-98 Z" fill="url(#gold)" '
             f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + circle(-60, -152, 8, "#ff7fb0", 4) + circle(0, -166, 9, "#46c6e8", 4) + circle(60, -152, 8, "#ff7fb0", 4))
    face = (f'<path d="M120,-40 L140,-60 L156,-38 Z" fill="{INK}"/><path d="M100,0 C120,20 160,20 176,-4 C160,4 120,6 100,0 Z" fill="{INK}"/>')
    cape = ('<path d="M-200,-10 C-214,20 -212,40 -196,56 L-160,56 C-176,30 -176,0 -170,-24 Z" '
            f'fill="url(#purple)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    body = Part("body", (-222, -184, 444, 254), cape + hull + ribs + crown + face + shine("M-150,-68 C-110,-90 -60,-92 -20,-86"),
                defs + hdefs, "Pumpkin king (machine 19) body: a crowned pumpkin on wheels with a purple cape.")
    wheel = wheel_spoked([(0, "#a6e67c"), (1, "#3f9a36")], rim="#ffd23f", spokes=6, name="Vine wheel")
    cannon = cannon_tube([(0, "#a6e67c"), (0.5, "#5cbf4a"), (1, "#2f8a3a")], [(0, "#fff3a0"), (1, "#ffb627")], 150, 34,
                         extra=f'<path d="M60,-17 C70,-30 86,-30 92,-18" fill="url(#ring)" stroke="{INK}" stroke-width="5"/>',
                         name="Stalk cannon")
    seat = seat_part([(0, "#b58cff"), (1, "#6a3fa0")], 92, star(-33, -60, 10, "#ffd23f", 4), "Throne")
    bdefs = rg("pk", [(0, "#ffd08a"), (0.5, "#ff9a3a"), (1, "#d9601a")], 0.4, 0.3, 0.8) + lg("gold", [(0, "#fff3a0"), (1, "#ffb627")])
    barrel = Part("barrel", (-66, -66, 132, 132),
                  f'<circle r="58" fill="url(#pk)" stroke="{INK}" stroke-width="8"/>'
                  + "".join(f'<path d="M0,-58 C{c},-20 {c},20 0,58" fill="none" stroke="#c9551a" stroke-width="6"/>' for c in (-40, 40))
                  + '<path d="M-58,0 H58" stroke="url(#gold)" stroke-width="12"/><path d="M-58,0 H58" '
                    f'stroke="{INK}" stroke-width="3" opacity="0.4"/>'
                  + star(0, 0, 16, "#ffd23f", 4) + shine("M-40,-30 C-30,-44 -14,-52 0,-52", 6, 0.7),
                  bdefs, "Rolling pumpkin barrel; pivot at its centre (it rolls on the ground ahead of the machine).")
    return [body, wheel, cannon, seat, barrel]


# ---------------------------------------------------------------- m20 Dino titan
def m20():
    defs = lg("paint", [(0, "#8a7f86"), (0.5, "#5b5358"), (1, "#3a3438")]) + lg("gold", [(0, "#fff3a0"), (1, "#ffb627")])
    defs += lg("lava", [(0, "#ffe14d"), (0.5, "#ff7a1f"), (1, "#e2483d")]) + rg("eye", [(0, "#fff6b0"), (1, "#ffb627")])
    hull_d = ("M-160,58 C-180,48 -190,24 -188,4 L-236,-78 C-240,-88 -230,-94 -222,-88 L-160,-48 "
              "C-120,-76 -50,-86 10,-80 C36,-78 56,-72 70,-64 C86,-110 132,-128 176,-116 C220,-104 240,-72 236,-40 "
              "C234,-22 222,-12 206,-12 H134 C128,18 110,56 76,60 Z")
    hull, hdefs = hull_with_wells(hull_d, "url(#paint)", dark=("#2a2528", "#151214"))
    armour = ('<path d="M-130,-56 C-80,-76 -10,-80 50,-66 L40,-30 C-10,-40 -80,-38 -126,-20 Z" '
              f'fill="url(#gold)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
              + rivets([(-100, -44), (-40, -52), (20, -50)], "#fff6b0"))
    spikes = "".join(spike(x, y, ang, 36, 30, "url(#gold)", 7) for x, y, ang in
                     ((-170, -50, 128), (-126, -70, 112), (-72, -80, 100), (-18, -82, 92), (108, -118, 105), (150, -122, 84), (190, -112, 66)))
    cracks = ('<path d="M-150,10 L-120,20 L-96,6 L-60,24 L-30,10" fill="none" stroke="url(#lava)" '
              'stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    eye = (f'<ellipse cx="176" cy="-76" rx="18" ry="20" fill="url(#eye)" stroke="{INK}" stroke-width="6"/>'
           f'<ellipse cx="182" cy="-74" rx="7" ry="12" fill="{INK}"/><circle cx="184" cy="-80" r="4" fill="#ffffff"/>'
           f'<path d="M150,-102 C164,-108 184,-106 198,-96" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>')
    teeth = "".join(f'<path d="M{x},-16 l7,14 l7,-14 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" '
                    'stroke-linejoin="round"/>' for x in (150, 172, 194, 214))
    body = Part("body", (-250, -152, 500, 222),
                spikes + hull + armour + cracks + teeth + eye + f'<ellipse cx="226" cy="-52" rx="4" ry="6" fill="{INK}"/>'
                + shine("M-110,-64 C-60,-78 0,-80 40,-72", 6, 0.5),
                defs + hdefs, "Dino titan (machine 20) body: the grandest rig, a charcoal dinosaur in gold armour with glowing lava cracks.")
    wheel = wheel_tread([(0, "#ffe14d"), (1, "#ff7a1f")], cleat="#2a2528", r=58, name="Titan tread wheel")
    cdefs = lg("barrel", [(0, "#fff3a0"), (0.5, "#ffb627"), (1, "#d98a14")]) + lg("band", [(0, "#8a7f86"), (1, "#3a3438")])
    cannon = Part("cannon", (-46, -48, 236, 96),
                  f'<path d="M-6,-26 H130 L166,-38 C174,-40 180,-34 180,-26 V26 C180,34 174,40 166,38 L130,26 H-6 Z" '
                  f'fill="url(#barrel)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                  f'<rect x="70" y="-32" width="24" height="64" rx="9" fill="url(#band)" stroke="{INK}" stroke-width="6"/>'
                  f'<ellipse cx="180" cy="0" rx="7" ry="20" fill="{INK}"/>'
                  + f'<circle r="36" fill="url(#band)" stroke="{INK}" stroke-width="8"/>' + circle(0, 0, 14, "#ff7a1f", 5)
                  + shine("M104,-16 H122", 6, 0.9),
                  cdefs, "Titan cannon; pivot at its mount, the barrel points ahead (+x).")
    seat = seat_part([(0, "#fff3a0"), (1, "#ffb627")], 94, circle(-33, -62, 10, "#ff7a1f", 4), "Golden saddle")
    jdefs = lg("jaw", [(0, "#8a7f86"), (1, "#3a3438")])
    jaw = Part("jaw", (-24, -28, 130, 64),
               "".join(f'<path d="M{x},-2 l8,-18 l8,18 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" '
                       'stroke-linejoin="round"/>' for x in (14, 38, 62, 84))
               + f'<path d="M-10,-6 C24,-4 70,-4 96,-8 C104,-8 106,2 100,12 C80,30 22,32 -6,18 C-16,12 -18,-4 -10,-6 Z" '
                 f'fill="url(#jaw)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
               + '<path d="M6,4 C34,6 62,6 86,2" fill="none" stroke="#ffb627" stroke-width="6" stroke-linecap="round"/>',
               jdefs, "Lower jaw of the titan; pivot at its hinge (left end), it opens by turning clockwise.")
    return [body, wheel, cannon, seat, jaw]


LOOKS = {"m11": m11, "m12": m12, "m13": m13, "m14": m14, "m17": m17, "m18": m18, "m19": m19, "m20": m20}


def assemble(look, parts, dx, dy, tag):
    """The machine as its skeleton draws it, for the preview sheet."""
    p = {part.name: part for part in parts}
    J = joints(look)
    at = lambda n: (dx + J[n][0], dy + J[n][1], J[n][2])
    out = [place(p["body"], dx, dy, prefix=f"{tag}bd"),
           place(p["wheel"], *at("wheel_back"), prefix=f"{tag}w1"),
           place(p["wheel"], *at("wheel_front"), prefix=f"{tag}w2"),
           place(p["seat"], *at("seat"), prefix=f"{tag}st")]
    if "barrel" in p:
        out.append(place(p["barrel"], *at("barrel"), prefix=f"{tag}br"))
    if "jaw" in p:
        out.append(place(p["jaw"], *at("jaw"), prefix=f"{tag}jw"))
    if "fist" in p:
        out.append(place(p["fist"], *at("fist"), prefix=f"{tag}fs"))
    out.append(place(p["cannon"], *at("cannon"), prefix=f"{tag}cn"))
    if "laser" in p:
        cx, cy, ca = at("cannon")
        a = math.radians(ca)
        out.append(place(p["laser"], cx + MUZZLE[look] * math.cos(a), cy - MUZZLE[look] * math.sin(a), ca, prefix=f"{tag}lz"))
    return "\n".join(out)


def main():
    for look, make in LOOKS.items():
        for part in make():
            part.write(f"machine/{look}")
    if len(sys.argv) > 1:
        cells = []
        for i, (look, make) in enumerate(LOOKS.items()):
            x, y = 300 + (i % 4) * 560, 330 + (i // 4) * 420
            cells.append(assemble(look, make(), x, y, f"p{i}"))
        Path(sys.argv[1]).write_text('<svg xmlns="http://www.w3.org/2000/svg" width="2300" height="900">'
                                     '<rect width="2300" height="900" fill="#bfe6ff"/>' + "".join(cells) + '</svg>')


if __name__ == "__main__":
    main()
