#!/usr/bin/env python3
"""Writes the island map's leaping fish, selectlevel/fish_jump_1..8.svg: the frames of one leap
out of the sea and back, drawn on one shared canvas with the waterline at the pivot.

    1      the fish bursts out of the water at the left (splash crown, droplets)
    2..5   the arc through the air, nose up, level at the top, nose down
    6      the dive at the right (tail in the air, small splash)
    7      rings where it went in, last droplets falling
    8      calm: two faint rings; the long pause before the next leap

The scene plays them with SpriteAnimation (prefix "fish_jump_"); the splash of frame 1 and the
plop of frame 6 are its frame events.

Run: python3 tools/generate/fish.py
"""
from content_root import ART

INK = "#2e2a47"
WATER_LINE = "#3a8fd1"
# Canvas in px (y down), waterline at y = 0, the leap centred on x = 0.
X0, Y0, W, H = -140, -200, 280, 250

DEFS = (
    '<linearGradient id="scale" x1="0" y1="0" x2="0.35" y2="1">'
    '<stop offset="0" stop-color="#ffc46b"/><stop offset="0.55" stop-color="#ff8f3f"/>'
    '<stop offset="1" stop-color="#e0602f"/>'
    '</linearGradient>'
    '<linearGradient id="fin" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ff9f5a"/>'
    '<stop offset="1" stop-color="#d9542b"/></linearGradient>'
    '<radialGradient id="blush" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ff7f8f" stop-opacity="0.75"/>'
    '<stop offset="1" stop-color="#ff7f8f" stop-opacity="0"/></radialGradient>'
    '<linearGradient id="drop" x1="0" y1="0" x2="0.4" y2="1"><stop offset="0" stop-color="#ffffff"/>'
    '<stop offset="1" stop-color="#bfe9ff"/></linearGradient>'
    f'<clipPath id="air"><rect x="{X0}" y="{Y0}" width="{W}" height="{-Y0 + 2}"/></clipPath>'
)


def fish(x, y, angle, scale=1.0):
    """The fish facing +x with its middle at (x, y), turned by `angle` degrees (clockwise)."""
    return (
        f'<g transform="translate({x} {y}) rotate({angle}) scale({scale})">'
        # tail and fins behind the body
        f'<path d="M-30,0 L-62,-28 Q-54,0 -62,28 Z" fill="url(#fin)" stroke="{INK}" stroke-width="8" '
        'stroke-linejoin="round"/>'
        f'<path d="M-16,-22 Q-6,-54 30,-26 Z" fill="url(#fin)" stroke="{INK}" stroke-width="6" '
        'stroke-linejoin="round"/>'
        # body
        f'<path d="M52,2 C50,-26 18,-34 -6,-30 C-24,-27 -36,-14 -38,0 C-36,14 -24,27 -6,30 C18,34 50,28 52,2 Z" '
        f'fill="url(#scale)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
        # belly and scales
        '<path d="M-28,12 C-14,26 18,30 40,18 C24,22 0,22 -28,12 Z" fill="#ffe6b8" opacity="0.9"/>'
        '<path d="M-4,-14 q6,8 0,16 M8,-18 q7,9 0,20" stroke="#d9542b" stroke-width="4" fill="none" '
        'stroke-linecap="round" opacity="0.6"/>'
        # side fin
        f'<path d="M2,10 Q-6,24 -18,20 Q-10,8 2,10 Z" fill="url(#fin)" stroke="{INK}" stroke-width="5" '
        'stroke-linejoin="round"/>'
        # eye, blush, smile
        f'<ellipse cx="30" cy="-7" rx="10" ry="11" fill="#ffffff" stroke="{INK}" stroke-width="4.5"/>'
        f'<circle cx="33" cy="-6" r="6" fill="{INK}"/>'
        '<circle cx="35.5" cy="-9" r="2.4" fill="#ffffff"/><circle cx="31" cy="-3" r="1.2" fill="#ffffff"/>'
        '<ellipse cx="30" cy="10" rx="8" ry="5" fill="url(#blush)"/>'
        f'<path d="M42,8 Q46,13 50,9" stroke="{INK}" stroke-width="4" fill="none" stroke-linecap="round"/>'
        # highlight along the upper-left edge
        '<path d="M-22,-18 C-12,-26 2,-28 14,-27" stroke="#ffffff" stroke-width="6" fill="none" '
        'stroke-linecap="round" opacity="0.7"/>'
        '</g>'
    )


