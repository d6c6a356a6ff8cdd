#!/usr/bin/env python3
"""Writes the parts of machines 1-10 on the one machine skeleton: machine/m1/ ... machine/m10/.

Every look keeps the shared joints of machines.py (JOINTS): wheels at (-125, 70) and (125, 70),
seat at (-40, -36), driver at (-40, -92), cannon at (64, -52), in px with y down from the body's
centre. Feature parts sit at the suggested places of machine/PARTS.md: the fist at (190, -10)
punching along +x, the barrel at (260, 70) on the ground, the laser on the cannon's muzzle.
All parts face right.

Run: python3 tools/generate/machines_1_10.py [preview.svg]
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from machines import JOINTS, bolt, lg, rg, star  # noqa: E402
from parts import INK, Part, blob, place, spike  # noqa: E402

WHITE_LINE = 'stroke="#ffffff" stroke-linecap="round" fill="none"'
FEATURE_JOINTS = {"fist": (190, -10, 0), "barrel": (260, 70, 0)}
ARCHES = '<path d="M-195,64 A70,70 0 0 1 -55,64 Z M55,64 A70,70 0 0 1 195,64 Z" fill="url(#dark)"/>'


def shine(d, width=7, opacity=0.7):
    return f'<path d="{d}" {WHITE_LINE} stroke-width="{width}" opacity="{opacity}"/>'


def body_part(name, hull_d, paint, extra_back="", extra_front="", defs="", box=(-224, -130, 448, 200), comment=""):
    """A hull with its wheel wells clipped into it, things behind it and things on it."""
    defs += f'\n    <clipPath id="hullclip"><path d="{hull_d}"/></clipPath>'
    inside = f'<g clip-path="url(#hullclip)">{ARCHES}</g>'
    return Part("body", box, extra_back + blob(f'<path d="{hull_d}"/>', paint) + inside + extra_front, defs, comment)


def tyre(name, hub, comment, treads=False, spokes=5, size=56, tread_color="#3d3a56", emblem=""):
    r = size
    wdefs = rg("tyre", [(0, "#5a5878"), (1, "#26243a")], 0.45, 0.4, 0.6) + rg("hub", hub)
    out = ""
    if treads:
        out += "".join(f'<rect x="-9" y="{-r - 7}" width="18" height="14" rx="5" fill="{tread_color}" stroke="{INK}" '
                       f'stroke-width="5" transform="rotate({a})"/>' for a in range(0, 360, 30))
    out += f'<circle r="{r}" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
    out += f'<circle r="{r * 0.62:.1f}" fill="url(#hub)" stroke="{INK}" stroke-width="6"/>'
    for i in range(spokes):
        a = math.radians(-90 + i * 360 / spokes)
        out += (f'<circle cx="{r * 0.36 * math.cos(a):.1f}" cy="{r * 0.36 * math.sin(a):.1f}" r="5" fill="#fff8e0" '
                f'stroke="{INK}" stroke-width="3"/>')
    out += emblem or f'<circle r="{r * 0.17:.1f}" fill="#fff8e0" stroke="{INK}" stroke-width="4"/>'
    out += f'<path d="M{-r * 0.7:.1f},{-r * 0.36:.1f} A{r * 0.78:.1f},{r * 0.78:.1f} 0 0 1 {-r * 0.18:.1f},{-r * 0.76:.1f}" ' \
           f'stroke="#8e8cae" stroke-width="7" fill="none" stroke-linecap="round"/>'
    half = r + (10 if treads else 6)
    return Part("wheel", (-half, -half, 2 * half, 2 * half), out, wdefs, comment)


def track_wheel(hub, comment):
    """A tread roller: a chunky wheel with cleats all round (diggers, dozers, tanks)."""
    return tyre("wheel", hub, comment, treads=True, spokes=6, size=54)


def cannon_part(barrel, ring, comment, length=150, thick=36, muzzle=34, band_at=60, mount_r=28, tip="", mount_mark=""):
    cdefs = lg("barrel", barrel) + lg("ring", ring)
    h = thick / 2
    out = (f'<rect x="-4" y="{-h}" width="{length}" height="{thick}" rx="{h}" fill="url(#barrel)" stroke="{INK}" stroke-width="8"/>'
           f'<rect x="{length - 30}" y="{-h - 8}" width="{muzzle}" height="{thick + 16}" rx="14" fill="url(#ring)" stroke="{INK}" stroke-width="7"/>'
           f'<rect x="{band_at}" y="{-h - 4}" width="18" height="{thick + 8}" rx="8" fill="url(#ring)" stroke="{INK}" stroke-width="6"/>'
           f'<ellipse cx="{length + muzzle - 30}" cy="0" rx="6" ry="{h - 4}" fill="{INK}"/>'
           + tip
           + f'<circle r="{mount_r}" fill="url(#ring)" stroke="{INK}" stroke-width="8"/>' + mount_mark
           + f'<path d="M{band_at + 26},-{h / 2:.0f} H{length - 40}" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>')
    top = max(h + 10, mount_r + 6)
    return Part("cannon", (-mount_r - 8, -top, length + muzzle + mount_r + 8, 2 * top), out, cdefs, comment)


def seat_part(fill, comment, mark="", back_height=94):
    sdefs = lg("seat", fill)
    bh = back_height
    out = (f'<path d="M-54,-6 V{-bh + 24} C-54,{-bh + 6} -42,{-bh - 2} -28,{-bh} C-16,{-bh + 2} -12,{-bh + 12} -12,{-bh + 24} V-30 H44 '
           f'C54,-30 60,-22 60,-12 V-4 C60,0 56,4 50,4 H-48 C-52,4 -54,0 -54,-6 Z" fill="url(#seat)" stroke="{INK}" '
           f'stroke-width="8" stroke-linejoin="round"/>'
           f'<path d="M-40,-20 V{-bh + 24}" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.7"/>' + mark)
    return Part("seat", (-66, -bh - 10, 132, bh + 18), out, sdefs, comment)


def fist_part(glove, cuff, comment):
    """A boxing glove on a spring arm; pivot at the arm's root (left), it punches along +x."""
    fdefs = lg("glove", glove) + lg("cuff", cuff) + lg("spring", [(0, "#ffffff"), (1, "#8592a8")])
    coil = "".join(f'<path d="M{x},-16 C{x + 10},-16 {x + 10},16 {x + 20},16" fill="none" stroke="{INK}" stroke-width="13" stroke-linecap="round"/>'
                   f'<path d="M{x},-16 C{x + 10},-16 {x + 10},16 {x + 20},16" fill="none" '
                   'stroke="url(#spring)" stroke-width="6" stroke-linecap="round"/>'
                   for x in range(0, 60, 20))
    glove_d = ("M70,-26 C70,-48 96,-58 124,-54 C156,-50 176,-30 176,0 C176,30 156,50 124,52 C100,54 82,46 76,34 "
               "C66,36 58,30 58,20 C58,8 66,2 74,2 L70,-10 Z")
    out = (f'<rect x="-16" y="-20" width="26" height="40" rx="10" fill="url(#cuff)" stroke="{INK}" stroke-width="7"/>' + coil
           + f'<rect x="56" y="-30" width="26" height="60" rx="10" fill="url(#cuff)" stroke="{INK}" stroke-width="7"/>'
           + blob(f'<path d="{glove_d}"/>', "url(#glove)")
           + f'<path d="M96,-8 C110,-2 126,-2 140,-10" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'
           + shine("M100,-40 C122,-46 146,-38 160,-22", 8))
    return Part("fist", (-26, -68, 214, 132), out, fdefs, comment)


