#!/usr/bin/env python3
"""Writes the machine parts of the title's two machines on the one machine skeleton:
machine/m15/ (Star racer) and machine/m16/ (Thunder rex, with its roaring jaw).

Joints are shared by every machine (see machine/PARTS.md); all parts face right.
Run: python3 tools/generate/machines.py [preview.svg]
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from parts import INK, Part, blob, place, spike  # noqa: E402

# Joints in px (y down) relative to the body centre, with the set-up angle of the bone
# (degrees, counter-clockwise).  Every machine has the same bones; a look may move them.
JOINTS = {
    "wheel_back": (-125, 70, 0),
    "wheel_front": (125, 70, 0),
    "seat": (-40, -36, 0),
    "driver": (-40, -92, 0),     # where the driver's body centre sits
    "cannon": (64, -52, 0),
}
LOOK_JOINTS = {
    "m15": {},
    # The rex carries its cannon on its hump, aimed over its head, and the driver sits
    # further back; the lower jaw hangs from a hinge under the head.
    "m16": {"seat": (-100, -40, 0), "driver": (-100, -96, 0), "cannon": (-12, -72, 8), "jaw": (124, -12, 0)},
}


def joints(look):
    j = dict(JOINTS)
    j.update(LOOK_JOINTS[look])
    return j


def lg(id_, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rg(id_, stops, cx=0.4, cy=0.32, r=0.75):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def star(cx, cy, r, fill, stroke=5, turn=0):
    import math
    pts = []
    for i in range(10):
        a = math.radians(-90 + turn + i * 36)
        rr = r if i % 2 == 0 else r * 0.48
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{INK}" stroke-width="{stroke}" stroke-linejoin="round"/>'


def bolt(x, y, s, fill="#ffe14d"):
    """A lightning mark, about 60 px tall at s = 1."""
    return (f'<path transform="translate({x} {y}) scale({s})" d="M6,-30 L-14,4 H0 L-6,30 L16,-6 H2 Z" fill="{fill}" '
            f'stroke="{INK}" stroke-width="{5 / s:.1f}" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- m15 Star racer
def m15():
    defs = (lg("paint", [(0, "#8cc8ff"), (0.45, "#3f8ff0"), (1, "#1f5fc0")]) + lg("stripe", [(0, "#fff3a0"), (1, "#ffc22e")])
            + lg("glass", [(0, "#e8f8ff"), (1, "#8fd3ff")]) + lg("dark", [(0, "#3d5fa8"), (1, "#1c356e")]))
    hull = ('<path d="M-192,34 C-194,2 -182,-24 -150,-32 L-96,-40 C-80,-42 -70,-38 -64,-30 L-14,-30 C-4,-46 10,-56 30,-58 '
            'L96,-52 C150,-46 192,-20 200,14 C204,34 198,58 172,60 H-166 C-184,60 -192,50 -192,34 Z"/>')
    spoiler = (f'<path d="M-180,-30 L-196,-96 C-198,-104 -192,-110 -184,-108 L-118,-96 C-108,-94 -106,-84 -114,-80 L-150,-62 L-140,-32 Z" '
               f'fill="url(#stripe)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    hull_d = hull.split('d="')[1].split('"')[0]
    defs += f'\n    <clipPath id="hullclip"><path d="{hull_d}"/></clipPath>'
    arches = ('<g clip-path="url(#hullclip)"><path d="M-195,64 A70,70 0 0 1 -55,64 Z M55,64 A70,70 0 0 1 195,64 Z" '
              'fill="url(#dark)"/></g>')
    stripe = (f'<path d="M-180,6 C-100,-4 40,-10 190,4 L196,24 C40,12 -100,18 -184,28 Z" fill="url(#stripe)" '
              f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    screen = (f'<path d="M16,-54 C26,-76 50,-84 70,-78 L84,-52 Z" fill="url(#glass)" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
              '<path d="M34,-62 C40,-70 48,-74 56,-74" stroke="#ffffff" stroke-width="5" stroke-linecap="round" fill="none"/>')
    light = (f'<ellipse cx="186" cy="-2" rx="12" ry="9" fill="#fff6b0" stroke="{INK}" stroke-width="5" transform="rotate(30 186 -2)"/>'
             f'<rect x="-204" y="16" width="22" height="16" rx="6" fill="#c9d2de" stroke="{INK}" stroke-width="5"/>')
    stars = star(-110, -10, 16, "#ffe14d", 4, 10) + star(100, -24, 14, "#ffe14d", 4, -8) + star(-10, 40, 11, "#ffffff", 4)
    shine = ('<path d="M-150,-22 C-110,-30 -80,-32 -70,-24 M40,-44 L120,-38" stroke="#ffffff" stroke-width="7" '
             'stroke-linecap="round" fill="none" opacity="0.7"/>')
    body = Part("body", (-214, -120, 428, 190), spoiler + blob(hull, "url(#paint)") + arches + stripe + screen + light + stars + shine,
                defs, "Star racer (machine 15) body, about 4x2 units; pivot at its centre, the root of the skeleton.")

    wdefs = rg("tyre", [(0, "#5a5878"), (1, "#26243a")], 0.45, 0.4, 0.6) + rg("hub", [(0, "#fff3a0"), (1, "#ffb627")])
    wheel = Part("wheel", (-62, -62, 124, 124),
                 f'<circle r="56" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
                 f'<circle r="36" fill="#c9d2de" stroke="{INK}" stroke-width="6"/>'
                 f'<circle r="29" fill="url(#hub)"/>' + star(0, 0, 22, "#ffffff", 5)
                 + '<path d="M-40,-20 A44,44 0 0 1 -10,-44" stroke="#8e8cae" stroke-width="7" fill="none" stroke-linecap="round"/>',
                 wdefs, "Wheel, 1.2 units; used for both wheels; pivot at the axle.")

    cdefs = lg("barrel", [(0, "#ffffff"), (0.4, "#c8e6ff"), (1, "#5fa8ff")]) + lg("ring", [(0, "#fff3a0"), (1, "#ffb627")])
    cannon = Part("cannon", (-36, -36, 206, 72),
                  f'<rect x="-4" y="-18" width="150" height="36" rx="18" fill="url(#barrel)" stroke="{INK}" stroke-width="8"/>'
                  f'<rect x="120" y="-26" width="34" height="52" rx="14" fill="url(#ring)" stroke="{INK}" stroke-width="7"/>'
                  f'<rect x="52" y="-22" width="18" height="44" rx="8" fill="url(#ring)" stroke="{INK}" stroke-width="6"/>'
                  f'<ellipse cx="154" cy="0" rx="6" ry="14" fill="{INK}"/>'
                  f'<circle r="28" fill="url(#ring)" stroke="{INK}" stroke-width="8"/>' + star(0, 0, 15, "#ffffff", 4)
                  + '<path d="M82,-8 H114" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>',
                  cdefs, "Star blaster; pivot at its mount, the barrel points ahead (+x).")

    sdefs = lg("seat", [(0, "#fff3a0"), (1, "#ffb627")])
    seat = Part("seat", (-66, -104, 132, 112),
                '<path d="M-54,-6 V-70 C-54,-88 -42,-96 -28,-94 C-16,-92 -12,-82 -12,-70 V-30 H44 C54,-30 '
                '60,-22 60,-12 V-4 C60,0 56,4 50,4 H-48 C-52,4 -54,0 -54,-6 Z" '
                f'fill="url(#seat)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                '<path d="M-40,-20 V-70" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.7"/>'
                + star(-33, -60, 10, "#3f8ff0", 4),
                sdefs, "Racing seat; pivot at the middle of its bottom, where it is bolted to the body.")
    return [body, wheel, cannon, seat]


# ---------------------------------------------------------------- m16 Thunder rex
def m16():
    defs = (lg("paint", [(0, "#a6e67c"), (0.5, "#5cbf4a"), (1, "#2f8a3a")]) + lg("belly", [(0, "#ffc27a"), (1, "#ff8c2a")])
            + lg("spike", [(0, "#ffd27a"), (1, "#ff8c2a")]) + lg("dark", [(0, "#2f7a3a"), (1, "#1c4f28")])
            + rg("eye", [(0, "#ffffff"), (0.7, "#ffffff"), (1, "#dfe8f4")], 0.45, 0.4, 0.6))
    # Hull: a dinosaur lying low; tail up at the back (left), big head at the front (right).
    hull_d = ("M-150,58 C-170,48 -180,24 -178,4 L-212,-62 C-216,-72 -206,-78 -198,-72 L-150,-40 "
              "C-116,-64 -56,-72 0,-68 C28,-66 48,-62 62,-56 C76,-96 118,-110 158,-100 C196,-90 216,-62 212,-34 "
              "C210,-18 200,-10 184,-10 H122 C116,16 100,54 70,60 Z")
    hull = f'<path d="{hull_d}"/>'
    defs += f'\n    <clipPath id="hullclip"><path d="{hull_d}"/></clipPath>'
    inside = ('<g clip-path="url(#hullclip)">'
              f'<ellipse cx="-40" cy="78" rx="210" ry="52" fill="url(#belly)" stroke="{INK}" stroke-width="5"/>'
              '<path d="M-195,64 A70,70 0 0 1 -55,64 Z M55,64 A70,70 0 0 1 195,64 Z" fill="url(#dark)"/>'
              '</g>')
    spikes = "".join(spike(x, y, ang, 30, 30, "url(#spike)", 7) for x, y, ang in
                     ((-150, -42, 130), (-108, -60, 110), (-62, -68, 98), (96, -102, 105), (134, -104, 82)))
    eye = (f'<ellipse cx="152" cy="-64" rx="18" ry="21" fill="url(#eye)" stroke="{INK}" stroke-width="6"/>'
           f'<ellipse cx="158" cy="-62" rx="10" ry="13" fill="{INK}"/><circle cx="161" cy="-68" r="4.5" fill="#ffffff"/>'
           f'<path d="M130,-90 C142,-96 160,-96 172,-86" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>')
    nostril = f'<ellipse cx="200" cy="-42" rx="4" ry="6" fill="{INK}"/>'
    teeth = ''.join(f'<path d="M{x},-14 l7,14 l7,-14 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                    for x in (142, 162, 182))
    bolts = bolt(-64, -22, 0.9) + bolt(12, -24, 0.75) + bolt(-136, -6, 0.55)
    stripes = ('<path d="M-120,-34 C-60,-50 20,-52 60,-42" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.5"/>'
               '<path d="M112,-88 C130,-98 160,-98 180,-88" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.5"/>')
    light = f'<rect x="-196" y="14" width="22" height="16" rx="6" fill="#c9d2de" stroke="{INK}" stroke-width="5"/>'
    body = Part("body", (-224, -136, 448, 206),
                light + spikes + blob(hull, "url(#paint)") + inside + teeth + bolts + eye + nostril + stripes,
                defs, "Thunder rex (machine 16) body: a dinosaur-shaped rig, about 4x2 units; pivot at its centre. "
                      "The lower jaw (jaw.svg) hangs from the hinge under the head.")

    wdefs = rg("tyre", [(0, "#5a5878"), (1, "#26243a")], 0.45, 0.4, 0.6) + rg("hub", [(0, "#ffd27a"), (1, "#ff8c2a")])
    treads = "".join(f'<rect x="-9" y="-62" width="18" height="14" rx="5" fill="#3d3a56" stroke="{INK}" stroke-width="5" '
                     f'transform="rotate({a})"/>' for a in range(0, 360, 30))
    wheel = Part("wheel", (-66, -66, 132, 132),
                 treads + f'<circle r="54" fill="url(#tyre)" stroke="{INK}" stroke-width="8"/>'
                 f'<circle r="34" fill="url(#hub)" stroke="{INK}" stroke-width="6"/>'
                 + "".join(f'<circle cx="0" cy="-20" r="5" fill="#fff1d0" stroke="{INK}" stroke-width="3" transform="rotate({a})"/>'
                           for a in range(0, 360, 72))
                 + f'<circle r="10" fill="#5cbf4a" stroke="{INK}" stroke-width="4"/>'
                 + '<path d="M-38,-20 A42,42 0 0 1 -10,-42" stroke="#8e8cae" stroke-width="7" fill="none" stroke-linecap="round"/>',
                 wdefs, "Chunky treaded wheel, 1.3 units; used for both wheels; pivot at the axle.")

    cdefs = lg("barrel", [(0, "#ffd27a"), (0.5, "#ff9a3a"), (1, "#d9601a")]) + lg("band", [(0, "#a6e67c"), (1, "#3f9a36")])
    cannon = Part("cannon", (-42, -44, 222, 88),
                  f'<path d="M-6,-24 H120 L150,-34 C158,-36 164,-30 164,-22 V22 C164,30 158,36 150,34 L120,24 H-6 Z" '
                  f'fill="url(#barrel)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                  f'<rect x="70" y="-30" width="22" height="60" rx="9" fill="url(#band)" stroke="{INK}" stroke-width="6"/>'
                  f'<ellipse cx="164" cy="0" rx="7" ry="18" fill="{INK}"/>'
                  + bolt(38, 0, 0.55)
                  + f'<circle r="32" fill="url(#band)" stroke="{INK}" stroke-width="8"/><circle r="12" '
                    f'fill="#ffe14d" stroke="{INK}" stroke-width="5"/>'
                  + '<path d="M100,-14 H116" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>',
                  cdefs, "Thunder cannon; pivot at its mount, the barrel points ahead (+x).")

    sdefs = lg("saddle", [(0, "#ffb86b"), (1, "#d9731a")])
    seat = Part("seat", (-66, -104, 132, 112),
                '<path d="M-56,-4 C-60,-30 -56,-60 -44,-84 C-38,-96 -22,-94 -20,-82 C-18,-64 -18,-46 -12,-30 '
                'H40 C54,-30 62,-20 60,-8 C58,0 54,4 46,4 H-48 C-52,4 -55,1 -56,-4 Z" '
                f'fill="url(#saddle)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                f'<path d="M-20,-18 H44" stroke="#ffe14d" stroke-width="6" stroke-linecap="round"/>'
                '<path d="M-44,-30 C-44,-52 -40,-70 -34,-80" stroke="#ffffff" stroke-width="6" stroke-linecap="round" fill="none" opacity="0.6"/>',
                sdefs, "Saddle seat; pivot at the middle of its bottom.")

    jdefs = lg("jaw", [(0, "#7fd35a"), (1, "#2f8a3a")]) + lg("mouth", [(0, "#8e2b36"), (1, "#c2434a")])
    jaw = Part("jaw", (-22, -26, 118, 60),
               ''.join(f'<path d="M{x},-2 l7,-16 l7,16 Z" fill="#ffffff" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                       for x in (16, 36, 56))
               + f'<path d="M-8,-6 C20,-4 60,-4 84,-8 C92,-8 94,2 88,10 C70,26 20,28 -4,16 C-14,10 -16,-4 -8,-6 Z" '
                 f'fill="url(#jaw)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
               + '<path d="M6,2 C30,4 56,4 76,0" fill="none" stroke="#ff9a3a" stroke-width="6" stroke-linecap="round"/>',
               jdefs, "Lower jaw of the roaring rig; pivot at its hinge (left end), it opens by turning clockwise.")
    return [body, wheel, cannon, seat, jaw]


def assemble(look, parts, dx, dy, tag, cannon=0.0, jaw=0.0, driver=None):
    """The machine as its skeleton draws it: body, wheels in front of the body, seat,
    driver, jaw, cannon on top."""
    p = {part.name: part for part in parts}
    J = joints(look)
    at = lambda n, extra=0.0: (dx + J[n][0], dy + J[n][1], J[n][2] + extra)
    out = [place(p["body"], dx, dy, prefix=f"{tag}bd"),
           place(p["wheel"], *at("wheel_back"), prefix=f"{tag}w1"),
           place(p["wheel"], *at("wheel_front"), prefix=f"{tag}w2"),
           place(p["seat"], *at("seat"), prefix=f"{tag}st")]
    if driver:
        out.append(driver(dx + J["driver"][0], dy + J["driver"][1]))
    if "jaw" in p:
        out.append(place(p["jaw"], *at("jaw", jaw), prefix=f"{tag}jw"))
    out.append(place(p["cannon"], *at("cannon", cannon), prefix=f"{tag}cn"))
    return "\n".join(out)


def main():
    for folder, parts in (("machine/m15", m15()), ("machine/m16", m16())):
        for part in parts:
            part.write(folder)
    if len(sys.argv) > 1:
        import dinos
        drv = lambda kind, tag: (lambda x, y: dinos.assemble(kind, {"leg_near": 70, "leg_far": 70, "arm_near": 40},
                                                              dx=x, dy=y, tag=tag))
        Path(sys.argv[1]).write_text(
            f'<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="880"><defs>{dinos.DARKER}</defs>'
            '<rect width="1000" height="880" fill="#bfe6ff"/><rect y="390" width="1000" height="60" fill="#6cc24a"/>'
            '<rect y="830" width="1000" height="50" fill="#6cc24a"/>'
            + assemble("m15", m15(), 250, 260, "a", driver=drv("player", "pa"))
            + assemble("m16", m16(), 750, 260, "b", jaw=-25, driver=drv("trike", "tb"))
            + assemble("m15", m15(), 250, 700, "c") + assemble("m16", m16(), 750, 700, "d") + '</svg>')


if __name__ == "__main__":
    main()
