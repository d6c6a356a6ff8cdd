#!/usr/bin/env python3
"""Writes the six machine assembly scenes, content/scenes/machineassemble_1.json ... _6.json,
with the cart's pile and box templates (Prefabs/CarBoxesPile, Prefabs/CarBox) for the piles.

Each island assembles three machines (its first two battles' machines, then on islands 1, 4, 5
and 6 a preview of a collectable one). A machine is set out from its parts with the joints of
its skeleton look (content/skeletons/machine_<k>.json when there is one, else the shared joints
of machine.json) on an invisible rig (machine_assemble) whose shake and stand animations move
the parts. Its four parts, in the order the levels add them: back wheel, front wheel, seat,
cannon (with the machine's fist, laser, jaw or barrel). Each part has an outline and smoke.

Run: python3 tools/generate/machineassemble.py   (the output is committed)
"""
import json

from content_root import CONTENT

MACHINES = {1: (1, 2, 16), 2: (3, 4, 5), 3: (6, 7, 8), 4: (9, 10, 17), 5: (11, 12, 18), 6: (13, 14, 19)}
SKINS = ("boxes/skin_1", "boxes/skin_2", "boxes/skin_3")  # crates, toy blocks, metal cubes
FEATURES = ("fist", "laser", "jaw", "barrel")
OUTLINE = "#3A4A8CB3"
MACHINE_POS = (0.0, -3.45)
MACHINE_SCALE = 1.65
STARTS = ((-8.0, -4.6), (-4.8, -5.7), (0.0, -6.6), (4.8, -5.7), (8.0, -4.6))


def r3(v):
    return round(v, 3)


def load(path):
    return json.loads(path.read_text(encoding="utf-8"))


BASE = load(CONTENT / "skeletons/machine.json")
BASE_BONES = {b["name"]: b for b in BASE["bones"]}


def look(k):
    """Bone set-up values and part sprites of machine k."""
    bones = {n: {"x": b.get("x", 0), "y": b.get("y", 0), "rotation": b.get("rotation", 0)}
             for n, b in BASE_BONES.items()}
    sprites = {}
    folder = f"machine/m{k}"
    path = CONTENT / f"skeletons/machine_{k}.json"
    if path.exists():
        doc = load(path)
        for n, v in doc.get("bones", {}).items():
            if n in bones:
                bones[n].update({key: v[key] for key in ("x", "y", "rotation") if key in v})
        for slot, atts in doc.get("skin", {}).items():
            for name, att in atts.items():
                if "sprite" in att:
                    sprites[slot] = att["sprite"]
    for slot, part in (("body", "body"), ("wheel_back", "wheel"), ("wheel_front", "wheel"), ("seat", "seat"),
                       ("cannon", "cannon")) + tuple((f, f) for f in FEATURES):
        if slot not in sprites and (CONTENT / f"art/{folder}/{part}.svg").exists():
            sprites[slot] = f"{folder}/{part}"
    for need in ("body", "wheel_back", "seat", "cannon"):
        if need not in sprites:
            raise SystemExit(f"machine {k}: no picture for its {need} (content/art/{folder}/ or its skeleton look)")
    return bones, sprites


def sprite(name, order, color=None, extra=None):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    if color:
        c["color"] = color
    if extra:
        c.update(extra)
    return c


def smoke(order):
    return {"type": "ParticleSystem", "sprite": "common/smoke", "looping": False, "playOnAwake": False, "duration": 1.2,
            "rate": 0, "bursts": [{"time": 0, "count": 14}], "startLifetime": [0.9, 1.5], "startSpeed": [0.5, 1.5],
            "startSize": [0.45, 0.85], "endSize": 2.0, "angle": 360, "radius": 0.35, "damping": 0.6,
            "startColor": "#FFFFFFE6", "endColor": "#FFFFFF00", "sortingOrder": order}


