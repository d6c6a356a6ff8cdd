#!/usr/bin/env python3
"""Writes the level layout tool: the scene content/scenes/leveltool.json and its two templates,
content/resources/Prefabs/BoxLevelTool_Box.json (a tool box) and BoxLevelTool_BoxPile.json (a
tool pile).

The tool is an author's scene, opened only with `--scene leveltool`. Its camera shows more than a
level's (19 units tall, centred a little above the origin) so that the whole area a box can be
placed on, columns -8.25 to 8.25 and rows -6.5 to 8.5, fits with the buttons beside it on a 4:3
screen. The cart stands where it stops in a level (0, 3), with one slot for a preset box on each
of its four columns at three heights.

Run: python3 tools/generate/leveltool.py   (the output is committed)
"""
import json

from content_root import CONTENT  # noqa: E402

SCENES = CONTENT / "scenes"
PREFABS = CONTENT / "resources" / "Prefabs"

INK = "#2E2A47"
COLUMNS = [-8.25 + 1.5 * c for c in range(12)]
ROWS = [-6.5 + 1.5 * r for r in range(11)]
CART = (0.0, 3.0)
SLOTS = [-2.25, -0.75, 0.75, 2.25]  # cart slot columns, relative to the cart's box holder
SLOT_HEIGHTS = 3
DIGITS = [f"digits/{k}" for k in range(1, 21)]
LEFT_X, RIGHT_X = -11.15, 11.15


