#!/usr/bin/env python3
"""Writes the art of the report (content/art/report/): a calm notebook page for grown-ups, the
pillars (white, tinted in each island's colour by the scene), the points of the line chart, the
per-cent sign in the style of the digits, the "new" marker, the numbers switch and the save button.
House style: content/art/STYLE.md (100 px per unit, ink outlines, top-left light, no text).
The report is for parents: soft paper colours, thin lines, nothing that flashes.

Run: python3 tools/generate/report_art.py   (the output is committed)
"""
import math

from content_root import ART
from garage_art import INK, lin, svg

OUT = ART / "report"


def paper():
    """3000x1500: cream notebook paper with faint blue rules, a soft red margin and a few holes."""
    defs = lin("paper", (0, "#fffaf0"), (1, "#f3ead8"))
    parts = ['  <rect width="3000" height="1500" fill="url(#paper)"/>']
    for y in range(90, 1500, 60):
        parts.append(f'  <path d="M0,{y} H3000" stroke="#bcd3ea" stroke-width="3" opacity="0.7"/>')
    parts.append('  <path d="M420,0 V1500 M432,0 V1500" stroke="#f0a5a0" stroke-width="3" opacity="0.8"/>')
    for y in range(150, 1500, 300):
        parts.append(f'  <circle cx="230" cy="{y}" r="26" fill="#e6dcc6" stroke="#d2c6ab" stroke-width="4"/>')
    return svg(3000, 1500, "Report: cream notebook paper with faint rules and a margin; 30x15 units.", defs, "\n".join(parts))


def pillar():
    """140x440, pivot at the bottom: a white bar with a rounded top, tinted per island."""
    body = (f'  <rect x="12" y="10" width="116" height="428" rx="26" fill="{INK}" opacity="0.25"/>'
            f'<rect x="8" y="4" width="116" height="426" rx="26" fill="#ffffff" stroke="{INK}" stroke-width="6"/>'
            '<path d="M30,40 V380" stroke="#ffffff" stroke-width="12" stroke-linecap="round" opacity="0.6"/>')
    return svg(140, 440, "Report pillar at 100 %: a white bar, tinted by the scene; 1.4x4.4 units.", "", body, "0.5 0")


def column():
    """160x460, pivot at the bottom: the faint frame that shows where a full pillar would reach."""
    body = ('  <rect x="6" y="6" width="148" height="448" rx="30" fill="#ffffff" fill-opacity="0.45" '
            'stroke="#b9b2a0" stroke-width="4" stroke-dasharray="14 12"/>')
    return svg(160, 460, "Report column: a dashed frame of the full height behind a pillar; 1.6x4.6 units.", "", body, "0.5 0")


def bar():
    """100x100, pivot at the bottom: a plain white block for the saved page's pillars."""
    body = '  <rect width="100" height="100" fill="#ffffff"/>'
    return svg(100, 100, "Saved page pillar: a white block scaled by the figure; 1x1 unit.", "", body, "0.5 0")


def point():
    """40x40: a round point of the line chart, white, tinted by the scene."""
    body = f'  <circle cx="20" cy="20" r="15" fill="#ffffff" stroke="{INK}" stroke-width="5"/>'
    return svg(40, 40, "Line chart point; 0.4 units.", "", body)


def percent():
    """60x100: a per-cent sign drawn like the digits (white face, ink outline, thickness below)."""
    shape = 'M14,86 L46,14 M16,30 a10,12 0 1,0 0.1,0 M44,72 a10,12 0 1,0 0.1,0'
    body = (f'  <g fill="none" stroke-linecap="round" stroke-linejoin="round">'
            f'<path d="{shape}" stroke="{INK}" stroke-width="26" transform="translate(0 3)"/>'
            f'<path d="{shape}" stroke="{INK}" stroke-width="22"/>'
            f'<path d="{shape}" stroke="#ffffff" stroke-width="10"/></g>')
    return svg(60, 100, "Per-cent sign in the digits' style; 0.6x1 units.", "", body)


def flag():
    """50x50: a small coral star that marks an island played since the report was last opened."""
    pts = []
    for i in range(10):
        r = 21 if i % 2 == 0 else 9
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{25 + r * math.cos(a):.2f},{26 + r * math.sin(a):.2f}")
    d = "M" + " L".join(pts) + " Z"
    body = (f'  <path d="{d}" fill="{INK}" transform="translate(0 2)"/>'
            f'<path d="{d}" fill="#ff7f6b" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    return svg(50, 50, "New-play marker: a small coral star; 0.5 units.", "", body)


def switch_track():
    """130x64: the track of the numbers switch."""
    body = (f'  <rect x="4" y="8" width="122" height="52" rx="26" fill="{INK}"/>'
            f'<rect x="4" y="4" width="122" height="52" rx="26" fill="#d9e6f2" stroke="{INK}" stroke-width="6"/>')
    return svg(130, 64, "Numbers switch track; 1.3x0.64 units.", "", body)


def switch_knob():
    """60x60: the knob of the numbers switch."""
    defs = ('<radialGradient id="k" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#7fd0a0"/>'
            '<stop offset="1" stop-color="#3f9e6a"/></radialGradient>')
    body = f'  <circle cx="30" cy="30" r="24" fill="url(#k)" stroke="{INK}" stroke-width="6"/>'
    return svg(60, 60, "Numbers switch knob; 0.6 units.", defs, body)


def button_save():
    """140x140: a round button with a small framed picture and an arrow going down into a tray."""
    defs = ('<radialGradient id="b" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#8ec9f0"/>'
            '<stop offset="1" stop-color="#3d86c6"/></radialGradient>')
    body = (f'  <circle cx="70" cy="76" r="60" fill="{INK}"/>'
            f'<circle cx="70" cy="70" r="60" fill="url(#b)" stroke="{INK}" stroke-width="8"/>'
            f'<rect x="40" y="36" width="60" height="46" rx="6" fill="#ffffff" stroke="{INK}" stroke-width="6"/>'
            f'<path d="M46,76 L62,58 L74,70 L82,62 L94,76 Z" fill="#7fd0a0" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M70,84 V104 M60,95 L70,105 L80,95" fill="none" stroke="{INK}" stroke-width="8" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M48,110 H92" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
            '<path d="M32,52 C38,36 50,26 64,22" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.7"/>')
    return svg(140, 140, "Save button: a picture and an arrow down into a tray; 1.4 units.", defs, body)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in (("paper", paper), ("pillar", pillar), ("column", column), ("bar", bar), ("point", point),
                       ("percent", percent), ("flag", flag), ("switch_track", switch_track),
                       ("switch_knob", switch_knob), ("button_save", button_save)):
        (OUT / f"{name}.svg").write_text(make())


if __name__ == "__main__":
    main()
