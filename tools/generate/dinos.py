#!/usr/bin/env python3
"""Writes the dinosaur-driver parts: dino/player/*.svg (the player's green dinosaur with
the red scarf) and dino/trike/*.svg (the triceratops enemy driver).

Both share one part list and one set of joints (see dino/PARTS.md); all parts face
right.  Run: python3 tools/generate/dinos.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from parts import INK, Part, blob, spike  # noqa: E402

# The cast is drawn at this size; 0.88 makes the assembled dinosaur about 2.5 units tall.
S = 0.88

# Joints in px (y down, before scaling by S) relative to the body centre; PARTS.md
# gives them in world units, y up.
JOINTS = {
    "neck": (6, -56),        # head
    "scarf": (4, -52),
    "shoulder": (26, -6),    # arm (near and far)
    "hip_near": (22, 46),    # leg
    "hip_far": (-22, 44),
    "tail": (-40, 30),
}
# Offsets of the face parts from the neck joint, px (y down).
FACE = {
    "eye_near": (40, -66),
    "eye_far": (2, -70),
    "mouth": (64, -22),
}


def grad_r(id_, stops, cx=0.4, cy=0.32, r=0.75):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def grad_l(id_, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'\n    <linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def _part(*args, **kw):
    return Part(*args, scale=S, **kw)


class Look:
    def __init__(self, **kw):
        self.__dict__.update(kw)


PLAYER = Look(
    skin=[(0, "#b8f08a"), (0.55, "#7ad14b"), (1, "#4a9e32")],
    dark="#3f8f34", spot="#5cb24a",
    belly=[(0, "#fffbd6"), (1, "#e6e08e")], belly_line="#cfc77a",
    spike=[(0, "#fff1a0"), (1, "#ffb627")],
    iris="#2e2a47", cheek="#ff8a7a",
    scarf=("#ff7a6b", "#c9252b", "#a91e25"), scarf_dot="#ffffff",
)
TRIKE = Look(
    skin=[(0, "#ffd2a0"), (0.55, "#f59a3c"), (1, "#cf6a1e")],
    dark="#b85a18", spot="#e0812e",
    belly=[(0, "#fff8e6"), (1, "#f3dcae")], belly_line="#dcbf8a",
    frill=[(0, "#d7bfff"), (0.6, "#9a6ad6"), (1, "#6a3fa0")], frill_spot="#ffd23f",
    horn=[(0, "#fffdf2"), (1, "#e3cfa0")],
    iris="#5a2d82", cheek="#ff7a6b",
    scarf=("#d2b4ff", "#8e5cc2", "#5e3496"), scarf_dot="#ffd23f",
)


def body(look, trike=False):
    defs = grad_r("skin", look.skin) + grad_l("belly", look.belly, x2=0.3)
    if not trike:
        defs += grad_l("spike", look.spike)
    back = ""
    if not trike:
        back = (spike(-40, -48, 135, 26, 26, "url(#spike)") + spike(-58, -18, 160, 26, 26, "url(#spike)")
                + spike(-62, 16, 185, 22, 22, "url(#spike)"))
    shape = '<path d="M2,-66 C42,-66 62,-30 62,12 C62,48 38,68 2,68 C-36,68 -62,48 -62,12 C-62,-30 -38,-66 2,-66 Z"/>'
    belly = ('<path d="M20,-40 C42,-32 50,-4 48,22 C46,48 32,60 14,60 C-2,60 -10,46 -8,22 C-6,-6 0,-44 20,-40 Z" '
             f'fill="url(#belly)" stroke="{look.belly_line}" stroke-width="4"/>')
    lines = "".join(f'<path d="M{-4 + abs(y) * 0.05:g},{y} C{10:g},{y + 5} {30:g},{y + 5} {46 - abs(y - 10) * 0.12:g},{y - 2}" '
                    f'fill="none" stroke="{look.belly_line}" stroke-width="4" stroke-linecap="round"/>'
                    for y in (-12, 10, 32))
    spots = (f'<circle cx="-34" cy="-20" r="9" fill="{look.spot}"/><circle cx="-44" cy="8" r="6" fill="{look.spot}"/>'
             f'<circle cx="-26" cy="34" r="7" fill="{look.spot}"/>')
    shine = '<path d="M-30,-44 C-20,-56 -6,-60 8,-60" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.55"/>'
    svg = back + blob(shape, "url(#skin)") + spots + belly + lines + shine
    return _part("body", (-92, -100, 184, 186), svg, defs,
                "Body; pivot at its centre, the root of the skeleton.")


def head_player(look):
    defs = grad_r("skin", look.skin, cx=0.45, cy=0.3) + grad_l("spike", look.spike) + grad_r(
        "cheek", [(0, look.cheek), (1, look.cheek + "00")], cx=0.5, cy=0.5, r=0.5)
    spikes = (spike(-26, -98, 110, 24, 26, "url(#spike)") + spike(-46, -80, 140, 24, 26, "url(#spike)")
              + spike(-54, -54, 170, 20, 22, "url(#spike)"))
    shapes = ('<ellipse cx="0" cy="-52" rx="56" ry="54"/><ellipse cx="46" cy="-32" rx="50" ry="34"/>'
              '<rect x="-22" y="-30" width="44" height="34" rx="16"/>')
    nostrils = f'<ellipse cx="84" cy="-44" rx="4" ry="5" fill="{INK}"/><ellipse cx="72" cy="-46" rx="3.5" ry="4.5" fill="{INK}"/>'
    cheek = '<ellipse cx="30" cy="-22" rx="14" ry="9" fill="url(#cheek)"/>'
    spots = f'<circle cx="-30" cy="-66" r="7" fill="{look.spot}"/><circle cx="-20" cy="-88" r="5" fill="{look.spot}"/>'
    shine = '<path d="M-34,-74 C-28,-92 -12,-102 6,-104" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.6"/>'
    return _part("head", (-86, -130, 198, 146), spikes + blob(shapes, "url(#skin)") + spots + nostrils + cheek + shine,
                 defs,
                "Head; pivot at the neck joint. Eyes and mouth are separate parts placed on it.")


def head_trike(look):
    defs = (grad_r("skin", look.skin, cx=0.5, cy=0.3) + grad_r("frill", look.frill, cx=0.6, cy=0.6, r=0.6)
            + grad_l("horn", look.horn, x2=1, y2=0.3)
            + grad_r("cheek", [(0, look.cheek), (1, look.cheek + "00")], cx=0.5, cy=0.5, r=0.5))
    # The frill fans out behind the head (to the left), scalloped at its rim.
    frill_shape = ('<path d="M-6,-20 C-60,-10 -96,-40 -100,-80 C-104,-120 -74,-150 -36,-150 '
                   'C-10,-150 10,-136 20,-118 Z"/>')
    bumps = "".join(f'<circle cx="{x}" cy="{y}" r="13"/>' for x, y in
                    ((-96, -62), (-102, -92), (-90, -122), (-66, -144), (-36, -152), (-8, -146)))
    frill = blob(frill_shape + bumps, "url(#frill)")
    frill_spots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{look.frill_spot}" '
                          f'stroke="{INK}" stroke-width="4"/>'
                          for x, y, r in ((-78, -84, 8), (-60, -120, 8), (-28, -130, 7)))
    shapes = ('<ellipse cx="4" cy="-52" rx="52" ry="50"/><ellipse cx="50" cy="-30" rx="50" ry="32"/>'
              '<rect x="-20" y="-30" width="44" height="34" rx="16"/>')
    # Beak at the front of the snout.
    beak = (f'<path d="M86,-46 C100,-44 110,-34 110,-22 C104,-14 94,-10 84,-12 Z" fill="url(#horn)" '
            f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    horns = (spike(70, -58, 70, 30, 22, "url(#horn)", 6)      # nose horn
             + spike(-10, -92, 60, 54, 24, "url(#horn)", 7)  # far brow horn
             + spike(26, -90, 48, 58, 26, "url(#horn)", 7))  # near brow horn
    nostril = f'<ellipse cx="80" cy="-42" rx="4" ry="5" fill="{INK}"/>'
    cheek = '<ellipse cx="30" cy="-20" rx="14" ry="9" fill="url(#cheek)"/>'
    shine = '<path d="M-28,-78 C-20,-94 -6,-100 10,-102" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.55"/>'
    return _part("head", (-124, -176, 244, 192),
                frill + frill_spots + blob(shapes, "url(#skin)") + beak + nostril + cheek + shine + horns, defs,
                "Triceratops head with frill and three horns; pivot at the neck joint.")


def eye_open(look):
    defs = grad_r("white", [(0, "#ffffff"), (0.7, "#ffffff"), (1, "#dfe8f4")], cx=0.45, cy=0.4, r=0.6)
    svg = (f'<ellipse cx="0" cy="0" rx="19" ry="24" fill="url(#white)" stroke="{INK}" stroke-width="6"/>'
           f'<ellipse cx="5" cy="2" rx="12" ry="16" fill="{look.iris}"/>'
           f'<ellipse cx="6" cy="3" rx="8" ry="11" fill="{INK}"/>'
           '<circle cx="9" cy="-5" r="5" fill="#ffffff"/><circle cx="2" cy="9" r="2.5" fill="#ffffff"/>')
    return _part("eye_open", (-26, -31, 52, 62), svg, defs, "Open eye, looking ahead; pivot at its centre.")


def eye_closed(look):
    svg = (f'<path d="M-15,4 C-10,-10 10,-10 15,4" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
           f'<path d="M-17,-2 l-6,-4 M17,-2 l6,-4" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    return _part("eye_closed", (-26, -31, 52, 62), svg, "",
                "Closed, happy eye (blink, cheer); same size and pivot as eye_open.")


def mouth_smile(look):
    svg = (f'<path d="M-22,-6 C-14,14 14,16 24,-8 C10,-2 -8,-2 -22,-6 Z" fill="#c2434a" stroke="{INK}" '
           f'stroke-width="6" stroke-linejoin="round"/>'
           '<path d="M-8,6 C-2,2 8,2 12,6 C6,10 -4,10 -8,6 Z" fill="#ff9b8e"/>')
    return _part("mouth_smile", (-30, -18, 62, 36), svg, "", "Smile; pivot at its centre.")


def mouth_roar(look):
    svg = (f'<path d="M-26,-16 C-10,-22 14,-22 28,-18 C30,6 18,22 0,22 C-18,22 -28,6 -26,-16 Z" fill="#8e2b36" '
           f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
           '<path d="M-12,12 C-6,4 8,4 14,12 C8,18 -6,18 -12,12 Z" fill="#ff8a80"/>'
           '<path d="M-20,-16 L-15,-6 L-10,-17 Z M8,-18 L13,-7 L18,-18 Z" fill="#ffffff" stroke="#ffffff" '
           'stroke-width="2" stroke-linejoin="round"/>'
           f'<path d="M-26,-16 C-10,-22 14,-22 28,-18" fill="none" stroke="{INK}" stroke-width="6" '
           'stroke-linecap="round"/>')
    return _part("mouth_roar", (-34, -28, 68, 56), svg, "", "Wide open roar; pivot at its centre.")


def arm(look, trike=False):
    defs = grad_r("skin", look.skin, cx=0.3, cy=0.2, r=0.9)
    shapes = ('<path d="M-10,-4 C-14,14 -2,32 12,40 C18,44 26,40 26,32 C26,22 14,10 12,-4 C10,-14 -8,-14 -10,-4 Z"/>'
              '<circle cx="20" cy="40" r="10"/>')
    nub = "#ffffff" if not trike else "#fff1d0"
    claws = "".join(f'<ellipse cx="{x}" cy="{y}" rx="4" ry="5" fill="{nub}" stroke="{INK}" stroke-width="3"/>'
                    for x, y in ((27, 49), (17, 51)))
    claws_ink = ""
    return _part("arm", (-26, -22, 72, 88), claws_ink + blob(shapes, "url(#skin)") + claws, defs,
                "Arm, hanging; pivot at the shoulder.")


def leg(look, trike=False):
    defs = grad_r("skin", look.skin, cx=0.35, cy=0.25, r=0.85)
    if trike:
        shapes = ('<ellipse cx="0" cy="12" rx="30" ry="30"/><rect x="-18" y="14" width="38" height="34" rx="12"/>'
                  '<rect x="-22" y="34" width="58" height="22" rx="11"/>')
        toes = "".join(f'<circle cx="{x}" cy="52" r="5" fill="#fff1d0" stroke="{INK}" stroke-width="3"/>'
                       for x in (12, 22, 32))
    else:
        shapes = ('<ellipse cx="0" cy="10" rx="27" ry="28"/><rect x="-14" y="14" width="30" height="30" rx="12"/>'
                  '<ellipse cx="14" cy="42" rx="30" ry="13"/>')
        toes = "".join(f'<circle cx="{x}" cy="50" r="4.5" fill="#ffffff" stroke="{INK}" stroke-width="3"/>'
                       for x in (18, 28, 38))
    shine = '<path d="M-16,-2 C-14,-10 -8,-14 0,-16" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.5"/>'
    return _part("leg", (-42, -30, 92, 96), blob(shapes, "url(#skin)") + toes + shine, defs,
                "Leg with foot pointing ahead; pivot at the hip.")


def tail(look, trike=False):
    defs = grad_l("skin", [(0, look.skin[1][1]), (1, look.skin[2][1])], x2=0.2, y2=1)
    if trike:
        shape = '<path d="M10,-30 C-30,-30 -70,-26 -104,-4 C-110,2 -106,10 -98,10 C-60,14 -20,26 10,30 Z"/>'
        deco = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{look.spot}"/>'
                       for x, y, r in ((-30, -8, 7), (-62, -4, 5)))
        box = (-122, -50, 148, 96)
        spikes = ""
    else:
        shape = '<path d="M10,-30 C-30,-32 -76,-46 -112,-80 C-118,-84 -124,-78 -120,-70 C-100,-26 -52,22 10,30 Z"/>'
        deco = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{look.spot}"/>'
                       for x, y, r in ((-24, -6, 8), (-58, -24, 6), (-86, -48, 4)))
        spikes = (spike(-40, -36, 100, 18, 20, "url(#spike)") + spike(-74, -56, 115, 16, 18, "url(#spike)"))
        defs += grad_l("spike", look.spike)
        box = (-138, -104, 164, 150)
    return _part("tail", box, spikes + blob(shape, "url(#skin)") + deco, defs,
                "Tail, pointing back; pivot at its base, where it joins the body.")


def scarf(look):
    hi, mid, low = look.scarf
    defs = (grad_l("cloth", [(0, hi), (1, mid)]) + grad_l("cloth2", [(0, mid), (1, low)], x2=1, y2=1))
    ends = ('<path d="M-40,-2 C-60,-12 -80,-16 -104,-8 C-112,-4 -110,6 -102,8 C-82,10 -62,8 -40,6 Z" '
            'fill="url(#cloth2)" '
            f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="M-40,2 C-56,12 -70,26 -92,34 C-100,36 -104,28 -98,22 C-82,10 -64,2 -44,-6 Z" fill="url(#cloth)" '
            f'stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>')
    band = (f'<path d="M-50,-12 C-20,4 20,6 52,-10 L54,8 C22,26 -22,24 -52,6 Z" fill="url(#cloth)" stroke="{INK}" '
            f'stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M-36,-2 C-12,8 14,10 38,0" fill="none" stroke="#ffffff" stroke-width="5" '
            'stroke-linecap="round" opacity="0.55"/>')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="{look.scarf_dot}"/>' for x, y in
                   ((-20, 10), (4, 14), (28, 10), (-80, -4), (-72, 18)))
    knot = f'<ellipse cx="-40" cy="0" rx="14" ry="13" fill="url(#cloth)" stroke="{INK}" stroke-width="7"/>'
    return _part("scarf", (-118, -24, 180, 70), ends + band + dots + knot, defs,
                 "Scarf around the neck, knotted at the back, its ends fluttering behind; pivot at the neck.")


def parts_for(kind):
    if kind == "player":
        look = PLAYER
        return [body(look), head_player(look), eye_open(look), eye_closed(look), mouth_smile(look),
                mouth_roar(look), arm(look), leg(look), tail(look), scarf(look)]
    look = TRIKE
    return [body(look, True), head_trike(look), eye_open(look), eye_closed(look), mouth_smile(look),
            mouth_roar(look), arm(look, True), leg(look, True), tail(look, True), scarf(look)]


def main():
    for kind in ("player", "trike"):
        for part in parts_for(kind):
            part.write(f"dino/{kind}")


if __name__ == "__main__":
    main()


def _rot(x, y, angle):
    import math
    a = math.radians(-angle)  # y-down picture, counter-clockwise angles
    return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))


DARKER = ('<filter id="far" x="-20%" y="-20%" width="140%" height="140%"><feColorMatrix type="matrix" '
          'values="0.78 0 0 0 0  0 0.78 0 0 0  0 0 0.82 0 0  0 0 0 1 0"/></filter>')


def assemble(kind, pose=None, eyes="open", mouth="smile", dx=0, dy=0, tag=""):
    """The whole dinosaur in body coordinates (body centre at dx, dy), as the skeleton
    would draw it in its set-up pose plus the angles in `pose`."""
    from parts import place
    p = {part.name: part for part in parts_for(kind)}
    pose = pose or {}
    a = lambda n: pose.get(n, 0.0)
    J = {k: (x * S, y * S) for k, (x, y) in JOINTS.items()}
    F = {k: (x * S, y * S) for k, (x, y) in FACE.items()}
    t = tag + kind
    out = []
    out.append(place(p["tail"], dx + J["tail"][0], dy + J["tail"][1], a("tail"), prefix=f"{t}tl"))
    out.append(f'<g filter="url(#far)">' + place(p["leg"], dx + J["hip_far"][0], dy + J["hip_far"][1], a("leg_far"),
                                                 prefix=f"{t}lf")
               + place(p["arm"], dx + J["shoulder"][0] - 34 * S, dy + J["shoulder"][1] - 4 * S, a("arm_far"),
                       prefix=f"{t}af") + "</g>")
    out.append(place(p["body"], dx, dy, 0, prefix=f"{t}bd"))
    out.append(place(p["leg"], dx + J["hip_near"][0], dy + J["hip_near"][1], a("leg_near"), prefix=f"{t}ln"))
    hx, hy = dx + J["neck"][0], dy + J["neck"][1]
    out.append(place(p["head"], hx, hy, a("head"), prefix=f"{t}hd"))
    eye = p["eye_" + eyes]
    for name, scale in (("eye_far", 0.86), ("eye_near", 1.0)):
        ex, ey = _rot(*F[name], a("head"))
        out.append(place(eye, hx + ex, hy + ey, a("head"), scale, scale, prefix=f"{t}{name}"))
    mx, my = _rot(*F["mouth"], a("head"))
    out.append(place(p["mouth_" + mouth], hx + mx, hy + my, a("head"), prefix=f"{t}mo"))
    out.append(place(p["scarf"], dx + J["scarf"][0], dy + J["scarf"][1], a("scarf"), prefix=f"{t}sc"))
    out.append(place(p["arm"], dx + J["shoulder"][0], dy + J["shoulder"][1], a("arm_near"), prefix=f"{t}an"))
    return "\n".join(out)


def preview(path):
    """An assembled sheet (not part of the game) for checking that the parts fit."""
    poses = [("player", {}, "open", "smile"), ("player", {"head": 8, "arm_near": 60, "tail": -10}, "closed", "roar"),
             ("trike", {}, "open", "smile"), ("trike", {"head": 6, "arm_near": 50}, "closed", "roar")]
    items = [assemble(k, ps, e, m, dx=160 + i * 320, dy=200, tag=f"v{i}") for i, (k, ps, e, m) in enumerate(poses)]
    Path(path).write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="1300" height="360"><defs>{DARKER}</defs>'
                          '<rect width="1300" height="360" fill="#bfe6ff"/>' + "".join(items) + '</svg>')


if __name__ == "__main__" and len(sys.argv) > 1:
    preview(sys.argv[1])
