#!/usr/bin/env python3
"""Writes the backdrops of the six island battles (battlebg/), each island in its own look.

    battlebg/sky_N      the sky, 36x15 units, rides with the camera (soft, half density)
    battlebg/far_N      the island's landscape behind the track, 60x7 units, pivot at the
                        bottom edge (soft, half density)
    battlebg/ground_N   the ground in front, 60x8.5 units, pivot at its top edge: the top edge
                        is the track the machines drive on (soft, half density)

The battle camera travels between x = -27 and 27, so the landscape and the ground are one
60-unit picture each, never a repeated tile. What a child must read lies on top: the machines
and their life bars (track up to about 4.5 units above it), the question board (from 1.2 units
below the track down to the bottom of the screen) and the summary panel in the middle. So the
landscape keeps its landmarks low and its colours soft (lighter, thinner ink the farther away),
and the ground keeps its detail to the track's edge; below that it is a calm gradient.

The landmarks are those of the island map (tools/generate/islands.py): the meadow's windmill
and barn, the beach's palms and huts, the forest's tree house and mushroom house, the canyon's
mesas and adobe, the snowfield's igloo and snowman, the volcano's smoking peak.

Deterministic: the same script writes the same bytes.
Run: python3 tools/generate/battle_backdrops.py
"""
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from islands import INK, cactus, flower, lg, pine, rg, rock, tree  # noqa: E402

from content_root import write_svg  # noqa: E402
FAR_W, FAR_H = 6000, 700      # far layer, bottom edge 0.6 units under the track
GROUND_W, GROUND_H = 6000, 850
SKY_W, SKY_H = 3600, 1500    # 36 units: phones up to 2.4:1 never see its ends
TRACK = 640                   # the track's height in the far layer's pixels
SOFT = ' data-export-scale="0.5"'


def svg(w, h, body, defs, note, pivot=None):
    p = f' data-pivot="{pivot}"' if pivot else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{p}{SOFT}>\n'
            f'  <!-- {note} -->\n  <defs>{defs}\n  </defs>\n{body}\n</svg>\n')


def lga(id_, stops):
    """A top-to-bottom gradient whose stops carry an opacity: (offset, colour, opacity)."""
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'\n    <linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1">{s}</linearGradient>'


def f1(v):
    return f"{v:.1f}"


def ridge(rnd, base, amp, step, w=FAR_W, smooth=0.5):
    """A closed, gently rolling ridge from x=0 to w whose top wanders round `base` by `amp`;
    the shape is filled down to the bottom of the far layer."""
    xs = list(range(0, w + step, step))
    ys = [base + rnd.uniform(-amp, amp) for _ in xs]
    d = f"M-20,{FAR_H + 20} L-20,{f1(ys[0])} "
    for i in range(len(xs) - 1):
        x0, x1 = xs[i], xs[i + 1]
        c = (x1 - x0) * smooth
        d += f"C{f1(x0 + c)},{f1(ys[i])} {f1(x1 - c)},{f1(ys[i + 1])} {x1},{f1(ys[i + 1])} "
    return d + f"L{w + 20},{f1(ys[-1])} L{w + 20},{FAR_H + 20} Z"


def wave_line(y, amp, period, w, x0=-20):
    d = f"M{x0},{y} "
    x = x0
    while x < w + 20:
        d += f"q{period / 4:.0f},{-amp} {period / 2:.0f},0 q{period / 4:.0f},{amp} {period / 2:.0f},0 "
        x += period
    return d


def cloud(x, y, s, fill="#ffffff", shade="#e3eaf3", edge="#b9cfe3", opacity=1.0):
    """A soft cartoon cloud: three puffs on a flat base, light at the top left."""
    return (f'<g transform="translate({f1(x)} {f1(y)}) scale({s})" opacity="{opacity}">'
            f'<path d="M-120,30 C-150,30 -160,-10 -120,-18 C-118,-60 -60,-74 -34,-44 C-20,-92 60,-96 70,-40 '
            'C110,-62 158,-30 136,10 C160,20 150,30 120,30 '
            f'Z" fill="{fill}" stroke="{edge}" stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="M-110,30 C-60,16 60,16 120,30 Z" fill="{shade}"/>'
            '<path d="M-96,-22 C-90,-44 -66,-54 -48,-46" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
            'fill="none" opacity="0.9"/></g>')


def sun(x, y, r, core=("#fffbe0", "#ffd23f"), rim="#e39a12", rays=True):
    out = []
    if rays:
        for i in range(12):
            a = i * math.pi / 6
            out.append(f'<path d="M{f1(x + math.cos(a) * (r + 26))},{f1(y + math.sin(a) * (r + 26))} '
                       f'L{f1(x + math.cos(a) * (r + 60))},{f1(y + math.sin(a) * (r + 60))}" stroke="{core[1]}" '
                       f'stroke-width="14" stroke-linecap="round" opacity="0.55"/>')
    out.append(f'<circle cx="{x}" cy="{y}" r="{r + 40}" fill="url(#glow)"/>')
    out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#sun)" stroke="{rim}" stroke-width="7"/>')
    out.append(f'<path d="M{f1(x - r * 0.55)},{f1(y - r * 0.2)} C{f1(x - r * 0.5)},{f1(y - r * 0.55)} {f1(x - r * 0.2)},{f1(y - r * 0.7)} '
               f'{f1(x + r * 0.05)},{f1(y - r * 0.68)}" stroke="#ffffff" stroke-width="10" stroke-linecap="round" fill="none" opacity="0.8"/>')
    return "".join(out)


