#!/usr/bin/env python3
"""Writes the pictures of the box levels under content/art/boxes/: the three box skins, the edge
lines, the number sign, the cart (body, wheel, number board), the preset box, the mask, the six
island backgrounds with the field's cells and the plain bands above and below them for tall
screens, and nine background machines per island.

World scale: 100 px per unit; a grid cell (one box) is 1.5 units, so a box picture is 150 px.

Run: python3 tools/generate/boxlevel.py
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from boxes import DEFS as BOX_DEFS, box  # noqa: E402
from content_root import write_svg  # noqa: E402

INK = "#2e2a47"

# Island looks (STYLE.md palettes): sky top/bottom, far hills, ground light/dark, accent,
# machine silhouette dark/light.
ISLANDS = {
    1: dict(sky=("#7cc8f4", "#d8f3ff"), hill=("#a6e67c", "#6cc24a"), ground=("#8fd867", "#7ccb55"),
            edge="#3f9a36", accent="#ffd23f", mach=("#3f9a36", "#6cc24a"), deco="meadow"),
    2: dict(sky=("#6fd0f0", "#e4fbff"), hill=("#2ec4c4", "#177fb0"), ground=("#ffe7a8", "#f4d99b"),
            edge="#e0b86a", accent="#ff7f6b", mach=("#177fb0", "#2ec4c4"), deco="beach"),
    3: dict(sky=("#8fd3c9", "#e6f6e8"), hill=("#2f7d4a", "#1d5636"), ground=("#7dbf6a", "#6aad58"),
            edge="#5e3b22", accent="#d7324f", mach=("#5e3b22", "#8a5a35"), deco="forest"),
    4: dict(sky=("#ffb98a", "#ffe9c9"), hill=("#d9a440", "#7a4e8c"), ground=("#ffc98a", "#f5b575"),
            edge="#d9a440", accent="#f08a3c", mach=("#4e2f63", "#7a4e8c"), deco="canyon"),
    5: dict(sky=("#a9ddf5", "#f7fbff"), hill=("#dce9f5", "#5fb4e0"), ground=("#f7fbff", "#e6f0fa"),
            edge="#a9ddf5", accent="#5fb4e0", mach=("#233a6b", "#5fb4e0"), deco="snow"),
    6: dict(sky=("#ff9a6a", "#ffd9a8"), hill=("#5b5358", "#3a3438"), ground=("#9a7670", "#8a6660"),
            edge="#3a3438", accent="#ffb627", mach=("#a8282a", "#e2483d"), deco="volcano"),
}


def svg(w, h, body, pivot=None, defs="", note=""):
    piv = f' data-pivot="{pivot}"' if pivot else ""
    comment = f"  <!-- {note} -->\n" if note else ""
    d = f"  <defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{piv}>\n'
            f'{comment}{d}  {body}\n</svg>\n')


def write(name, text):
    write_svg(f"boxes/{name}", text)


# --- Boxes, lines, sign --------------------------------------------------------------------------

def skins():
    for i, kind in enumerate(("wood", "block", "metal"), start=1):
        write(f"skin_{i}", svg(150, 150, box(kind, 5, 3, 140), defs=BOX_DEFS,
                               note=f"Number box, skin {i} ({kind}); one grid cell (1.5 units)."))
    write("preset_box", svg(150, 150, (
        f'<rect x="5" y="7" width="140" height="140" rx="22" fill="{INK}"/>'
        f'<rect x="5" y="3" width="140" height="140" rx="22" fill="url(#p)" stroke="{INK}" stroke-width="7"/>'
        f'<rect x="22" y="20" width="106" height="106" rx="14" fill="#ffffff" opacity="0.25"/>'
        '<path d="M24,60 C24,34 34,24 60,24" fill="none" stroke="#ffffff" stroke-width="9" '
        'stroke-linecap="round" opacity="0.8"/>'),
        defs='<linearGradient id="p" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#b8f2ec"/>'
             '<stop offset="1" stop-color="#2ec4c4"/></linearGradient>',
        note="A box that already stands on the cart (teal, so it reads as the cart's own)."))


def lines():
    write("line_dotted", svg(150, 16, (
        f'<line x1="14" y1="8" x2="136" y2="8" stroke="{INK}" stroke-width="9" stroke-linecap="round" '
        'stroke-dasharray="10 16" opacity="0.55"/>'
        '<line x1="14" y1="8" x2="136" y2="8" stroke="#ffffff" stroke-width="5" stroke-linecap="round" '
        'stroke-dasharray="10 16"/>'),
        note="Dotted edge between two boxes of one pile."))
    write("line_solid", svg(150, 24, (
        f'<line x1="10" y1="12" x2="140" y2="12" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
        '<line x1="10" y1="12" x2="140" y2="12" stroke="#ffd23f" stroke-width="9" stroke-linecap="round"/>'
        '<line x1="22" y1="10" x2="90" y2="10" stroke="#fff6c2" stroke-width="3" stroke-linecap="round"/>'),
        note="Solid edge where another pile touches (or would, on release)."))
    write("sign", svg(140, 112, (
        f'<rect x="7" y="12" width="126" height="92" rx="40" fill="{INK}"/>'
        f'<rect x="7" y="6" width="126" height="92" rx="40" fill="url(#s)" stroke="{INK}" stroke-width="7"/>'
        '<path d="M30,26 C40,18 60,16 78,17" fill="none" stroke="#ffffff" stroke-width="7" '
        'stroke-linecap="round" opacity="0.6"/>'),
        defs='<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5c9cf0"/>'
             '<stop offset="1" stop-color="#2b57b8"/></linearGradient>',
        note="Number sign of a pile; the white digit sits on it."))
    write("shadow", svg(170, 50, '<ellipse cx="85" cy="25" rx="82" ry="22" fill="url(#g)"/>',
                        defs='<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">'
                             '<stop offset="0" stop-color="#1e1a33" stop-opacity="0.4"/>'
                             '<stop offset="0.65" stop-color="#1e1a33" stop-opacity="0.22"/>'
                             '<stop offset="1" stop-color="#1e1a33" stop-opacity="0"/></radialGradient>',
                        note="Soft shadow under one box of a pile's bottom row."))
    write("mask", svg(3000, 1500, '<rect width="3000" height="1500" fill="url(#v)"/>',
                      defs='<radialGradient id="v" cx="0.5" cy="0.5" r="0.75">'
                           '<stop offset="0.45" stop-color="#ffffff" stop-opacity="0"/>'
                           '<stop offset="0.8" stop-color="#ffffff" stop-opacity="0.7"/>'
                           '<stop offset="1" stop-color="#ffffff" stop-opacity="1"/></radialGradient>',
                      note="The mask: a white glow round the screen edge, tinted right or wrong while "
                           "a pile is held high."))


# --- Cart ----------------------------------------------------------------------------------------

def cart():
    # 4 slots of 1.5 units: the deck is 6.4 units wide; its top edge is the surface the boxes rest on.
    w, h = 680, 200
    body = (
        f'<path d="M40,72 L640,72 L600,168 L80,168 Z" fill="{INK}" transform="translate(0 6)"/>'
        f'<path d="M40,72 L640,72 L600,168 L80,168 Z" fill="url(#side)" stroke="{INK}" stroke-width="8" '
        'stroke-linejoin="round"/>'
        '<path d="M90,96 L590,96" stroke="#ffd23f" stroke-width="10" stroke-linecap="round"/>'
        + "".join(f'<circle cx="{x}" cy="132" r="9" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>'
                  for x in (150, 260, 420, 530))
        + f'<rect x="20" y="24" width="640" height="52" rx="20" fill="{INK}" transform="translate(0 6)"/>'
        f'<rect x="20" y="24" width="640" height="52" rx="20" fill="url(#deck)" stroke="{INK}" stroke-width="8"/>'
        '<path d="M44,38 L420,38" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.6"/>'
    )
    defs = ('<linearGradient id="side" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff8a7a"/>'
            '<stop offset="1" stop-color="#c9252b"/></linearGradient>'
            '<linearGradient id="deck" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f2b870"/>'
            '<stop offset="1" stop-color="#b8743b"/></linearGradient>')
    write("cart_body", svg(w, h, body, pivot=f"0.5 {(h - 24) / h:.4f}", defs=defs,
                           note="The cart; pivot at the top of its deck, the surface the boxes rest on."))
    write("cart_wheel", svg(110, 110, (
        f'<circle cx="55" cy="55" r="46" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
        f'<circle cx="55" cy="55" r="22" fill="url(#hub)" stroke="{INK}" stroke-width="6"/>'
        + "".join(f'<circle cx="{55 + 33 * c}" cy="{55 + 33 * s}" r="5" fill="#fffdf3"/>'
                  for c, s in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        + f'<circle cx="55" cy="55" r="6" fill="{INK}"/>'),
        defs='<radialGradient id="tyre" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#6a6478"/>'
             '<stop offset="1" stop-color="#3a3448"/></radialGradient>'
             '<radialGradient id="hub" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#fff4a8"/>'
             '<stop offset="1" stop-color="#ffb92e"/></radialGradient>',
        note="Cart wheel; turns about its centre."))
    write("cart_board", svg(220, 330, (
        f'<rect x="98" y="150" width="24" height="176" rx="8" fill="#8592a8" stroke="{INK}" stroke-width="6"/>'
        f'<rect x="10" y="16" width="200" height="160" rx="34" fill="{INK}"/>'
        f'<rect x="10" y="10" width="200" height="160" rx="34" fill="url(#frame)" stroke="{INK}" stroke-width="8"/>'
        f'<rect x="30" y="30" width="160" height="120" rx="22" fill="url(#face)" stroke="{INK}" stroke-width="5"/>'
        '<path d="M42,44 C60,36 90,34 120,35" fill="none" stroke="#ffffff" stroke-width="6" '
        'stroke-linecap="round" opacity="0.35"/>'),
        pivot="0.5 0.0",
        defs='<linearGradient id="frame" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6fc3f0"/>'
             '<stop offset="1" stop-color="#3a8fd1"/></linearGradient>'
             '<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#34508f"/>'
             '<stop offset="1" stop-color="#233a6b"/></linearGradient>',
        note="The cart's number board on its post; pivot at the foot of the post. The digit goes at the middle of the dark face (pivot + (0, 2.4))."))


# --- Backgrounds ---------------------------------------------------------------------------------

HORIZON = 575  # px from the top: world y 1.75, the top edge of the field


def deco(kind, c):
    h1, h2 = c["hill"]
    out = []
    if kind == "meadow":
        out.append(f'<path d="M0,{HORIZON} C300,380 600,420 900,470 C1200,330 1600,360 1900,460 C2200,380 '
                   f'2600,340 3000,440 L3000,{HORIZON} Z" fill="{h1}"/>')
        out.append(f'<path d="M0,{HORIZON} C500,470 900,500 1400,520 C1900,450 2400,470 3000,510 L3000,{HORIZON} Z" fill="{h2}"/>')
        out.append('<circle cx="2250" cy="150" r="85" fill="#ffe14d"/>'
                   '<circle cx="2250" cy="150" r="120" fill="#ffe14d" opacity="0.25"/>')
        for x, y in ((420, 170), (1300, 110), (2000, 200)):
            out.append(f'<g fill="#ffffff" opacity="0.9"><ellipse cx="{x}" cy="{y}" rx="110" ry="42"/>'
                       f'<ellipse cx="{x + 70}" cy="{y - 25}" rx="70" ry="45"/></g>')
    elif kind == "beach":
        out.append(f'<rect x="0" y="430" width="3000" height="{HORIZON - 430}" fill="{h1}"/>')
        out.append(f'<path d="M0,430 L3000,430" stroke="#ffffff" stroke-width="6" opacity="0.6"/>')
        out.append('<path d="M0,470 C200,460 400,480 600,470 C800,460 1000,480 1200,470 C1400,460 1600,480 '
                   '1800,470 C2000,460 2200,480 2400,470 C2600,460 2800,480 3000,470" fill="none" '
                   'stroke="#ffffff" stroke-width="8" opacity="0.45"/>')
        out.append('<circle cx="750" cy="160" r="85" fill="#fff08a"/>')
        for x in (2350, 2620):
            out.append(f'<path d="M{x},{HORIZON} C{x + 10},480 {x + 30},400 {x + 60},330" fill="none" stroke="#8a5a35" '
                       'stroke-width="24" stroke-linecap="round"/>')
            out.append('<g fill="#3f9a36"><path '
                       f'd="M{x + 60},330 C{x - 40},300 {x - 90},340 {x - 110},380 C{x - 40},340 {x + 10},340 {x + 60},330 Z"/>'
                       f'<path d="M{x + 60},330 C{x + 160},300 {x + 210},340 {x + 230},380 C{x + 160},340 {x + 110},340 {x + 60},330 Z"/>'
                       f'<path d="M{x + 60},330 C{x + 20},260 {x + 40},230 {x + 70},215 C{x + 60},260 {x + 70},290 {x + 60},330 Z"/></g>')
    elif kind == "forest":
        for i, x in enumerate(range(-60, 3100, 170)):
            hgt = 230 + (i * 53) % 120
            col = h2 if i % 2 else h1
            out.append(f'<path d="M{x},{HORIZON} L{x + 90},{HORIZON - hgt} L{x + 180},{HORIZON} Z" fill="{col}"/>')
        for x in (300, 1100, 2300):
            out.append(f'<circle cx="{x}" cy="{HORIZON - 40}" r="16" fill="#d7324f"/>'
                       f'<circle cx="{x + 30}" cy="{HORIZON - 30}" r="13" fill="#ff6b81"/>')
    elif kind == "canyon":
        out.append(f'<path d="M0,{HORIZON} L0,330 L260,330 L300,250 L620,250 L680,360 L900,360 L960,{HORIZON} Z" fill="{h1}"/>')
        out.append(f'<path d="M1900,{HORIZON} L1960,300 L2250,300 L2300,200 L2700,200 L2760,320 L3000,320 L3000,{HORIZON} Z" fill="{h1}"/>')
        out.append(f'<path d="M0,{HORIZON} L3000,{HORIZON} L3000,500 C2400,470 1800,520 1200,490 C800,470 '
                   f'400,510 0,490 Z" fill="{h2}" opacity="0.55"/>')
        out.append('<circle cx="1450" cy="170" r="90" fill="#fff08a" opacity="0.9"/>')
    elif kind == "snow":
        out.append(f'<path d="M0,{HORIZON} L380,230 L560,380 L860,150 L1240,{HORIZON} Z" fill="{h2}"/>')
        out.append('<path d="M380,230 L450,290 L500,250 L560,380 L300,300 Z M860,150 L960,240 L1020,210 L1100,300 L760,240 Z" fill="#f7fbff"/>')
        out.append(f'<path d="M1800,{HORIZON} L2250,180 L2520,420 L2700,300 L3000,{HORIZON} Z" fill="{h2}"/>')
        out.append('<path d="M2250,180 L2350,270 L2420,230 L2480,300 L2150,270 Z" fill="#f7fbff"/>')
        for x, y in ((300, 80), (900, 60), (1500, 120), (2100, 70), (2700, 110), (1200, 300), (1700, 250)):
            out.append(f'<circle cx="{x}" cy="{y}" r="10" fill="#ffffff" opacity="0.9"/>')
    elif kind == "volcano":
        out.append(f'<path d="M700,{HORIZON} L1240,190 L1420,190 L2000,{HORIZON} Z" fill="{h2}"/>')
        out.append('<path d="M1240,190 C1270,230 1300,200 1330,250 C1350,210 1390,240 1420,190 Z" fill="#ffb627"/>')
        out.append('<path d="M1310,240 C1290,320 1330,380 1300,470" fill="none" stroke="#ff7a1f" stroke-width="22" '
                   'stroke-linecap="round"/>')
        for x, y, r in ((1330, 120, 60), (1400, 60, 45), (1280, 40, 35)):
            out.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#858aa0" opacity="0.55"/>')
        out.append(f'<path d="M0,{HORIZON} C400,470 700,500 900,{HORIZON} Z M2000,{HORIZON} C2300,460 '
                   f'2700,480 3000,500 L3000,{HORIZON} Z" fill="{h1}"/>')
    return "\n  ".join(out)


def background(i, c):
    s1, s2 = c["sky"]
    g1, g2 = c["ground"]
    parts = [f'<rect width="3000" height="{HORIZON}" fill="url(#sky)"/>', deco(c["deco"], c),
             f'<rect y="{HORIZON}" width="3000" height="{1500 - HORIZON}" fill="{g1}"/>']
    # The field's cells: columns end at world x = 0, +-1.5, ...; rows at y = 1.75 - 1.5k.
    cells = []
    for row in range(7):
        y = HORIZON + 150 * row
        for col in range(20):
            x = 1500 + 150 * (col - 10)
            if (row + col) % 2 == 0:
                cells.append(f'<rect x="{x + 4}" y="{y + 4}" width="142" height="142" rx="16"/>')
    parts.append(f'<g fill="{g2}">{"".join(cells)}</g>')
    parts.append(f'<rect y="{HORIZON - 6}" width="3000" height="16" fill="{c["edge"]}"/>')
    parts.append(f'<rect y="{HORIZON + 10}" width="3000" height="10" fill="#ffffff" opacity="0.25"/>')
    defs = (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{s1}"/>'
            f'<stop offset="1" stop-color="{s2}"/></linearGradient>')
    write(f"bg_{i}", svg(3000, 1500, "\n  ".join(parts), defs=defs,
                         note=f"Box level background, island {i}: sky and scenery above the field, the "
                              "field's cells below (world y 1.75 down)."))


def bands(i, c):
    # Screens narrower than 4:3 see more height than the background has: plain sky above it and
    # plain ground below it, stretched by the scene, carry its top and bottom colours on.
    s1, _ = c["sky"]
    g1, _ = c["ground"]
    write(f"band_sky_{i}", svg(300, 100, f'<rect width="300" height="100" fill="{s1}"/>', pivot="0.5 0",
                               note=f"Sky above the box level background of island {i}, for tall screens."))
    write(f"band_ground_{i}", svg(300, 100, f'<rect width="300" height="100" fill="{g1}"/>', pivot="0.5 1",
                                  note=f"Ground below the box level field of island {i}, for tall screens."))


# --- Background machines -------------------------------------------------------------------------

def wheels(xs, y, r, dark, light):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{dark}"/>'
                   f'<circle cx="{x}" cy="{y}" r="{r * 0.45:.0f}" fill="{light}"/>'
                   for x in xs)


def machine(kind, dark, light):
    W = lambda xs, y=225, r=32: wheels(xs, y, r, dark, light)  # noqa: E731
    cab = f'<rect x="40" y="70" width="110" height="110" rx="18" fill="{dark}"/><rect x="62" y="90" width="66" height="46" rx="10" fill="{light}"/>'
    if kind == 1:  # digger
        return (cab + f'<rect x="30" y="170" width="260" height="40" rx="18" fill="{dark}"/>'
                f'<path d="M150,120 L250,40 L320,110" fill="none" stroke="{dark}" stroke-width="26" '
                'stroke-linecap="round" stroke-linejoin="round"/>'
                f'<path d="M300,100 L350,110 L340,170 L290,150 Z" fill="{dark}"/>' + W((70, 160, 250)))
    if kind == 2:  # dump truck
        return (f'<path d="M120,90 L330,60 L320,180 L120,180 Z" fill="{dark}"/>' +
                f'<rect x="20" y="100" width="100" height="90" rx="16" fill="{dark}"/>'
                f'<rect x="38" y="116" width="60" height="38" rx="8" fill="{light}"/>'
                f'<rect x="20" y="175" width="310" height="25" rx="10" fill="{dark}"/>' + W((70, 230, 295)))
    if kind == 3:  # bulldozer
        return (cab + f'<rect x="20" y="170" width="250" height="60" rx="30" fill="{dark}"/>'
                f'<rect x="34" y="184" width="222" height="32" rx="16" fill="{light}" opacity="0.5"/>'
                f'<path d="M270,110 C330,120 340,200 300,235 L280,235 L280,110 Z" fill="{dark}"/>')
    if kind == 4:  # crane
        return (f'<rect x="40" y="150" width="240" height="50" rx="16" fill="{dark}"/>'
                f'<path d="M120,150 L170,20 L340,20" fill="none" stroke="{dark}" stroke-width="18" '
                'stroke-linecap="round" stroke-linejoin="round"/>'
                f'<line x1="320" y1="20" x2="320" y2="110" stroke="{dark}" stroke-width="6"/>'
                f'<path d="M305,110 L335,110 L320,135 Z" fill="{dark}"/>'
                f'<rect x="60" y="100" width="80" height="60" rx="12" fill="{dark}"/>'
                f'<rect x="74" y="112" width="46" height="28" rx="6" fill="{light}"/>' + W((80, 170, 250)))
    if kind == 5:  # tractor
        return (f'<rect x="60" y="130" width="200" height="60" rx="20" fill="{dark}"/>'
                f'<rect x="150" y="50" width="100" height="100" rx="14" fill="{dark}"/>'
                f'<rect x="168" y="68" width="64" height="48" rx="8" fill="{light}"/>'
                f'<rect x="90" y="80" width="14" height="60" fill="{dark}"/>'
                f'<circle cx="220" cy="200" r="50" fill="{dark}"/><circle cx="220" cy="200" r="20" fill="{light}"/>' + W((90,), 215, 30))
    if kind == 6:  # drill
        return (cab + f'<rect x="30" y="170" width="220" height="40" rx="18" fill="{dark}"/>'
                f'<rect x="150" y="110" width="90" height="50" rx="12" fill="{dark}"/>'
                f'<path d="M240,100 L345,135 L240,170 Z" fill="{dark}"/>'
                f'<path d="M260,118 L280,150 M290,125 L305,145" stroke="{light}" stroke-width="6" '
                'stroke-linecap="round"/>' + W((70, 160, 230)))
    if kind == 7:  # rocket car
        return (f'<path d="M20,180 C40,110 140,90 240,110 L330,150 L330,190 L20,190 Z" fill="{dark}"/>'
                f'<path d="M110,108 C130,70 190,70 210,105 Z" fill="{light}"/>'
                f'<path d="M20,130 L-10,110 L-10,190 L20,175 Z" fill="{dark}" transform="translate(30 0)"/>' + W((90, 260), 210, 30))
    if kind == 8:  # fire engine
        return (f'<rect x="20" y="100" width="310" height="100" rx="16" fill="{dark}"/>'
                f'<rect x="240" y="70" width="90" height="60" rx="12" fill="{dark}"/>'
                f'<rect x="256" y="84" width="58" height="34" rx="6" fill="{light}"/>'
                f'<path d="M40,88 L220,52" stroke="{dark}" stroke-width="14" stroke-linecap="round"/>'
                + "".join(f'<line x1="{60 + 36 * k}" y1="{84 - 7 * k}" x2="{66 + 36 * k}" y2="{96 - 7 * k}" '
                          f'stroke="{light}" stroke-width="5"/>' for k in range(5))
                + f'<circle cx="285" cy="60" r="12" fill="{light}"/>' + W((80, 200, 280)))
    # 9: mixer truck
    return (f'<rect x="20" y="170" width="310" height="28" rx="12" fill="{dark}"/>'
            f'<ellipse cx="150" cy="120" rx="120" ry="62" fill="{dark}" transform="rotate(-12 150 120)"/>'
            f'<path d="M70,100 L220,140 M60,130 L200,165" stroke="{light}" stroke-width="10" stroke-linecap="round"/>'
            f'<rect x="250" y="90" width="80" height="90" rx="14" fill="{dark}"/>'
            f'<rect x="266" y="104" width="48" height="36" rx="6" fill="{light}"/>'
            + W((70, 170, 290)))


def mix(a, b, t):
    """The colour t of the way from a to b (both #rrggbb)."""
    ca, cb = (tuple(int(c[i:i + 2], 16) for i in (1, 3, 5)) for c in (a, b))
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def ink_layer(kind):
    """The machine's shapes all in ink, every edge 8 px wider: drawn under the coloured shapes
    it shows as the house outline round the whole machine (strokes widen by twice that)."""
    shapes = machine(kind, INK, "LIGHT").replace('opacity="0.5"', "")
    # Light details drawn as lines lie on the body: they need no outline of their own.
    shapes = re.sub(r'<[^>]*stroke="LIGHT"[^>]*/>', "", shapes).replace("LIGHT", INK)
    shapes = re.sub(r'stroke-width="(\d+)"', lambda m: f'stroke-width="{int(m.group(1)) + 16}"', shapes)
    return f'<g stroke="{INK}" stroke-width="16" stroke-linejoin="round" stroke-linecap="round">{shapes}</g>'


def machines():
    for i, c in ISLANDS.items():
        dark, light = c["mach"]
        for k in range(1, 10):
            # A toy of the island's colours in the distance: outlined like everything else, its
            # body a soft gradient (light at the top), a touch lighter than the toys in front.
            # The island's machine colours are dark: lifted, so the ink outline reads against them.
            top, bottom, detail = mix(light, "#ffffff", 0.15), mix(dark, light, 0.5), mix(light, "#ffffff", 0.5)
            body = f'<g opacity="0.9">{ink_layer(k)}{machine(k, "url(#m)", detail)}</g>'
            defs = (f'<linearGradient id="m" gradientUnits="userSpaceOnUse" x1="0" y1="20" x2="0" y2="250">'
                    f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
            # 270 px tall, so the wheels' outline has room; the pivot stays on the wheels.
            write(f"machine_{i}_{k}", svg(360, 270, body, pivot="0.5 0.0756", defs=defs,
                                          note=f"Background machine {k} of island {i}: a toy in the island palette "
                                               "in the distance; pivot on its wheels."))


def progress():
    # Five of these in a row tell a child how far the level has come without a word: an empty
    # cart with the dashed place of its box for a question to come, a cart with its box for one
    # answered. They sit on a soft board so they read against sky and clouds alike.
    w, h = 120, 110
    def small_cart(side, load):
        box = (f'<rect x="36" y="10" width="48" height="44" rx="8" fill="#f2b870" stroke="{INK}" stroke-width="6"/>'
               '<path d="M46,22 L74,22" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>' if load else
               f'<rect x="36" y="10" width="48" height="44" rx="8" fill="none" stroke="{INK}" stroke-width="5" '
               'stroke-dasharray="10 8" opacity="0.45"/>')
        return (box
                + f'<path d="M8,56 L112,56 L100,82 L20,82 Z" fill="{side}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
                + "".join(f'<circle cx="{x}" cy="88" r="12" fill="#6a6478" stroke="{INK}" stroke-width="5"/>' for x in (36, 84)))
    write("progress_todo", svg(w, h, small_cart("#fffdf3", False), note="A question still to come: an empty cart."))
    write("progress_done", svg(w, h, small_cart("#e2483d", True), note="A question answered: the cart with its box."))
    write("progress_board", svg(720, 150, (
        f'<rect x="6" y="6" width="708" height="138" rx="69" fill="#ffffff" fill-opacity="0.6" stroke="{INK}" '
        'stroke-opacity="0.25" stroke-width="6"/>'), note="The soft board under the five progress carts."))


def main():
    skins()
    lines()
    cart()
    progress()
    for i, c in ISLANDS.items():
        background(i, c)
        bands(i, c)
    machines()


if __name__ == "__main__":
    main()
