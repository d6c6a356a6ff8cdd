#!/usr/bin/env python3
"""Writes the pictures of the island map (selectlevel/) and the assembly scenes (assemble/).

    selectlevel/sea             the sea behind the strip (30x15, soft)
    selectlevel/island_1..6     the six islands in their looks, 22x13 units each (soft)
    selectlevel/b<k>_<name>     the islands' buildings, pivot on the ground
    selectlevel/button_*        level button pieces (bottom plate, top faces, lock)
    selectlevel/path_dot, light_ball, highlight
    assemble/background_1..6    the assembly backdrop per island (30x15, soft)
    assemble/stage

Deterministic: the same script writes the same bytes.
Run: python3 tools/generate/islands.py
"""
import math
import random

from content_root import write_svg

INK = "#2e2a47"

# Island looks: ground colours (light, mid, dark), shore, water, accent, and details.
LOOKS = {
    1: dict(name="meadow", ground=("#c8f59a", "#8fd65c", "#5caa3c"), shore="#ffe7a8", accent="#ffd23f", sea="#7cc8f4"),
    2: dict(name="beach", ground=("#fff3c8", "#f4d99b", "#e0b86a"), shore="#ffffff", accent="#ff7f6b", sea="#8ee8e0"),
    3: dict(name="forest", ground=("#8fd68a", "#5fae5a", "#2f7d4a"), shore="#d8b88a", accent="#d7324f", sea="#5fb4c8"),
    4: dict(name="canyon", ground=("#ffd9a8", "#f0a45c", "#c86a2c"), shore="#ffe0b8", accent="#f08a3c", sea="#7aaee0"),
    5: dict(name="snowfield", ground=("#ffffff", "#e6f0fa", "#bcd4ec"), shore="#a9ddf5", accent="#5fb4e0",
            sea="#5f8ed0"),
    6: dict(name="volcano", ground=("#8a7a80", "#5b5358", "#3a3438"), shore="#a8282a", accent="#ffb627", sea="#4a78b0"),
}


def svg(w, h, body, defs="", pivot=None, extra=""):
    p = f' data-pivot="{pivot}"' if pivot else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{p}{extra}>\n'
            f'  <defs>{defs}\n  </defs>\n{body}\n</svg>\n')


def lg(id_, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rg(id_, stops, cx=0.4, cy=0.35, r=0.7, opacity=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + '/>'
                for o, c, *rest in stops for a in [rest[0] if rest else None])
    return f'\n    <radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def blob_path(cx, cy, rx, ry, seed, n=14, wobble=0.08):
    """A smooth closed shape round an ellipse, its radius wobbling a little (seeded)."""
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-wobble, wobble)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    d = f"M{(pts[0][0] + pts[1][0]) / 2:.1f},{(pts[0][1] + pts[1][1]) / 2:.1f} "
    for i in range(n):
        p1 = pts[(i + 1) % n]
        p2 = pts[(i + 2) % n]
        d += f"Q{p1[0]:.1f},{p1[1]:.1f} {(p1[0] + p2[0]) / 2:.1f},{(p1[1] + p2[1]) / 2:.1f} "
    return d + "Z"


# ---------------------------------------------------------------- island details
def tree(x, y, s=1.0, leaf=("#a6e67c", "#3f9a36"), trunk="#8a5a35"):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="-9" y="-30" width="18" height="34" rx="6" fill="{trunk}" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="0" cy="-56" r="38" fill="{leaf[1]}" stroke="{INK}" stroke-width="7"/>'
            f'<circle cx="-8" cy="-64" r="22" fill="{leaf[0]}"/>'
            '<path d="M-24,-70 C-20,-82 -10,-88 0,-88" stroke="#ffffff" stroke-width="6" stroke-linecap="round" '
            'fill="none" opacity="0.6"/></g>')


def pine(x, y, s=1.0, fill=("#5fae5a", "#1d5636"), snow=False):
    cap = (f'<path d="M0,-112 L-18,-84 L18,-84 Z" fill="#ffffff" stroke="{INK}" stroke-width="5" '
           'stroke-linejoin="round"/>'
           if snow else "")
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="-8" y="-16" width="16" height="20" rx="4" fill="#5e3b22" stroke="{INK}" stroke-width="5"/>'
            f'<path d="M0,-112 L-44,-44 H-22 L-50,-12 H50 L22,-44 H44 Z" fill="{fill[1]}" stroke="{INK}" '
            'stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="M0,-100 L-28,-54 M-6,-40 L-30,-20" stroke="{fill[0]}" stroke-width="7" stroke-linecap="round"/>'
            f'{cap}</g>')


