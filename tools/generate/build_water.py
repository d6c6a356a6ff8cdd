#!/usr/bin/env python3
"""Builds the water bodies of scene files: fills in the node arrays of every `Water` component
from its `_Size`, `_EdgeCount` and `_Shape`, gives its object the body's own trigger and one
"Trigger" child per edge (each with a `WaterDetector`), and runs one second of idle waves in,
so that the stored surface already ripples when the scene opens.

    python3 tools/generate/build_water.py content/scenes/selectgame.json [...]

Scene generators call `build(obj)` on the objects they write. The same input writes the same
bytes: numbers are rounded to 4 decimals, and the warm-up is the game's own spring step.
Animation water gets no per-edge triggers (it only ripples).
"""
import json
import math
import re
import sys
from pathlib import Path

SHAPES = ["Rectangle", "BottomEllipse", "RightHalfBottomEllipse", "LeftHalfBottomEllipse", "TopEllipse"]
DEFAULTS = {"_MaxActiveNodes": 200, "_Tension": 0.02, "_Damping": 0.04, "_Spread": 0.05,
            "_IdleWaveNum": 0, "_IdleWaveForce": 0.0, "_IdleWavesSpeed": 0.0}
STEP = 0.02  # the physics step the game runs at


def r4(v):
    v = round(v, 4)
    return 0.0 if v == 0 else v


def shape_of(c):
    s = c.get("_Shape", 0)
    return SHAPES[s] if isinstance(s, int) else s


def heights(w, h, n, shape):
    tops, bottoms = [], []
    for k in range(n + 1):
        fk = k / n
        u = {"Rectangle": 0, "BottomEllipse": (w * fk - w / 2) / (w / 2), "TopEllipse": (w * fk - w / 2) / (w / 2),
             "RightHalfBottomEllipse": fk, "LeftHalfBottomEllipse": (w * fk - w) / w}[shape]
        arc = math.sqrt(max(0.0, 1 - u * u))
        if shape == "Rectangle":
            tops.append(h / 2); bottoms.append(-h / 2)
        elif shape == "TopEllipse":
            tops.append(-h / 2 + h * arc); bottoms.append(-h / 2)
        else:
            tops.append(h / 2); bottoms.append(h / 2 - h * arc)
    return tops, bottoms


def warm_up(c, tops, ys, vs, accs):
    """Sixty steps of idle waves and springs over all nodes, as the game steps them."""
    p = {k: c.get(k, v) for k, v in DEFAULTS.items()}
    m = len(tops)
    num, force, speed = p["_IdleWaveNum"], p["_IdleWaveForce"], p["_IdleWavesSpeed"]
    if m < 10 * num:
        return
    counter, last = 0.0, -1
    for _ in range(60):
        idle = [0.0] * m
        if num >= 1 and force > 0:
            spacing = m // num
            target = spacing - 1
            counter = target if abs(target - counter) <= STEP * speed else counter + math.copysign(STEP * speed, target - counter)
            column = int(counter)
            if column != last:
                for j in range(num):
                    idle[column + j * spacing] -= force
                last = column
            if counter == target:
                counter = 0.0
        for i in range(m):
            a = -(p["_Tension"] * (ys[i] - tops[i]) + vs[i] * p["_Damping"] + idle[i])
            accs[i] = a
            ys[i] += vs[i]
            vs[i] += a
        left, right = [0.0] * m, [0.0] * m
        for _ in range(8):
            for i in range(m):
                if i > 0:
                    left[i] = p["_Spread"] * (ys[i] - ys[i - 1])
                    vs[i - 1] = 0.0 if i == 0 else vs[i - 1] + left[i]
                if i < m - 1:
                    right[i] = p["_Spread"] * (ys[i] - ys[i + 1])
                    vs[i + 1] = 0.0 if i == m - 1 else vs[i + 1] + right[i]
            for i in range(m):
                if i > 0:
                    ys[i - 1] += left[i]
                if i < m - 1:
                    ys[i + 1] += right[i]
        i = 0
        while i < 6 and i < m - 1 - i:
            t = i / 6
            ys[i] = tops[i] + t * (ys[i] - tops[i])
            ys[m - 1 - i] = tops[m - 1 - i] + t * (ys[m - 1 - i] - tops[m - 1 - i])
            i += 1


def build(obj):
    """Fills in every Water component of the object (and of its children)."""
    for child in obj.get("children", []):
        build(child)
    comps = obj.get("components", [])
    water = next((c for c in comps if c.get("type") == "Water"), None)
    if not water:
        return obj
    (w, h), n, shape = water["_Size"], water["_EdgeCount"], shape_of(water)
    if n < 2 or w <= 0 or h <= 0:
        raise SystemExit(f"{obj.get('name')}: Water needs at least 2 edges and a positive size")
    xs = [-w / 2 + w * k / n for k in range(n + 1)]
    tops, bottoms = heights(w, h, n, shape)
    ys, vs, accs = list(tops), [0.0] * (n + 1), [0.0] * (n + 1)
    warm_up(water, tops, ys, vs, accs)
    water.update({
        "_NodeXs": [r4(x) for x in xs], "_NodeYs": [r4(y) for y in ys], "_Velocities": [r4(v) for v in vs],
        "_Accelerations": [r4(a) for a in accs], "_Tops": [r4(t) for t in tops], "_Bottoms": [r4(b) for b in bottoms],
        "_Vertices": [[r4(x), r4(v)] for x, b, y in zip(xs, bottoms, ys) for v in (b, y)],
    })
    water.pop("_ColliderPoints", None)
    comps[:] = [c for c in comps if c.get("type") not in ("BoxCollider2D", "PolygonCollider2D")]
    if shape == "TopEllipse":
        points = []
        for x, t in zip(xs, tops):
            if not points or abs(points[-1][0] - x) + abs(points[-1][1] - t) > 1e-5:
                points.append([r4(x), r4(t)])
        water["_ColliderPoints"] = points
        comps.append({"type": "PolygonCollider2D", "isTrigger": True, "points": points})
    else:
        comps.append({"type": "BoxCollider2D", "isTrigger": True, "size": [w, h]})
    kids = [c for c in obj.get("children", []) if c.get("name") != "Trigger"]
    if water.get("_Type", "Interaction") in ("Interaction", 1):
        for e in range(n):
            kids.append({"name": "Trigger", "position": [r4(-w / 2 + w * (e + 0.5) / n), r4(tops[e] - 0.5), 0],
                         "scale": [r4(w / n), 1, 1],
                         "components": [{"type": "BoxCollider2D", "isTrigger": True}, {"type": "WaterDetector"}]})
    if kids:
        obj["children"] = kids
    return obj


NUMBER_LIST = re.compile(r"\[\s*(-?[0-9][-0-9.e]*(?:,\s*-?[0-9][-0-9.e]*)*)\s*\]")


def dumps(obj, indent=1):
    """JSON as the scene files lay it out, with lists of numbers kept on one line (the node
    arrays would otherwise take a line per number)."""
    text = json.dumps(obj, ensure_ascii=False, indent=indent)
    return NUMBER_LIST.sub(lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", text)


def main(paths):
    for name in paths:
        path = Path(name)
        doc = json.loads(path.read_text(encoding="utf-8"))
        for obj in doc.get("objects", []):
            build(obj)
        path.write_text(dumps(doc) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv[1:])
