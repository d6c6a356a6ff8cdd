#!/usr/bin/env python3
"""Writes the rest of the dinosaur cast on the one dinosaur skeleton, with the same ten parts
and joints as dino/player and dino/trike (see dino/PARTS.md):

    dino/stego/   stegosaurus driver: teal, coral back plates, spiked tail
    dino/ptero/   pterosaur driver: sky blue, yellow crest, wing arms, long beak
    dino/ankylo/  ankylosaur driver: ochre, bark-brown armour studs, grey tail club
    dino/sister/  the big sister of greetings and summaries: the player's greens one step
                  deeper, a coral-pink scarf and a flower

and a round portrait of every enemy driver for the free battles (dino/portraits/KIND.svg).
All parts face right.  Run: python3 tools/generate/dinos_cast.py [preview.svg]
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import dinos  # noqa: E402
from dinos import FACE, S, Look, grad_l, grad_r  # noqa: E402
from parts import INK, Part, blob, place, spike  # noqa: E402

STEGO = Look(
    skin=[(0, "#8ff0e0"), (0.55, "#3cc3b0"), (1, "#1f8a80")], dark="#1a7068", spot="#2aa898",
    belly=[(0, "#f4fff8"), (1, "#c8eedc")], belly_line="#9fd4bd",
    plate=[(0, "#ffc2b8"), (0.6, "#ff9b8e"), (1, "#ff7f6b")],
    iris="#1d5636", cheek="#ff8a7a", scarf=("#fff3a0", "#ffc22e", "#d98a14"), scarf_dot="#ff7f6b",
)
PTERO = Look(
    skin=[(0, "#d4ecff"), (0.55, "#9fd0ff"), (1, "#4a90e2")], dark="#3a78c2", spot="#7cb8f0",
    belly=[(0, "#ffffff"), (1, "#e3eef9")], belly_line="#b7cde6",
    crest=[(0, "#fff3a0"), (1, "#ffd23f"), ], beak=[(0, "#fff6c8"), (1, "#ffc22e")],
    iris="#233a6b", cheek="#ff9bb5", scarf=("#ffb0a4", "#f2584c", "#b8282f"), scarf_dot="#ffffff",
)
ANKYLO = Look(
    skin=[(0, "#f6dc9a"), (0.55, "#e9c06a"), (1, "#d9a440")], dark="#b8832a", spot="#c99a3a",
    belly=[(0, "#fffbe8"), (1, "#f0e2b4")], belly_line="#d6c48a",
    armour=[(0, "#b07a4e"), (1, "#8a5a35")], club=[(0, "#dfe6f0"), (0.5, "#a9b3c4"), (1, "#8592a8")],
    iris="#5e3b22", cheek="#ff8a7a", scarf=("#a6e67c", "#5cbf4a", "#2f8a3a"), scarf_dot="#fff3a0",
)
SISTER = Look(
    skin=[(0, "#a6e67c"), (0.55, "#5cb84a"), (1, "#3a8a30")], dark="#2f7a2a", spot="#4aa23e",
    belly=[(0, "#fffbd6"), (1, "#e6e08e")], belly_line="#cfc77a",
    spike=[(0, "#ffd6e8"), (1, "#ff8fb1")],
    iris="#2e2a47", cheek="#ff8fb1", scarf=("#ffc2d6", "#ff8fb1", "#e0608c"), scarf_dot="#ffffff",
)


def scaled(svg):
    return f'<g transform="scale({S:g})">{svg}</g>'


def with_extra(part, behind="", front="", defs="", grow=(0, 0, 0, 0)):
    """The same part with drawings behind and in front of it (in the unscaled units of the
    cast); grow = (left, top, right, bottom) px of room added around its box."""
    x0, y0, w, h = part.box
    l, t, r, b = (v * S for v in grow)
    box = (x0 - l, y0 - t, w + l + r, h + t + b)
    return Part(part.name, box, scaled(behind) + part.body + scaled(front), part.defs + defs, part.comment)


def plate(x, y, angle, size, fill):
    """A rounded back plate standing on (x, y)."""
    return (f'<path transform="translate({x} {y}) rotate({-angle})" '
            f'd="M0,{-size * 0.45:.1f} C{size * 0.6:.1f},{-size * 0.5:.1f} '
            f'{size * 1.1:.1f},{-size * 0.2:.1f} {size * 1.1:.1f},0 C{size * 1.1:.1f},{size * 0.2:.1f} '
            f'{size * 0.6:.1f},{size * 0.5:.1f} 0,{size * 0.45:.1f} Z" '
            f'fill="{fill}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')


def stud(x, y, r, fill="url(#armour)"):
    return f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.8:.1f}" fill="{fill}" stroke="{INK}" stroke-width="4"/>'


def head_round(look, extra_behind="", extra_front="", defs_extra="", grow=(0, 0, 0, 0),
               comment="Head; pivot at the neck joint."):
    """The player's head shape without its spikes, for the other kinds."""
    defs = (grad_r("skin", look.skin, cx=0.45, cy=0.3)
            + grad_r("cheek", [(0, look.cheek), (1, look.cheek + "00")], cx=0.5, cy=0.5, r=0.5))
    shapes = ('<ellipse cx="0" cy="-52" rx="56" ry="54"/><ellipse cx="46" cy="-32" rx="50" ry="34"/>'
              '<rect x="-22" y="-30" width="44" height="34" rx="16"/>')
    nostrils = f'<ellipse cx="84" cy="-44" rx="4" ry="5" fill="{INK}"/>'
    cheek = '<ellipse cx="30" cy="-22" rx="14" ry="9" fill="url(#cheek)"/>'
    spots = f'<circle cx="-30" cy="-66" r="7" fill="{look.spot}"/><circle cx="-20" cy="-88" r="5" fill="{look.spot}"/>'
    shine = '<path d="M-34,-74 C-28,-92 -12,-102 6,-104" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.6"/>'
    l, t, r, b = grow
    return Part("head", (-70 - l, -112 - t, 176 + l + r, 128 + t + b),
                extra_behind + blob(shapes, "url(#skin)") + spots + nostrils + cheek + shine + extra_front,
                defs + defs_extra, comment, scale=S)