def barrel_part(comment):
    """The rolling pumpkin: pivot at its centre, it rolls on the ground ahead of the machine."""
    bdefs = rg("pump", [(0, "#ffd27a"), (0.55, "#ff9a3a"), (1, "#d9601a")], 0.38, 0.3, 0.8) + lg("stalk", [(0, "#a6e67c"), (1, "#3f9a36")])
    ribs = "".join(f'<ellipse cx="0" cy="0" rx="{rx}" ry="54" fill="none" stroke="#c2501a" stroke-width="5"/>' for rx in (18, 38))
    out = (blob('<ellipse cx="0" cy="0" rx="62" ry="56"/>', "url(#pump)") + ribs
           + f'<ellipse cx="0" cy="0" rx="62" ry="56" fill="none" stroke="{INK}" stroke-width="8"/>'
           + '<path d="M-6,-52 C-8,-66 -2,-76 10,-80 L16,-72 C8,-68 6,-62 8,-52 Z" fill="url(#stalk)" '
             f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
           + f'<path d="M8,-62 C24,-80 44,-74 48,-62 C36,-60 22,-58 8,-62 Z" fill="#7fd35a" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
           + f'<path d="M-24,-14 L-12,-30 L0,-14 Z M0,-14 L12,-30 L24,-14 Z" fill="#ffe14d" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
           + '<path d="M-30,12 C-14,30 14,30 30,12 L18,14 L10,22 L0,14 L-10,22 L-18,14 Z" fill="#ffe14d" '
             f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
           + shine("M-40,-30 C-32,-42 -20,-48 -8,-50", 8))
    return Part("barrel", (-72, -88, 144, 154), out, bdefs, comment)


def laser_part(crystal, comment):
    """A crystal emitter on the cannon's muzzle; pivot at its base, the beam leaves along +x."""
    ldefs = lg("crystal", crystal) + lg("clamp", [(0, "#ffffff"), (1, "#8592a8")])
    out = (f'<rect x="-6" y="-22" width="20" height="44" rx="7" fill="url(#clamp)" stroke="{INK}" stroke-width="6"/>'
           f'<path d="M12,-18 L44,-10 L58,0 L44,10 L12,18 Z" fill="url(#crystal)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
           f'<path d="M20,-10 L40,-5" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.85"/>'
           f'<circle cx="58" cy="0" r="6" fill="#ffffff" stroke="{INK}" stroke-width="3"/>')
    return Part("laser", (-14, -30, 82, 60), out, ldefs, comment)


def window(x, y, w, h, r=12):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#glass)" stroke="{INK}" stroke-width="7"/>'
            + shine(f"M{x + 10},{y + h - 12} L{x + w * 0.45:.0f},{y + 10}", 6, 0.8))


def headlight(x, y):
    return f'<ellipse cx="{x}" cy="{y}" rx="12" ry="10" fill="#fff6b0" stroke="{INK}" stroke-width="5"/>'


def taillight(x, y):
    return f'<rect x="{x}" y="{y}" width="20" height="16" rx="6" fill="#ff7a6b" stroke="{INK}" stroke-width="5"/>'