def flower(x, y, color):
    petals = "".join(f'<circle cx="{8 * math.cos(a):.1f}" cy="{8 * math.sin(a):.1f}" r="7" fill="{color}" '
                     f'stroke="{INK}" stroke-width="3"/>'
                     for a in [i * math.pi * 2 / 5 for i in range(5)])
    return f'<g transform="translate({x} {y})">{petals}<circle r="5" fill="#ffffff" stroke="{INK}" stroke-width="3"/></g>'


def rock(x, y, s, fill=("#c9d2de", "#8592a8")):
    return (f'<g transform="translate({x} {y}) scale({s})"><path '
            'd="M-40,10 C-44,-14 -24,-34 0,-34 C26,-34 44,-14 40,10 Z" '
            f'fill="{fill[0]}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M-20,-20 C-12,-26 -4,-28 6,-28" stroke="#ffffff" stroke-width="5" stroke-linecap="round" '
            'fill="none" opacity="0.7"/>'
            f'<path d="M10,8 C24,2 30,-8 32,-16" stroke="{fill[1]}" stroke-width="6" '
            'stroke-linecap="round" fill="none"/></g>')


def cactus(x, y, s):
    return (f'<g transform="translate({x} {y}) scale({s})" fill="#7fc25a" stroke="{INK}" stroke-width="6" '
            'stroke-linejoin="round">'
            '<rect x="-12" y="-80" width="24" height="84" rx="12"/>'
            f'<path d="M-12,-40 H-30 C-36,-40 -38,-44 -38,-50 V-64" fill="none" stroke-width="18" stroke="{INK}"/>'
            f'<path d="M-12,-40 H-30 C-36,-40 -38,-44 -38,-50 V-64" fill="none" stroke-width="8" stroke="#7fc25a"/>'
            f'<path d="M12,-30 H28 C34,-30 36,-34 36,-40 V-58" fill="none" stroke-width="18" stroke="{INK}"/>'
            f'<path d="M12,-30 H28 C34,-30 36,-34 36,-40 V-58" fill="none" stroke-width="8" stroke="#7fc25a"/></g>')


