"""Helpers for art drawn as skeleton parts.

A part is drawn in its own coordinates with its joint at (0, 0), y pointing down,
100 px per world unit.  `box` is the picture's rectangle in those coordinates; the
written SVG gets that rectangle as its viewBox and the matching data-pivot, so the
renderer turns the picture about the joint.  The same drawing can be placed inside
a bigger picture (an assembled preview, a loading-screen frame) with `place`.
"""
import re

INK = "#2e2a47"
from content_root import ART


class Part:
    def __init__(self, name, box, body, defs="", comment="", scale=1.0):
        self.name = name
        # (x0, y0, width, height) with the joint at (0, 0); `scale` shrinks or grows the
        # drawing and its box together, so a whole cast can be resized in one place.
        self.box = tuple(v * scale for v in box)
        self.body = body if scale == 1.0 else f'<g transform="scale({scale:g})">{body}</g>'
        self.scale = scale
        self.defs = defs
        self.comment = comment

    def pivot(self):
        x0, y0, w, h = self.box
        # data-pivot is measured from the left and from the bottom edge.
        return (-x0 / w, (h + y0) / h)

    def svg(self):
        x0, y0, w, h = self.box
        px, py = self.pivot()
        pivot = "" if abs(px - 0.5) < 1e-6 and abs(py - 0.5) < 1e-6 else f' data-pivot="{px:.4f} {py:.4f}"'
        comment = f"  <!-- {self.comment} -->\n" if self.comment else ""
        defs = f"  <defs>{self.defs}\n  </defs>\n" if self.defs.strip() else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{round(w)}" height="{round(h)}" '
                f'viewBox="{x0:.2f} {y0:.2f} {w:.2f} {h:.2f}"{pivot}>\n{comment}{defs}{self.body}\n</svg>\n')

    def write(self, folder):
        path = ART / folder / f"{self.name}.svg"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(self.svg(), encoding="utf-8")
        return path


def _prefixed(text, prefix):
    text = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', text)
    text = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}{m.group(1)})', text)
    return re.sub(r'href="#([^"]+)"', lambda m: f'href="#{prefix}{m.group(1)}"', text)


def place(part, x, y, angle=0.0, sx=1.0, sy=1.0, prefix=None):
    """The part's drawing with its joint at (x, y), turned by `angle` degrees
    (counter-clockwise on screen, as in the game's y-up world)."""
    p = prefix or (part.name + "_")
    return (f'<g transform="translate({x:g} {y:g}) rotate({-angle:g}) scale({sx:g} {sy:g})">'
            f'<defs>{_prefixed(part.defs, p)}</defs>{_prefixed(part.body, p)}</g>')


def spike(x, y, angle, length, width, fill, stroke=6):
    """A rounded spike standing on (x, y), pointing at `angle` degrees (0 = right, 90 = up)."""
    return (f'<path transform="translate({x:g} {y:g}) rotate({-angle:g})" '
            f'd="M0,{-width / 2:g} C{length * 0.5:g},{-width * 0.35:g} {length * 0.9:g},{-width * 0.12:g} {length:g},0 '
            f'C{length * 0.9:g},{width * 0.12:g} {length * 0.5:g},{width * 0.35:g} 0,{width / 2:g} Z" '
            f'fill="{fill}" stroke="{INK}" stroke-width="{stroke}" stroke-linejoin="round"/>')


def blob(shapes, fill, ink=INK, outline=8, extra=""):
    """Several shapes drawn as one outlined silhouette: the ink layer is the same
    shapes stroked twice as wide as the outline, the fill layer covers their inside."""
    return (f'<g fill="{ink}" stroke="{ink}" stroke-width="{outline * 2}" stroke-linejoin="round">{shapes}</g>'
            f'<g fill="{fill}" {extra}>{shapes}</g>')
