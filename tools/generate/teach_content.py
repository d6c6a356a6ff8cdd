#!/usr/bin/env python3
"""Writes the teaching scene, content/scenes/teach.json, and its question board template,
content/resources/Prefabs/TopicBoard_Teach.json.

The board is the battle's basic board (TopicBoard_Basic) with one box picture, for 1 + 1 = ?.
The scene's battle stage borrows the two drivers of the first island battle (pkscene_1), so
both files are written from what battle_content.py writes: run that one first (`make content`
runs every generator in its order).

The scene plays four stages: two single boxes to put together, a pile of two to cut, a box
for the cart beside a pile that does not fit, and one battle question; then a present with
machine 15 in it.

Run: python3 tools/generate/teach_content.py   (the output is committed; the same input writes
the same bytes)
"""
import copy
import json

from content_root import CONTENT

BOARD_BASIC = CONTENT / "resources/Prefabs/TopicBoard_Basic.json"
BOARD_TEACH = CONTENT / "resources/Prefabs/TopicBoard_Teach.json"
BATTLE_SCENE = CONTENT / "scenes/pkscene_1.json"
TEACH_SCENE = CONTENT / "scenes/teach.json"


def load(path):
    return json.loads(path.read_text(encoding="utf-8"))


def dump(path, doc):
    path.write_text(json.dumps(doc, indent=1) + "\n", encoding="utf-8")


def teach_board(basic):
    """The basic board with its first box picture only."""
    board = copy.deepcopy(basic)
    board["name"] = "TopicBoard_Teach"
    board["components"][1] = {"type": "TopicBoard_Teach", "m_TopicFormula": "#panel",
                              "topicButtons": ["#button_0", "#button_1", "#button_2"],
                              "teachFormula": "#box_0"}
    panel = board["children"][0]
    panel["children"] = [c for c in panel["children"]
                         if not (c.get("id", "").startswith("box_") and c["id"] != "box_0")]
    for c in panel["components"]:
        if c["type"] == "TopicFormula":
            c["boxFormulas"] = ["#box_0"]
            c["boxAnswers"] = c["boxAnswers"][:1]
    return board


def sprite(name, picture, pos=(0, 0), order=0):
    return {"name": name, "position": list(pos),
            "components": [{"type": "SpriteRenderer", "sprite": picture, "sortingOrder": order}]}