# ---------------------------------------------------------------- stegosaurus
def stego():
    L = STEGO
    pdefs = grad_l("plate", L.plate)
    plates = "".join(plate(x, y, a, s, "url(#plate)") for x, y, a, s in
                     ((-4, -62, 100, 56), (-36, -50, 126, 62), (-56, -20, 152, 60), (-62, 14, 178, 50),
                      (-54, 42, 204, 38)))
    body = with_extra(dinos.body(L, True), behind=plates, defs=pdefs, grow=(76, 70, 0, 0))
    head = head_round(L, extra_behind=plate(-30, -96, 100, 26, "url(#plate)") + plate(-50, -76, 135, 24, "url(#plate)"),
                      defs_extra=pdefs, grow=(30, 30, 0, 0),
                      comment="Stegosaurus head with two small plates; pivot at the neck joint.")
    tail = dinos.tail(L, True)
    spikes = "".join(spike(x, y, a, 30, 18, "url(#tspike)", 6)
                     for x, y, a in ((-70, -14, 110), (-90, -8, 130), (-80, 6, 240), (-100, 4, 220)))
    tail = with_extra(tail, behind=spikes, defs=grad_l("tspike", [(0, "#fffdf2"), (1, "#e3cfa0")]), grow=(0, 30, 0, 30))
    return [body, head, dinos.eye_open(L), dinos.eye_closed(L), dinos.mouth_smile(L), dinos.mouth_roar(L),
            dinos.arm(L), dinos.leg(L, True), tail, dinos.scarf(L)]