def machine(island, slot, k):
    bones, sprites = look(k)
    tag = f"m{slot}"
    body_off = (bones["body"]["x"] - BASE_BONES["body"].get("x", 0),
                bones["body"]["y"] - BASE_BONES["body"].get("y", 0))

    def body_child(bone):  # a bone under the body, in the body follower's space
        b = bones[bone]
        return [r3(b["x"] + body_off[0]), r3(b["y"] + body_off[1]), 0], b["rotation"]

    def root_child(bone):  # a bone under the root, in its own follower's space
        b, base = bones[bone], BASE_BONES[bone]
        return [r3(b["x"] - base.get("x", 0)), r3(b["y"] - base.get("y", 0)), 0]

    parts, shadows, points = [], [], []

    def part(index, name, pictures, order):
        """Part `index`: its pictures [(sprite, position, rotation)], its outline and smoke point."""
        pid, sid, qid = f"{tag}part{index}", f"{tag}out{index}", f"{tag}pt{index}"
        parts.append(f"#{pid}")
        shadows.append(f"#{sid}")
        points.append(f"#{qid}smoke")
        def pics(color, base):
            return [{"name": f"Piece {j + 1}", "position": pos, "rotation": rot,
                     "components": [sprite(s, base + j, color)]} for j, (s, pos, rot) in enumerate(pictures)]
        cx = sum(p[1][0] for p in pictures[:1])
        cy = sum(p[1][1] for p in pictures[:1])
        return [{"name": f"{name} Outline", "id": sid, "children": pics(OUTLINE, order - 1)},
                {"name": name, "id": pid, "active": False, "children": pics(None, order)},
                {"name": f"{name} Point", "id": qid, "position": [cx, cy, 0], "children": [
                    {"name": "Smoke", "id": f"{qid}smoke", "components": [smoke(60)]}]}]

    wheel_back = part(0, "Back Wheel", [(sprites["wheel_back"], root_child("wheel_back"), 0)], 16)
    front_sprite = sprites.get("wheel_front", sprites["wheel_back"])
    wheel_front = part(1, "Front Wheel", [(front_sprite, root_child("wheel_front"), 0)], 18)
    seat_pos, seat_rot = body_child("seat")
    seat = part(2, "Seat", [(sprites["seat"], seat_pos, seat_rot)], 20)
    cannon_pos, cannon_rot = body_child("cannon")
    top = [(sprites["cannon"], cannon_pos, cannon_rot)]
    for f in FEATURES:
        if f not in sprites:
            continue
        if f == "laser":
            # On the muzzle: the laser bone sits on the cannon's kick bone.
            import math
            lx = bones["laser"]["x"]
            a = math.radians(cannon_rot)
            at = [r3(cannon_pos[0] + lx * math.cos(a)), r3(cannon_pos[1] + lx * math.sin(a)), 0]
            top.append((sprites[f], at, cannon_rot))
        elif f == "barrel":
            b, body = bones["barrel"], bones["body"]
            top.append((sprites[f], [r3(b["x"] - body["x"] + body_off[0]), r3(b["y"] - body["y"] + body_off[1]), 0], 0))
        else:
            pos, rot = body_child(f)
            top.append((sprites[f], pos, rot))
    cannon = part(3, "Cannon", top, 24)

    body = {"name": "Body", "components": [{"type": "BoneFollower", "bone": "body", "followRotation": True}],
            "children": [{"name": "Hull", "position": [r3(body_off[0]), r3(body_off[1]), 0],
                          "components": [sprite(sprites["body"], 12)]}] + seat + cannon}
    wheels = [{"name": "Wheel Back", "components": [{"type": "BoneFollower", "bone": "wheel_back"}],
               "children": wheel_back},
              {"name": "Wheel Front", "components": [{"type": "BoneFollower", "bone": "wheel_front"}],
               "children": wheel_front}]
    return {"name": f"Machine {slot + 1} (machine {k})", "id": tag, "active": False,
            "position": [MACHINE_POS[0], MACHINE_POS[1], 0], "scale": MACHINE_SCALE,
            "components": [
                {"type": "SkeletonAnimation", "skeleton": "machine_assemble", "animation": "9_stand", "loop": True,
                 "sortingOrder": 10},
                {"type": "MachinePart", "machineBody": f"#{tag}", "machineAnimation": f"#{tag}",
                 "bodyShadows": shadows, "bodyParts": parts, "partParticles": points}],
            "children": [body] + wheels}


def scene(island):
    machines = [machine(island, i, k) for i, k in enumerate(MACHINES[island])]
    starts = [{"name": f"Start {i + 1}", "id": f"start{i}", "position": [x, y, 0]} for i, (x, y) in enumerate(STARTS)]
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "size": 7.5, "backgroundColor": "#BFE6FF"}, {"type": "UICamera", "eventReceiverMask": ["UI"]}]},
        {"name": "Background", "components": [sprite(f"assemble/background_{island}", -100)]},
        {"name": "Stage", "position": [0, -3.7, 0], "scale": 1.55, "components": [sprite("assemble/stage", 2)]},
        {"name": "Machines", "children": machines},
        {"name": "Pile Starts", "children": starts},
        {"name": "Assembly", "components": [
            {"type": "MachineAssemble", "_MachinePart": ["#m0", "#m1", "#m2"],
             "mathBoxStartParents": [f"#start{i}" for i in range(5)], "cloneBoxesPile": "Prefabs/CarBoxesPile",
             "cloneBox": "Prefabs/CarBox", "boxesSkin": list(SKINS)},
            {"type": "BackgroundMusic", "audioName": "bgm_island"},
            {"type": "SceneAnalyticLog"}]},
        # The level's part is already kept when the assembly starts: leaving early loses nothing.
        {"name": "Home", "template": "Prefabs/HomeButton", "override": {"Home": {"_NextLevel": "selectlevel"}}},
    ]}


def dump(path, doc):
    path.write_text(json.dumps(doc, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def main():
    import sys
    islands = [int(a) for a in sys.argv[1:]] or list(MACHINES)
    for island in islands:
        dump(CONTENT / f"scenes/machineassemble_{island}.json", scene(island))
    rig = {"extends": "machine", "slots": {s["name"]: {"attachment": None} for s in BASE["slots"]}}
    (CONTENT / "skeletons/machine_assemble.json").write_text(json.dumps(rig, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