def renderer(picture, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": picture}
    if color:
        c["color"] = color
    c["sortingOrder"] = order
    return c


def pile(name, pos, boxes, extra=None):
    """A teaching pile at `pos` with a box at each of `boxes` (relative to the pile)."""
    override = {"TeachBoxesPile": dict({"teachManage": "#teach"}, **(extra or {}))}
    return {"name": name, "template": "Prefabs/TeachBoxesPile", "position": [pos[0], pos[1]],
            "override": override,
            "children": [{"name": "Box %d" % (i + 1), "template": "Prefabs/TeachBox", "position": [bx, by]}
                         for i, (bx, by) in enumerate(boxes)]}


def tween(kind, start, end, duration, style=None, method=None):
    t = {"type": kind, "from": start, "to": end, "duration": duration}
    if style:
        t["style"] = style
    if method:
        t["method"] = method
    t["enabled"] = False
    return t


def slide_guide(gid, pos, to, duration=1.2):
    """A hand that slides from `pos` by `to`, pressing down on the way."""
    hand, finger, point = gid + "_hand", gid + "_finger", gid + "_point"
    return {"name": "Slide guide", "id": gid, "position": [pos[0], pos[1]],
            "components": [{"type": "FingerGuideSlide", "toPosition": list(to), "depth": -0.25,
                            "duration": duration, "myFinger": ["#" + hand]}],
            "children": [{
                "name": "Hand", "id": hand,
                "components": [{"type": "MyFinger", "hand": "#" + hand, "depthTween": "#" + finger,
                                "finger": "#" + finger, "fingerPoint": "#" + point}],
                "children": [
                    # Above the boxes (100) but under their number sign (110, 112), so the
                    # hand never hides the number a child has to read.
                    {"name": "Point", "id": point, "scale": 0,
                     "components": [renderer("teach/finger_point", 104)]},
                    {"name": "Finger", "id": finger,
                     "components": [renderer("teach/finger", 106),
                                    tween("TweenPosition", [0, 0, 0], [0, -0.25, 0], duration,
                                          method="EaseInOut")]}]}]}


def tap_guide(gid, pos):
    """A finger that taps at `pos` with two rings spreading from the point."""
    finger, point, ring1, ring2 = gid + "_finger", gid + "_point", gid + "_r1", gid + "_r2"

    def ring(name, rid, color, start, end):
        return {"name": name, "id": rid, "scale": 0.3,
                "components": [renderer("teach/ring", 598, color),
                               tween("TweenScale", start, end, 1.0, "Loop"),
                               tween("TweenAlpha", 1, 0, 1.0, "Loop")]}

    return {"name": "Tap guide", "id": gid, "position": [pos[0], pos[1]],
            "components": [{"type": "FingerGuideClick", "delay": 1, "finger": "#" + finger,
                            "fingerPoint": "#" + point, "circular1": "#" + ring1, "circular2": "#" + ring2}],
            "children": [
                ring("Ring 1", ring1, "#ffd23f", [0.3, 0.3, 1], [1.3, 1.3, 1]),
                ring("Ring 2", ring2, "#ffffff", [0.2, 0.2, 1], [0.9, 0.9, 1]),
                {"name": "Point", "id": point,
                 "components": [renderer("teach/finger_point", 599),
                                tween("TweenScale", [0.6, 0.6, 1], [1, 1, 1], 0.5, "PingPong"),
                                tween("TweenAlpha", 1, 0.6, 0.5, "PingPong")]},
                {"name": "Finger", "id": finger,
                 "components": [renderer("teach/finger", 601),
                                tween("TweenScale", [1, 1, 1], [0.85, 0.85, 1], 0.5, "PingPong")]}]}


def stretched(name, picture, pos, scale, order, color=None):
    """A backdrop picture of the battle stage, stretched to cover wide screens."""
    o = {"name": name}
    if pos is not None:
        o["position"] = list(pos)
    o["scale"] = list(scale)
    o["components"] = [renderer(picture, order, color)]
    return o


def battle_stage(drivers):
    """Stage 4: the one-question battle, with the first island battle's two drivers."""
    player = copy.deepcopy(drivers["Player driver"])
    trike = copy.deepcopy(drivers["Triceratops driver"])
    return {"name": "Battle stage", "id": "carPK", "active": False, "children": [
        stretched("Battle sky", "title/sky", None, (4.0, 1.3, 1), -95),
        stretched("Battle hills", "title/hills_far", (0, -1.2), (4.0, 1, 1), -94),
        stretched("Battle ground", "title/meadow", (0, 0.25), (4.0, 1, 1), -92),
        stretched("Battle ground below", "title/meadow", (0, -2.6), (4.0, 1.6, 1), -93, "#d8f0c0"),
        {"name": "Battle", "id": "pk", "components": [{
            "type": "TeachPKManage", "pKType": "Teach", "machineLifeValue": 5, "repelDistance": 2,
            "playerDriver": "#player", "enemyDrivers": ["#trike"],
            "playerMachineCar": "Battle stage/Player machine", "enemyMachineCar": "Battle stage/Enemy machine",
            "topicBoardTeach": "Battle stage/Board", "fingerGuideClick": "#guideTap", "teachManage": "#teach"}]},
        {"name": "Player machine", "template": "Prefabs/machinecar_1", "position": [-8, 0.2]},
        {"name": "Enemy machine", "template": "Prefabs/machinecar_3", "position": [8, 0.2], "tag": "Enemy"},
        player, trike,
        {"name": "Board", "template": "Prefabs/TopicBoard_Teach", "position": [0, -5.2, 0]},
        tap_guide("guideTap", (0.25, -5.9)),
    ]}


PRESENT_X = 1.5


def confetti():
    """The burst of confetti when the present opens."""
    return {"name": "Burst", "id": "burst", "position": [PRESENT_X, 4.2], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.4, "rate": 0,
        "bursts": [{"time": 0, "min": 36, "max": 44}], "startLifetime": [0.8, 1.4], "startSpeed": [4, 9],
        "startSize": [0.25, 0.45], "endSize": 0.15, "angle": 360, "startRotation": [0, 360],
        "angularVelocity": [-240, 240], "damping": 0.9, "gravity": 6, "startColor": "#FFD23FFF",
        "endColor": "#FF7F6B00", "sprite": "common/confetti", "simulationSpace": "world", "sortingOrder": 520}]}


