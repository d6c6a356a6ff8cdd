#!/usr/bin/env python3
"""Writes the pictures of the five free-battle arenas and of the parts collector:

    arena/sky_N      the sky, 36x15 units, rides with the camera (soft, half density)
    arena/far_N      the landscape behind the track, 60x7 units, pivot at its bottom edge
    arena/ground_N   the ground in front, 60x8.5 units, pivot at its top edge (the track)
    arena/portrait_frame   the round frame of the enemy driver's portrait
    arena/interlude  the curtain that sweeps across between bouts
    collect/panel, collect/bar, collect/bar_frame   the collector's panel and its bar

The arenas are places unlike the islands': 1 a city park, 2 a desert road, 3 a moon base,
4 a toy room, 5 a rainbow bridge, each with its own sky and ground. As on the island battle
backdrops, landmarks stay low and soft (the machines, their life bars and the question board
lie on top), and the ground keeps its detail to the track's edge.

Deterministic: the same script writes the same bytes (one seeded generator per picture).
Run: python3 tools/generate/freedom_art.py
"""
import random

from content_root import ART

INK = "#2e2a47"
FAR_W, FAR_H = 6000, 700
GROUND_W, GROUND_H = 6000, 850
SKY_W, SKY_H = 3600, 1500
TRACK = 640
SOFT = ' data-export-scale="0.5"'


def svg(w, h, body, defs="", pivot=None, soft=True, note=""):
    p = f' data-pivot="{pivot}"' if pivot else ""
    s = SOFT if soft else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{p}{s}>\n'
            f'  <!-- {note} -->\n  <defs>{defs}\n  </defs>\n{body}\n</svg>\n')


def write(rel, text):
    path = ART / f"{rel}.svg"
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def lg(id_, stops, vertical=True):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    d = 'x1="0" y1="0" x2="0" y2="1"' if vertical else 'x1="0" y1="0" x2="1" y2="0"'
    return f'\n    <linearGradient id="{id_}" {d}>{s}</linearGradient>'