def island_detail(k, W, H, rnd):
    """Decorations drawn on an island's ground, away from the band the buttons use (the
    buttons stand on their own plates; decorations may sit under them)."""
    out = []
    if k == 1:
        for i in range(26):
            out.append(flower(rnd.uniform(200, W - 200), rnd.uniform(260, H - 200),
                              rnd.choice(["#ffd23f", "#ffffff", "#ff9bb0"])))
        for x, y, s in ((180, 520, 1.1), (W - 180, 700, 1.0), (420, 260, 0.8), (W - 420, 250, 0.9)):
            out.append(tree(x, y, s))
    elif k == 2:
        for i in range(14):
            x, y = rnd.uniform(220, W - 220), rnd.uniform(300, H - 220)
            out.append(f'<path transform="translate({x:.0f} {y:.0f}) rotate({rnd.uniform(0, 360):.0f})" '
                       f'd="M0,-14 C8,-4 8,4 0,14 C-8,4 -8,-4 0,-14 Z" fill="#ff9b8e" stroke="{INK}" stroke-width="4"/>')
        for i in range(10):
            x, y = rnd.uniform(220, W - 220), rnd.uniform(300, H - 220)
            out.append(f'<path transform="translate({x:.0f} {y:.0f})" d="M-16,6 C-16,-10 16,-10 16,6 Z" fill="#fffdf3" '
                       f'stroke="{INK}" stroke-width="4"/>'
                       f'<path transform="translate({x:.0f} {y:.0f})" d="M-6,4 V-4 M6,4 V-4" '
                       'stroke="#e0b86a" stroke-width="3"/>')
    elif k == 3:
        for x, y, s in ((160, 560, 1.2), (W - 170, 640, 1.2), (330, 300, 0.9), (W - 330, 320, 1.0),
                        (W / 2 - 420, 240, 0.8),
                        (W / 2 + 460, 250, 0.8), (180, 900, 1.0), (W - 190, 960, 0.9)):
            out.append(pine(x, y, s))
        for i in range(12):
            x, y = rnd.uniform(240, W - 240), rnd.uniform(320, H - 220)
            out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="9" fill="#d7324f" stroke="{INK}" stroke-width="4"/>'
                       f'<circle cx="{x + 14:.0f}" cy="{y + 6:.0f}" r="8" fill="#ff6b81" '
                       f'stroke="{INK}" stroke-width="4"/>')
    elif k == 4:
        for x, y, s in ((170, 600, 1.2), (W - 170, 700, 1.1), (420, 280, 0.9), (W - 420, 290, 0.8)):
            out.append(cactus(x, y, s))
        for x, y, s in ((300, 980, 1.0), (W - 300, 1000, 1.1), (W / 2, 260, 0.8)):
            out.append(rock(x, y, s, ("#f0a45c", "#7a4e8c")))
        for i in range(6):
            y = 360 + i * 140
            out.append(f'<path d="M{120 + i * 10},{y} C{W * 0.3:.0f},{y + 20} {W * 0.7:.0f},{y - 20} {W - 120 - i * 10},{y}" '
                       f'stroke="#d98a4a" stroke-width="6" fill="none" stroke-linecap="round" opacity="0.35"/>')
    elif k == 5:
        for x, y, s in ((170, 600, 1.1), (W - 180, 640, 1.2), (380, 270, 0.85), (W - 380, 280, 0.9)):
            out.append(pine(x, y, s, ("#7fbf9a", "#2f6a5a"), snow=True))
        for i in range(24):
            x, y = rnd.uniform(200, W - 200), rnd.uniform(260, H - 200)
            out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(5, 10):.0f}" fill="#ffffff" '
                       'stroke="#a9ddf5" stroke-width="3"/>')
    else:
        for x, y, s in ((200, 640, 1.2), (W - 200, 700, 1.1), (W / 2 - 300, 260, 0.9), (W / 2 + 300, 280, 1.0)):
            out.append(rock(x, y, s, ("#5b5358", "#3a3438")))
        for i in range(5):
            y = 380 + i * 150
            x0 = rnd.uniform(200, 500)
            out.append(f'<path d="M{x0:.0f},{y} C{x0 + 200:.0f},{y + 40} {x0 + 400:.0f},{y - 30} {x0 + 600:.0f},{y + 10}" '
                       f'stroke="#ff7a1f" stroke-width="14" fill="none" stroke-linecap="round" opacity="0.55"/>'
                       f'<path d="M{x0:.0f},{y} C{x0 + 200:.0f},{y + 40} {x0 + 400:.0f},{y - 30} {x0 + 600:.0f},{y + 10}" '
                       f'stroke="#ffb627" stroke-width="5" fill="none" stroke-linecap="round" opacity="0.8"/>')
    return "".join(out)


def island(k):
    L = LOOKS[k]
    W, H = 2200, 1300
    rnd = random.Random(100 + k)
    g1, g2, g3 = L["ground"]
    defs = (lg("ground", [(0, g1), (0.55, g2), (1, g3)]) + lg("cliff", [(0, g3), (1, "#2e2a47")])
            + '\n    <clipPath id="top"><path '
              f'd="{blob_path(W / 2, H / 2 - 30, W / 2 - 90, H / 2 - 100, k)}"/></clipPath>')
    top = blob_path(W / 2, H / 2 - 30, W / 2 - 90, H / 2 - 100, k)
    shore = blob_path(W / 2, H / 2 + 10, W / 2 - 30, H / 2 - 40, k + 50, wobble=0.05)
    body = [f'<path d="{shore}" fill="{L["shore"]}" stroke="{INK}" stroke-width="8" opacity="0.95"/>',
            f'<path transform="translate(0 46)" d="{top}" fill="url(#cliff)" stroke="{INK}" stroke-width="8"/>',
            f'<path d="{top}" fill="url(#ground)" stroke="{INK}" stroke-width="8"/>',
            f'<g clip-path="url(#top)">{island_detail(k, W, H, rnd)}'
            '<path d="M260,220 C600,130 1200,110 1700,170" stroke="#ffffff" stroke-width="14" stroke-linecap="round" '
            'fill="none" opacity="0.45"/></g>']
    if k == 6:
        # The volcano's glow along the rim.
        body.append(f'<path d="{top}" fill="none" stroke="#ff7a1f" stroke-width="6" opacity="0.6" '
                    'transform="translate(0 10)"/>')
    write_svg(f"selectlevel/island_{k}", svg(W, H, "\n".join(body), defs, extra=' data-export-scale="0.5"'))