def rivets(points, fill="#c9d2de"):
    return "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="{fill}" stroke="{INK}" stroke-width="3"/>' for x, y in points)


def stripes(x0, y0, x1, y1, step=26):
    """Hazard stripes in a rectangle (ink on yellow), clipped to it."""
    out = f'<clipPath id="hz{x0}{y0}"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="8"/></clipPath>'
    out += f'<g clip-path="url(#hz{x0}{y0})"><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="#ffd23f"/>'
    for x in range(x0 - (y1 - y0), x1, step):
        out += f'<path d="M{x},{y1} L{x + (y1 - y0)},{y0} L{x + (y1 - y0) + step / 2},{y0} L{x + step / 2},{y1} Z" fill="{INK}"/>'
    out += f'</g><rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="8" fill="none" stroke="{INK}" stroke-width="6"/>'
    return out


GLASS = lg("glass", [(0, "#e8f8ff"), (1, "#8fd3ff")])
METAL = [(0, "#ffffff"), (0.45, "#c9d2de"), (1, "#8592a8")]


# ---------------------------------------------------------------- m1 Digger
def m1():
    defs = (lg("paint", [(0, "#fff08a"), (0.5, "#ffc22e"), (1, "#e09a12")]) + lg("dark", [(0, "#5b5358"), (1, "#3a3438")])
            + GLASS + lg("metal", METAL))
    hull = ("M-196,40 C-200,6 -196,-36 -176,-50 L-100,-58 C-86,-60 -76,-52 -70,-40 L-10,-40 L-10,-96 C-10,-108 0,-114 12,-114 "
            "L100,-114 C116,-114 126,-104 126,-90 L126,-40 L176,-36 C196,-34 206,-14 204,14 C202,44 190,60 170,60 H-170 C-188,60 -196,52 -196,40 Z")
    back = (f'<rect x="-214" y="-28" width="36" height="62" rx="12" fill="url(#dark)" stroke="{INK}" stroke-width="7"/>'
            f'<rect x="-150" y="-98" width="16" height="46" rx="6" fill="url(#dark)" stroke="{INK}" stroke-width="6"/>'
            f'<path d="M-152,-100 C-150,-114 -134,-114 -132,-100" fill="#8e8cae" stroke="{INK}" stroke-width="5"/>')
    front = (window(6, -100, 100, 52)
             + stripes(-186, 8, -88, 34)
             + f'<rect x="-60" y="-2" width="230" height="22" rx="10" fill="url(#dark)" stroke="{INK}" stroke-width="6"/>'
             + rivets([(-40, 9), (10, 9), (60, 9), (110, 9), (150, 9)])
             + headlight(190, -16) + taillight(-204, -20)
             + shine("M-172,-40 C-140,-48 -110,-50 -90,-48 M20,-106 H98", 7))
    body = body_part("body", hull, "url(#paint)", back, front, defs,
                     comment="Digger (machine 1) body: a yellow cab on a tracked chassis; pivot at its centre.")
    wheel = track_wheel([(0, "#fff08a"), (1, "#e09a12")], "Track roller, 1.3 units; used for both wheels; pivot at the axle.")
    tip = (f'<path d="M150,-30 L196,-22 C206,-20 208,-10 200,-4 L178,14 C172,20 160,22 150,18 Z" fill="url(#ring)" stroke="{INK}" '
           f'stroke-width="7" stroke-linejoin="round"/>'
           + "".join(f'<path d="M{x},16 l6,12 l6,-12 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" '
                     'stroke-linejoin="round"/>' for x in (154, 170)))
    cannon = cannon_part(METAL, [(0, "#fff08a"), (1, "#e09a12")], "Scoop cannon: a digger bucket at the muzzle; pivot at its mount.",
                         length=140, tip=tip, mount_mark=f'<circle r="10" fill="#3a3438" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#8e8cae"), (1, "#4e4a6a")], "Driver seat, dark cushion; pivot at the middle of its bottom.",
                     mark=f'<rect x="-46" y="-66" width="26" height="10" rx="4" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>')
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m2 Dump truck
def m2():
    defs = (lg("paint", [(0, "#ffa494"), (0.5, "#f2584c"), (1, "#cf3a37")]) + lg("dark", [(0, "#a8282a"), (1, "#6e1a20")])
            + GLASS + lg("bed", METAL) + lg("rim", [(0, "#fff3a0"), (1, "#ffb627")]))
    hull = ("M-200,42 C-204,10 -198,-24 -180,-36 L-120,-40 C-110,-64 -96,-74 -76,-74 L-30,-74 C-16,-74 -8,-64 -6,-50 L-4,-34 "
            "L200,-34 C210,-34 214,-24 212,-12 L206,40 C204,54 194,60 180,60 H-180 C-194,60 -200,54 -200,42 Z")
    bed = (f'<path d="M-8,-40 L4,-112 C6,-120 12,-124 20,-124 L196,-118 C206,-118 212,-110 210,-100 L200,-36 Z" fill="url(#bed)" '
           f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
           f'<path d="M10,-124 L206,-118" stroke="url(#rim)" stroke-width="14" stroke-linecap="round"/>'
           f'<path d="M10,-124 L206,-118" stroke="{INK}" stroke-width="4" stroke-linecap="round" opacity="0.5"/>'
           + "".join(f'<path d="M{x},-108 L{x - 6},-46" stroke="#8592a8" stroke-width="6" stroke-linecap="round"/>' for x in (60, 110, 160)))
    front = (window(-104, -66, 84, 30, 10)
             + f'<rect x="-192" y="0" width="394" height="18" rx="8" fill="url(#dark)" stroke="{INK}" stroke-width="5"/>'
             + f'<rect x="-200" y="-30" width="18" height="14" rx="5" fill="#fff6b0" stroke="{INK}" stroke-width="5"/>'
             + taillight(192, -26) + rivets([(-150, -18), (-60, -18), (30, -18), (120, -18)], "#ffe0d8")
             + shine("M-186,-26 C-160,-32 -140,-34 -124,-34 M-96,-70 H-36", 7))
    body = body_part("body", hull, "url(#paint)", "", bed + front, defs, box=(-224, -140, 448, 210),
                     comment="Dump truck (machine 2) body: low red cab at the back, a tipping bed in front; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#ffffff"), (1, "#c9d2de")], "Big truck wheel, 1.25 units; used for both wheels; pivot at the axle.",
                 spokes=6, size=58)
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#ffd8d0"), (1, "#f2584c")], [(0, "#fff3a0"), (1, "#ffb627")],
                         "Truck cannon, short and wide; pivot at its mount.", length=130, thick=42,
                         mount_mark=bolt(0, 0, 0.45, "#ffffff"))
    seat = seat_part([(0, "#fff3a0"), (1, "#ffb627")], "Bench seat; pivot at the middle of its bottom.")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m3 Bulldozer