def rg(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <radialGradient id="{id_}" cx="0.35" cy="0.35" r="0.7">{s}</radialGradient>'


def f1(v):
    return f"{v:.1f}"


def ridge(rnd, base, amp, step, fill, ink=4, opacity=1.0):
    xs = list(range(0, FAR_W + step, step))
    ys = [base + rnd.uniform(-amp, amp) for _ in xs]
    d = f"M-20,{FAR_H + 20} L-20,{f1(ys[0])} "
    for i in range(len(xs) - 1):
        x0, x1 = xs[i], xs[i + 1]
        c = (x1 - x0) * 0.5
        d += f"C{f1(x0 + c)},{f1(ys[i])} {f1(x1 - c)},{f1(ys[i + 1])} {x1},{f1(ys[i + 1])} "
    d += f"L{FAR_W + 20},{f1(ys[-1])} L{FAR_W + 20},{FAR_H + 20} Z"
    return (f'  <path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{ink}" stroke-opacity="0.35" '
            f'stroke-linejoin="round" opacity="{opacity}"/>')


def shape(tag, fill, ink=5, extra=""):
    return f'  <{tag} fill="{fill}" stroke="{INK}" stroke-width="{ink}" stroke-opacity="0.55" stroke-linejoin="round" stroke-linecap="round"{extra}/>'


# ------------------------------------------------------------------ landmarks (far layer)
def park_far(rnd):
    out = [ridge(rnd, 470, 25, 600, "#bfe3a8", opacity=0.9)]
    for i in range(9):  # town houses far behind the park
        x = 200 + i * 660 + rnd.randint(-60, 60)
        w, h = rnd.randint(160, 240), rnd.randint(220, 330)
        col = rnd.choice(["#f5c6a5", "#f7e0a3", "#c9d8f0", "#f2b8c6"])
        out.append(shape(f'rect x="{x}" y="{TRACK - 120 - h}" width="{w}" height="{h}" rx="10"', col))
        for r in range(2):
            for c in range(2):
                out.append(shape(f'rect x="{x + 30 + c * (w - 90)}" y="{TRACK - 90 - h + 40 + r * 90}" width="30" height="40" rx="6"', "#fff7d6", 3))
    for i in range(14):  # round park trees
        x = 120 + i * 430 + rnd.randint(-50, 50)
        r = rnd.randint(70, 100)
        out.append(shape(f'rect x="{x - 12}" y="{TRACK - 120}" width="24" height="110" rx="8"', "#b07a4f", 4))
        out.append(shape(f'circle cx="{x}" cy="{TRACK - 120 - r * 0.7:.0f}" r="{r}"', "url(#leaf)"))
    for i in range(6):  # lamp posts along the path
        x = 480 + i * 1000
        out.append(shape(f'rect x="{x - 6}" y="{TRACK - 230}" width="12" height="230" rx="5"', "#5d6a8a", 4))
        out.append(shape(f'circle cx="{x}" cy="{TRACK - 240}" r="22"', "#fff2a8", 4))
    return "\n".join(out), rg("leaf", [(0, "#8fd46a"), (1, "#4f9e3f")])


def desert_far(rnd):
    out = [ridge(rnd, 360, 60, 900, "#f3c58a", opacity=0.8), ridge(rnd, 470, 30, 500, "#e9a866")]
    for i in range(7):  # mesas
        x = 300 + i * 850 + rnd.randint(-80, 80)
        w, h = rnd.randint(300, 460), rnd.randint(150, 230)
        out.append(shape(f'path d="M{x},{TRACK - 60} L{x + 40},{TRACK - 60 - h} L{x + w - 40},{TRACK - 60 - h} L{x + w},{TRACK - 60} Z"', "#d9834f"))
    for i in range(12):  # cacti
        x = 150 + i * 500 + rnd.randint(-60, 60)
        h = rnd.randint(110, 170)
        out.append(shape(f'rect x="{x - 16}" y="{TRACK - h}" width="32" height="{h}" rx="16"', "#6fb35a", 4))
        out.append(f'  <path d="M{x - 16},{TRACK - h * 0.5:.0f} h-30 v-40" fill="none" stroke="#6fb35a" stroke-width="14" stroke-linecap="round"/>')
    for i in range(5):  # road signs
        x = 700 + i * 1200
        out.append(shape(f'rect x="{x - 6}" y="{TRACK - 180}" width="12" height="180"', "#8a6a52", 4))
        out.append(shape(f'path d="M{x - 50},{TRACK - 230} L{x + 60},{TRACK - 230} L{x + 85},{TRACK - 200} '
                         f'L{x + 60},{TRACK - 170} L{x - 50},{TRACK - 170} Z"', "#ffd34d", 4))
    return "\n".join(out), ""


def moon_far(rnd):
    out = [ridge(rnd, 430, 50, 700, "#a7a9c9", opacity=0.85)]
    for i in range(5):  # domes of the base
        x = 500 + i * 1200 + rnd.randint(-80, 80)
        r = rnd.randint(150, 210)
        out.append(shape(f'path d="M{x - r},{TRACK - 40} A{r},{r} 0 0 1 {x + r},{TRACK - 40} Z"', "url(#dome)"))
        out.append(f'  <path d="M{x - r * 0.6:.0f},{TRACK - 40 - r * 0.55:.0f} A{r * 0.8:.0f},{r * 0.8:.0f} 0 '
                   f'0 1 {x - r * 0.1:.0f},{TRACK - 40 - r * 0.9:.0f}" fill="none" stroke="#ffffff" '
                   'stroke-width="10" stroke-linecap="round" opacity="0.6"/>')
        out.append(shape(f'rect x="{x - r - 30}" y="{TRACK - 70}" width="{2 * r + 60}" height="40" rx="10"', "#d4d6e8", 4))
    for i in range(4):  # antenna towers
        x = 1100 + i * 1300
        out.append(shape(f'path d="M{x - 40},{TRACK - 40} L{x},{TRACK - 300} L{x + 40},{TRACK - 40} Z"', "#c8cbe0", 4))
        out.append(shape(f'circle cx="{x}" cy="{TRACK - 310}" r="20"', "#ff7f6b", 4))
    for i in range(10):  # craters on the grey hills
        x = rnd.randint(100, FAR_W - 100)
        out.append(f'  <ellipse cx="{x}" cy="{TRACK - rnd.randint(120, 200)}" rx="{rnd.randint(40, 70)}" ry="14" fill="#8d8fb3" opacity="0.6"/>')
    return "\n".join(out), lg("dome", [(0, "#e8f6ff"), (1, "#9fc4e6")])


def toy_far(rnd):
    out = [f'  <rect x="-20" y="120" width="{FAR_W + 40}" height="{FAR_H}" fill="#f7d9b5"/>']  # the wall
    for i in range(0, FAR_W, 300):  # wallpaper stripes
        out.append(f'  <rect x="{i}" y="120" width="120" height="{FAR_H}" fill="#f3c9a0" opacity="0.6"/>')
    out.append(shape(f'rect x="-20" y="{TRACK - 90}" width="{FAR_W + 40}" height="60"', "#c98e5a", 5))  # skirting board
    for i in range(9):  # building blocks in towers
        x = 200 + i * 660 + rnd.randint(-60, 60)
        for k in range(rnd.randint(2, 4)):
            col = ["#ff7f6b", "#ffd34d", "#6fc3ff", "#8fd46a"][(i + k) % 4]
            out.append(shape(f'rect x="{x + rnd.randint(-8, 8)}" y="{TRACK - 40 - 90 * (k + 1)}" width="90" height="90" rx="10"', col))
    for i in range(5):  # balls and a teddy's silhouette
        x = 560 + i * 1150
        out.append(shape(f'circle cx="{x}" cy="{TRACK - 110}" r="70"', "url(#ball)"))
        out.append(f'  <path d="M{x - 70},{TRACK - 110} h140" stroke="#ffffff" stroke-width="12" opacity="0.8"/>')
    return "\n".join(out), rg("ball", [(0, "#ffb3c7"), (1, "#e2557b")])


def rainbow_far(rnd):
    out = []
    colours = ["#ff7f6b", "#ffb347", "#ffe066", "#8fd46a", "#6fc3ff", "#9b8cf0"]
    for k in range(2):  # two great rainbow arches far behind
        cx = 1500 + k * 3000
        for i, c in enumerate(colours):
            r = 1300 - i * 60
            out.append(f'  <path d="M{cx - r},{TRACK} A{r},{r * 0.42:.0f} 0 0 1 {cx + r},{TRACK}" fill="none" '
                       f'stroke="{c}" stroke-width="60" opacity="0.55"/>')
    for i in range(16):  # cloud banks the bridge stands on
        x = i * 400 + rnd.randint(-50, 50)
        r = rnd.randint(90, 140)
        out.append(shape(f'circle cx="{x}" cy="{TRACK - 40}" r="{r}"', "#ffffff", 4))
    return "\n".join(out), ""


def far(n, rnd):
    body, defs = [park_far, desert_far, moon_far, toy_far, rainbow_far][n - 1](rnd)
    return svg(FAR_W, FAR_H, body, defs, "0.5 0", note=f"free-battle arena {n}: the landscape behind the track")


# ------------------------------------------------------------------ skies
SKIES = {
    1: [(0, "#7cc6ff"), (1, "#d9f1ff")],
    2: [(0, "#ffb86b"), (0.6, "#ffe1a8"), (1, "#fff4d8")],
    3: [(0, "#141a3c"), (1, "#3a3f7a")],
    4: [(0, "#ffe9c7"), (1, "#fff6e6")],
    5: [(0, "#c7b8ff"), (0.5, "#ffd6f0"), (1, "#fff2d0")],
}


def sky(n, rnd):
    out = [f'  <rect width="{SKY_W}" height="{SKY_H}" fill="url(#sky)"/>']
    defs = lg("sky", SKIES[n])
    if n == 1:  # clouds and a sun
        out.append(shape('circle cx="2900" cy="260" r="130"', "#ffe066", 6))
        for _ in range(6):
            x, y = rnd.randint(200, 3400), rnd.randint(150, 600)
            out.append(shape(f'ellipse cx="{x}" cy="{y}" rx="{rnd.randint(140, 220)}" ry="60"', "#ffffff", 4))
    elif n == 2:  # a big low sun and heat haze
        out.append(f'  <circle cx="1800" cy="900" r="380" fill="#fff0b3" opacity="0.8"/>')
        for i in range(5):
            out.append(f'  <path d="M0,{700 + i * 80} q450,-20 900,0 t900,0 t900,0 t900,0" fill="none" '
                       'stroke="#ffffff" stroke-width="6" opacity="0.35"/>')
    elif n == 3:  # stars and the earth rising
        for _ in range(120):
            out.append(f'  <circle cx="{rnd.randint(0, SKY_W)}" cy="{rnd.randint(0, 1100)}" '
                       f'r="{rnd.choice([3, 4, 6])}" fill="#ffffff" opacity="{rnd.choice([0.5, 0.8, 1])}"/>')
        out.append(shape('circle cx="700" cy="380" r="170"', "url(#earth)", 6))
        defs += rg("earth", [(0, "#8fd3ff"), (0.6, "#3b8fd8"), (1, "#2a5fa8")])
        out.append('  <path d="M600,320 q60,-50 120,0 q40,60 -20,90 q-80,10 -100,-90 Z" fill="#6fc35a" opacity="0.9"/>')
    elif n == 4:  # a window with curtains and a paper moon mobile
        out.append(shape('rect x="1300" y="160" width="1000" height="720" rx="30"', "#a9dcff", 10))
        out.append(f'  <path d="M1800,160 v720 M1300,520 h1000" fill="none" stroke="{INK}" stroke-width="10" stroke-opacity="0.55"/>')
        out.append(shape('path d="M1220,120 q120,400 0,820 h-160 v-820 Z"', "#ff9fb2", 6))
        out.append(shape('path d="M2380,120 q-120,400 0,820 h160 v-820 Z"', "#ff9fb2", 6))
        for i in range(4):
            x = 400 + i * 900
            out.append(f'  <path d="M{x},0 v{200 + i % 2 * 80}" stroke="{INK}" stroke-width="4" opacity="0.5"/>')
            out.append(shape(f'path d="M{x - 40},{220 + i % 2 * 80} l40,-60 l40,60 l-40,60 Z"', "#ffd34d", 5))
    else:  # soft clouds and sparkles
        for _ in range(8):
            x, y = rnd.randint(200, 3400), rnd.randint(150, 700)
            out.append(shape(f'ellipse cx="{x}" cy="{y}" rx="{rnd.randint(160, 260)}" ry="70"', "#ffffff", 4))
        for _ in range(30):
            x, y = rnd.randint(0, SKY_W), rnd.randint(0, 900)
            out.append(f'  <path d="M{x},{y - 18} L{x + 6},{y - 6} L{x + 18},{y} L{x + 6},{y + 6} '
                       f'L{x},{y + 18} L{x - 6},{y + 6} L{x - 18},{y} L{x - 6},{y - 6} Z" fill="#fff8c2"/>')
    return svg(SKY_W, SKY_H, "\n".join(out), defs, note=f"free-battle arena {n}: the sky")


# ------------------------------------------------------------------ grounds
GROUNDS = {
    1: ("#9bd67a", "#6fae55", "#d9c29a"),   # lawn, darker lawn, the gravel path
    2: ("#f0c27d", "#d99a5a", "#7d7a86"),   # sand, dune, the asphalt road
    3: ("#c3c5dc", "#9597b8", "#8a8fa8"),   # regolith, shadow, the metal deck
    4: ("#d79b62", "#b87a45", "#5fa8e8"),   # floorboards, seams, the play mat
    5: ("#ffffff", "#e3dcff", "#ff7f6b"),   # cloud, cloud shadow, the rainbow deck
}


def ground(n, rnd):
    top, low, track = GROUNDS[n]
    out = [f'  <rect x="-20" y="0" width="{GROUND_W + 40}" height="{GROUND_H}" fill="url(#g)"/>']
    defs = lg("g", [(0, top), (1, low)])
    if n == 5:  # the bridge: rainbow bands, railings
        for i, c in enumerate(["#ff7f6b", "#ffb347", "#ffe066", "#8fd46a", "#6fc3ff", "#9b8cf0"]):
            out.append(f'  <rect x="-20" y="{i * 24}" width="{GROUND_W + 40}" height="24" fill="{c}"/>')
        out.append(f'  <path d="M-20,150 H{GROUND_W + 20}" stroke="{INK}" stroke-width="8" opacity="0.6"/>')
        for x in range(0, GROUND_W, 200):
            out.append(shape(f'circle cx="{x + 100}" cy="{150 + rnd.randint(60, 90)}" r="{rnd.randint(60, 90)}"', "#ffffff", 3))
    else:
        out.append(f'  <rect x="-20" y="0" width="{GROUND_W + 40}" height="70" fill="{track}"/>')
        out.append(f'  <path d="M-20,2 H{GROUND_W + 20} M-20,70 H{GROUND_W + 20}" stroke="{INK}" stroke-width="6" opacity="0.5"/>')
        if n == 1:
            for _ in range(60):
                x = rnd.randint(0, GROUND_W)
                out.append(f'  <circle cx="{x}" cy="{rnd.randint(20, 55)}" r="6" fill="#bfa57a"/>')
            for _ in range(40):
                x = rnd.randint(0, GROUND_W)
                out.append(shape(f'circle cx="{x}" cy="{rnd.randint(100, 170)}" r="10"', rnd.choice(["#ffffff", "#ffd34d", "#ff9fb2"]), 3))
        elif n == 2:
            for x in range(0, GROUND_W, 260):
                out.append(f'  <rect x="{x}" y="32" width="140" height="10" rx="5" fill="#ffe066"/>')
            for _ in range(30):
                out.append(shape(f'ellipse cx="{rnd.randint(0, GROUND_W)}" cy="{rnd.randint(110, 170)}" '
                                 f'rx="{rnd.randint(14, 26)}" ry="10"', "#c98b55", 3))
        elif n == 3:
            for x in range(0, GROUND_W, 150):
                out.append(f'  <circle cx="{x + 40}" cy="35" r="6" fill="#5d6384"/>')
                out.append(f'  <path d="M{x},0 v70" stroke="#6e7394" stroke-width="4"/>')
            for _ in range(25):
                out.append(f'  <ellipse cx="{rnd.randint(0, GROUND_W)}" cy="{rnd.randint(120, 200)}" '
                           f'rx="{rnd.randint(40, 80)}" ry="16" fill="#8587a8"/>')
        elif n == 4:
            for x in range(0, GROUND_W, 140):
                out.append(f'  <rect x="{x}" y="8" width="70" height="27" fill="#ffd34d" opacity="0.7"/>')
                out.append(f'  <rect x="{x + 70}" y="35" width="70" height="27" fill="#ff7f6b" opacity="0.7"/>')
            for x in range(0, GROUND_W, 320):
                out.append(f'  <path d="M{x},90 v{GROUND_H}" stroke="#9b6436" stroke-width="5" opacity="0.6"/>')
    return svg(GROUND_W, GROUND_H, "\n".join(out), defs, "0.5 1", note=f"free-battle arena {n}: the ground; its top edge is the track")


# ------------------------------------------------------------------ collector, portraits, interlude
def collector():
    write("collect/panel", svg(420, 200, "\n".join([
        shape('rect x="14" y="22" width="392" height="164" rx="40"', INK, 0),
        shape('rect x="10" y="10" width="392" height="164" rx="40"', "url(#p)", 8),
        '  <path d="M50,30 H340" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.7"/>',
        shape('circle cx="92" cy="92" r="62"', "#fff6dc", 6)]), lg("p", [(0, "#ffe9a8"), (1, "#f7b94a")]), soft=False,
        note="the parts collector's panel: the machine's icon sits in the round window"))
    write("collect/bar_frame", svg(240, 60, shape('rect x="6" y="6" width="228" height="48" rx="24"', "#7a4318", 6), soft=False,
                                   note="the bar's groove"))
    write("collect/bar", svg(220, 40, shape('rect x="4" y="4" width="212" height="32" rx="16"', "url(#b)", 4),
                             lg("b", [(0, "#b6f07a"), (1, "#4fae3a")]), pivot="0 0.5", soft=False,
                             note="the bar's fill: scaled from its left end"))
    write("arena/portrait_frame", svg(220, 220, "\n".join([
        shape('circle cx="112" cy="118" r="96"', INK, 0), shape('circle cx="110" cy="110" r="96"', "url(#f)", 10)]),
        rg("f", [(0, "#ffffff"), (1, "#cfe8ff")]), soft=False, note="the round frame of the enemy driver's portrait"))
    write("arena/interlude", svg(3600, 1500, "\n".join([
        '  <rect width="3600" height="1500" fill="url(#c)"/>'] +
        [f'  <circle cx="{300 + i * 600}" cy="{750 + (i % 2) * 200 - 100}" r="120" fill="#ffffff" opacity="0.25"/>' for i in range(6)]),
        lg("c", [(0, "#ffb347"), (1, "#ff7f6b")], vertical=False), note="the curtain that sweeps across between bouts"))


def main():
    for n in range(1, 6):
        write(f"arena/sky_{n}", sky(n, random.Random(f"sky{n}")))
        write(f"arena/far_{n}", far(n, random.Random(f"far{n}")))
        write(f"arena/ground_{n}", ground(n, random.Random(f"ground{n}")))
    collector()


if __name__ == "__main__":
    main()
