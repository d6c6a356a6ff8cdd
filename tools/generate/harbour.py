#!/usr/bin/env python3
"""Puts the mode menu's moving scenery into content/scenes/selectgame.json: the harbour's
water over the painted sea (rippling, with a rubber duck floating on it that a finger can dunk)
and clouds drifting across the sky. Objects of these names are replaced, the rest of the scene
is left as it is.

Run: python3 tools/generate/harbour.py   (the output is committed; the same input writes the
same bytes)
"""
import json

import build_water
from content_root import CONTENT

SCENE = CONTENT / "scenes/selectgame.json"
SURFACE = -2.5  # the painted horizon of the harbour
DEPTH = 5.2


def water():
    return build_water.build({"name": "Harbour Water", "id": "harbour", "position": [0, SURFACE - DEPTH / 2, 0],
                              "components": [
        {"type": "MeshRenderer", "sortingOrder": -95},
        # A bowl between the two painted hills, so the water never tints their slopes.
        # Its ends fade in from clear, so where they lie on the painted sea (clear of the
        # hills' foot on wide screens) they leave no edge.
        {"type": "Water", "_Size": [15.6, DEPTH], "_EdgeCount": 62, "_Shape": "BottomEllipse", "_EdgeFade": 1.6,
         "_IdleWaveNum": 4, "_IdleWaveForce": 0.012,
         "_IdleWavesSpeed": 14, "surfaceColor": "#E8FBFF96", "deepColor": "#2E9BD800",
         "_Splash": "Prefabs/WaterSplash", "_SplashColor": "#E6FAFF", "_SplashRate": 1,
         "_SplashAudios": ["water_splash1", "water_splash2", "water_splash3"], "_IntoWaterAudios": [],
         "_MaxVelocity": [4, 4], "_Drag": 1.2, "_AngularDrag": 0.4}]})


def duck():
    """Floats half under in the gap between the battle and garage buttons; a tap dunks it."""
    size = [1.1, 0.8]
    k = 0.55  # the submerged share it rests at: its density
    y = SURFACE - k * size[1] + size[1] / 2
    return {"name": "Duck", "position": [2.8, round(y, 3), 0], "components": [
        {"type": "SpriteRenderer", "sprite": "selectgame/duck", "sortingOrder": -94},
        {"type": "RigidBody2D", "mass": 1, "drag": 0.6, "angularDrag": 1},
        {"type": "BoxCollider2D", "size": size},
        {"type": "FloatingObject", "_Size": size, "_Density": k, "_FixRotation": True, "useSway": True,
         "_SwayRange": 0.08, "_SwaySpeed": 0.35},
        {"type": "FingerPush", "sideImpulse": 0.5, "downImpulse": 3.5}]}


def clouds():
    kids = []
    for i, (x, y, sprite, scale) in enumerate(((-8.0, 5.9, "title/cloud_1", 0.8), (1.5, 6.6, "title/cloud_3", 0.6),
                                               (10.5, 3.2, "title/cloud_2", 0.7))):
        kids.append({"name": f"Cloud {i + 1}", "position": [x, y, 0], "scale": scale, "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": -92},
            {"type": "CloudMove", "_MoveWidth": 34, "_MinSpeed": 0.12, "_MaxSpeed": 0.3}]})
    return {"name": "Clouds", "children": kids}


def top_level(lines):
    """(start, end) line ranges of the scene's objects: each opens with "  {" and closes with
    "  }" or "  },", as the scene file is laid out."""
    spans, start = [], None
    for i, line in enumerate(lines):
        if line == "  {":
            start = i
        elif start is not None and line in ("  }", "  },"):
            spans.append((start, i))
            start = None
    return spans


def main():
    # The scene is edited as text, so that the objects around these keep their layout.
    lines = SCENE.read_text(encoding="utf-8").split("\n")
    made = [water(), duck(), clouds()]
    names = {o["name"] for o in made}
    spans = top_level(lines)
    keep = [(a, b) for a, b in spans if json.loads("\n".join(lines[a:b + 1]).rstrip(","))["name"] not in names]
    objects = ["\n".join(lines[a:b + 1]).rstrip(",") for a, b in keep]
    at = next(i for i, o in enumerate(objects) if json.loads(o)["name"] == "Background") + 1
    block = ["\n".join("  " + l for l in build_water.dumps(o).split("\n")) for o in made]
    objects = objects[:at] + block + objects[at:]
    head, tail = lines[:spans[0][0]], lines[spans[-1][1] + 1:]
    SCENE.write_text("\n".join(head) + "\n" + ",\n".join(objects) + "\n" + "\n".join(tail), encoding="utf-8")


if __name__ == "__main__":
    main()