def droplet(x, y, r, angle=0):
    """A teardrop of water, its round end at (x, y), pointing the way it was thrown."""
    return (f'<g transform="translate({x} {y}) rotate({angle})"><path d="M0,{-2.2 * r} Q{r},{-0.6 * r} {r},0 '
            f'A{r},{r} 0 0 1 {-r},0 Q{-r},{-0.6 * r} 0,{-2.2 * r} Z" fill="url(#drop)" stroke="{WATER_LINE}" '
            f'stroke-width="3.5" stroke-linejoin="round"/></g>')


def crown(x, width, height):
    """A splash crown standing on the waterline at x: jets flaring out of a low ring."""
    w, h = width / 2, height
    pts = [(-0.5, 0), (-1.0, -0.95), (-0.62, -0.5), (-0.42, -1.2), (-0.2, -0.55), (0, -0.95),
           (0.2, -0.55), (0.42, -1.2), (0.62, -0.5), (1.0, -0.95), (0.5, 0)]
    d = f"M{x + pts[0][0] * w:.1f},0"
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        # each edge bows outward a little, so the jets look like water and not like teeth
        mx, my = (ax + bx) / 2 * w, (ay + by) / 2 * h
        bow = 0.12 * w if bx > ax else -0.12 * w
        d += f" Q{x + mx - bow * 0.3:.1f},{my + bow * 0.4:.1f} {x + bx * w:.1f},{by * h:.1f}"
    return (f'<path d="{d} Z" fill="url(#drop)" fill-opacity="0.92" stroke="{WATER_LINE}" stroke-width="4" '
            'stroke-linejoin="round"/>')


def rings(x, sizes, opacity):
    return "".join(f'<ellipse cx="{x}" cy="2" rx="{rx}" ry="{rx * 0.24:.1f}" fill="none" stroke="#ffffff" '
                   f'stroke-width="5" opacity="{opacity}"/>' for rx in sizes)


def air(body):
    """Only what is above the water shows."""
    return f'<g clip-path="url(#air)">{body}</g>'


FRAMES = [
    # 1: bursting out at the left
    rings(-78, [46], 0.75) + air(fish(-72, -34, -60)) + crown(-78, 84, 34)
    + droplet(-112, -46, 7, -40) + droplet(-44, -58, 6, 35) + droplet(-96, -74, 5, -20),
    # 2: rising, nose up
    rings(-78, [52, 30], 0.6) + fish(-50, -86, -44)
    + droplet(-86, -40, 6, -10) + droplet(-70, -22, 5, 10),
    # 3: near the top, still climbing
    rings(-78, [60], 0.4) + fish(-16, -126, -14) + droplet(-80, -12, 4, 0),
    # 4: over the top, nose going down
    fish(20, -126, 16),
    # 5: falling, nose down
    fish(52, -84, 46),
    # 6: diving in at the right, the tail last
    air(fish(74, -26, 64)) + crown(78, 66, 26) + droplet(50, -42, 5, -30) + droplet(104, -40, 5, 30),
    # 7: rings where it went in, the last drops
    rings(78, [34, 56], 0.7) + droplet(64, -26, 5, 180) + droplet(94, -18, 4, 180),
    # 8: calm again
    rings(78, [62], 0.3) + rings(-78, [24], 0.3),
]


def frame(i, body):
    px = -X0 / W
    py = (Y0 + H) / H  # the waterline, from the bottom edge
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="{X0} {Y0} {W} {H}" '
            f'data-pivot="{px:.4f} {py:.4f}">\n'
            f'  <!-- Leaping fish, frame {i + 1} of {len(FRAMES)}; pivot on the waterline under the '
            'middle of the leap. '
            f'Frames share one canvas. -->\n'
            f'  <defs>{DEFS}</defs>\n  {body}\n</svg>\n')


def main():
    out = ART / "selectlevel"
    for i, body in enumerate(FRAMES):
        (out / f"fish_jump_{i + 1}.svg").write_text(frame(i, body), encoding="utf-8")


if __name__ == "__main__":
    main()
