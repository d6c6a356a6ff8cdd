#!/usr/bin/env python3
"""Writes digits/0.svg ... digits/20.svg from one set of digit strokes.

Each digit is a centre line (below) drawn three times: a dark ink stroke shifted a
little down (the sticker's thickness), the same ink stroke as the outline, and a
narrower white stroke on top.  Round caps and joins give the heavy, rounded style
without any font.  Two-digit numbers reuse exactly the same strokes side by side;
all ink layers go down before any white, so the outlines of neighbours merge into
one sticker.

Run it again after changing a stroke:  python3 tools/generate/digits.py
"""
from content_root import ART

INK = "#2e2a47"
WHITE_W = 18          # white body of the stroke, px at 100 px/unit
OUTLINE = 7           # ink on each side of the white
DROP = 3              # extra ink below, reads as thickness
INK_W = WHITE_W + 2 * OUTLINE
HEIGHT = 100
GLYPH_H = HEIGHT - INK_W - DROP - 2   # centre-line height; keeps 1 px air at top and bottom
GAP = 30              # between the centre-line boxes of two digits

# Centre lines in a box 60 tall (y down); scaled to GLYPH_H when written.
STROKES = {
    "0": (42, "M21,0 C35,0 42,13 42,30 C42,47 35,60 21,60 C7,60 0,47 0,30 C0,13 7,0 21,0 Z"),
    "1": (18, "M1,13 L17,0 L17,60"),
    "2": (37, "M1,15 C2,5 9,0 18,0 C28,0 35,6 35,16 C35,26 28,32 20,40 L1,60 L37,60"),
    "3": (36, "M2,7 C6,2 11,0 18,0 C28,0 34,6 34,15 C34,23 28,28 16,28 C29,28 36,34 36,44 "
              "C36,54 28,60 18,60 C10,60 4,57 1,52"),
    "4": (38, "M27,60 L27,0 L0,42 L38,42"),
    "5": (37, "M34,0 L6,0 L3,27 C8,24 13,23 19,23 C30,23 37,31 37,42 C37,53 29,60 18,60 "
              "C10,60 4,57 1,52"),
    "6": (40, "M35,5 C31,1.5 27,0 22,0 C8,0 1,14 0,35 C0,51 8,60 20,60 C32,60 40,52 40,41 "
              "C40,30 32,22 21,22 C11,22 3,27 0,35"),
    "7": (36, "M0,0 L36,0 C28,14 20,32 15,60"),
    "8": (40, "M20,27 C11,27 5,21 5,13.5 C5,6 11,0 20,0 C29,0 35,6 35,13.5 C35,21 29,27 20,27 "
              "C9,27 0,34 0,43.5 C0,53 9,60 20,60 C31,60 40,53 40,43.5 C40,34 31,27 20,27 Z"),
}


def _rotated(width, path):
    """A digit turned half a turn (9 from 6): every point (x, y) -> (width - x, 60 - y)."""
    out = []
    for token in path.split():
        if "," in token:
            cmd = token[0] if token[0].isalpha() else ""
            x, y = token[len(cmd):].split(",")
            out.append(f"{cmd}{width - float(x):g},{60 - float(y):g}")
        else:
            out.append(token)
    return " ".join(out)


STROKES["9"] = (40, _rotated(40, STROKES["6"][1]))


def svg_for(number: int) -> str:
    text = str(number)
    scale = GLYPH_H / 60.0
    margin = INK_W / 2 + 1
    widths = [STROKES[c][0] * scale for c in text]
    width = sum(widths) + GAP * (len(text) - 1) + 2 * margin
    top = (HEIGHT - GLYPH_H - DROP) / 2
    placed = []
    x = margin
    for c, w in zip(text, widths):
        placed.append((x, STROKES[c][1]))
        x += w + GAP
    uses = lambda: "".join(
        f'<path transform="translate({px:.2f} {top:.2f}) scale({scale:.4f})" d="{d}"/>' for px, d in placed)
    k = 1 / scale  # stroke widths are given after scaling
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{round(width)}" height="{HEIGHT}" '
        f'viewBox="0 0 {width:.2f} {HEIGHT}">\n'
        f'  <defs><linearGradient id="face" gradientUnits="userSpaceOnUse" x1="0" y1="{top:.1f}" x2="0" '
        f'y2="{top + GLYPH_H:.1f}"><stop offset="0" stop-color="#ffffff"/><stop offset="0.55" stop-color="#ffffff"/>'
        f'<stop offset="1" stop-color="#e3eaf3"/></linearGradient></defs>\n'
        f'  <g fill="none" stroke-linecap="round" stroke-linejoin="round">\n'
        f'    <g stroke="{INK}" stroke-width="{INK_W * k:.3f}" transform="translate(0 {DROP})">{uses()}</g>\n'
        f'    <g stroke="{INK}" stroke-width="{INK_W * k:.3f}">{uses()}</g>\n'
        f'    <g stroke="url(#face)" stroke-width="{WHITE_W * k:.3f}">{uses()}</g>\n'
        f'  </g>\n</svg>\n')


def main():
    here = ART / "digits"
    for n in range(21):
        (here / f"{n}.svg").write_text(svg_for(n), encoding="utf-8")


if __name__ == "__main__":
    main()
