#!/usr/bin/env python3
"""Writes the garage scene (content/scenes/carport.json) and the machine selection scene
(content/scenes/selectmachine.json) from the machine catalogue below, which must match the
game's table (game/machines/MachineCatalogue.cpp; a content test compares them).

Garage: the twenty machines parked in four rows of five on parking bays in a warm workshop,
each with a friendly padlock that hops off when the machine is unlocked; the back button.
On a 4:3 screen the rows are a little wider than the view and can be dragged sideways.

Selection: a stage with a spotlight where the chosen machine stands with its dinosaur driver
(one stage set per machine, shown when chosen), a speech bubble counting the parts of a
collectable machine, the start button, and two draggable rows of ten machine buttons.

Run: python3 tools/generate/garage_scenes.py   (the output is committed)
"""
import json

from content_root import CONTENT  # noqa: E402
PARTS_NEEDED = {16: 10, 17: 10, 18: 20, 19: 25, 20: 30}
KEYS = range(1, 21)


def r3(v):
    return round(v, 3)


def sprite(name, order, color=None, **extra):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if color:
        c["color"] = color
    c.update(extra)
    return c


def skeleton(name, order, animation=None, loop=True):
    c = {"type": "SkeletonAnimation", "skeleton": name, "sortingOrder": order}
    if animation:
        c["animation"] = animation
        c["loop"] = loop
    return c


def collider(size, offset=None):
    c = {"type": "BoxCollider2D", "layer": "UI", "size": list(size)}
    if offset:
        c["offset"] = list(offset)
    return c


def drag(row):
    return {"type": "MyDragObject2D", "dragDirection": "Horizontal", "dragTarget": f"#{row}", "targetTween": f"#{row}"}


def row_tween():
    # Spring-back and snapping tween of a row; the first row's also slides it in on a narrow screen.
    return {"type": "TweenPosition", "from": [3, 0, 0], "to": [0, 0, 0], "duration": 0.35, "method": "EaseOut",
            "enabled": False}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#2C2450"},
                           {"type": "UICamera", "eventReceiverMask": ["UI"]}]}


def ui_root():
    return {"name": "UI Root", "tag": "UIRoot"}


def title(key):
    return {"name": "Title", "position": [0, 6.55, 0], "children": [
        {"name": "Plate", "components": [sprite("common/panel", 90, drawMode="sliced", size=[3.9, 1.3])]},
        {"name": "Label", "components": [
            {"type": "TextRenderer", "size": 0.7, "color": "#2E2A47", "sortingOrder": 91, "fit": [3.4, 0.95]},
            {"type": "LocalizedText", "key": key}]}]}


def draggable_rows(name, rid, ys, per_row, grab, gid, grab_at, grab_size, item, iid):
    """Rows of `per_row` items each at the heights `ys`: a fixed place per row holding the row
    that drags (at local 0, 0, where its borders are), with a grab strip behind its items.
    Returns the row objects and every grab point (strip first, then the items)."""
    rows, drags = [], []
    for r, y in enumerate(ys):
        row = f"{rid}{r + 1}"
        keys = range(r * per_row + 1, (r + 1) * per_row + 1)
        drags.append(f"#{gid}{r + 1}")
        drags += [f"#{iid}{k}" for k in keys]
        rows.append({"name": f"{name} {r + 1} Place", "position": [0, y, 0], "children": [
            {"name": f"{name} {r + 1}", "id": row, "components": [row_tween()], "children": [
                {"name": grab, "id": f"{gid}{r + 1}", "position": [grab_at[0], grab_at[1], 0],
                 "components": [collider(grab_size), drag(row)]}] + [item(k, row, i) for i, k in enumerate(keys)]}]})
    return rows, drags


def common_tail(music):
    return [{"name": "Music", "components": [{"type": "BackgroundMusic", "audioName": music}]},
            {"name": "Back Key", "components": [{"type": "QuitApp", "_BackType": "SelectGame"}]}]


# ---------------------------------------------------------------- garage

GARAGE_ROWS_Y = (3.35, 0.15, -3.05, -6.25)
GARAGE_X = (-10, -5, 0, 5, 10)
GARAGE_SCALE = 0.8


def garage_machine(k, row):
    mid = f"m{k}"
    return {"name": f"Machine {k}", "id": mid, "position": [GARAGE_X[(k - 1) % 5], 0, 0],
            "components": [collider((4.4, 3.0), (0, 1.2)),
                           {"type": "CarPortMachine", "carportManage": "#garage", "machineKey": k, "holder": f"#h{k}",
                            "skeletonAnim": f"#s{k}", "clickAnimName": "10_zhendong", "machineLocks": [f"#l{k}"]},
                           drag(row)],
            "children": [
                {"name": "Bay", "position": [0, 0.05, 0], "components": [sprite("garage/bay", 5)]},
                {"name": "Holder", "id": f"h{k}", "children": [
                    {"name": "Body", "id": f"s{k}", "scale": GARAGE_SCALE, "components": [skeleton(f"machine_{k}", 10)]}]},
                {"name": "Lock", "id": f"l{k}", "position": [0.95, 1.15, 0],
                 "components": [sprite("garage/padlock", 40),
                                {"type": "TweenPosition", "from": [0.95, 1.15, 0], "to": [0.95, 2.6, 0], "duration": 0.5,
                                 "method": "EaseOut", "enabled": False}]}]}


