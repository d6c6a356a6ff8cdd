#!/usr/bin/env python3
"""Writes the logo's box stack (logo/boxes.svg), the loading scene's running dinosaur frames (loading/dino_run_1..3.svg), built
from the player's dinosaur parts so it is the same character, and the three rolling
boxes (loading/box_1..3.svg) in the three box skins.

Run: python3 tools/generate/loading.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import dinos  # noqa: E402
from boxes import DEFS as BOX_DEFS, box  # noqa: E402
from parts import ART  # noqa: E402

# Frame canvas in body coordinates (px, y down): body centre at (0, 0), ground at y = 100.
X0, Y0, W, H = -175, -190, 320, 300
GROUND = 100

POSES = [
    # contact: near leg ahead, far leg behind; arms swing the other way
    dict(dy=4, pose={"leg_near": 38, "leg_far": -34, "arm_near": -40, "arm_far": 35, "head": 3, "tail": 6, "scarf": 4}),
    # passing, body highest
    dict(dy=-10, pose={"leg_near": 8, "leg_far": 4, "arm_near": 10, "arm_far": -5, "head": 0, "tail": -2, "scarf": -4}),
    # contact with the other foot ahead
    dict(dy=4, pose={"leg_near": -34, "leg_far": 38, "arm_near": 35, "arm_far": -40, "head": 3, "tail": 6, "scarf": 4}),
]


def frame(i, spec):
    body = dinos.assemble("player", spec["pose"], "open", "smile", dx=0, dy=spec["dy"], tag=f"f{i}")
    px = -X0 / W
    py = (Y0 + H - GROUND) / H
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="{X0} {Y0} {W} {H}" '
            f'data-pivot="{px:.4f} {py:.4f}">\n'
            f'  <!-- Running dinosaur, frame {i + 1} of 3; pivot on the ground under its body. Frames '
            'share one canvas. -->\n'
            f'  <defs>{dinos.DARKER}</defs>\n{body}\n</svg>\n')


def logo_stack():
    rows = [("wood", 8, 210), ("block", 115, 210), ("metal", 222, 210), ("block2", 61, 107), ("wood", 168, 107),
            ("block", 115, 4)]
    boxes = "\n  ".join(box(kind, x, y, 100) for kind, x, y in rows)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="330" height="320" viewBox="0 0 330 320" '
            'data-pivot="0.5 0.02">\n'
            '  <!-- Number-box stack of the logo: crates, toy blocks and a metal cube; pivot at the '
            'bottom middle. -->\n'
            f'  <defs>{BOX_DEFS}  </defs>\n  {boxes}\n</svg>\n')


def main():
    (ART / "logo" / "boxes.svg").write_text(logo_stack(), encoding="utf-8")
    out = ART / "loading"
    out.mkdir(parents=True, exist_ok=True)
    for i, spec in enumerate(POSES):
        (out / f"dino_run_{i + 1}.svg").write_text(frame(i, spec), encoding="utf-8")
    for i, (kind, dots) in enumerate((("wood", 1), ("block", 2), ("metal", 3))):
        (out / f"box_{i + 1}.svg").write_text(
            f'<svg xmlns="http://www.w3.org/2000/svg" width="110" height="110" viewBox="0 0 110 110">\n'
            f'  <!-- Rolling box ({kind}); turn it about its centre. The dots count 1, 2, 3 along the row. -->\n'
            f'  <defs>{BOX_DEFS}  </defs>\n  {box(kind, 5, 3, 100, dots)}\n</svg>\n', encoding="utf-8")


if __name__ == "__main__":
    main()