def sprite(name, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def text(words, size, order, color=INK, fit=None, anchor=None):
    c = {"type": "TextRenderer", "text": words, "size": size, "color": color, "sortingOrder": order}
    if fit:
        c["fit"] = fit
    if anchor:
        c["anchor"] = anchor
    return c


def plate(name, pos, w, h, color, order):
    # A flat rectangle of common/white (one pixel, 0.01 units) scaled to w x h units.
    return {"name": name, "position": list(pos), "scale": [w * 100, h * 100, 1], "components": [sprite("common/white", order, color)]}


def button(name, ident, pos, label):
    return {"name": name, "id": ident, "tag": "Button", "position": list(pos), "scale": 0.7,
            "components": [{"type": "BoxCollider2D", "layer": "UI", "size": [1.6, 1.6]}, sprite("common/button_round", 800)],
            "children": [{"name": "Label", "position": [0, 0.02], "components": [text(label, 0.62, 802, fit=[1.3, 0.9])]}]}


def caption(words, pos):
    return {"name": f"Caption {words}", "position": list(pos), "components": [text(words, 0.42, 802, fit=[2.4, 0.6])]}


def counter(title, y, up_id, digit_id, down_id, up_name, down_name):
    return [
        caption(title, (LEFT_X, y)),
        button(up_name, up_id, (LEFT_X, y - 1.0), "+"),
        {"name": f"{title} Digit", "position": [LEFT_X, y - 2.1], "scale": 0.8, "components": [sprite("digits/1", 802)],
         "id": digit_id},
        button(down_name, down_id, (LEFT_X, y - 3.2), "\u2212"),
    ]


def toggle(title, y, button_id, indicator_id, scale):
    return [
        button(f"{title} Button", button_id, (RIGHT_X - 0.45, y), title[0]),
        caption(title, (RIGHT_X, y + 0.95)),
        # The indicator: tall when the toggle is on, flat when off (the tool sets its scale).
        {"name": f"{title} Indicator", "id": indicator_id, "position": [RIGHT_X + 0.8, y - 0.45], "scale": scale,
         "components": [], "children": [plate("Bar", (0, 0.5), 1, 1, "#55C654", 801)]},
    ]


def lattice():
    lines = []
    edge_l, edge_r = COLUMNS[0] - 0.75, COLUMNS[-1] + 0.75
    edge_b, edge_t = ROWS[0] - 0.75, ROWS[-1] + 0.75
    for k in range(len(COLUMNS) + 1):
        x = edge_l + 1.5 * k
        lines.append({"name": f"Column {k}", "components": [
            {"type": "LineRenderer", "positions": [[x, edge_b], [x, edge_t]], "width": 0.04,
             "startColor": "#2E2A4759", "endColor": "#2E2A4759", "sortingOrder": -50}]})
    for k in range(len(ROWS) + 1):
        y = edge_b + 1.5 * k
        # The top of the field (below it the rows a pile may stand on) is drawn stronger.
        strong = abs(y - (ROWS[5] + 0.75)) < 1e-6
        color = "#D9731AD9" if strong else "#2E2A4759"
        lines.append({"name": f"Row {k}", "components": [
            {"type": "LineRenderer", "positions": [[edge_l, y], [edge_r, y]], "width": 0.09 if strong else 0.04,
             "startColor": color, "endColor": color, "sortingOrder": -49}]})
    for c, x in enumerate(COLUMNS):
        lines.append({"name": f"Column Label {c}", "position": [x, edge_b - 0.28],
                      "components": [text(f"{x:.2f}", 0.26, -48, fit=[1.4, 0.4])]})
    for r, y in enumerate(ROWS):
        lines.append({"name": f"Row Label {r}", "position": [edge_l - 0.08, y],
                      "components": [text(f"{y:.2f}", 0.26, -48, fit=[1.4, 0.4], anchor="MiddleRight")]})
    return {"name": "Lattice", "id": "lattice", "children": lines}


def cart():
    cx, cy = CART
    wheels = [{"name": f"Wheel {k + 1}", "position": [x, -1.45], "components": [sprite("boxes/cart_wheel", 44)]}
              for k, x in enumerate((-2.2, -0.8, 0.8, 2.2))]
    board = {"name": "Board", "position": [-4.25, -1.35], "scale": 0.8, "components": [sprite("boxes/cart_board", 150)],
             "children": [{"name": "Digit", "id": "cartDigit", "position": [0, 2.4], "components": [sprite("digits/1", 151)]}]}
    slots = []
    for level in range(SLOT_HEIGHTS):
        for s, x in enumerate(SLOTS):
            ident = f"slot{level}_{s}"
            slots.append({
                "name": f"Slot {s + 1} Height {level}", "id": ident, "tag": "Button", "position": [x, 0.75 + 1.5 * level],
                "components": [
                    {"type": "BoxCollider2D", "layer": "UI", "size": [1.5, 1.5]},
                    sprite("boxes/preset_box", 60, "#FFFFFF66"),
                    {"type": "BoxLevelTool_CarBox", "carBox": f"#{ident}mark", "slotPosition": [x, 1.5 * level]}],
                "children": [{"name": "Preset Box", "id": f"{ident}mark", "active": False,
                              "components": [sprite("boxes/preset_box", 61)]}]})
    return {"name": "Cart", "position": [cx, cy], "children": [
        {"name": "Body", "components": [sprite("boxes/cart_body", 40)]}, *wheels, board,
        {"name": "Box Holder", "children": slots}]}


def box_template():
    return {
        "name": "Box",
        "components": [{"type": "BoxCollider2D", "size": [1.5, 1.5], "layer": "Boxes"},
                       {"type": "BoxLevelTool_Box", "textMesh": "#label", "marks": ["#ground", "#left", "#below"]}],
        "children": [
            {"name": "Skin", "components": [sprite("boxes/skin_1", 100)]},
            {"name": "Ground", "id": "ground", "position": [0, -0.71], "components": [sprite("boxes/line_solid", 101)]},
            {"name": "Left Seam", "id": "left", "position": [-0.71, 0], "rotation": 90,
             "components": [sprite("boxes/line_dotted", 101)]},
            {"name": "Below Seam", "id": "below", "position": [0, -0.71], "components": [sprite("boxes/line_dotted", 101)]},
            # The label sits at the top of the box: the pile's sign and label go at the pile's
            # position, which is a box centre or the seam between boxes, never a box's top.
            {"name": "Label", "id": "label", "position": [0, 0.47], "components": [text("(0.00,0.00)", 0.25, 103, fit=[1.3, 0.28])],
             "children": [plate("Plate", (0, 0), 1.36, 0.3, "#FFFDF3D9", 102)]},
        ],
    }


def pile_template():
    return {
        "name": "BoxPile",
        "components": [{"type": "BoxLevelTool_BoxPile", "textMesh": "#label", "signNumberSprite": "#digit",
                        "numberSprites": DIGITS}],
        "children": [
            # Below the label; drawn under the boxes' labels, which matter more to an author.
            {"name": "Sign", "position": [0, -0.36], "scale": 0.36, "components": [sprite("boxes/sign", 101)],
             "children": [{"name": "Digit", "id": "digit", "position": [0, 0.05], "scale": 0.86,
                           "components": [sprite("digits/1", 102)]}]},
            {"name": "Label", "id": "label", "position": [0, 0.0], "components": [text("(0.00,0.00)", 0.25, 102, fit=[1.3, 0.28])],
             "children": [plate("Plate", (0, 0), 1.36, 0.3, "#FFD23FE6", 101)]},
        ],
    }


def scene():
    slot_ids = [f"#slot{level}_{s}" for level in range(SLOT_HEIGHTS) for s in range(len(SLOTS))]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0.75, -10],
         "components": [{"type": "Camera", "size": 9.5, "backgroundColor": "#D8F3FF"},
                        {"type": "UICamera", "eventReceiverMask": ["UI", "Boxes"]}]},
        # Plain sky over plain ground (the field rows), so nothing but the grid lines marks the cells.
        plate("Ground", (0, -3.5), 40.0, 10.5, "#A6E67C", -100),
        lattice(),
        cart(),
        plate("Left Panel", (LEFT_X, 1.35), 2.5, 17.8, "#FFFDF3B3", 790),
        plate("Right Panel", (RIGHT_X, 1.35), 2.5, 17.8, "#FFFDF3B3", 790),
        *counter("Number", 9.6, "rightButton", "numDigit", "leftButton", "Right Button", "Left Button"),
        *counter("Level", 5.2, "upButton", "levelDigit", "downButton", "Up Button", "Down Button"),
        *counter("Question", 0.8, "upButton2", "questionDigit", "downButton2", "Up Button 2", "Down Button 2"),
        *toggle("Grid", 8.4, "latticeButton", "latticeShow", [0.8, 0.6, 1]),
        *toggle("Cart slots", 5.4, "carBoxButton", "carBoxShow", [0.4, 0.4, 1]),
        button("Shot Button", "shotButton", (RIGHT_X, 2.2), "S"),
        caption("Screenshot", (RIGHT_X, 3.05)),
        button("Write Button", "writeButton", (RIGHT_X, -0.6), "{ }"),
        caption("Write JSON", (RIGHT_X, 0.25)),
        plate("Status Plate", (0, -8.15), 25.0, 1.1, "#FFFDF3E6", 795),
        {"name": "Status", "id": "status", "position": [0, -8.15],
         "components": [text("", 0.36, 802, fit=[24.4, 1.0])]},
        {"name": "Screen White", "id": "white", "scale": [4000, 2400, 1],
         "components": [sprite("common/white", 900, "#FFFFFF00")]},
        {"name": "BoxLevelTool_Manage", "components": [{
            "type": "BoxLevelTool_Manage",
            "numSprite": "#numDigit", "num": DIGITS, "n": 1,
            "leftButton": "#leftButton", "rightButton": "#rightButton",
            "box": "Prefabs/BoxLevelTool_Box", "boxParent": "Prefabs/BoxLevelTool_BoxPile",
            "shotButton": "#shotButton",
            "upButton": "#upButton", "levelnum": 1, "levelnumSprite": "#levelDigit", "downButton": "#downButton",
            "upButton_2": "#upButton2", "levelnum_2": 1, "levelnumSprite_2": "#questionDigit", "downButton_2": "#downButton2",
            "latticeButton": "#latticeButton", "latticeShow": "#latticeShow", "lattice": "#lattice",
            "carBoxButton": "#carBoxButton", "carBoxShow": "#carBoxShow",
            "boxLevelTool_CarBox": slot_ids,
            "coordinateX": COLUMNS, "coordinateBeyondY": ROWS,
            "screenwhite": "#white",
            "cartNumSprite": "#cartDigit", "writeButton": "#writeButton", "statusText": "#status"}]},
    ]
    return {"gravity": [0, -9.81], "objects": objects}


def write(path, doc):
    path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def main():
    write(SCENES / "leveltool.json", scene())
    write(PREFABS / "BoxLevelTool_Box.json", box_template())
    write(PREFABS / "BoxLevelTool_BoxPile.json", pile_template())


if __name__ == "__main__":
    main()