def carport():
    objects = [camera(), ui_root(), {"name": "Background", "components": [sprite("garage/background", -100)]}, title("menu.garage"),
               {"name": "Back", "id": "back", "position": [-9, 6.7, 0], "scale": 0.45,
                "components": [sprite("common/button_back", 95), collider((3.0, 3.0))]},
               # The back button takes the top left; the two-tap way home waits in the free top-right corner.
               {"name": "Home", "template": "Prefabs/HomeButton", "position": [8.4, 6.2, 0],
                "override": {"Home": {"_NextLevel": "selectgame"},
                             "UIAnchor": {"side": "TopRight", "relativeOffset": [-0.07, -0.087]}}}]
    rows, drags = draggable_rows("Row", "row", GARAGE_ROWS_Y, 5, "Floor", "floor", (0, 1.2), (26, 3.0),
                                 lambda k, row, i: garage_machine(k, row), "m")
    objects += rows
    objects.append({"name": "Garage", "id": "garage", "components": [
        {"type": "CarportManage", "backButton": "#back", "myDragObject2Ds": drags,
         "carPortMachines": [f"#m{k}" for k in KEYS]}]})
    objects += common_tail("bgm_menu")
    return {"objects": objects}


# ---------------------------------------------------------------- selection

STAGE_AT = (-2.6, -3.0)
STAGE_SCALE = 1.5  # the chosen machine grows from 0.5 to this
BUTTON_ROWS_Y = (-4.5, -6.5)
BUTTON_SPACING = 2.2
BUTTON_SCALE = 0.9


def stage(k):
    car = {"name": "Car", "id": f"c{k}", "active": False, "scale": STAGE_SCALE,
           "components": [collider((4.6, 3.4), (0, 1.6))],
           "children": [{"name": "Body", "id": f"cs{k}", "components": [skeleton(f"machine_{k}", 10, "1_idle")],
                         "children": [{"name": "Driver Point", "components": [{"type": "BoneFollower", "bone": "driver"}],
                                       "children": [{"name": "Driver", "id": f"d{k}",
                                                     "components": [skeleton("dinosaur_player", 11, "3_idle")]}]}]}]}
    children = [car]
    comp = {"type": "StageMachine", "car": f"#c{k}", "carAnim": f"#cs{k}", "dinosaurDriver": f"#d{k}"}
    if k in PARTS_NEEDED:
        comp["dialogBox"] = f"#q{k}"
        children.append({"name": "Bubble", "id": f"q{k}", "position": [5.9, 5.6, 0], "scale": [0, 0, 0],
                         "components": [sprite("common/bubble", 60), collider((3.8, 2.6)),
                                        {"type": "DialogBox", "partsKey": k, "needPartsNumber": PARTS_NEEDED[k],
                                         "textMesh": f"#qt{k}"}],
                         "children": [{"name": "Count", "id": f"qt{k}", "position": [0.1, 0.25, 0],
                                       "components": [{"type": "TextRenderer", "size": 1.0, "color": "#2E2A47",
                                                       "sortingOrder": 61, "fit": [3.0, 1.2]}]}]})
    return {"name": f"Stage {k}", "id": f"st{k}", "position": [STAGE_AT[0], STAGE_AT[1], 0], "components": [comp],
            "children": children}


def button(k, row, index):
    return {"name": f"Button {k}", "id": f"b{k}", "position": [r3((index - 4.5) * BUTTON_SPACING), 0, 0],
            "scale": BUTTON_SCALE,
            "components": [collider((2.0, 2.0)),
                           {"type": "CarButton", "machineKey": k, "selectMachineManage": "#select", "buttonPlane": f"#p{k}",
                            "buttonLightPlane": f"#g{k}", "carRenderer": f"#bc{k}", "buttonDarkRenderer": f"#dk{k}",
                            "stageMachine": f"#st{k}"},
                           drag(row)],
            "children": [
                {"name": "Glow", "id": f"g{k}", "components": [sprite("selectmachine/glow", 29, "#FFFFFF00")]},
                {"name": "Plate", "id": f"p{k}", "components": [sprite("selectmachine/plate", 30)]},
                {"name": "Picture", "id": f"bc{k}", "position": [0, -0.6, 0], "scale": 0.37,
                 "components": [skeleton(f"machine_{k}", 32)]},
                {"name": "Cover", "id": f"dk{k}", "components": [sprite("selectmachine/plate_dark", 38, "#FFFFFF00")]}]}


def selectmachine():
    objects = [camera(), ui_root(), {"name": "Background", "components": [sprite("selectmachine/background", -100)]},
               {"name": "Spotlight", "position": [STAGE_AT[0], -3.7, 0], "scale": [1, 0.88, 1], "components": [sprite("selectmachine/spotlight", -80)]},
               title("menu.battles"),
               {"name": "Home", "template": "Prefabs/HomeButton", "position": [-8.4, 6.2, 0],
                "override": {"Home": {"_NextLevel": "selectgame"}}}]
    objects += [stage(k) for k in KEYS]
    objects.append({"name": "Start", "id": "start", "position": [7.4, 0.6, 0],
                    "components": [sprite("selectmachine/button_start", 20), collider((2.5, 2.5))],
                    "children": [{"name": "Burst", "scale": [0, 0, 0], "components": [sprite("selectmachine/start_ring", 19)]}]})
    rows, drags = draggable_rows("Buttons", "buttons", BUTTON_ROWS_Y, 10, "Strip", "strip", (0, 0), (24, 2.0), button, "b")
    objects += rows
    objects.append({"name": "Selection", "id": "select", "components": [
        {"type": "SelectMachineManage", "startButton": "#start", "carButtons": [f"#b{k}" for k in KEYS],
         "myDrags": drags, "buttonPlaneSprite": "selectmachine/plate_chosen"}]})
    objects += common_tail("bgm_menu")
    return {"objects": objects}


def main():
    for name, scene in (("carport", carport()), ("selectmachine", selectmachine())):
        (CONTENT / f"scenes/{name}.json").write_text(json.dumps(scene, indent=1, ensure_ascii=False) + "\n",
                                                          encoding="utf-8")


if __name__ == "__main__":
    main()