def sea():
    W, H = 3000, 1500
    defs = lg("sea", [(0, "#bfe9ff"), (0.5, "#7cc8f4"), (1, "#3a8fd1")])
    waves = []
    rnd = random.Random(7)
    for i in range(60):
        x, y = rnd.uniform(0, W), rnd.uniform(80, H - 40)
        w = rnd.uniform(40, 90)
        waves.append(f'<path d="M{x:.0f},{y:.0f} q{w / 4:.0f},-14 {w / 2:.0f},0 q{w / 4:.0f},14 {w / 2:.0f},0" stroke="#ffffff" '
                     f'stroke-width="7" fill="none" stroke-linecap="round" opacity="0.55"/>')
    body = f'<rect width="{W}" height="{H}" fill="url(#sea)"/>' + "".join(waves)
    write_svg("selectlevel/sea", svg(W, H, body, defs, extra=' data-export-scale="0.25"'))


# ---------------------------------------------------------------- buildings (pivot on the ground)
def building(rel, w, h, body, defs=""):
    write_svg(rel, svg(w, h, body, defs, pivot="0.5 0.04"))


def buildings():
    shadow = lambda w, h: f'<ellipse cx="{w / 2}" cy="{h - 12}" rx="{w * 0.42:.0f}" ry="12" fill="{INK}" opacity="0.25"/>'
    # 1 Meadow: barn and windmill
    building("selectlevel/b1_barn", 260, 240, shadow(260, 240)
             + f'<path d="M30,228 V110 L130,40 L230,110 V228 Z" fill="url(#red)" stroke="{INK}" stroke-width="8" '
               'stroke-linejoin="round"/>'
             + f'<path d="M14,118 L130,30 L246,118" fill="none" stroke="{INK}" stroke-width="20" '
               'stroke-linecap="round" stroke-linejoin="round"/>'
             + '<path d="M14,118 L130,30 L246,118" fill="none" stroke="#fffdf3" stroke-width="9" '
               'stroke-linecap="round" stroke-linejoin="round"/>'
             + f'<rect x="95" y="140" width="70" height="88" rx="6" fill="#fffdf3" stroke="{INK}" stroke-width="7"/>'
             + f'<path d="M95,140 L165,228 M165,140 L95,228" stroke="#c9252b" stroke-width="7"/>'
             + f'<circle cx="130" cy="98" r="16" fill="#fff6b0" stroke="{INK}" stroke-width="6"/>'
             + '<path d="M48,120 V200" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.5"/>',
             lg("red", [(0, "#ff8a7a"), (1, "#c9252b")]))
    blades = "".join(f'<g transform="rotate({a} 110 80)"><rect x="104" y="0" width="12" height="80" fill="{INK}"/>'
                     f'<rect x="116" y="6" width="26" height="66" rx="4" fill="#fffdf3" stroke="{INK}" '
                     'stroke-width="5"/></g>'
                     for a in (0, 90, 180, 270))
    building("selectlevel/b1_windmill", 220, 300, shadow(220, 300)
             + f'<path d="M70,288 L86,100 H134 L150,288 Z" fill="url(#stone)" stroke="{INK}" stroke-width="8" '
               'stroke-linejoin="round"/>'
             + f'<path d="M76,104 L110,62 L144,104 Z" fill="#ff7a6b" stroke="{INK}" stroke-width="7" '
               'stroke-linejoin="round"/>'
             + f'<rect x="98" y="236" width="24" height="52" rx="10" fill="#8a5a35" stroke="{INK}" stroke-width="6"/>'
             + blades + f'<circle cx="110" cy="80" r="12" fill="#ffd23f" stroke="{INK}" stroke-width="5"/>',
             lg("stone", [(0, "#fffdf3"), (1, "#e0c890")]))
    # 2 Beach: hut and palm
    building("selectlevel/b2_hut", 260, 230, shadow(260, 230)
             + '<rect x="60" y="110" width="140" height="108" rx="8" fill="url(#wood)" '
               f'stroke="{INK}" stroke-width="8"/>'
             + f'<path d="M20,120 L130,30 L240,120 Z" fill="url(#straw)" stroke="{INK}" stroke-width="8" '
               'stroke-linejoin="round"/>'
             + "".join(f'<path d="M{x},120 l8,18" stroke="#c99a3a" stroke-width="6" stroke-linecap="round"/>'
                       for x in range(34, 230, 22))
             + f'<rect x="108" y="150" width="44" height="68" rx="18" fill="#5e3b22" stroke="{INK}" stroke-width="6"/>'
             + f'<circle cx="130" cy="84" r="14" fill="#ff7f6b" stroke="{INK}" stroke-width="5"/>',
             lg("wood", [(0, "#e9a866"), (1, "#b8743b")]) + lg("straw", [(0, "#fff3a0"), (1, "#e0b86a")]))
    fronds = "".join(f'<path transform="rotate({a} 120 70)" '
                     'd="M120,70 C150,40 200,44 226,70 C196,62 160,66 120,70 Z" fill="url(#leaf)" '
                     f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
                     for a in (-10, 40, 150, 200, 250, 100))
    building("selectlevel/b2_palm", 240, 320, shadow(240, 320)
             + '<path d="M110,308 C100,240 100,150 120,70 L136,72 C120,150 122,240 134,308 Z" fill="url(#trunk)" '
               f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
             + "".join(f'<path d="M{106 + i},{290 - i * 40} l26,-6" stroke="#8a5a35" stroke-width="5" '
                       'stroke-linecap="round"/>' for i in range(5))
             + fronds + f'<circle cx="112" cy="84" r="12" fill="#8a5a35" stroke="{INK}" stroke-width="5"/>'
                        f'<circle cx="132" cy="88" r="12" fill="#8a5a35" stroke="{INK}" stroke-width="5"/>',
             lg("trunk", [(0, "#e9c06a"), (1, "#b8743b")]) + lg("leaf", [(0, "#a6e67c"), (1, "#2f8a3a")]))
    # 3 Forest: tree house and mushroom house
    building("selectlevel/b3_treehouse", 280, 330, shadow(280, 330)
             + f'<rect x="118" y="150" width="44" height="168" rx="10" fill="#8a5a35" stroke="{INK}" stroke-width="8"/>'
             + f'<circle cx="140" cy="110" r="100" fill="url(#leaf)" stroke="{INK}" stroke-width="8"/>'
             + '<rect x="80" y="150" width="120" height="80" rx="8" fill="url(#wood)" '
               f'stroke="{INK}" stroke-width="7"/>'
             + f'<path d="M66,156 L140,104 L214,156 Z" fill="#d7324f" stroke="{INK}" stroke-width="7" '
               'stroke-linejoin="round"/>'
             + f'<rect x="124" y="180" width="32" height="50" rx="12" fill="#5e3b22" stroke="{INK}" stroke-width="5"/>'
             + f'<path d="M100,230 V318 M180,230 V318" stroke="{INK}" stroke-width="6"/>'
             + "".join(f'<path d="M100,{y} H120" stroke="{INK}" stroke-width="6"/>' for y in (250, 275, 300))
             + '<path d="M80,60 C100,36 130,26 160,28" stroke="#ffffff" stroke-width="10" stroke-linecap="round" '
               'fill="none" opacity="0.5"/>',
             lg("leaf", [(0, "#8fd68a"), (1, "#1d5636")]) + lg("wood", [(0, "#e9a866"), (1, "#b8743b")]))
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="{INK}" stroke-width="4"/>'
                   for x, y, r in ((80, 80, 14), (140, 56, 12), (190, 90, 16), (120, 104, 9)))
    building("selectlevel/b3_mushroom", 260, 260, shadow(260, 260)
             + '<path d="M86,248 C80,200 84,150 96,120 H164 C176,150 180,200 174,248 Z" fill="url(#stem)" '
               f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + '<path d="M20,130 C20,50 80,20 130,20 C180,20 240,50 240,130 C200,140 60,140 20,130 Z" '
               f'fill="url(#cap)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + dots + '<rect x="112" y="178" width="36" height="70" rx="16" fill="#8a5a35" '
                      f'stroke="{INK}" stroke-width="6"/>'
             + f'<circle cx="104" cy="160" r="10" fill="#fff6b0" stroke="{INK}" stroke-width="4"/>',
             lg("stem", [(0, "#fffdf3"), (1, "#e3cfa0")]) + lg("cap", [(0, "#ff6b81"), (1, "#a8282a")]))
    # 4 Canyon: adobe house and mesa arch
    building("selectlevel/b4_adobe", 260, 220, shadow(260, 220)
             + f'<path d="M30,208 V80 H150 V50 H230 V208 Z" fill="url(#clay)" stroke="{INK}" stroke-width="8" '
               'stroke-linejoin="round"/>'
             + "".join(f'<rect x="{x}" y="{y}" width="16" height="12" rx="3" fill="#8a5a35" '
                       f'stroke="{INK}" stroke-width="4"/>'
                       for x, y in ((40, 88), (80, 88), (120, 88), (170, 60), (204, 60)))
             + f'<rect x="70" y="130" width="44" height="78" rx="20" fill="#7a4e8c" stroke="{INK}" stroke-width="6"/>'
             + f'<rect x="166" y="110" width="40" height="36" rx="8" fill="#ffd23f" stroke="{INK}" stroke-width="6"/>',
             lg("clay", [(0, "#ffd9a8"), (1, "#d9804a")]))
    building("selectlevel/b4_mesa", 300, 240, shadow(300, 240)
             + '<path d="M20,228 L40,60 C44,40 60,30 80,30 H220 C240,30 256,40 260,60 L280,228 H200 C200,170 '
               '180,130 150,130 C120,130 100,170 100,228 Z" '
             f'fill="url(#rockg)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + '<path d="M50,90 H250 M46,140 H90 M210,140 H256" stroke="#7a4e8c" stroke-width="7" '
               'stroke-linecap="round" opacity="0.5"/>'
             + '<path d="M70,48 H200" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.5"/>',
             lg("rockg", [(0, "#ffc98a"), (1, "#c0602a")]))
    # 5 Snowfield: igloo and snowman
    building("selectlevel/b5_igloo", 280, 200, shadow(280, 200)
             + f'<path d="M20,188 C20,90 80,30 140,30 C200,30 260,90 260,188 Z" fill="url(#ice)" stroke="{INK}" '
               'stroke-width="8" stroke-linejoin="round"/>'
             + '<path d="M40,140 H240 M60,96 H220 M140,30 V96 M90,96 V140 M190,96 V140 M140,140 V188" stroke="#a9ddf5" '
               'stroke-width="5" fill="none"/>'
             + '<path d="M100,188 C100,140 120,124 140,124 C160,124 180,140 180,188 Z" fill="#233a6b" '
               f'stroke="{INK}" stroke-width="7"/>'
             + '<path d="M60,80 C80,56 110,44 140,42" stroke="#ffffff" stroke-width="10" '
               'stroke-linecap="round" fill="none"/>',
             lg("ice", [(0, "#ffffff"), (1, "#bcd4ec")]))
    building("selectlevel/b5_snowman", 200, 280, shadow(200, 280)
             + f'<circle cx="100" cy="200" r="66" fill="url(#snow)" stroke="{INK}" stroke-width="8"/>'
             + f'<circle cx="100" cy="100" r="48" fill="url(#snow)" stroke="{INK}" stroke-width="8"/>'
             + '<path d="M60,126 C80,140 120,140 140,126 L146,146 C120,156 80,156 54,146 Z" fill="#5fb4e0" '
               f'stroke="{INK}" stroke-width="6"/>'
             + f'<circle cx="84" cy="92" r="7" fill="{INK}"/><circle cx="116" cy="92" r="7" fill="{INK}"/>'
             + f'<path d="M100,104 L136,112 L100,116 Z" fill="#ff8c2a" stroke="{INK}" stroke-width="4" '
               'stroke-linejoin="round"/>'
             + f'<rect x="70" y="30" width="60" height="30" rx="6" fill="#233a6b" stroke="{INK}" stroke-width="6"/>'
             + f'<rect x="56" y="54" width="88" height="12" rx="6" fill="#233a6b" stroke="{INK}" stroke-width="6"/>'
             + "".join(f'<circle cx="100" cy="{y}" r="6" fill="{INK}"/>' for y in (180, 206, 232)),
             rg("snow", [(0, "#ffffff"), (1, "#dce9f5")]))
    # 6 Volcano: the smoking peak and a lava-stone hut
    building("selectlevel/b6_peak", 320, 280, shadow(320, 280)
             + '<path d="M10,268 L120,70 C126,60 136,56 146,58 L176,58 C186,56 196,60 202,70 L310,268 Z" '
               f'fill="url(#rockv)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + '<path d="M120,70 C140,90 180,90 202,70 L196,110 C186,130 170,140 160,170 C150,140 136,130 126,110 Z" '
               f'fill="url(#lava)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
             + '<circle cx="150" cy="30" r="18" fill="#c9c4cc" stroke="#858aa0" stroke-width="5"/>'
               '<circle cx="176" cy="16" r="13" fill="#e3e0e6" stroke="#858aa0" stroke-width="4"/>'
             + '<path d="M60,220 C90,160 110,120 124,96" stroke="#8a7a80" stroke-width="8" stroke-linecap="round" '
               'fill="none" opacity="0.7"/>',
             lg("rockv", [(0, "#8a7a80"), (1, "#3a3438")]) + lg("lava", [(0, "#ffe14d"), (1, "#ff7a1f")]))
    building("selectlevel/b6_hut", 240, 220, shadow(240, 220)
             + '<path d="M40,208 V100 C40,70 80,50 120,50 C160,50 200,70 200,100 V208 Z" fill="url(#stone6)" '
               f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
             + "".join(f'<path d="M{x},{y} h30" stroke="#3a3438" stroke-width="5" stroke-linecap="round"/>'
                       for x, y in ((60, 120), (130, 150), (70, 180), (150, 100)))
             + f'<rect x="98" y="140" width="44" height="68" rx="18" fill="#ffb627" stroke="{INK}" stroke-width="6"/>'
             + f'<path d="M20,106 C40,40 200,40 220,106" fill="none" stroke="{INK}" stroke-width="18" '
               'stroke-linecap="round"/>'
             + '<path d="M20,106 C40,40 200,40 220,106" fill="none" stroke="#e2483d" stroke-width="9" '
               'stroke-linecap="round"/>',
             lg("stone6", [(0, "#8a7a80"), (1, "#5b5358")]))