def teach_scene(drivers):
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#9ED8FF"},
                        {"type": "UICamera", "eventReceiverMask": ["UI", "Boxes"]}]},
        # The backdrop: the box field on top, the battle meadow below it; the battle stage
        # lifts it to y 9.8.
        {"name": "Background", "id": "bg", "children": [
            sprite("Field", "boxes/bg_1", (0, 0), -100),
            stretched("Field below", "boxes/bg_1", (0, -15), (1, 1, 1), -101)]},
        {"name": "Mask", "id": "mask", "components": [renderer("boxes/mask", 400, "#FFFFFF00")]},
        {"name": "Split", "id": "split", "components": [
            {"type": "LineRenderer", "startWidth": 0.32, "endWidth": 0.12, "sortingOrder": 200,
             "startColor": "#ffd23f", "endColor": "#ffd23f"},
            {"type": "SplitTeachBoxes", "_lineRender": "#split", "canSplit": False, "boxPra": "#boxSplit",
             "cloneTeachBoxesParent": "Prefabs/TeachBoxesPile", "boxLayers": ["Boxes"]}]},
        {"name": "TeachBoxManage", "id": "boxes", "components": [{
            "type": "TeachBoxManage", "boxCanPress": True, "boxShowSign": True, "maskSprite": "#mask",
            "rightColor": "#7CFF8A66", "wrongColor": "#FF7A6B66", "teachBoxCar": "#cart"}]},
        {"name": "Teach", "id": "teach", "components": [{
            "type": "TeachManage", "splitTeachBoxes": "#split", "frontground": "#curtain", "background": "#bg",
            "boxCombine": "#boxCombine", "boxSplit": "#boxSplit", "boxOnCar": "#boxOnCar",
            "teachBoxCar": "#cart", "carPK": "#carPK", "present": "#present", "boxAnim": "#present",
            "carParticle": "#burst", "machineCar": "#gift"}]},
        # Stage 1: two single boxes to put together.
        {"name": "Combine", "id": "boxCombine", "children": [
            pile("Pile A", (-3.75, -6.5), [(0, 0)], {"fingerGuideSlide": "#guideCombine"}),
            pile("Pile B", (2.25, -6.5), [(0, 0)]),
            slide_guide("guideCombine", (-3.75, -6.0), (4.5, 0)),
        ]},
        # Stage 2: a pile of two to cut in the middle.
        {"name": "Split stage", "id": "boxSplit", "active": False, "children": [
            pile("Pile", (-0.75, -6.5), [(0, 0), (1.5, 0)], {"fingerGuideSlide": "#guideSplit"}),
            slide_guide("guideSplit", (-0.45, -3.9), (0, -3.4), 1.0),
        ]},
        # Stage 3: a single box for the cart, and a pile of two that does not fit.
        {"name": "Cart stage", "id": "boxOnCar", "active": False, "children": [
            pile("One", (-5.25, -6.5), [(0, 0)], {"fingerGuideSlide": "#guideCar"}),
            pile("Two", (3.75, -6.5), [(0, 0), (1.5, 0)]),
            slide_guide("guideCar", (-5.25, -6.0), (4.5, 9.0), 1.4),
        ]},
        {"name": "Cart", "id": "cart", "template": "Prefabs/TeachBoxCar", "position": [-25, 3.0], "active": False},
        battle_stage(drivers),
        # The present and the machine in it, right of the middle: the player's life bar ends
        # just left of it, and the machine that comes out is wider than the box.
        {"name": "Present", "id": "present", "active": False, "position": [PRESENT_X, 3.4],
         "components": [{"type": "SkeletonAnimation", "skeleton": "present", "animation": "idle", "loop": True,
                         "sortingOrder": 500}]},
        {"name": "Gift machine", "id": "gift", "active": False, "position": [PRESENT_X, 3.0],
         "components": [{"type": "SkeletonAnimation", "skeleton": "machine_15", "animation": "1_idle",
                         "loop": True, "sortingOrder": 510}]},
        confetti(),
        {"name": "Curtain", "id": "curtain", "position": [0, 20], "components": [renderer("teach/curtain", 1000)]},
        {"name": "Music", "components": [{"type": "BackgroundMusic", "audioName": "bgm_island"}]},
    ]
    return {"gravity": [0, -9.81], "objects": objects}


def main():
    dump(BOARD_TEACH, teach_board(load(BOARD_BASIC)))
    drivers = {o["name"]: o for o in load(BATTLE_SCENE)["objects"]}
    dump(TEACH_SCENE, teach_scene(drivers))


if __name__ == "__main__":
    main()