def m3():
    defs = (lg("paint", [(0, "#ffd98a"), (0.5, "#f0a43c"), (1, "#c0701e")]) + lg("dark", [(0, "#5b5358"), (1, "#3a3438")])
            + GLASS + lg("blade", METAL))
    hull = ("M-192,44 C-198,10 -190,-30 -170,-40 L-96,-46 C-90,-76 -74,-90 -52,-90 L-10,-90 C8,-90 18,-78 20,-60 L22,-44 "
            "L150,-40 C172,-38 184,-20 184,6 L182,44 C180,56 172,60 160,60 H-176 C-186,60 -192,54 -192,44 Z")
    blade = (f'<path d="M176,-62 C206,-56 222,-20 220,24 C218,52 210,66 196,70 L172,70 C188,40 190,-10 170,-54 Z" fill="url(#blade)" '
             f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + shine("M186,-46 C202,-30 208,-8 208,12", 6))
    front = (window(-88, -82, 94, 40, 10)
             + f'<rect x="-180" y="2" width="350" height="24" rx="10" fill="url(#dark)" stroke="{INK}" stroke-width="6"/>'
             + stripes(40, -34, 150, -8) + headlight(164, -30) + taillight(-198, -26)
             + f'<path d="M150,10 L178,10" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
             + shine("M-168,-32 C-140,-38 -118,-40 -100,-40", 7))
    body = body_part("body", hull, "url(#paint)", "", front + blade, defs, box=(-214, -110, 448, 190),
                     comment="Bulldozer (machine 3) body: ochre with a steel blade in front; pivot at its centre.")
    wheel = track_wheel([(0, "#ffd98a"), (1, "#c0701e")], "Dozer roller, 1.3 units; used for both wheels; pivot at the axle.")
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#ffe7c4"), (1, "#f0a43c")], [(0, "#8e8cae"), (1, "#3a3438")],
                         "Dozer cannon; pivot at its mount.", length=140,
                         mount_mark=f'<circle r="11" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#8e8cae"), (1, "#4e4a6a")], "Work seat; pivot at the middle of its bottom.",
                     mark=f'<circle cx="-33" cy="-60" r="8" fill="#ffd23f" stroke="{INK}" stroke-width="3"/>')
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m4 Boxer (fist)
def m4():
    defs = (lg("paint", [(0, "#d7bfff"), (0.5, "#9a6ad6"), (1, "#6a3fa0")]) + lg("dark", [(0, "#5a3a86"), (1, "#3a2258")])
            + lg("belt", [(0, "#fff3a0"), (1, "#ffb627")]))
    hull = ("M-196,36 C-200,0 -190,-40 -160,-56 C-120,-76 -60,-70 -20,-58 C20,-70 100,-78 150,-58 C186,-44 204,-10 202,20 "
            "C200,48 186,60 166,60 H-170 C-188,60 -196,52 -196,36 Z")
    front = (f'<path d="M-190,-4 C-100,-18 80,-20 198,-6 L198,16 C80,4 -100,6 -192,18 Z" fill="url(#belt)" stroke="{INK}" '
             f'stroke-width="6" stroke-linejoin="round"/>'
             + star(0, 4, 18, "#ffffff", 4) + headlight(190, -24) + taillight(-204, -8)
             + f'<circle cx="-120" cy="-34" r="12" fill="#ffe14d" stroke="{INK}" stroke-width="4"/>'
             + f'<circle cx="120" cy="-34" r="12" fill="#ffe14d" stroke="{INK}" stroke-width="4"/>'
             + shine("M-160,-44 C-120,-62 -70,-62 -30,-52 M40,-60 C80,-66 120,-64 150,-52", 8))
    body = body_part("body", hull, "url(#paint)", "", front, defs, box=(-224, -100, 448, 170),
                     comment="Boxer (machine 4) body: a round purple champion with a golden belt; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#fff3a0"), (1, "#ffb627")], "Wheel, 1.2 units; used for both wheels; pivot at the axle.",
                 emblem=star(0, 0, 14, "#ffffff", 4))
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#ecdfff"), (1, "#9a6ad6")], [(0, "#fff3a0"), (1, "#ffb627")],
                         "Boxer cannon; pivot at its mount.", length=120, mount_mark=star(0, 0, 14, "#ffffff", 4))
    seat = seat_part([(0, "#ffa494"), (1, "#cf3a37")], "Corner stool seat; pivot at the middle of its bottom.")
    fist = fist_part([(0, "#ffa494"), (0.5, "#f2584c"), (1, "#cf3a37")], [(0, "#fff3a0"), (1, "#ffb627")],
                     "Boxing glove on a spring; pivot at the arm's root, it punches along +x.")
    return [body, wheel, cannon, seat, fist]


