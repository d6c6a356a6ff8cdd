#!/usr/bin/env python3
"""Writes the battle pictures in battle/: the question board, the equation panel (normal and
wrong), the signs, the red hint, the three button faces and their base, the shells, the
blast, the combo badges, the life cells, the damage decorations and the crate of the box
pictures.  Run: python3 tools/generate/battle.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from boxes import DEFS as BOX_DEFS, box  # noqa: E402
from parts import ART, INK  # noqa: E402

OUT = ART / "battle"


def lg(id_, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rg(id_, stops, cx=0.4, cy=0.32, r=0.75):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def write(name, w, h, body, defs="", comment="", extra=""):
    c = f"  <!-- {comment} -->\n" if comment else ""
    d = f"  <defs>{defs}</defs>\n" if defs else ""
    (OUT / f"{name}.svg").write_text(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                                     f'viewBox="0 0 {w} {h}"{extra}>\n'
                                     f'{c}{d}  {body}\n</svg>\n', encoding="utf-8")


def star_pts(cx, cy, r, inner=0.48, n=5, turn=0):
    pts = []
    for i in range(2 * n):
        a = math.radians(-90 + turn + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)


def sign(path, w=100, h=100):
    """A sign drawn like the digits: ink outline with thickness, white face."""
    return (f'<g fill="none" stroke-linecap="round" stroke-linejoin="round">'
            f'<g stroke="{INK}" stroke-width="32" transform="translate(0 3)"><path d="{path}"/></g>'
            f'<g stroke="{INK}" stroke-width="32"><path d="{path}"/></g>'
            f'<g stroke="url(#face)" stroke-width="18"><path d="{path}"/></g></g>')


FACE = lg("face", [(0, "#ffffff"), (0.55, "#ffffff"), (1, "#e3eaf3")])


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    # The question board: a wide wooden shelf with a blue rim along the bottom of the screen.
    write("board", 1960, 460,
          f'<rect x="10" y="30" width="1940" height="420" rx="60" fill="{INK}"/>'
          f'<rect x="10" y="20" width="1940" height="420" rx="60" fill="url(#wood)" stroke="{INK}" stroke-width="8"/>'
          '<rect x="44" y="52" width="1872" height="356" rx="40" fill="url(#inner)" '
          'stroke="#9c5f2c" stroke-width="6"/>'
          + "".join(f'<path d="M{x},70 V390" stroke="#e9c08a" stroke-width="5" opacity="0.5"/>'
                    for x in range(140, 1900, 220))
          + f'<path d="M70,46 H1890" stroke="#ffe0b0" stroke-width="8" stroke-linecap="round" opacity="0.8"/>'
          + "".join(f'<circle cx="{x}" cy="{y}" r="9" fill="#6b3f1d"/>' for x in (44, 1916) for y in (60, 400)),
          lg("wood", [(0, "#f2b870"), (1, "#b8743b")]) + lg("inner", [(0, "#fbe3b8"), (1, "#e9b877")]),
          "Question board, 19.6x4.6 units: the equation panel rises out of it and the three answer buttons sit on it.")
    # The equation panel, normal and after a wrong answer (coral frame).
    for name, frame in (("panel", ("#6fc3f0", "#3a8fd1")), ("panel_wrong", ("#ffa494", "#cf3a37"))):
        write(name, 1140, 240,
              f'<rect x="8" y="16" width="1124" height="216" rx="56" fill="{INK}"/>'
              '<rect x="8" y="8" width="1124" height="216" rx="56" fill="url(#frame)" '
              f'stroke="{INK}" stroke-width="8"/>'
              '<rect x="34" y="30" width="1072" height="172" rx="40" fill="url(#cream)" '
              f'stroke="{INK}" stroke-width="5"/>'
              f'<path d="M70,40 H700" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.8"/>',
              lg("frame", [(0, frame[0]), (1, frame[1])]) + lg("cream", [(0, "#fffdf3"), (1, "#fbefd0")]),
              "Equation panel, 11.4x2.4 units; the numbers, signs and the answer slot sit on its cream middle.")
    write("plus", 100, 100, sign("M50,22 V78 M22,50 H78"), FACE, "Plus sign, digit style, 1 unit.")
    write("minus", 100, 100, sign("M22,50 H78"), FACE, "Minus sign, digit style, 1 unit.")
    write("equal", 100, 100, sign("M24,38 H76 M24,64 H76"), FACE, "Equals sign, digit style, 1 unit.")
    write("question", 90, 100,
          sign("M24,30 C24,14 36,10 46,10 C58,10 68,18 68,30 C68,44 48,46 46,60 M46,86 L46,87", 90),
          FACE, "Question mark of the answer slot, digit style, 1 unit tall.")
    write("hint_wrong", 140, 40, '<rect x="6" y="6" width="128" height="28" rx="14" fill="#ffffff"/>', "",
          "The mark under a wrong answer: white, tinted red by the game.")
    # Answer buttons: three faces (normal, right, wrong) over a white base the game tints.
    faces = {"button_normal": ("#fff4a8", "#ffd84a", "#ffb92e", "#e28b1e"),
             "button_right": ("#b6f59a", "#55c654", "#2f9b43", "#2f7d3a"),
             "button_wrong": ("#ffa494", "#f2584c", "#cf3a37", "#a8282a")}
    for name, (a, b, c, rim) in faces.items():
        mark = ""
        if name == "button_right":
            mark = f'<path d="M132,34 l10,10 l18,-22" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
        if name == "button_wrong":
            mark = f'<path d="M134,22 l22,22 M156,22 l-22,22" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
        write(name, 180, 180,
              f'<circle cx="90" cy="86" r="76" fill="url(#f)" stroke="{INK}" stroke-width="8"/>'
              f'<circle cx="90" cy="86" r="62" fill="none" stroke="{rim}" stroke-width="4" opacity="0.8"/>'
              '<path d="M40,70 C46,46 64,34 90,32" fill="none" stroke="#ffffff" stroke-width="11" '
              'stroke-linecap="round" opacity="0.85"/>' + mark,
              rg("f", [(0, a), (0.55, b), (1, c)], 0.45, 0.35, 0.7),
              "Answer button face, 1.8 units; a digit sits on it.")
    write("button_base", 180, 180, f'<circle cx="90" cy="96" r="80" fill="#ffffff" stroke="{INK}" stroke-width="8"/>',
          "",
          "Answer button base, white: the game tints it by the button's look.")
    # Shells, about 0.7 units, pointing along +x.
    shells = {
        "shell_ball": (f'<circle cx="40" cy="40" r="30" fill="url(#g)" stroke="{INK}" stroke-width="7"/>'
                       '<path d="M24,30 C28,20 36,16 44,16" fill="none" stroke="#ffffff" stroke-width="6" '
                       'stroke-linecap="round"/>',
                       rg("g", [(0, "#c9d2de"), (1, "#4a5166")]), 80, 80),
        "shell_star": (f'<polygon points="{star_pts(40, 42, 34)}" fill="url(#g)" stroke="{INK}" stroke-width="6" '
                       'stroke-linejoin="round"/>',
                       rg("g", [(0, "#fff6b0"), (1, "#ffb627")]), 80, 80),
        "shell_rocket": ('<path d="M10,28 L22,18 H70 C88,18 100,30 104,40 C100,50 88,62 70,62 H22 L10,52 Z" '
                         f'fill="url(#g)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
                         f'<path d="M22,18 L8,6 M22,62 L8,74" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
                         f'<circle cx="64" cy="40" r="9" fill="#6fc3f0" stroke="{INK}" stroke-width="4"/>',
                         lg("g", [(0, "#ffb0a4"), (1, "#d7324f")]), 112, 80),
        "shell_pumpkin": (f'<ellipse cx="42" cy="44" rx="32" ry="28" fill="url(#g)" stroke="{INK}" stroke-width="6"/>'
                          '<path d="M42,16 C34,34 34,56 42,72 M42,16 C50,34 50,56 42,72" fill="none" '
                          'stroke="#c9551a" stroke-width="4"/>'
                          '<path d="M42,16 C42,8 48,4 54,6" fill="none" stroke="#3f9a36" stroke-width="7" '
                          'stroke-linecap="round"/>',
                          rg("g", [(0, "#ffd08a"), (1, "#d9601a")]), 84, 80),
        "shell_bolt": (f'<path d="M56,6 L18,44 H40 L28,76 L70,32 H46 Z" fill="url(#g)" stroke="{INK}" stroke-width="6" '
                       'stroke-linejoin="round"/>',
                       lg("g", [(0, "#fff6b0"), (1, "#ffc22e")]), 84, 84),
        "shell_water": ('<path d="M8,40 C30,18 60,14 84,26 C96,32 96,48 84,54 C60,66 30,62 8,40 Z" fill="url(#g)" '
                        f'stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
                        '<path d="M60,30 C70,30 78,34 82,38" fill="none" stroke="#ffffff" stroke-width="5" '
                        'stroke-linecap="round"/>',
                        lg("g", [(0, "#d6f4ff"), (1, "#3a8fd1")]), 100, 80),
        "shell_rock": (f'<path d="M14,44 L24,18 L52,10 L74,26 L70,58 L40,70 L18,62 Z" fill="url(#g)" stroke="{INK}" '
                       'stroke-width="6" stroke-linejoin="round"/>'
                       '<path d="M30,24 L46,18" stroke="#ffffff" stroke-width="5" '
                       'stroke-linecap="round" opacity="0.7"/>',
                       lg("g", [(0, "#c7b39c"), (1, "#7a6450")]), 84, 80),
        "shell_crystal": (f'<path d="M6,40 L36,14 L90,40 L36,66 Z" fill="url(#g)" stroke="{INK}" stroke-width="6" '
                          'stroke-linejoin="round"/>'
                          f'<path d="M36,14 L46,40 L36,66 M46,40 H90" fill="none" stroke="{INK}" stroke-width="4"/>',
                          lg("g", [(0, "#ffe0f0"), (1, "#b58cff")]), 96, 80),
        "shell_fire": ('<path d="M12,40 C20,20 44,8 70,14 C86,18 98,30 98,40 C98,50 86,62 70,66 C44,72 20,60 12,40 Z" '
                       'fill="url(#g)" stroke="#e2483d" stroke-width="6"/>'
                       '<circle cx="70" cy="40" r="14" fill="#fff6b0"/>',
                       rg("g", [(0, "#ffe14d"), (0.6, "#ff7a1f"), (1, "#e2483d")], 0.7, 0.5, 0.7), 106, 80),
        "shell_light": ('<circle cx="40" cy="40" r="30" fill="url(#g)" stroke="#e39a12" stroke-width="6"/>'
                        '<circle cx="40" cy="40" r="14" fill="#ffffff"/>',
                        rg("g", [(0, "#ffffff"), (0.5, "#fff6b0"), (1, "#ffd23f")]), 80, 80),
    }
    for name, (body, defs, w, h) in shells.items():
        write(name, w, h, body, defs, "A shell, flying along +x; pivot at its centre.")
    write("blast", 180, 180,
          f'<polygon points="{star_pts(90, 90, 84, 0.55, 9, 10)}" fill="url(#g)" stroke="#e39a12" stroke-width="7" '
          'stroke-linejoin="round"/>'
          f'<polygon points="{star_pts(90, 90, 46, 0.6, 7)}" fill="#fffbe0"/>',
          rg("g", [(0, "#fffbe0"), (0.5, "#ffd23f"), (1, "#ff7a1f")], 0.5, 0.5, 0.6),
          "A shell's blast, 1.8 units; grows and fades.")
    # Combo badges: one, two and three flames on a round badge.
    for n in (1, 2, 3):
        flames = "".join(
            f'<path transform="translate({60 + (i - (n - 1) / 2) * 30:.0f} 64)" '
            'd="M0,-30 C12,-16 18,-6 14,6 C10,16 -10,16 -14,6 C-18,-6 -12,-16 0,-30 Z" '
            f'fill="url(#fl)" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>' for i in range(n))
        write(f"badge_{n}", 120, 120,
              f'<circle cx="60" cy="64" r="52" fill="{INK}"/><circle cx="60" cy="60" r="52" fill="url(#b)" '
              f'stroke="{INK}" stroke-width="7"/>'
              + flames + '<path d="M26,44 C32,28 44,18 60,16" fill="none" stroke="#ffffff" stroke-width="8" '
                         'stroke-linecap="round" opacity="0.7"/>',
              rg("b", [(0, "#d2b4ff"), (1, "#8e5cc2")] if n < 3 else [(0, "#ffa494"), (1, "#cf3a37")])
              + lg("fl", [(0, "#fff6b0"), (1, "#ff7a1f")]),
              f"Combo badge of the attack number {n} in a row: {n} flame(s); the third is the strong attack.")
    # Life display: a frame and one cell shape (full and empty).
    write("life_frame", 420, 60, '<rect x="4" y="4" width="412" height="52" rx="26" fill="#3a3438" '
                                 f'stroke="{INK}" stroke-width="7"/>', "",
          "Frame of a life display, 4.2x0.6 units.")
    write("life_cell", 40, 44, '<rect x="4" y="4" width="32" height="36" rx="12" fill="url(#c)" '
                               f'stroke="{INK}" stroke-width="4"/>'
          '<path d="M12,12 H24" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>',
          lg("c", [(0, "#b6f59a"), (1, "#2f9b43")]), "One life point of ten (0.4 units); fades out "
                                                     "when the point is lost.")
    write("life_cell_5", 80, 44, '<rect x="4" y="4" width="72" height="36" rx="14" fill="url(#c)" '
                                 f'stroke="{INK}" stroke-width="4"/>'
          '<path d="M14,12 H44" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.8"/>',
          lg("c", [(0, "#b6f59a"), (1, "#2f9b43")]), "One life point of five (0.8 units).")
    write("life_slot", 40, 44, '<rect x="4" y="4" width="32" height="36" rx="12" fill="#5b5358" '
                               f'stroke="{INK}" stroke-width="4"/>', "",
          "An empty life slot under a cell.")
    write("life_slot_5", 80, 44, '<rect x="4" y="4" width="72" height="36" rx="14" fill="#5b5358" '
                                 f'stroke="{INK}" stroke-width="4"/>', "",
          "An empty life slot under a cell of five.")
    # Damage decorations: a crack, a plaster and a dent with a spring.
    write("damage_crack", 120, 90,
          '<path d="M10,40 L40,34 L52,10 L62,40 L96,30 L74,52 L110,70 L66,62 L50,84 L44,58 Z" fill="#3a3438" '
          f'stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>',
          "", "A crack in the machine's paint.")
    write("damage_plaster", 120, 120,
          '<g transform="rotate(35 60 60)"><rect x="14" y="44" width="92" height="32" rx="10" fill="url(#p)" '
          f'stroke="{INK}" stroke-width="6"/></g>'
          '<g transform="rotate(-35 60 60)"><rect x="14" y="44" width="92" height="32" rx="10" fill="url(#p)" '
          f'stroke="{INK}" stroke-width="6"/></g>'
          + "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#c9a27a"/>'
                    for x, y in ((50, 52), (70, 68), (50, 68), (70, 52))),
          lg("p", [(0, "#ffe8cc"), (1, "#f0c89a")]), "Crossed plasters over a dent.")
    write("damage_spring", 80, 120,
          '<path d="M40,116 C10,108 10,96 40,92 C70,88 70,76 40,72 C10,68 10,56 40,52 C70,48 70,36 40,32 '
          f'C10,28 10,16 40,10" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
          '<path d="M40,116 C10,108 10,96 40,92 C70,88 70,76 40,72 C10,68 10,56 40,52 C70,48 70,36 40,32 '
          'C10,28 10,16 40,10" fill="none" stroke="#c9d2de" stroke-width="6" stroke-linecap="round"/>',
          "", "A spring popping out of a badly damaged machine.", ' data-pivot="0.5 0"')
    write("crate", 100, 104, box("wood", 2, 2, 96), BOX_DEFS, "A crate of the box pictures, 1 unit.")
    write("star", 160, 160,
          f'<polygon points="{star_pts(80, 86, 72, 0.5)}" fill="{INK}" stroke="{INK}" stroke-width="8" '
          'stroke-linejoin="round"/>'
          f'<polygon points="{star_pts(80, 80, 72, 0.5)}" fill="url(#s)" stroke="{INK}" stroke-width="8" '
          'stroke-linejoin="round"/>'
          '<path d="M52,62 L70,44" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.8"/>',
          rg("s", [(0, "#fff6b0"), (0.6, "#ffd23f"), (1, "#ffb627")], 0.45, 0.4, 0.7),
          "A star of the battle summary, 1.6 units.")
    write("star_empty", 160, 160,
          f'<polygon points="{star_pts(80, 84, 72, 0.5)}" fill="#e3d6bd" stroke="#b89a6a" stroke-width="8" '
          'stroke-linejoin="round"/>',
          "", "The place of a star not won.")


if __name__ == "__main__":
    main()