# ---------------------------------------------------------------- map pieces
def pieces():
    # The button's plate (tinted from grey to the lit colour) with its thickness under it.
    write_svg("selectlevel/button_bottom", svg(150, 150,
          f'<ellipse cx="75" cy="84" rx="66" ry="58" fill="{INK}"/>'
          f'<ellipse cx="75" cy="76" rx="66" ry="58" fill="#ffffff" stroke="{INK}" stroke-width="8"/>'
          f'<ellipse cx="75" cy="76" rx="50" ry="42" fill="#ffffff" opacity="0.0"/>'))
    write_svg("selectlevel/button_top", svg(130, 120,
          f'<ellipse cx="65" cy="60" rx="54" ry="48" fill="url(#face)" stroke="{INK}" stroke-width="7"/>'
          '<path d="M30,44 C38,28 54,20 72,20" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
          'fill="none" opacity="0.8"/>',
          rg("face", [(0, "#fffbe0"), (0.6, "#ffe88a"), (1, "#ffc22e")])))
    write_svg("selectlevel/button_top_battle", svg(140, 130,
          f'<path d="M70,10 L122,28 C124,70 106,104 70,122 C34,104 16,70 18,28 Z" fill="url(#shield)" stroke="{INK}" '
          'stroke-width="7" stroke-linejoin="round"/>'
          '<path d="M70,22 L110,36 C110,68 96,96 70,110 C44,96 30,68 30,36 Z" fill="none" stroke="#ffffff" '
          'stroke-width="5" opacity="0.6"/>'
          '<path d="M36,40 C44,30 56,24 68,22" stroke="#ffffff" stroke-width="8" stroke-linecap="round" '
          'fill="none" opacity="0.8"/>',
          lg("shield", [(0, "#ffa494"), (0.55, "#f2584c"), (1, "#cf3a37")])))
    write_svg("selectlevel/lock", svg(80, 90,
          f'<path d="M20,40 V28 C20,12 32,4 40,4 C48,4 60,12 60,28 V40" fill="none" stroke="{INK}" stroke-width="16" '
          'stroke-linecap="round"/>'
          '<path d="M20,40 V28 C20,12 32,4 40,4 C48,4 60,12 60,28 V40" fill="none" stroke="#c9d2de" stroke-width="7" '
          'stroke-linecap="round"/>'
          f'<rect x="8" y="38" width="64" height="46" rx="12" fill="url(#lockg)" stroke="{INK}" stroke-width="7"/>'
          f'<circle cx="40" cy="58" r="7" fill="{INK}"/><path d="M40,60 V72" stroke="{INK}" stroke-width="6" '
          'stroke-linecap="round"/>',
          lg("lockg", [(0, "#fff3a0"), (1, "#ffb627")])))
    write_svg("selectlevel/path_dot", svg(40, 34,
          f'<ellipse cx="20" cy="19" rx="14" ry="11" fill="{INK}"/>'
          f'<ellipse cx="20" cy="16" rx="14" ry="11" fill="#ffffff" stroke="{INK}" stroke-width="5"/>'))
    write_svg("selectlevel/light_ball", svg(120, 120,
          '<circle cx="60" cy="60" r="56" fill="url(#halo)"/>'
          '<circle cx="60" cy="60" r="24" fill="url(#core)" stroke="#e39a12" stroke-width="5"/>'
          '<path d="M48,50 C52,44 58,42 64,42" stroke="#ffffff" stroke-width="6" stroke-linecap="round" fill="none"/>',
          rg("halo", [(0, "#fff6b0", 0.9), (0.5, "#ffd23f", 0.45), (1, "#ffd23f", 0)], 0.5, 0.5, 0.5)
          + rg("core", [(0, "#ffffff"), (0.6, "#fff3a0"), (1, "#ffc22e")], 0.4, 0.35, 0.7)))
    write_svg("selectlevel/highlight", svg(260, 260,
          '<circle cx="130" cy="130" r="126" fill="url(#glow)"/>'
          + "".join(f'<path transform="rotate({a} 130 130)" d="M130,8 L138,40 L130,52 L122,40 Z" '
                    'fill="#fff6b0" opacity="0.8"/>' for a in range(0, 360, 45)),
          rg("glow", [(0, "#fff6b0", 0.95), (0.45, "#ffd23f", 0.5), (1, "#ffd23f", 0)], 0.5, 0.5, 0.5)))