# ---------------------------------------------------------------- skies
SKIES = {
    1: dict(stops=[(0, "#3aa6e8"), (0.55, "#7cc8f4"), (0.85, "#d8f3ff"), (1, "#fff5d6")], sun=(2350, 260, 110),
            clouds="#ffffff"),
    2: dict(stops=[(0, "#2eb4e8"), (0.5, "#7fdcf4"), (0.85, "#d4fbff"), (1, "#fff3d0")], sun=(640, 250, 120),
            clouds="#ffffff"),
    3: dict(stops=[(0, "#5fb4c8"), (0.5, "#9fd8d0"), (0.85, "#dff3e6"), (1, "#f4ffe8")], sun=(2200, 230, 95),
            clouds="#f4fff6"),
    4: dict(stops=[(0, "#6aa8e0"), (0.45, "#a9c8ec"), (0.75, "#ffd9b8"), (1, "#ffc98a")], sun=(800, 300, 120),
            clouds="#fff1e6"),
    5: dict(stops=[(0, "#7fb4e4"), (0.5, "#b8dcf5"), (0.85, "#e8f4ff"), (1, "#f7fbff")], sun=(2300, 280, 90),
            clouds="#ffffff"),
    6: dict(stops=[(0, "#8a3a4a"), (0.35, "#c8584a"), (0.7, "#ff9a5a"), (1, "#ffd08a")], sun=None, clouds="#c9b8c0"),
}


def sky(k):
    S = SKIES[k]
    rnd = random.Random(600 + k)
    defs = (lg("sky", S["stops"]) + rg("sun", [(0, "#fffbe0"), (0.7, "#fff08a"), (1, "#ffd23f")], 0.42, 0.38, 0.65)
            + rg("glow", [(0, "#fff6b0", 0.55), (1, "#fff6b0", 0)], 0.5, 0.5, 0.5))
    body = [f'<rect width="{SKY_W}" height="{SKY_H}" fill="url(#sky)"/>', '<g transform="translate(300 0)">']
    if S["sun"]:
        x, y, r = S["sun"]
        body.append(sun(x, y, r, rays=k != 5))
    if k == 5:
        # A quiet fall of snowflakes high in the sky, away from the machines.
        for _ in range(46):
            x, y = rnd.uniform(-260, SKY_W - 340), rnd.uniform(40, 640)
            body.append(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(5, 10))}" fill="#ffffff" '
                        'stroke="#a9ddf5" stroke-width="3"/>')
    if k == 6:
        # Glowing embers drifting up from the volcano, and a warm haze along the horizon.
        body.append(f'<rect x="-300" y="900" width="{SKY_W}" height="600" fill="url(#haze)"/>')
        defs += lga("haze", [(0, "#ffd08a", 0), (1, "#ffb627", 0.45)])
        for _ in range(30):
            x, y = rnd.uniform(-260, SKY_W - 340), rnd.uniform(80, 700)
            body.append(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(rnd.uniform(4, 8))}" fill="#ffb627" opacity="0.7"/>')
    edge = "#a8282a" if k == 6 else ("#e0b89a" if k == 4 else "#b9cfe3")
    shade = "#b0a0a8" if k == 6 else ("#ffe0c8" if k == 4 else "#e3eaf3")
    for x, y, s in ((-180, 260, 0.8), (380, 200, 0.9), (1350, 330, 1.1), (2750, 180, 0.8), (1900, 120, 0.7),
                    (3250, 300, 0.9)):
        body.append(cloud(x + rnd.uniform(-40, 40), y, s, S["clouds"], shade, edge, 0.92))
    body.append("</g>")
    write_svg(f"battlebg/sky_{k}", svg(SKY_W, SKY_H, "\n".join(body), defs,
                                   f"Island {k} battle sky, 36x15 units; it rides with the camera."))


# ---------------------------------------------------------------- landmarks (far layer, pivot on the ground)
def windmill(x, y, s=1.0, turn=20):
    blades = "".join(f'<g transform="rotate({a + turn})"><rect x="-6" y="-96" width="12" height="96" fill="{INK}"/>'
                     f'<rect x="6" y="-90" width="28" height="74" rx="4" fill="#fffdf3" stroke="{INK}" '
                     'stroke-width="5"/></g>'
                     for a in (0, 90, 180, 270))
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-46,0 L-28,-200 H28 L46,0 Z" fill="url(#stone)" stroke="{INK}" stroke-width="8" '
            'stroke-linejoin="round"/>'
            f'<path d="M-38,-196 L0,-246 L38,-196 Z" fill="#ff7a6b" stroke="{INK}" stroke-width="7" '
            'stroke-linejoin="round"/>'
            f'<rect x="-13" y="-58" width="26" height="58" rx="11" fill="#8a5a35" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="0" cy="-130" r="12" fill="#fff6b0" stroke="{INK}" stroke-width="5"/>'
            f'<g transform="translate(0 -214)">{blades}<circle r="13" fill="#ffd23f" stroke="{INK}" '
            'stroke-width="5"/></g></g>')


def barn(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-100,0 V-118 L0,-188 L100,-118 V0 Z" fill="url(#red)" stroke="{INK}" stroke-width="8" '
            'stroke-linejoin="round"/>'
            f'<path d="M-116,-110 L0,-198 L116,-110" fill="none" stroke="{INK}" stroke-width="20" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="M-116,-110 L0,-198 L116,-110" fill="none" stroke="#fffdf3" stroke-width="9" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<rect x="-35" y="-88" width="70" height="88" rx="6" fill="#fffdf3" stroke="{INK}" stroke-width="7"/>'
            f'<path d="M-35,-88 L35,0 M35,-88 L-35,0" stroke="#c9252b" stroke-width="7"/>'
            f'<circle cx="0" cy="-130" r="15" fill="#fff6b0" stroke="{INK}" stroke-width="6"/></g>')


def hay(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})"><ellipse cx="0" cy="-34" rx="44" ry="36" fill="#ffd98a" '
            f'stroke="{INK}" stroke-width="6"/>'
            '<path d="M-26,-40 C-14,-56 10,-60 24,-52 M-30,-22 C-10,-30 14,-30 32,-20" stroke="#d9a440" '
            'stroke-width="5" fill="none" stroke-linecap="round"/></g>')