# ---------------------------------------------------------------- m5 Pumpkin roller (barrel)
def m5():
    defs = (lg("paint", [(0, "#fff6d0"), (0.5, "#ffd98a"), (1, "#e0a84a")]) + lg("dark", [(0, "#3f9a36"), (1, "#1d5636")])
            + lg("vine", [(0, "#a6e67c"), (1, "#3f9a36")]))
    hull = ("M-194,40 C-198,8 -190,-26 -164,-40 C-140,-52 -100,-50 -80,-42 C-70,-62 -50,-70 -30,-66 L110,-50 C150,-46 186,-30 198,0 "
            "C206,24 200,56 172,60 H-168 C-184,60 -194,54 -194,40 Z")
    leaves = (f'<path d="M-160,-40 C-190,-70 -176,-100 -150,-96 C-146,-76 -150,-58 -160,-40 Z" fill="url(#vine)" stroke="{INK}" '
              f'stroke-width="6" stroke-linejoin="round"/>')
    front = (f'<path d="M-180,0 C-120,20 -60,-20 0,0 C60,20 120,-20 190,0" fill="none" stroke="url(#vine)" stroke-width="12" stroke-linecap="round"/>'
             f'<path d="M-180,0 C-120,20 -60,-20 0,0 C60,20 120,-20 190,0" fill="none" stroke="{INK}" '
             'stroke-width="3" stroke-linecap="round" opacity="0.5"/>'
             + "".join(f'<path d="M{x},{y} c-14,-16 -4,-30 10,-26 c2,12 -2,20 -10,26 Z" fill="url(#vine)" stroke="{INK}" stroke-width="4"/>'
                       for x, y in ((-130, 6), (-40, -6), (60, 8), (150, -4)))
             + headlight(190, -10) + taillight(-204, 0)
             + shine("M-166,-30 C-140,-40 -110,-40 -90,-36 M-20,-58 L100,-44", 7))
    body = body_part("body", hull, "url(#paint)", leaves, front, defs, box=(-224, -110, 448, 180),
                     comment="Pumpkin roller (machine 5) body: a cream cart wound with pumpkin vines; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#ffd27a"), (1, "#ff8c2a")], "Wooden-hub wheel, 1.2 units; used for both wheels; pivot at the axle.",
                 spokes=4)
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#fff0c4"), (1, "#e0a84a")], [(0, "#a6e67c"), (1, "#3f9a36")],
                         "Seed cannon; pivot at its mount.", length=130,
                         mount_mark=f'<circle r="11" fill="#ff9a3a" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#ffd27a"), (1, "#ff8c2a")], "Pumpkin-orange seat; pivot at the middle of its bottom.")
    return [body, wheel, cannon, seat, barrel_part("Rolling pumpkin barrel; pivot at its centre, it rolls along the ground.")]


# ---------------------------------------------------------------- m6 Beam buggy (laser)
def m6():
    defs = (lg("paint", [(0, "#b8fff6"), (0.5, "#2ec4c4"), (1, "#1f8a80")]) + lg("dark", [(0, "#1f6a70"), (1, "#123f46")])
            + GLASS + lg("fin", [(0, "#fff3a0"), (1, "#ffb627")]))
    hull = ("M-200,30 C-202,6 -192,-14 -170,-20 L-90,-34 C-70,-60 -30,-70 10,-64 L80,-44 C140,-40 190,-26 206,2 C214,22 206,54 180,58 "
            "L150,60 H-160 C-186,60 -198,48 -200,30 Z")
    back = (f'<path d="M-176,-18 L-190,-78 C-192,-86 -184,-92 -176,-88 L-130,-60 L-140,-24 Z" fill="url(#fin)" stroke="{INK}" '
            f'stroke-width="7" stroke-linejoin="round"/>')
    front = (f'<path d="M-60,-46 C-40,-62 -10,-64 12,-58 L40,-46 Z" fill="url(#glass)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
             + f'<path d="M-186,10 L200,4" stroke="url(#fin)" stroke-width="12" stroke-linecap="round"/>'
             + "".join(f'<circle cx="{x}" cy="-8" r="9" fill="#ffffff" stroke="{INK}" stroke-width="4"/>' for x in (-130, -100, 110, 140))
             + headlight(196, -8) + taillight(-210, 0)
             + shine("M-164,-12 C-130,-22 -100,-26 -84,-28 M30,-52 L120,-36", 7))
    body = body_part("body", hull, "url(#paint)", back, front, defs, box=(-224, -104, 448, 174),
                     comment="Beam buggy (machine 6) body: a low teal buggy with a tail fin; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#b8fff6"), (1, "#2ec4c4")], "Buggy wheel, 1.2 units; used for both wheels; pivot at the axle.",
                 spokes=3)
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#d8fffa"), (1, "#2ec4c4")], [(0, "#fff3a0"), (1, "#ffb627")],
                         "Beam cannon; the laser crystal sits on its muzzle; pivot at its mount.", length=140, thick=30,
                         mount_mark=f'<circle r="10" fill="#b8fff6" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#fff3a0"), (1, "#ffb627")], "Bucket seat; pivot at the middle of its bottom.", back_height=84)
    laser = laser_part([(0, "#ffffff"), (0.5, "#8ee8e0"), (1, "#2ec4c4")],
                       "Laser crystal; pivot at its clamp on the muzzle, the beam leaves along +x.")
    return [body, wheel, cannon, seat, laser]