# ---------------------------------------------------------------- assembly scene
def assembly():
    for k, L in LOOKS.items():
        W, H = 3000, 1500
        g1, g2, g3 = L["ground"]
        defs = (lg("sky", [(0, "#e8f8ff"), (1, L["sea"])]) + lg("ground", [(0, g1), (0.5, g2), (1, g3)])
                + rg("sun", [(0, "#fffbe0"), (1, "#ffd23f")], 0.45, 0.4, 0.6))
        hills = "".join(f'<ellipse cx="{x}" cy="{1040}" rx="{rx}" ry="{ry}" fill="{g3}" opacity="0.55" '
                        f'stroke="{INK}" stroke-width="6"/>'
                        for x, rx, ry in ((300, 520, 220), (1500, 700, 260), (2700, 560, 230)))
        body = (f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
                f'<circle cx="2380" cy="260" r="110" fill="url(#sun)" stroke="#e39a12" stroke-width="6"/>'
                + hills
                + '<path d="M0,1000 C600,960 2400,960 3000,1000 V1500 H0 Z" fill="url(#ground)" '
                  f'stroke="{INK}" stroke-width="8"/>'
                + '<path d="M0,1040 C700,1004 2300,1004 3000,1040" stroke="#ffffff" stroke-width="12" '
                  'fill="none" opacity="0.35"/>')
        write_svg(f"assemble/background_{k}", svg(W, H, body, defs, extra=' data-export-scale="0.5"'))
    write_svg("assemble/stage", svg(700, 120,
          f'<ellipse cx="350" cy="70" rx="330" ry="44" fill="{INK}"/>'
          f'<ellipse cx="350" cy="60" rx="330" ry="44" fill="url(#st)" stroke="{INK}" stroke-width="8"/>'
          '<path d="M100,48 C220,30 480,30 600,48" stroke="#ffffff" stroke-width="9" stroke-linecap="round" '
          'fill="none" opacity="0.6"/>',
          lg("st", [(0, "#ffffff"), (0.5, "#c9d2de"), (1, "#8592a8")])))


def main():
    sea()
    for k in LOOKS:
        island(k)
    buildings()
    pieces()
    assembly()


if __name__ == "__main__":
    main()