def fence(x0, x1, y, color="#fffdf3"):
    posts = "".join(f'<rect x="{x - 7}" y="{y - 58}" width="14" height="58" rx="5" fill="{color}" '
                    f'stroke="{INK}" stroke-width="5"/>'
                    for x in range(x0, x1 + 1, 90))
    rails = "".join(f'<rect x="{x0}" y="{y - r}" width="{x1 - x0}" height="10" rx="5" fill="{color}" '
                    f'stroke="{INK}" stroke-width="5"/>'
                    for r in (44, 22))
    return rails + posts


def palm(x, y, s=1.0, lean=1):
    fr = "".join(f'<path transform="rotate({a} 0 -250)" '
                 'd="M0,-250 C34,-284 92,-280 122,-250 C88,-258 46,-254 0,-250 Z" '
                 f'fill="url(#leaf)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
                 for a in (-12, 36, 150, 198, 250, 96))
    return (f'<g transform="translate({x} {y}) scale({s * lean} {s})">'
            '<path d="M-14,0 C-24,-80 -18,-170 4,-250 L20,-246 C0,-170 -2,-80 10,0 Z" fill="url(#trunk)" '
            f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            + "".join(f'<path d="M{-16 + i * 2},{-30 - i * 44} l24,-6" stroke="#8a5a35" stroke-width="5" '
                      'stroke-linecap="round"/>' for i in range(5))
            + fr + f'<circle cx="-8" cy="-236" r="12" fill="#8a5a35" stroke="{INK}" stroke-width="5"/>'
            f'<circle cx="12" cy="-232" r="12" fill="#8a5a35" stroke="{INK}" stroke-width="5"/></g>')


def hut(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            '<rect x="-70" y="-108" width="140" height="108" rx="8" fill="url(#wood)" '
            f'stroke="{INK}" stroke-width="8"/>'
            f'<path d="M-110,-98 L0,-188 L110,-98 Z" fill="url(#straw)" stroke="{INK}" stroke-width="8" '
            'stroke-linejoin="round"/>'
            + "".join(f'<path d="M{dx},-98 l8,18" stroke="#c99a3a" stroke-width="6" stroke-linecap="round"/>'
                      for dx in range(-96, 100, 22))
            + f'<rect x="-22" y="-68" width="44" height="68" rx="18" fill="#5e3b22" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="0" cy="-134" r="14" fill="#ff7f6b" stroke="{INK}" stroke-width="5"/></g>')


def boat(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-70,0 L70,0 L50,26 H-50 Z" fill="#ff7f6b" stroke="{INK}" stroke-width="6" '
            'stroke-linejoin="round"/>'
            f'<path d="M0,-4 V-120" stroke="{INK}" stroke-width="6"/>'
            f'<path d="M6,-116 L62,-10 H6 Z" fill="#fffdf3" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M-6,-100 L-48,-10 H-6 Z" fill="#8ee8e0" stroke="{INK}" stroke-width="6" '
            'stroke-linejoin="round"/></g>')


def treehouse(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="-22" y="-180" width="44" height="180" rx="10" fill="#8a5a35" stroke="{INK}" stroke-width="8"/>'
            f'<circle cx="0" cy="-230" r="110" fill="url(#leafd)" stroke="{INK}" stroke-width="8"/>'
            f'<rect x="-60" y="-180" width="120" height="80" rx="8" fill="url(#wood)" stroke="{INK}" stroke-width="7"/>'
            f'<path d="M-74,-174 L0,-226 L74,-174 Z" fill="#d7324f" stroke="{INK}" stroke-width="7" '
            'stroke-linejoin="round"/>'
            f'<rect x="-16" y="-150" width="32" height="50" rx="12" fill="#5e3b22" stroke="{INK}" stroke-width="5"/>'
            f'<path d="M-40,-100 V0 M-14,-100 V0" stroke="{INK}" stroke-width="6"/>'
            + "".join(f'<path d="M-40,{-yy} H-14" stroke="{INK}" stroke-width="6"/>' for yy in (80, 55, 30))
            + '<path d="M-70,-300 C-50,-324 -20,-334 10,-332" stroke="#ffffff" stroke-width="10" '
              'stroke-linecap="round" fill="none" opacity="0.5"/></g>')


def mushroom_house(x, y, s=1.0):
    dots = "".join(f'<circle cx="{dx}" cy="{dy}" r="{r}" fill="#ffffff" stroke="{INK}" stroke-width="4"/>'
                   for dx, dy, r in ((-50, -170, 14), (10, -194, 12), (60, -160, 16), (-10, -146, 9)))
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-44,0 C-50,-48 -46,-98 -34,-128 H34 C46,-98 50,-48 44,0 Z" fill="url(#stem)" stroke="{INK}" '
            'stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M-110,-118 C-110,-198 -50,-228 0,-228 C50,-228 110,-198 110,-118 C70,-108 -70,-108 -110,-118 Z" '
            f'fill="url(#cap)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            + dots + '<rect x="-18" y="-70" width="36" height="70" rx="16" fill="#8a5a35" '
                     f'stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="-26" cy="-88" r="10" fill="#fff6b0" stroke="{INK}" stroke-width="4"/></g>')