# ---------------------------------------------------------------- m7 Crane
def m7():
    defs = (lg("paint", [(0, "#8fd3ff"), (0.5, "#3a8fd1"), (1, "#1f5fa0")]) + lg("dark", [(0, "#1f4f88"), (1, "#12305a")])
            + GLASS + lg("boom", [(0, "#fff08a"), (1, "#f0a43c")]))
    hull = ("M-196,42 C-200,10 -194,-30 -170,-40 L-70,-44 C-60,-44 -54,-38 -52,-30 L40,-30 C44,-64 60,-84 90,-86 L150,-86 "
            "C172,-86 184,-72 186,-52 L188,-30 C204,-24 210,0 206,26 C202,50 190,60 172,60 H-176 C-190,60 -196,54 -196,42 Z")
    boom = (f'<path d="M-196,-40 L-120,-124 L-104,-114 L-168,-40 Z" fill="url(#boom)" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            + "".join(f'<path d="M{-180 + i * 16},{-48 - i * 18} L{-166 + i * 16},{-40 - i * 18}" '
                      f'stroke="{INK}" stroke-width="4"/>' for i in range(4))
            + f'<path d="M-112,-118 L-112,-70" stroke="{INK}" stroke-width="4"/>'
            + f'<path d="M-122,-70 C-122,-56 -102,-56 -102,-66" fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')
    front = (window(62, -78, 104, 44, 10)
             + f'<rect x="-186" y="4" width="380" height="20" rx="9" fill="url(#dark)" stroke="{INK}" stroke-width="5"/>'
             + stripes(-180, -30, -90, -8) + headlight(196, 4) + taillight(-206, -8)
             + shine("M-170,-32 C-140,-38 -100,-38 -76,-38 M70,-82 H150", 7))
    body = body_part("body", hull, "url(#paint)", boom, front, defs, box=(-224, -140, 448, 210),
                     comment="Crane (machine 7) body: a blue truck with a yellow jib and hook at the back; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#fff08a"), (1, "#f0a43c")], "Truck wheel, 1.2 units; used for both wheels; pivot at the axle.")
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#dff2ff"), (1, "#3a8fd1")], [(0, "#fff08a"), (1, "#f0a43c")],
                         "Crane cannon; pivot at its mount.", length=150,
                         mount_mark=f'<circle r="10" fill="#8fd3ff" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#ffa494"), (1, "#cf3a37")], "Operator seat; pivot at the middle of its bottom.")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m8 Rex rig (jaw)