# ---------------------------------------------------------------- pterosaur
def ptero():
    L = PTERO
    cdefs = grad_l("crest", L.crest) + grad_l("beak", L.beak, x2=1, y2=0.3)
    crest = (f'<path d="M-20,-90 C-60,-120 -110,-124 -136,-110 C-110,-92 -70,-70 -30,-60 Z" fill="url(#crest)" '
             f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    beak = (f'<path d="M70,-52 C110,-54 150,-44 172,-28 C150,-18 110,-12 76,-14 Z" fill="url(#beak)" stroke="{INK}" '
            'stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M84,-30 C110,-30 136,-28 160,-28" fill="none" stroke="#e0a21a" stroke-width="4" '
            'stroke-linecap="round"/>')
    head = head_round(L, extra_behind=crest, extra_front=beak, defs_extra=cdefs, grow=(70, 20, 70, 0),
                      comment="Pterosaur head with its crest and long beak; pivot at the neck joint.")
    # Wing arms: the arm part carries a folded wing membrane.
    wdefs = grad_r("skin", L.skin, cx=0.3, cy=0.2, r=0.9) + grad_l("wing", [(0, "#d4ecff"), (1, "#7cb8f0")])
    wing = (f'<path d="M-6,-6 C-40,10 -60,50 -56,84 C-30,70 -6,60 10,50 C20,40 20,10 12,-4 Z" fill="url(#wing)" '
            f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            '<path d="M-40,40 C-30,44 -14,44 0,40" fill="none" stroke="#4a90e2" stroke-width="4" '
            'stroke-linecap="round"/>')
    arm = with_extra(dinos.arm(L), behind=wing, defs=wdefs, grow=(40, 0, 0, 30))
    body = dinos.body(L, True)
    tail = dinos.tail(L, True)
    return [body, head, dinos.eye_open(L), dinos.eye_closed(L), dinos.mouth_smile(L), dinos.mouth_roar(L),
            arm, dinos.leg(L), tail, dinos.scarf(L)]


# ---------------------------------------------------------------- ankylosaur
def ankylo():
    L = ANKYLO
    adefs = grad_l("armour", L.armour)
    shell = (f'<path d="M-70,20 C-74,-40 -40,-78 6,-78 C50,-78 72,-44 70,0 C60,-20 40,-40 0,-42 C-40,-42 -62,-14 -70,20 Z" '
             f'fill="url(#armour)" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    studs = "".join(stud(x, y, r)
                    for x, y, r in ((-40, -40, 10), (-10, -56, 11), (24, -54, 10), (48, -34, 9), (-58, -8, 9)))
    body = with_extra(dinos.body(L, True), front=shell + studs, defs=adefs, grow=(10, 10, 10, 0))
    horns = spike(-36, -90, 150, 26, 18, "url(#armour)", 6) + spike(-10, -100, 110, 22, 16, "url(#armour)", 6)
    head = head_round(L, extra_behind=horns, extra_front=stud(-10, -80, 8) + stud(14, -92, 7),
                      defs_extra=adefs, grow=(20, 20, 0, 0),
                      comment="Ankylosaur head with little horns and studs; pivot at the neck joint.")
    cdefs = grad_r("club", L.club, cx=0.4, cy=0.3, r=0.7)
    club = (f'<ellipse cx="-112" cy="2" rx="26" ry="22" fill="url(#club)" stroke="{INK}" stroke-width="7"/>'
            f'<ellipse cx="-90" cy="-2" rx="14" ry="12" fill="url(#club)" stroke="{INK}" stroke-width="6"/>')
    tail = with_extra(dinos.tail(L, True),
                      front=club + stud(-40, -10, 7, "url(#armour)") + stud(-64, -4, 6, "url(#armour)"),
                      defs=cdefs + adefs, grow=(30, 0, 0, 10))
    return [body, head, dinos.eye_open(L), dinos.eye_closed(L), dinos.mouth_smile(L), dinos.mouth_roar(L),
            dinos.arm(L, True), dinos.leg(L, True), tail, dinos.scarf(L)]


# ---------------------------------------------------------------- the big sister
def sister():
    L = SISTER
    base = dinos.head_player(L)
    flower = ("".join(f'<ellipse cx="{-30 + 14 * dx}" cy="{-104 + 14 * dy}" rx="11" ry="11" fill="#fff3f8" '
                      f'stroke="{INK}" stroke-width="4"/>'
                      for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
              + f'<circle cx="-30" cy="-104" r="9" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>')
    head = with_extra(base, front=flower, grow=(0, 20, 0, 0))
    lash = (f'<path d="M10,-22 l8,-8 M16,-16 l10,-5 M2,-26 l4,-10" stroke="{INK}" stroke-width="4" '
            'stroke-linecap="round"/>')
    eye = with_extra(dinos.eye_open(L), front=lash, grow=(0, 12, 6, 0))
    eye_c = dinos.eye_closed(L)
    eye_c = Part(eye_c.name, eye.box, eye_c.body, eye_c.defs, eye_c.comment)  # same box as the open eye
    return [dinos.body(L), head, eye, eye_c, dinos.mouth_smile(L), dinos.mouth_roar(L),
            dinos.arm(L), dinos.leg(L), dinos.tail(L), dinos.scarf(L)]


KINDS = {"stego": stego, "ptero": ptero, "ankylo": ankylo, "sister": sister}
PORTRAIT_BG = {"trike": ("#f3e6ff", "#c9a8f0"), "stego": ("#e6fff8", "#9fe0d0"), "ptero": ("#eef6ff", "#a9d0f5"),
               "ankylo": ("#fff6dc", "#f0d49a")}


_BASE_PARTS = dinos.parts_for


def all_parts(kind):
    return _BASE_PARTS(kind) if kind in ("player", "trike") else KINDS[kind]()


def face(kind, cx, cy, tag, head_scale=1.0):
    """Head, eyes and mouth as the skeleton places them (set-up pose), neck joint at (cx, cy)."""
    p = {part.name: part for part in all_parts(kind)}
    F = {k: (x * S * head_scale, y * S * head_scale) for k, (x, y) in FACE.items()}
    out = [place(p["head"], cx, cy, 0, head_scale, head_scale, prefix=f"{tag}hd")]
    for name, sc in (("eye_far", 0.86), ("eye_near", 1.0)):
        out.append(place(p["eye_open"], cx + F[name][0], cy + F[name][1], 0, sc * head_scale, sc * head_scale,
                         prefix=f"{tag}{name}"))
    out.append(place(p["mouth_smile"], cx + F["mouth"][0], cy + F["mouth"][1], 0, head_scale, head_scale,
                     prefix=f"{tag}mo"))
    return "".join(out)


def portrait(kind):
    hi, lo = PORTRAIT_BG[kind]
    defs = grad_r("bg", [(0, hi), (1, lo)], cx=0.4, cy=0.35, r=0.75)
    clip = '<clipPath id="round"><circle r="88"/></clipPath>'
    svg = (f'<circle r="92" fill="{INK}"/><circle r="88" fill="url(#bg)"/>'
           f'<g clip-path="url(#round)">{face(kind, -34, 62, "pt", 1.1)}</g>'
           f'<circle r="88" fill="none" stroke="{INK}" stroke-width="8"/>'
           '<path d="M-62,-50 C-46,-70 -24,-80 0,-82" fill="none" stroke="#ffffff" stroke-width="9" '
           'stroke-linecap="round" opacity="0.6"/>')
    return Part(kind, (-100, -100, 200, 200), svg, defs + "\n    " + clip,
                f"Portrait of the {kind} driver for the free battles, 2 units round; pivot at its centre.")


def main():
    for kind, make in KINDS.items():
        for part in make():
            part.write(f"dino/{kind}")
    for kind in PORTRAIT_BG:
        portrait(kind).write("dino/portraits")
    if len(sys.argv) > 1:
        kinds = ["player", "trike", "stego", "ptero", "ankylo", "sister"]
        orig = dinos.parts_for
        dinos.parts_for = all_parts
        try:
            items = [dinos.assemble(k, {}, "open", "smile", dx=140 + i * 260, dy=200, tag=f"v{i}")
                     for i, k in enumerate(kinds)]
            shots = [place(portrait(k), 140 + i * 260, 440, prefix=f"pp{i}") for i, k in enumerate(PORTRAIT_BG)]
        finally:
            dinos.parts_for = orig
        Path(sys.argv[1]).write_text('<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="560"><defs>'
                                     f'{dinos.DARKER}</defs>'
                                     '<rect width="1600" height="560" fill="#bfe6ff"/>' + "".join(items) + "".join(shots) + '</svg>')


if __name__ == "__main__":
    main()