def adobe(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-100,0 V-128 H20 V-158 H100 V0 Z" fill="url(#clay)" stroke="{INK}" stroke-width="8" '
            'stroke-linejoin="round"/>'
            + "".join(f'<rect x="{dx}" y="{dy}" width="16" height="12" rx="3" fill="#8a5a35" '
                      f'stroke="{INK}" stroke-width="4"/>'
                      for dx, dy in ((-90, -120), (-50, -120), (-10, -120), (40, -150), (74, -150)))
            + f'<rect x="-60" y="-78" width="44" height="78" rx="20" fill="#7a4e8c" stroke="{INK}" stroke-width="6"/>'
            f'<rect x="36" y="-98" width="40" height="36" rx="8" fill="#ffd23f" stroke="{INK}" stroke-width="6"/></g>')


def igloo(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M-120,0 C-120,-98 -60,-158 0,-158 C60,-158 120,-98 120,0 Z" fill="url(#ice)" stroke="{INK}" '
            'stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M-100,-48 H100 M-80,-92 H80 M0,-158 V-92 M-50,-92 V-48 M50,-92 V-48 M0,-48 V0" stroke="#a9ddf5" '
            'stroke-width="5" fill="none"/>'
            '<path d="M-40,0 C-40,-48 -20,-64 0,-64 C20,-64 40,-48 40,0 Z" fill="#233a6b" '
            f'stroke="{INK}" stroke-width="7"/>'
            '<path d="M-80,-108 C-60,-132 -30,-144 0,-146" stroke="#ffffff" stroke-width="10" '
            'stroke-linecap="round" fill="none"/></g>')


def snowman(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<circle cx="0" cy="-66" r="66" fill="url(#snow)" stroke="{INK}" stroke-width="8"/>'
            f'<circle cx="0" cy="-166" r="48" fill="url(#snow)" stroke="{INK}" stroke-width="8"/>'
            '<path d="M-40,-140 C-20,-126 20,-126 40,-140 L46,-120 C20,-110 -20,-110 -46,-120 Z" fill="#5fb4e0" '
            f'stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="-16" cy="-174" r="7" fill="{INK}"/><circle cx="16" cy="-174" r="7" fill="{INK}"/>'
            f'<path d="M0,-162 L36,-154 L0,-150 Z" fill="#ff8c2a" stroke="{INK}" stroke-width="4" '
            'stroke-linejoin="round"/>'
            f'<rect x="-30" y="-236" width="60" height="30" rx="6" fill="#233a6b" stroke="{INK}" stroke-width="6"/>'
            f'<rect x="-44" y="-212" width="88" height="12" rx="6" fill="#233a6b" stroke="{INK}" stroke-width="6"/>'
            + "".join(f'<circle cx="0" cy="{-dy}" r="6" fill="{INK}"/>' for dy in (86, 60, 34)) + '</g>')


def volcano(x, y, w, h):
    """The big peak: a wide cone with a glowing crater, lava running down and a column of smoke."""
    t = y - h
    cone = (f'M{x - w / 2},{y} C{x - w * 0.3},{y - h * 0.35} {x - w * 0.14},{t + 30} {x - w * 0.09},{t} '
            f'L{x + w * 0.09},{t} C{x + w * 0.14},{t + 30} {x + w * 0.3},{y - h * 0.35} {x + w / 2},{y} Z')
    lava = (f'M{x - w * 0.09},{t} C{x - w * 0.04},{t + 30} {x + w * 0.04},{t + 30} {x + w * 0.09},{t} '
            f'L{x + w * 0.07},{t + 50} C{x + w * 0.05},{t + 120} {x + w * 0.12},{t + 180} {x + w * 0.1},{t + 260} '
            f'C{x + w * 0.06},{t + 200} {x},{t + 130} {x - w * 0.02},{t + 70} C{x - w * 0.05},{t + 120} '
            f'{x - w * 0.1},{t + 150} {x - w * 0.12},{t + 210} '
            f'C{x - w * 0.12},{t + 140} {x - w * 0.09},{t + 60} {x - w * 0.09},{t} Z')
    # The smoke stays inside the picture (its top edge is 190 px above the crater at most).
    smoke = "".join(f'<circle cx="{f1(x + dx)}" cy="{f1(t - dy)}" r="{r}" fill="#9a8f98" stroke="#6a6068" '
                    'stroke-width="5" opacity="0.8"/>'
                    for dx, dy, r in ((0, 30, 34), (34, 80, 42), (-4, 130, 48)) if t - dy - r >= 4)
    return (smoke + f'<path d="{cone}" fill="url(#cone)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            f'<path d="{lava}" fill="url(#lava)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M{x - w * 0.3},{y - h * 0.3} C{x - w * 0.2},{y - h * 0.6} {x - w * 0.14},{y - h * 0.8} {x - w * 0.11},{t + 40}" '
            f'stroke="#8a7a80" stroke-width="10" stroke-linecap="round" fill="none" opacity="0.6"/>')


def mesa(x, y, w, h, fill="url(#mesa)", stripe="#7a4e8c", top=None):
    """A flat-topped canyon rock with its layered stripes and a purple shadow side."""
    t = y - h
    d = (f'M{x - w / 2},{y} L{x - w * 0.42},{t + 30} C{x - w * 0.41},{t + 8} {x - w * 0.38},{t} {x - w * 0.34},{t} '
         f'H{x + w * 0.34} C{x + w * 0.38},{t} {x + w * 0.41},{t + 8} {x + w * 0.42},{t + 30} L{x + w / 2},{y} Z')
    out = [f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>',
           f'<path d="M{x + w * 0.2},{t + 4} H{x + w * 0.34} C{x + w * 0.38},{t} {x + w * 0.41},{t + 8} '
           f'{x + w * 0.42},{t + 30} L{x + w / 2},{y} H{x + w * 0.28} Z" '
           f'fill="{stripe}" opacity="0.35"/>']
    for i in range(1, 4):
        yy = t + h * i / 4
        out.append(f'<path d="M{f1(x - w * 0.43 - i * 4)},{f1(yy)} C{f1(x - w * 0.1)},{f1(yy + 8)} '
                   f'{f1(x + w * 0.1)},{f1(yy - 8)} {f1(x + w * 0.43 + i * 4)},{f1(yy)}" '
                   f'stroke="{stripe}" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.45"/>')
    out.append(f'<path d="M{x - w * 0.3},{t + 10} H{x + w * 0.1}" stroke="#ffffff" stroke-width="8" '
               'stroke-linecap="round" opacity="0.45"/>')
    return "".join(out)


def arch(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            '<path d="M-150,0 L-130,-170 C-126,-190 -110,-200 -90,-200 H90 C110,-200 126,-190 130,-170 '
            'L150,0 H70 C70,-60 50,-100 0,-100 C-50,-100 -70,-60 -70,0 Z" '
            f'fill="url(#mesa)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M-130,-140 H130 M-140,-70 H-80 M80,-70 H140" stroke="#7a4e8c" stroke-width="7" '
            'stroke-linecap="round" opacity="0.5"/>'
            f'<path d="M-100,-182 H40" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.5"/></g>')


def mountain(x, y, w, h, snowcap=True):
    t = y - h
    d = f"M{x - w / 2},{y} L{x - w * 0.08},{t + 20} C{x - w * 0.04},{t} {x + w * 0.04},{t} {x + w * 0.08},{t + 20} L{x + w / 2},{y} Z"
    out = [f'<path d="{d}" fill="url(#mount)" stroke="#233a6b" stroke-width="7" stroke-linejoin="round"/>',
           f'<path d="M{x + w * 0.02},{t + 14} L{x + w / 2},{y} H{x + w * 0.12} Z" fill="#233a6b" opacity="0.25"/>']
    if snowcap:
        sy = t + h * 0.34
        out.append(f'<path d="M{f1(x - w * 0.08 - (w * 0.42) * 0.3)},{f1(sy)} L{x - w * 0.08},{t + 20} '
                   f'C{x - w * 0.04},{t} {x + w * 0.04},{t} {x + w * 0.08},{t + 20} '
                   f'L{f1(x + w * 0.08 + (w * 0.42) * 0.3)},{f1(sy)} L{f1(x + w * 0.12)},{f1(sy - 26)} '
                   f'L{x},{f1(sy + 10)} L{f1(x - w * 0.14)},{f1(sy - 22)} Z" '
                   f'fill="#ffffff" stroke="#233a6b" stroke-width="6" stroke-linejoin="round"/>')
    return "".join(out)


FAR_DEFS = (lg("stone", [(0, "#fffdf3"), (1, "#e0c890")]) + lg("red", [(0, "#ff8a7a"), (1, "#c9252b")])
            + lg("wood", [(0, "#e9a866"), (1, "#b8743b")]) + lg("straw", [(0, "#fff3a0"), (1, "#e0b86a")])
            + lg("trunk", [(0, "#e9c06a"), (1, "#b8743b")]) + lg("leaf", [(0, "#a6e67c"), (1, "#2f8a3a")])
            + lg("leafd", [(0, "#8fd68a"), (1, "#1d5636")]) + lg("stem", [(0, "#fffdf3"), (1, "#e3cfa0")])
            + lg("cap", [(0, "#ff6b81"), (1, "#a8282a")]) + lg("clay", [(0, "#ffd9a8"), (1, "#d9804a")])
            + lg("mesa", [(0, "#ffc98a"), (0.6, "#f08a3c"), (1, "#c0602a")])
            + lg("ice", [(0, "#ffffff"), (1, "#bcd4ec")])
            + rg("snow", [(0, "#ffffff"), (1, "#dce9f5")])
            + lg("mount", [(0, "#dce9f5"), (0.5, "#a9ddf5"), (1, "#5fb4e0")])
            + lg("cone", [(0, "#8a7a80"), (0.5, "#5b5358"), (1, "#3a3438")])
            + lg("lava", [(0, "#ffe14d"), (0.5, "#ffb627"), (1, "#ff7a1f")]))


def hazed(parts, defs, color, opacity):
    """Veils everything drawn so far in the sky's colour (only where it is drawn, the sky stays
    clear): what lies behind the veil reads as far away."""
    defs += (f'\n    <filter id="haze" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">'
             f'<feFlood flood-color="{color}" flood-opacity="{opacity}"/><feComposite in2="SourceAlpha" operator="in"/>'
             f'<feMerge><feMergeNode in="SourceGraphic"/><feMergeNode/></feMerge></filter>')
    return [f'<g filter="url(#haze)">'] + parts + ['</g>'], defs


def far(k):
    rnd = random.Random(700 + k)
    defs = FAR_DEFS
    b = []
    y = TRACK  # ground line of the nearest landmarks
    if k == 1:
        defs += lg("hb", [(0, "#b8e6a8"), (1, "#8fd08a")]) + lg("hf", [(0, "#a6e67c"), (1, "#6cc24a")])
        b.append(f'<path d="{ridge(rnd, 420, 50, 500)}" fill="url(#hb)" stroke="#6aa86a" stroke-width="6" '
                 'stroke-linejoin="round"/>')
        b += [tree(x, rnd.uniform(410, 440), 0.55, ("#9fd88a", "#5caa4c")) for x in range(260, FAR_W, 620)]
        b, defs = hazed(b, defs, "#d8f3ff", 0.35)
        b.append(f'<path d="{ridge(rnd, 540, 30, 400)}" fill="url(#hf)" stroke="{INK}" stroke-width="8" '
                 'stroke-linejoin="round"/>')
        b.append(f'<path d="{wave_line(556, 10, 400, FAR_W)}" stroke="#c8f59a" stroke-width="8" fill="none" '
                 'stroke-linecap="round" opacity="0.7"/>')
        b += [windmill(1200, 560, 0.9), barn(1520, 580, 0.75), fence(1660, 2100, 600), hay(2180, 600, 0.8),
              windmill(4500, 560, 0.8, 55), barn(4150, 585, 0.7), hay(3000, 600, 0.7), hay(3090, 605, 0.6),
              fence(3400, 3800, 605), tree(620, 600, 1.0), tree(2600, 600, 0.9), tree(5500, 600, 1.05),
              tree(5200, 605, 0.8)]
        b += [flower(rnd.uniform(100, FAR_W - 100), rnd.uniform(600, 640),
                     rnd.choice(["#ffd23f", "#ffffff", "#ff9bb0"])) for _ in range(40)]
    elif k == 2:
        defs += (lg("sea", [(0, "#8ee8e0"), (0.5, "#2ec4c4"), (1, "#177fb0")])
                 + lg("dune", [(0, "#fff3c8"), (1, "#f4d99b")])
                 + lg("isle", [(0, "#a6e67c"), (1, "#3f9a36")]))
        b.append(f'<rect x="-20" y="330" width="{FAR_W + 40}" height="{FAR_H}" fill="url(#sea)"/>')
        b.append(f'<path d="M-20,330 H{FAR_W + 20}" stroke="#ffffff" stroke-width="6" opacity="0.7"/>')
        # A little green islet far out with two palms, and boats.
        for ix in (900, 4300):
            b.append(f'<path d="M{ix - 260},346 C{ix - 180},300 {ix + 180},296 {ix + 260},346 Z" fill="url(#isle)" '
                     'stroke="#2f6a5a" stroke-width="6"/>')
            b.append(palm(ix - 40, 320, 0.42))
            b.append(palm(ix + 60, 318, 0.36, -1))
        b += [boat(2300, 360, 0.55), boat(5400, 372, 0.45)]
        for i in range(9):
            b.append(f'<path d="{wave_line(380 + i * 26, 6, 220 + i * 30, FAR_W, -20 - i * 37)}" stroke="#ffffff" '
                     'stroke-width="5" fill="none" '
                     f'stroke-linecap="round" opacity="{0.5 - i * 0.03:.2f}"/>')
        b, defs = hazed(b, defs, "#d4fbff", 0.22)
        # Dunes with palms and huts in front of the sea.
        b.append(f'<path d="{ridge(rnd, 560, 26, 450)}" fill="url(#dune)" stroke="{INK}" stroke-width="8" '
                 'stroke-linejoin="round"/>')
        b += [palm(700, 600, 1.05), palm(820, 610, 0.85, -1), hut(1500, 600, 0.8), palm(2700, 600, 0.95, -1),
              hut(3500, 605, 0.75), palm(3680, 600, 1.0), palm(4900, 605, 0.9), palm(5020, 600, 1.05, -1)]
        for _ in range(22):
            x = rnd.uniform(120, FAR_W - 120)
            b.append(f'<path transform="translate({f1(x)} {f1(rnd.uniform(600, 635))}) '
                     f'rotate({rnd.uniform(0, 360):.0f})" d="M0,-12 C7,-3 7,3 0,12 C-7,3 -7,-3 0,-12 Z" '
                     f'fill="#ff9b8e" stroke="{INK}" stroke-width="4"/>')
    elif k == 3:
        defs += lg("fb", [(0, "#7fbf8a"), (1, "#4f9a6a")]) + lg("ff", [(0, "#5fae5a"), (1, "#2f7d4a")])
        b.append(f'<path d="{ridge(rnd, 330, 40, 500)}" fill="url(#fb)" stroke="#3f7a5a" stroke-width="6" '
                 'stroke-linejoin="round"/>')
        # The far wood: pines in loose groups, veiled so they stay behind the drivers.
        xs, x = [], 60.0
        while x < FAR_W:
            xs.append(x)
            x += rnd.choice((120, 150, 190, 320))
        b += [pine(f1(x), f1(rnd.uniform(360, 400)), rnd.uniform(1.0, 1.4), ("#8fc89a", "#5a9a78")) for x in xs]
        b, defs = hazed(b, defs, "#dff3e6", 0.55)
        b.append(f'<path d="{ridge(rnd, 520, 30, 380)}" fill="url(#ff)" stroke="{INK}" stroke-width="8" '
                 'stroke-linejoin="round"/>')
        b += [tree(x + rnd.uniform(-30, 30), rnd.uniform(540, 560), rnd.uniform(0.9, 1.2), ("#8fd68a", "#2f7d4a"))
              for x in range(150, FAR_W, 430)]
        b += [treehouse(1300, 600, 0.85), mushroom_house(2050, 605, 0.7), treehouse(4400, 600, 0.8),
              mushroom_house(3500, 605, 0.65),
              mushroom_house(5300, 605, 0.55)]
        b += [pine(x, 610, rnd.uniform(0.9, 1.2)) for x in (500, 900, 2600, 2900, 3900, 4900, 5700)]
        for _ in range(16):
            x, yy = rnd.uniform(120, FAR_W - 120), rnd.uniform(610, 636)
            b.append(f'<circle cx="{f1(x)}" cy="{f1(yy)}" r="9" fill="#d7324f" stroke="{INK}" stroke-width="4"/>'
                     f'<circle cx="{f1(x + 14)}" cy="{f1(yy + 5)}" r="8" fill="#ff6b81" '
                     f'stroke="{INK}" stroke-width="4"/>')
    elif k == 4:
        defs += lg("mfar", [(0, "#ffd9b8"), (1, "#e0a07a")]) + lg("cf", [(0, "#ffd9a8"), (1, "#f0a45c")])
        for x in range(200, FAR_W, 900):
            b.append(mesa(x + rnd.uniform(-120, 120), 520, rnd.uniform(500, 760), rnd.uniform(200, 300), "url(#mfar)",
                          "#9a6a9c"))
        b, defs = hazed(b, defs, "#ffd9b8", 0.4)
        b += [mesa(1000, 610, 560, 280), arch(2300, 610, 1.1), mesa(3400, 610, 700, 230), mesa(5000, 610, 520, 300)]
        b.append(f'<path d="{ridge(rnd, 590, 14, 500)}" fill="url(#cf)" stroke="{INK}" stroke-width="8" '
                 'stroke-linejoin="round"/>')
        b += [adobe(1700, 615, 0.75), adobe(4300, 618, 0.7), cactus(500, 625, 1.2), cactus(2900, 625, 1.0),
              cactus(3900, 625, 1.3),
              cactus(5600, 625, 1.1), rock(1300, 630, 0.8, ("#f0a45c", "#7a4e8c")),
              rock(4700, 630, 0.9, ("#f0a45c", "#7a4e8c"))]
    elif k == 5:
        defs += lg("sf", [(0, "#ffffff"), (1, "#dce9f5")])
        for i, x in enumerate(range(300, FAR_W, 700)):
            b.append(mountain(x + rnd.uniform(-100, 100), 520, rnd.uniform(700, 1000), rnd.uniform(300, 420)))
        b, defs = hazed(b, defs, "#e8f4ff", 0.4)
        b.append(f'<path d="{ridge(rnd, 560, 34, 420)}" fill="url(#sf)" stroke="#5f8ed0" stroke-width="7" '
                 'stroke-linejoin="round"/>')
        b.append(f'<path d="{wave_line(574, 8, 420, FAR_W)}" stroke="#ffffff" stroke-width="10" fill="none" '
                 'stroke-linecap="round"/>')
        b += [pine(x, 600 + rnd.uniform(0, 10), rnd.uniform(0.9, 1.25), ("#7fbf9a", "#2f6a5a"), snow=True)
              for x in (300, 420, 1900, 2500, 2620, 3300, 4600, 5500, 5640)]
        b += [igloo(1250, 610, 0.85), snowman(2100, 612, 0.6), igloo(4000, 612, 0.75), snowman(5100, 612, 0.55)]
    else:
        defs += lg("rb", [(0, "#8a6a70"), (1, "#5b4850")]) + lg("rf", [(0, "#6b5f66"), (1, "#3a3438")])
        b.append(f'<path d="{ridge(rnd, 430, 60, 500)}" fill="url(#rb)" stroke="#4a3a40" stroke-width="6" '
                 'stroke-linejoin="round"/>')
        # The big peak stands to the right of where the machines meet, a small one far left.
        b.append(volcano(4000, 470, 1700, 280))
        b.append(volcano(1300, 470, 900, 180))
        b, defs = hazed(b, defs, "#ffb08a", 0.25)
        b.append(f'<path d="{ridge(rnd, 560, 30, 420)}" fill="url(#rf)" stroke="{INK}" stroke-width="8" '
                 'stroke-linejoin="round"/>')
        # Lava rivers glowing on the near slopes.
        for x0 in (400, 1800, 3400, 4700):
            x0 += rnd.uniform(-80, 80)
            b.append(f'<path d="M{f1(x0)},{574} C{f1(x0 + 150)},{596} {f1(x0 + 320)},{566} {f1(x0 + 480)},{600}" '
                     'stroke="#ff7a1f" stroke-width="14" fill="none" stroke-linecap="round" opacity="0.7"/>'
                     f'<path d="M{f1(x0)},{574} C{f1(x0 + 150)},{596} {f1(x0 + 320)},{566} {f1(x0 + 480)},{600}" '
                     'stroke="#ffe14d" stroke-width="5" fill="none" stroke-linecap="round"/>')
        b += [rock(x, 620, rnd.uniform(0.8, 1.2), ("#5b5358", "#3a3438")) for x in (1100, 2300, 2500, 3900, 5300, 5800)]
        b.append(f'<g transform="translate(4300 620) scale(0.8)">'
                 '<path d="M-100,0 V-108 C-100,-138 -60,-158 -20,-158 H20 C60,-158 100,-138 100,-108 V0 Z" '
                 f'fill="url(#rb)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                 '<rect x="-22" y="-68" width="44" height="68" rx="18" fill="#ffb627" '
                 f'stroke="{INK}" stroke-width="6"/>'
                 f'<path d="M-120,-102 C-100,-168 100,-168 120,-102" fill="none" stroke="{INK}" stroke-width="18" '
                 'stroke-linecap="round"/>'
                 '<path d="M-120,-102 C-100,-168 100,-168 120,-102" fill="none" stroke="#e2483d" stroke-width="9" '
                 'stroke-linecap="round"/></g>')
    write_svg(f"battlebg/far_{k}", svg(FAR_W, FAR_H, "\n".join(b), defs,
                                   f"Island {k} battle landscape, 60x7 units, pivot at the bottom edge; the track "
                                   "runs 0.6 units above it.",
                                   pivot="0.5 0"))


# ---------------------------------------------------------------- ground (pivot at the top edge: the track)
GROUNDS = {  # verge (light, dark), track (light, mid, dark), below (top, bottom), edge line
    1: (("#a6e67c", "#6cc24a"), ("#e9c08a", "#c9955a", "#a8743f"), ("#7fce58", "#3f9a36"), "#c8f59a"),
    2: (("#fff3c8", "#f4d99b"), ("#f4d99b", "#e0b86a", "#c99a4a"), ("#ffe7a8", "#e0b86a"), "#ffffff"),
    3: (("#8fd68a", "#5fae5a"), ("#b07a45", "#8a5a35", "#5e3b22"), ("#5fae5a", "#1d5636"), "#b6f0a0"),
    4: (("#ffd9a8", "#f0a45c"), ("#f0b070", "#d98a4a", "#b0603a"), ("#e69a5a", "#a85a3a"), "#ffe0b8"),
    5: (("#ffffff", "#e6f0fa"), ("#f7fbff", "#dce9f5", "#bcd4ec"), ("#eef6ff", "#bcd4ec"), "#ffffff"),
    6: (("#a8989e", "#857780"), ("#c8a89a", "#a8887a", "#8a6a60"), ("#6b5f66", "#4a4046"), "#d8c8cc"),
}


def ground(k):
    (v1, v2), (t1, t2, t3), (b1, b2), edge = GROUNDS[k]
    rnd = random.Random(800 + k)
    W, H = GROUND_W, GROUND_H
    defs = (lg("below", [(0, b1), (1, b2)]) + lg("track", [(0, t1), (0.5, t2), (1, t3)])
            + lg("verge", [(0, v1), (1, v2)]))
    b = [f'<rect x="-20" y="0" width="{W + 40}" height="{H + 20}" fill="url(#below)"/>']
    # The track: a band 1.1 units deep under the machines' wheels, with a wavy lower edge.
    track = f"M-20,14 H{W + 20} L{W + 20},118 " + "".join(
        f"C{x - 100},{f1(124 + rnd.uniform(-6, 6))} {x - 200},{f1(112 + rnd.uniform(-6, 6))} {x - 300},118 "
        for x in range(W + 20, -20, -300)) + "Z"
    b.append(f'<path d="{track}" fill="url(#track)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    # The verge along the top edge (the line the wheels roll on).
    verge = (f"M-20,-10 H{W + 20} V22 " + "".join(f"C{x - 60},{f1(30 + rnd.uniform(0, 6))} "
                                                  f"{x - 120},{f1(18 + rnd.uniform(-4, 2))} {x - 180},24 "
                                                   for x in range(W + 20, -20, -180)) + "Z")
    b.append(f'<path d="{verge}" fill="url(#verge)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    b.append(f'<path d="M-20,6 H{W + 20}" stroke="{edge}" stroke-width="7" stroke-linecap="round" opacity="0.8"/>')
    # Wheel ruts and pebbles in the track: small, soft, under the wheels only.
    b.append(f'<path d="M-20,58 H{W + 20} M-20,86 H{W + 20}" stroke="{t3}" stroke-width="6" stroke-dasharray="90 60" '
             'opacity="0.35" stroke-linecap="round"/>')
    for _ in range(70):
        x, y = rnd.uniform(0, W), rnd.uniform(44, 104)
        b.append(f'<ellipse cx="{f1(x)}" cy="{f1(y)}" rx="{f1(rnd.uniform(7, 14))}" ry="{f1(rnd.uniform(4, 7))}" '
                 f'fill="{t3}" opacity="0.45"/>')
    # Below the track the ground stays calm (the board lies over it during the bout): soft swells
    # of a lighter and a darker tone, no outlines, so the summary's empty lower half is not bare.
    for row, (tone, alpha) in enumerate(((b1, 0.55), (b2, 0.35), (b1, 0.3))):
        top = 300 + row * 170
        swell = f"M-20,{H + 20} L-20,{top} " + "".join(
            f"C{x + 250},{f1(top - rnd.uniform(20, 60))} {x + 550},{f1(top + rnd.uniform(-20, 30))} "
            f"{x + 800},{f1(top + rnd.uniform(-10, 10))} "
            for x in range(-20 - row * 260, W + 20, 800)) + f"L{W + 20},{H + 20} Z"
        b.append(f'<path d="{swell}" fill="{tone}" opacity="{alpha}"/>')
    # A few island touches along the track's front edge.
    if k == 1:
        for _ in range(26):
            b.append(flower(rnd.uniform(40, W - 40), rnd.uniform(146, 176),
                            rnd.choice(["#ffd23f", "#ffffff", "#ff9bb0"])))
    elif k == 2:
        b.append(f'<path d="{wave_line(150, 8, 260, W)}" stroke="#ffffff" stroke-width="8" fill="none" '
                 'stroke-linecap="round" opacity="0.6"/>')
        for _ in range(20):
            x = rnd.uniform(60, W - 60)
            b.append(f'<path transform="translate({f1(x)} {f1(rnd.uniform(168, 196))})" '
                     f'd="M-14,6 C-14,-9 14,-9 14,6 Z" fill="#fffdf3" stroke="{INK}" stroke-width="4"/>')
    elif k == 3:
        for _ in range(30):
            x, y = rnd.uniform(40, W - 40), rnd.uniform(146, 180)
            b.append(f'<path transform="translate({f1(x)} {f1(y)}) rotate({rnd.uniform(-60, 60):.0f})" '
                     'd="M0,-12 C10,-6 10,6 0,12 C-10,6 -10,-6 0,-12 Z" '
                     f'fill="{rnd.choice(["#ff6b81", "#ffc98a", "#d7324f"])}" stroke="{INK}" stroke-width="3"/>')
    elif k == 4:
        for i in range(4):
            y = 190 + i * 120
            b.append(f'<path d="M-20,{y} C{W * 0.25:.0f},{y + 20} {W * 0.75:.0f},{y - 20} {W + 20},{y}" '
                     'stroke="#7a4e8c" stroke-width="8" fill="none" opacity="0.18"/>')
        for x in range(260, W, 900):
            b.append(rock(x + rnd.uniform(-100, 100), 170, 0.5, ("#f0a45c", "#7a4e8c")))
    elif k == 5:
        for _ in range(30):
            b.append(f'<circle cx="{f1(rnd.uniform(40, W - 40))}" cy="{f1(rnd.uniform(150, 190))}" '
                     f'r="{f1(rnd.uniform(5, 9))}" fill="#ffffff" stroke="#a9ddf5" stroke-width="3"/>')
    else:
        for _ in range(9):
            x0 = rnd.uniform(100, W - 500)
            b.append(f'<path d="M{f1(x0)},{f1(rnd.uniform(40, 100))} '
                     f'l{f1(rnd.uniform(60, 120))},{f1(rnd.uniform(-14, 14))} '
                     f'l{f1(rnd.uniform(60, 120))},{f1(rnd.uniform(-14, 14))}" '
                     'stroke="#ff7a1f" stroke-width="10" fill="none" stroke-linecap="round" '
                     'stroke-linejoin="round" opacity="0.75"/>')
        for _ in range(14):
            b.append(f'<circle cx="{f1(rnd.uniform(40, W - 40))}" cy="{f1(rnd.uniform(150, 190))}" '
                     f'r="{f1(rnd.uniform(5, 8))}" fill="#ffb627" opacity="0.7"/>')
    write_svg(f"battlebg/ground_{k}", svg(W, H, "\n".join(b), defs,
                                      f"Island {k} battle ground, 60x8.5 units, pivot at its top edge: the track "
                                      "the machines drive on.",
                                      pivot="0.5 1"))


def main():
    for k in range(1, 7):
        sky(k)
        far(k)
        ground(k)


if __name__ == "__main__":
    main()