def m8():
    defs = (lg("paint", [(0, "#f5d68a"), (0.5, "#d9a440"), (1, "#8a5a35")]) + lg("belly", [(0, "#b8fff6"), (1, "#2ec4c4")])
            + lg("spike", [(0, "#b8fff6"), (1, "#1f8a80")]) + lg("dark", [(0, "#6e4a2a"), (1, "#3e2814")])
            + rg("eye", [(0, "#ffffff"), (0.7, "#ffffff"), (1, "#dfe8f4")], 0.45, 0.4, 0.6))
    hull_d = ("M-150,58 C-170,48 -182,24 -180,0 L-206,-40 C-210,-50 -202,-56 -194,-50 L-150,-28 "
              "C-116,-54 -56,-62 0,-58 C28,-56 48,-52 62,-46 C72,-90 116,-106 156,-98 C196,-90 216,-62 212,-34 "
              "C210,-18 200,-10 184,-10 H122 C116,16 100,54 70,60 Z")
    spikes = "".join(spike(x, y, ang, 26, 30, "url(#spike)", 7) for x, y, ang in
                     ((-150, -30, 125), (-110, -48, 105), (-70, -58, 95), (-30, -60, 90), (30, -58, 84)))
    inside = (f'<ellipse cx="-30" cy="80" rx="200" ry="50" fill="url(#belly)" stroke="{INK}" stroke-width="5"/>')
    spots = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.7:.0f}" fill="#8a5a35" opacity="0.55"/>'
                    for x, y, r in ((-120, -14, 14), (-70, -30, 10), (-10, -24, 16), (40, -30, 9), (-160, 8, 8)))
    eye = (f'<ellipse cx="156" cy="-62" rx="18" ry="21" fill="url(#eye)" stroke="{INK}" stroke-width="6"/>'
           f'<ellipse cx="162" cy="-60" rx="10" ry="13" fill="{INK}"/><circle cx="165" cy="-66" r="4.5" fill="#ffffff"/>'
           f'<path d="M132,-88 C146,-96 166,-94 176,-84" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>')
    teeth = ''.join(f'<path d="M{x},-14 l7,14 l7,-14 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                    for x in (140, 160, 180))
    extra = (f'<ellipse cx="200" cy="-42" rx="4" ry="6" fill="{INK}"/>'
             + rivets([(-120, 28), (-60, 28), (0, 28), (60, 28)])
             + shine("M-120,-30 C-60,-46 10,-48 52,-40 M114,-86 C130,-94 158,-94 178,-84", 7, 0.55))
    defs += f'\n    <clipPath id="hullclip"><path d="{hull_d}"/></clipPath>'
    body = Part("body", (-224, -134, 448, 204),
                spikes + blob(f'<path d="{hull_d}"/>', "url(#paint)") + f'<g clip-path="url(#hullclip)">{inside}{ARCHES}</g>'
                + spots + teeth + eye + extra, defs,
                "Rex rig (machine 8) body: a sandy tyrannosaur rig with teal spikes; pivot at its centre. "
                "The lower jaw (jaw.svg) hangs from the hinge under the head, at (124, -12).")
    wheel = tyre("wheel", [(0, "#b8fff6"), (1, "#2ec4c4")], "Clawed tread wheel, 1.3 units; used for both wheels; pivot at the axle.",
                 treads=True, spokes=5, size=54, tread_color="#6e4a2a")
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#fff0c4"), (1, "#d9a440")], [(0, "#b8fff6"), (1, "#1f8a80")],
                         "Rex cannon; pivot at its mount.", length=140,
                         mount_mark=f'<circle r="11" fill="#ffe14d" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#b8fff6"), (1, "#1f8a80")], "Saddle seat; pivot at the middle of its bottom.")
    jdefs = lg("jaw", [(0, "#f5d68a"), (1, "#8a5a35")])
    jaw = Part("jaw", (-22, -26, 118, 60),
               ''.join(f'<path d="M{x},-2 l7,-16 l7,16 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                       for x in (16, 36, 56))
               + f'<path d="M-8,-6 C20,-4 60,-4 84,-8 C92,-8 94,2 88,10 C70,26 20,28 -4,16 C-14,10 -16,-4 -8,-6 Z" '
                 f'fill="url(#jaw)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
               + '<path d="M6,2 C30,4 56,4 76,0" fill="none" stroke="#2ec4c4" stroke-width="6" stroke-linecap="round"/>',
               jdefs, "Lower jaw of the rex rig; pivot at its hinge (left end), it opens by turning clockwise.")
    return [body, wheel, cannon, seat, jaw]


# ---------------------------------------------------------------- m9 Tractor
def m9():
    defs = (lg("paint", [(0, "#d4f58a"), (0.5, "#8cc63f"), (1, "#4e8a22")]) + lg("dark", [(0, "#3f6a22"), (1, "#22401a")])
            + GLASS + lg("roof", [(0, "#fff3a0"), (1, "#ffb627")]))
    hull = ("M-196,40 C-200,4 -192,-36 -166,-46 L-70,-50 C-60,-50 -54,-44 -52,-36 L10,-36 L30,-56 C36,-62 44,-64 52,-64 L170,-60 "
            "C188,-58 200,-44 202,-24 L204,30 C204,50 192,60 174,60 H-176 C-190,60 -196,52 -196,40 Z")
    cab = (f'<path d="M-150,-46 L-150,-124 M-10,-40 L-10,-124" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
           f'<path d="M-150,-46 L-150,-124 M-10,-40 L-10,-124" stroke="#8cc63f" stroke-width="6" stroke-linecap="round"/>'
           f'<path d="M-176,-118 C-176,-132 -164,-138 -150,-138 H-10 C6,-138 16,-130 16,-118 Z" fill="url(#roof)" stroke="{INK}" '
           f'stroke-width="7" stroke-linejoin="round"/>'
           f'<rect x="150" y="-104" width="16" height="44" rx="6" fill="#5b5358" stroke="{INK}" stroke-width="6"/>')
    grille = "".join(f'<path d="M{x},-44 V-4" stroke="#3f6a22" stroke-width="6" stroke-linecap="round"/>' for x in (100, 120, 140, 160, 180))
    front = (f'<rect x="84" y="-50" width="110" height="52" rx="12" fill="#5b5358" stroke="{INK}" stroke-width="6"/>' + grille
             + f'<rect x="-186" y="6" width="380" height="18" rx="8" fill="url(#dark)" stroke="{INK}" stroke-width="5"/>'
             + headlight(196, -30) + taillight(-206, -16)
             + shine("M-170,-36 C-140,-42 -100,-44 -76,-44 M40,-56 H160", 7))
    body = body_part("body", hull, "url(#paint)", cab, front, defs, box=(-224, -150, 448, 220),
                     comment="Tractor (machine 9) body: a green farm tractor with a sun roof and a grille; pivot at its centre.")
    wheel = tyre("wheel", [(0, "#fff3a0"), (1, "#ffb627")], "Tractor wheel with deep cleats, 1.3 units; used for both wheels; pivot at the axle.",
                 treads=True, spokes=6, size=54, tread_color="#26243a")
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#efffd0"), (1, "#8cc63f")], [(0, "#fff3a0"), (1, "#ffb627")],
                         "Tractor cannon; pivot at its mount.", length=140,
                         mount_mark=f'<circle r="10" fill="#8cc63f" stroke="{INK}" stroke-width="4"/>')
    seat = seat_part([(0, "#ffa494"), (1, "#cf3a37")], "Sprung tractor seat; pivot at the middle of its bottom.")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m10 Punch tank (fist)
def m10():
    defs = (lg("paint", [(0, "#a8bde8"), (0.5, "#4e6aa8"), (1, "#2a3d6b")]) + lg("dark", [(0, "#26243a"), (1, "#12111e")])
            + lg("armour", [(0, "#ffb86b"), (1, "#d9731a")]))
    hull = ("M-200,46 C-206,20 -200,-10 -180,-22 L-150,-40 C-120,-62 -60,-72 0,-72 C70,-72 130,-62 160,-42 L190,-22 "
            "C206,-10 210,20 204,44 C200,56 190,60 176,60 H-180 C-192,60 -198,56 -200,46 Z")
    front = (f'<path d="M-186,-2 H192" stroke="url(#armour)" stroke-width="18" stroke-linecap="round"/>'
             f'<path d="M-186,-2 H192" stroke="{INK}" stroke-width="4" stroke-linecap="round" opacity="0.45"/>'
             + rivets([(-150, -2), (-90, -2), (-30, -2), (30, -2), (90, -2), (150, -2)], "#fff1d0")
             + f'<path d="M-100,-56 L-60,-34 M100,-56 L60,-34" stroke="#8fa6d6" stroke-width="8" stroke-linecap="round"/>'
             + star(0, -40, 16, "#ffe14d", 4) + headlight(196, -18) + taillight(-210, -14)
             + shine("M-150,-40 C-110,-62 -40,-66 10,-64", 8))
    body = body_part("body", hull, "url(#paint)", "", front, defs, box=(-224, -100, 448, 170),
                     comment="Punch tank (machine 10) body: a navy armoured tank with an orange band; pivot at its centre.")
    wheel = track_wheel([(0, "#ffb86b"), (1, "#d9731a")], "Tank roller, 1.3 units; used for both wheels; pivot at the axle.")
    cannon = cannon_part([(0, "#ffffff"), (0.4, "#dfe8ff"), (1, "#4e6aa8")], [(0, "#ffb86b"), (1, "#d9731a")],
                         "Tank cannon, long; pivot at its mount.", length=160, thick=32,
                         mount_mark=star(0, 0, 13, "#ffe14d", 4))
    seat = seat_part([(0, "#8e8cae"), (1, "#4e4a6a")], "Armoured seat; pivot at the middle of its bottom.")
    fist = fist_part([(0, "#ffb86b"), (0.5, "#ff8c2a"), (1, "#c2501a")], [(0, "#ffffff"), (1, "#8592a8")],
                     "Iron punch on a spring; pivot at the arm's root, it punches along +x.")
    return [body, wheel, cannon, seat, fist]


LOOKS = {"m1": m1, "m2": m2, "m3": m3, "m4": m4, "m5": m5, "m6": m6, "m7": m7, "m8": m8, "m9": m9, "m10": m10}


def assemble(parts, dx, dy, tag):
    """The machine as the skeleton draws it: body, wheels, seat, barrel, jaw, cannon (with its
    laser), fist."""
    p = {part.name: part for part in parts}
    J = dict(JOINTS)
    J.update(FEATURE_JOINTS)
    J["jaw"] = (124, -12, 0)
    at = lambda n: (dx + J[n][0], dy + J[n][1], J[n][2])
    out = [place(p["body"], dx, dy, prefix=f"{tag}bd"),
           place(p["wheel"], *at("wheel_back"), prefix=f"{tag}w1"),
           place(p["wheel"], *at("wheel_front"), prefix=f"{tag}w2"),
           place(p["seat"], *at("seat"), prefix=f"{tag}st")]
    if "barrel" in p:
        out.append(place(p["barrel"], *at("barrel"), prefix=f"{tag}br"))
    if "jaw" in p:
        out.append(place(p["jaw"], *at("jaw"), prefix=f"{tag}jw"))
    out.append(place(p["cannon"], *at("cannon"), prefix=f"{tag}cn"))
    if "laser" in p:
        cx, cy, _ = at("cannon")
        out.append(place(p["laser"], cx + 154, cy, prefix=f"{tag}ls"))
    if "fist" in p:
        out.append(place(p["fist"], *at("fist"), prefix=f"{tag}fs"))
    return "\n".join(out)


def main():
    for look, make in LOOKS.items():
        for part in make():
            part.write(f"machine/{look}")
    if len(sys.argv) > 1:
        cells = []
        for i, (look, make) in enumerate(LOOKS.items()):
            x, y = 300 + (i % 2) * 620, 200 + (i // 2) * 300
            cells.append(assemble(make(), x, y, f"k{i}"))
        Path(sys.argv[1]).write_text(
            '<svg xmlns="http://www.w3.org/2000/svg" width="1240" height="1540">'
            '<rect width="1240" height="1540" fill="#bfe6ff"/>' + "".join(cells) + '</svg>')


if __name__ == "__main__":
    main()
