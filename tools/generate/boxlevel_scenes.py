#!/usr/bin/env python3
"""Writes the box level scenes: content/scenes/boxlevel_1.json ... boxlevel_6.json (one per
island: its background, its nine background machines, its trail colour) and the fixture scene
content/scenes/boxfield.json (the same pieces with a few piles and no level file).

The scenes differ only in the island's pictures, so they are written from one description here;
edit this file and run it again rather than editing the six scenes by hand.

Run: python3 tools/generate/boxlevel_scenes.py
"""
import json

from content_root import CONTENT

SCENES = CONTENT / "scenes"

# Slide trail colour of each island: its accent (content/art/STYLE.md).
TRAIL = ["#ffd23f", "#ff7f6b", "#d7324f", "#f08a3c", "#5fb4e0", "#ffb627"]


def common(island, controller_fields, extra_components=()):
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#9ED8FF"},
                        {"type": "UICamera", "eventReceiverMask": ["UI", "Boxes"]}]},
        {"name": "Background",
         "components": [{"type": "SpriteRenderer", "sprite": f"boxes/bg_{island}", "sortingOrder": -100}]},
        # Screens narrower than 4:3 show more than the background's 15 units of height (the camera
        # keeps the field's width): sky goes on above it, ground below it.
        {"name": "Sky Above", "position": [0, 7.5], "scale": [10, 12, 1],
         "components": [{"type": "SpriteRenderer", "sprite": f"boxes/band_sky_{island}", "sortingOrder": -101}]},
        {"name": "Ground Below", "position": [0, -7.5], "scale": [10, 12, 1],
         "components": [{"type": "SpriteRenderer", "sprite": f"boxes/band_ground_{island}", "sortingOrder": -101}]},
        {"name": "Cart", "template": "Prefabs/MathBoxCar", "position": [-25, 3.0]},
        {"name": "Mask", "id": "mask",
         "components": [{"type": "SpriteRenderer", "sprite": "boxes/mask", "color": "#FFFFFF00", "sortingOrder": 400}]},
        {"name": "Split", "id": "split",
         "components": [{"type": "LineRenderer", "startWidth": 0.32, "endWidth": 0.12, "sortingOrder": 200,
                         "startColor": TRAIL[island - 1], "endColor": TRAIL[island - 1]},
                        {"type": "SplitMathBoxes", "_lineRender": "#split", "lineRendererColors": TRAIL,
                         "boxLayers": ["Boxes"]}]},
        {"name": "BoxLevelManage",
         "components": [dict({"type": "BoxLevelManage", "boxCanPress": False, "boxShowSign": True,
                              "maskSprite": "#mask", "rightColor": "#7CFF8A66", "wrongColor": "#FF7A6B66",
                              "cloneMathBoxesParent": "Prefabs/MathBoxesPile", "cloneMathBox": "Prefabs/MathBox",
                              "mathBoxCar": "Cart"}, **controller_fields), *extra_components]},
        {"name": "Music", "components": [{"type": "BackgroundMusic", "audioName": "bgm_island"}]},
    ]
    return objects


def level(island):
    machines = [{"name": f"Machine {k}", "id": f"machine{k}", "active": False, "position": [7.4, 1.95],
                 "components": [{"type": "SpriteRenderer", "sprite": f"boxes/machine_{island}_{k}",
                                 "sortingOrder": -90}]}
                for k in range(1, 10)]
    objects = common(island, {"backMachines": [f"#machine{k}" for k in range(1, 10)],
                              "assembleSceneName": "machineassemble_", "_PlayLevel": True})
    objects.insert(2, {"name": "Back Machines", "children": machines})
    objects.append({"name": "Back Key", "components": [{"type": "QuitApp", "_BackType": "SelectLevel"}]})
    # Top left is sky in every level: the cart drives in lower, the piles stand on the grid below.
    objects.append({"name": "Home", "template": "Prefabs/HomeButton", "override": {"Home": {"_NextLevel": "selectlevel"}}})
    # How far the level has come, top middle: five small carts that fill in, no words.
    carts = [{"name": f"Cart {i + 1}", "id": f"progress{i}", "position": [1.35 * (i - 2), 0],
              "components": [{"type": "SpriteRenderer", "sprite": "boxes/progress_todo", "sortingOrder": 301}]} for i in range(5)]
    carts.insert(0, {"name": "Board", "components": [{"type": "SpriteRenderer", "sprite": "boxes/progress_board", "sortingOrder": 300}]})
    objects.append({"name": "Question Progress", "position": [0, 6.5],
                    "components": [{"type": "QuestionProgress", "carts": [f"#progress{i}" for i in range(5)]}], "children": carts})
    # A child stuck for a while is shown the next move by a finger.
    objects.append({"name": "Idle Hint", "components": [{"type": "BoxIdleHint", "firstHint": 20, "nextHint": 40,
                                                         "guideTemplate": "Prefabs/HintGuide"}]})
    return {"gravity": [0, -9.81], "objects": objects}


def v(x, y):
    return f"({x:g}, {y:g})"


def fixture():
    # One question in the level-file form: piles of several shapes on the grid of a 4:3 screen
    # (columns -8.25 to 8.25, rows -6.5 to 1.0), and two boxes already on the cart.
    piles = [
        ((-6.75, -6.5), [(0, 0)]),
        ((-3.75, -6.5), [(0, 0), (1.5, 0)]),
        ((0.75, -6.5), [(0, 0), (0, 1.5), (0, 3.0)]),
        ((3.75, -6.5), [(0, 0), (1.5, 0), (0, 1.5)]),
        ((6.75, -3.5), [(0, 0), (1.5, 0), (0, 1.5), (1.5, 1.5)]),
        ((-8.25, -2.0), [(0, 0), (1.5, 0), (3.0, 0), (4.5, 0)]),
        ((-0.75, -0.5), [(0, 0)]),
        ((3.75, -0.5), [(0, 0), (1.5, 0), (3.0, 0), (1.5, 1.5)]),
    ]
    question = {
        "RightNumber": 7,
        "CarBoxesData": {"CarBoxesPilePosition": v(-2.25, 0.75), "CarBoxesPosition": [v(0, 0), v(1.5, 0)]},
        "BoxesDatas": [{"BoxesPilePosition": v(*p), "BoxesPosition": [v(*b) for b in boxes]} for p, boxes in piles],
    }
    objects = common(1, {"_PlayLevel": False}, [{"type": "BoxFieldFixture", "question": question}])
    return {"gravity": [0, -9.81], "objects": objects}


def main():
    for island in range(1, 7):
        (SCENES / f"boxlevel_{island}.json").write_text(json.dumps(level(island), indent=1, ensure_ascii=False) + "\n",
                                                         encoding="utf-8")
    (SCENES / "boxfield.json").write_text(json.dumps(fixture(), indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
