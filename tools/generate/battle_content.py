#!/usr/bin/env python3
"""Writes the battle content that follows from one table of the twenty machines:

    content/skeletons/machine_K.json          the skeleton look of machine K (not 15 and 16,
                                              which are drawn by hand): its pictures, its bones,
                                              and attack animations with one "attack_1" /
                                              "attack_2" event per shell
    content/resources/Prefabs/machinecar_K.json   the battle machine of key K
    content/resources/Prefabs/Shell_*.json    the shells, and Blast.json, their explosion
    content/resources/Prefabs/TopicBoard_Basic.json   the island-battle question board with its
                                              panel, three buttons and the twenty box pictures
    content/scenes/battlefield.json           two machines that fire at a tap or key
    content/scenes/battleboard.json           the question board alone, answering itself
    content/scenes/machinesheet.json          all twenty machines side by side

Run it after changing the table; the files it writes are committed (the content build only
checks and copies them).  Run: python3 tools/generate/battle_content.py
"""
import json

from content_root import ART, CONTENT

# key: (name, shell, weak shells, strong shells, feature, bones (world units, y up; seat,
# driver, cannon (x, y, angle), jaw, fist, barrel relative to the root), muzzle)
# Machines 1-10 and 15 keep the shared joints of machine/PARTS.md.
SHARED = {}
MACHINES = {
    1: ("Digger", "rock", 2, 4, None, SHARED, 1.54),
    2: ("Dump truck", "rock", 1, 3, None, SHARED, 1.54),
    3: ("Bulldozer", "ball", 2, 4, None, SHARED, 1.54),
    4: ("Boxer", "star", 1, 3, "fist", SHARED, 1.54),
    5: ("Pumpkin roller", "pumpkin", 2, 4, "barrel", SHARED, 1.54),
    6: ("Beam buggy", "bolt", 2, 4, "laser", SHARED, 1.54),
    7: ("Crane", "ball", 1, 3, None, SHARED, 1.54),
    8: ("Rex rig", "fire", 2, 4, "rig", SHARED, 1.54),
    9: ("Tractor", "rock", 2, 3, None, SHARED, 1.54),
    10: ("Punch tank", "ball", 2, 4, "fist", SHARED, 1.54),
    11: ("Rocket car", "rocket", 2, 5, None, {"seat": (-0.6, 0.34), "driver": (-0.6, 0.9), "cannon": (0.5, 0.46, 8)}, 1.5),
    12: ("Lighthouse", "light", 1, 3, "laser", {"seat": (-0.96, 0.30), "driver": (-0.96, 0.86), "cannon": (0.4, 1.5, 0)}, 1.2),
    13: ("Fire engine", "water", 3, 5, None, {"seat": (0.7, 0.48), "driver": (0.7, 1.04), "cannon": (-0.4, 0.7, 14)}, 1.7),
    14: ("Drill", "rock", 2, 4, None, {"seat": (-0.7, 0.4), "driver": (-0.7, 0.96), "cannon": (0.1, 0.6, 8)}, 1.5),
    15: ("Star racer", "star", 2, 4, None, SHARED, 1.54),
    16: ("Thunder rex", "bolt", 2, 4, "rig", {"seat": (-1.0, 0.4), "driver": (-1.0, 0.96), "cannon": (-0.12, 0.72, 8)}, 1.64),
    17: ("Iron fist", "ball", 2, 4, "fist", {"seat": (-0.8, 0.44), "driver": (-0.8, 1.0), "cannon": (0.3, 0.62, 10), "fist": (1.9, 0.1)}, 1.6),
    18: ("Prism", "crystal", 2, 4, "laser", {"seat": (-0.86, 0.36), "driver": (-0.86, 0.92), "cannon": (0.44, 0.92, 6)}, 1.5),
    19: ("Pumpkin king", "pumpkin", 3, 5, "barrel", {"seat": (-0.6, 0.64), "driver": (-0.6, 1.2), "cannon": (0.6, 0.6, 8), "barrel": (2.6, 0.6)}, 1.5),
    20: ("Dino titan", "fire", 3, 5, "rig", {"seat": (-1.1, 0.58), "driver": (-1.1, 1.14), "cannon": (-0.2, 0.86, 8), "jaw": (1.3, 0.06)}, 1.76),
}
HAND_DRAWN_LOOKS = {15, 16}  # their looks are written by hand

# Where the beam leaves the laser part, ahead of its pivot (units).
LASER_OUT = {6: 0.58, 12: 0.16, 18: 0.22}

SHELLS = {
    # name: (sprite, velocity, gravity scale, force, collider size)
    "ball": ("battle/shell_ball", [13, 2.5], 0.6, None, 0.6),
    "rock": ("battle/shell_rock", [12, 3.0], 0.7, None, 0.6),
    "star": ("battle/shell_star", [14, 1.5], 0.3, None, 0.6),
    "pumpkin": ("battle/shell_pumpkin", [11, 4.0], 0.9, None, 0.6),
    "bolt": ("battle/shell_bolt", [16, 0.5], 0.0, None, 0.6),
    "rocket": ("battle/shell_rocket", [5, 0.8], 0.0, [30, 0], 0.6),
    "light": ("battle/shell_light", [15, -1.5], 0.0, None, 0.6),
    "water": ("battle/shell_water", [13, 2.0], 0.5, None, 0.6),
    "crystal": ("battle/shell_crystal", [15, 0.5], 0.1, None, 0.6),
    "fire": ("battle/shell_fire", [12, 1.5], 0.3, [6, 0], 0.6),
}


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def sprite(path):
    return ART / (path + ".svg")


# ---------------------------------------------------------------- skeleton looks
def shot_keys(times, rise, kick, base=0.0):
    """Keys that move a value by `rise` at every shot time and back."""
    keys = [[0, base, "sineInOut"]]
    for t in times:
        keys += [[round(t, 3), base, "easeOut"], [round(t + 0.05, 3), base + rise, "sineInOut"], [round(t + 0.24, 3), base]]
    return keys


def attack(count, first, gap, tail, aim, event, feature):
    times = [first + gap * i for i in range(count)]
    duration = round(times[-1] + tail, 3)
    bones = {
        "body": {"rotate": shot_keys(times, 2.5 if event == "attack_1" else 3.5, 0) + [[duration, 0]],
                 "translate": [[0, 0, 0]] + [k for t in times for k in ([round(t, 3), 0, 0, "easeOut"], [round(t + 0.05, 3), -0.07, 0.02, "sineInOut"], [round(t + 0.24, 3), 0, 0])] + [[duration, 0, 0]]},
        "cannon": {"rotate": [[0, 0, "sineInOut"], [round(first * 0.5, 3), aim, "sineInOut"]]
                   + [k for t in times for k in ([round(t, 3), aim, "easeOut"], [round(t + 0.05, 3), aim + 5, "sineInOut"], [round(t + 0.22, 3), aim])]
                   + [[duration, 0]]},
        "cannon_kick": {"translate": [[0, 0, 0]] + [k for t in times for k in ([round(t - 0.01, 3), 0, 0, "easeOut"], [round(t + 0.04, 3), -0.2, 0, "sineInOut"], [round(t + 0.2, 3), 0, 0])]},
        "wheel_back": {"rotate": shot_keys(times, 7, 0) + [[duration, 0]]},
        "wheel_front": {"rotate": shot_keys(times, 7, 0) + [[duration, 0]]},
    }
    if feature == "rig":
        bones["jaw"] = {"rotate": [[0, 0, "sineInOut"]] + [k for t in times for k in ([round(max(0, t - 0.08), 3), -10, "easeOut"], [round(t, 3), -28, "sineInOut"], [round(t + 0.16, 3), -5, "sineInOut"])] + [[duration, 0]]}
    if feature == "barrel":
        bones["barrel"] = {"rotate": [[0, 0], [duration, -360 * max(1, count // 2)]],
                           "translate": [[0, 0, 0, "sineInOut"], [round(duration * 0.4, 3), 0.5, 0, "sineInOut"], [duration, 0, 0]]}
    anim = {"duration": duration, "bones": bones, "events": [[round(t, 3), event] for t in times]}
    if feature == "fist":
        # The fist leaves the machine to punch (a flying fist object) and is back at the end.
        anim["slots"] = {"fist": {"alpha": [[0, 1], [round(max(0, first - 0.02), 3), 1, "stepped"], [round(first, 3), 0, "stepped"],
                                            [round(duration - 0.1, 3), 0], [duration, 1]]}}
    return anim


def look(key):
    name, shell, weak, strong, feature, bones, muzzle = MACHINES[key]
    folder = f"machine/m{key}"
    skin = {slot: {att: {"sprite": f"{folder}/{att}"}} for slot, att in
            (("body", "body"), ("wheel_back", "wheel"), ("wheel_front", "wheel"), ("seat", "seat"), ("cannon", "cannon"))}
    slots = {}
    part = {"fist": "fist", "laser": "laser", "barrel": "barrel", "rig": "jaw"}.get(feature)
    if part:
        slot = "jaw" if feature == "rig" else part
        skin[slot] = {part: {"sprite": f"{folder}/{part}"}}
        slots[slot] = {"attachment": part}
    b = {}
    for bone in ("seat", "driver", "jaw", "fist"):
        if bone in bones:
            b[bone] = {"x": bones[bone][0], "y": bones[bone][1]}
    if "barrel" in bones:
        b["barrel"] = {"x": bones["barrel"][0], "y": bones["barrel"][1]}
    if "cannon" in bones:
        x, y, a = bones["cannon"]
        b["cannon"] = {"x": x, "y": y, "rotation": a}
    if muzzle != 1.54:
        b["shell_point"] = {"x": muzzle}
        b["laser"] = {"x": muzzle}
    doc = {"extends": "machine"}
    if b:
        doc["bones"] = b
    if slots:
        doc["slots"] = slots
    doc["skin"] = skin
    doc["animations"] = {
        "3_attack_1": attack(weak, 0.25, 0.34, 0.4, 4, "attack_1", feature),
        "4_attack_2": attack(strong, 0.35, 0.27, 0.54, 8, "attack_2", feature),
    }
    return doc


def art_missing(key):
    name, shell, weak, strong, feature, bones, muzzle = MACHINES[key]
    parts = ["body", "wheel", "seat", "cannon"] + ([{"fist": "fist", "laser": "laser", "barrel": "barrel", "rig": "jaw"}[feature]] if feature else [])
    return [p for p in parts if not sprite(f"machine/m{key}/{p}").is_file()]


# ---------------------------------------------------------------- machine templates
def particle(name, pos, sprite_name, **fields):
    comp = {"type": "ParticleSystem", "sprite": sprite_name}
    comp.update(fields)
    return {"name": name, "position": pos, "components": [comp]}


def life_group(name, count, cell, slot, width, active):
    cells, refs = [], []
    x0 = -(count - 1) * width / 2
    for i in range(count):
        cid = f"{name.lower()}_{i}"
        cells.append({"name": f"Slot {i}", "position": [round(x0 + i * width, 3), 0, 0],
                      "components": [{"type": "SpriteRenderer", "sprite": slot, "sortingOrder": 40}],
                      "children": [{"name": "Cell", "id": cid, "components": [
                          {"type": "SpriteRenderer", "sprite": cell, "sortingOrder": 41},
                          {"type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.3, "method": "EaseInOut", "enabled": False}]}]})
        refs.append("#" + cid)
    group = {"name": name, "active": active, "children": [
        {"name": "Frame", "components": [{"type": "SpriteRenderer", "sprite": "battle/life_frame", "sortingOrder": 39}]}] + cells}
    return group, refs


def machine_template(key):
    name, shell, weak, strong, feature, bones, muzzle = MACHINES[key]
    ten, ten_refs = life_group("Life_10", 10, "battle/life_cell", "battle/life_slot", 0.4, True)
    five, five_refs = life_group("Life_5", 5, "battle/life_cell_5", "battle/life_slot_5", 0.8, False)
    body_children = [
        {"name": "DriverPoint", "id": "driver", "components": [{"type": "BoneFollower", "bone": "driver"}]},
        {"name": "ShellPoint", "id": "shell", "components": [{"type": "BoneFollower", "bone": "shell_point"}]},
    ]
    car = {"type": "MachineCar", "carSkeletonAnim": "#body", "driverPoint": "#driver", "shellClonePoint": "#shell",
           "cloneShell": f"Prefabs/Shell_{shell}", "weakAttackNumber": weak, "strongAttackNumber": strong,
           "smokeParticles": ["#exhaust"], "moveMethod": "EaseInOut",
           "comboAttackUI": "#badge", "comboAttackSprites": ["battle/badge_1", "battle/badge_2", "battle/badge_3"],
           "lifeGridUI": "#life", "tenLifeGrids": ten_refs, "fiveLifeGrids": five_refs, "screwParticleSystem": "#screws",
           "damagedPatch_1": ["#damage_1"], "damagedPatch_2": ["#damage_2"], "damagedPatch_3": ["#damage_3", "#damage_3b"]}
    children = [{"name": "Body", "id": "body", "components": [
        {"type": "SkeletonAnimation", "skeleton": f"machine_{key}", "animation": "1_idle", "loop": True, "sortingOrder": 10}],
        "children": body_children}]
    if feature == "laser":
        out = LASER_OUT[key]
        body_children.append({"name": "LaserPoint", "components": [{"type": "BoneFollower", "bone": "laser"}], "children": [
            {"name": "Beam", "id": "beam", "position": [out, 0, 0], "components": [
                {"type": "SkeletonAnimation", "skeleton": "laser", "animation": "1_chixu", "loop": True, "sortingOrder": 14}]},
            {"name": "BeamEnd", "id": "beamend", "position": [out + 1, 0, 0]}]})
        car.update({"haveLaser": True, "laserSkeleton": "#beam", "laserFlagPoint": "#beamend", "laserSpeed": 6,
                    "laserStartDelay": 0.2, "laserAttackDelay": 0.6, "laserStartDelay_2": 0.3, "laserAttackDelay_2": 1.1})
    if feature == "fist":
        children.append({"name": "Fist", "id": "fist", "position": [3, 2.22, 0], "children": [
            {"name": "Glove", "id": "glove", "position": [-0.3, 0, 0],
             "components": [{"type": "SpriteRenderer", "sprite": f"machine/m{key}/fist", "sortingOrder": 13}]}]})
        children.append({"name": "FistTarget", "id": "fisttarget"})
        car.update({"isFistCar": True, "fistSkeleton": "#glove", "fistFlagPoint": "#fist", "targetFistFlagPoint": "#fisttarget"})
    if feature == "rig":
        car["isGrowlRig"] = True
    if feature == "barrel":
        car["isPumpkinCar"] = True
    children += [
        {"name": "Combo", "position": [0, 5.0, 0], "children": [
            {"name": "Badge", "id": "badge", "scale": 0, "components": [{"type": "SpriteRenderer", "sprite": "battle/badge_1", "sortingOrder": 45}]}]},
        {"name": "Life", "id": "life", "position": [0, 4.3, 0], "children": [ten, five]},
        particle("Screws", [0, 1.8, 0], "common/screw", id_="screws", looping=False, playOnAwake=False, duration=0.5,
                 bursts=[{"time": 0, "count": 6}], startSpeed=[3, 6], startLifetime=[0.6, 1.0], startSize=[0.25, 0.4],
                 angularVelocity=[-360, 360], gravity=1, angle=120, simulationSpace="world", sortingOrder=30, rate=0),
        particle("Exhaust", [-2.2, 0.9, 0], "common/smoke", id_="exhaust", rate=4, startLifetime=[0.6, 1.0], startSpeed=[0.6, 1.2],
                 startSize=[0.25, 0.4], endSize=1.8, endColor="#ffffff00", angle=40, sortingOrder=9, simulationSpace="world"),
        {"name": "Damage 1", "id": "damage_1", "active": False, "position": [-0.9, 1.5, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "battle/damage_crack", "sortingOrder": 13}]},
        {"name": "Damage 2", "id": "damage_2", "active": False, "position": [0.5, 1.7, 0], "rotation": 10,
         "components": [{"type": "SpriteRenderer", "sprite": "battle/damage_plaster", "sortingOrder": 13}],
         "children": [particle("Smoke", [0, 0.2, 0], "common/smoke", rate=3, startLifetime=[0.8, 1.2], startSpeed=[0.5, 1],
                               startSize=[0.3, 0.5], endSize=2, startColor="#858aa0", endColor="#858aa000", sortingOrder=12,
                               simulationSpace="world")]},
        {"name": "Damage 3", "id": "damage_3", "active": False, "position": [-0.2, 2.0, 0], "rotation": -12,
         "components": [{"type": "SpriteRenderer", "sprite": "battle/damage_spring", "sortingOrder": 9}]},
        {"name": "Damage 3 smoke", "id": "damage_3b", "active": False, "position": [1.2, 1.9, 0],
         "children": [particle("Smoke", [0, 0, 0], "common/smoke", rate=6, startLifetime=[0.8, 1.4], startSpeed=[0.8, 1.4],
                               startSize=[0.35, 0.6], endSize=2.2, startColor="#5b5358", endColor="#5b535800", sortingOrder=12,
                               simulationSpace="world")]},
    ]
    car["comment"] = None
    car.pop("comment")
    return {"name": f"machinecar_{key}", "tag": "Player",
            "components": [{"type": "RigidBody2D", "bodyType": "Kinematic"},
                           {"type": "BoxCollider2D", "isTrigger": True, "layer": "Machines", "size": [4.0, 2.8], "offset": [0, 1.7]},
                           car],
            "children": children}


def shell_template(kind):
    spr, vel, grav, force, size = SHELLS[kind]
    shell = {"type": "Shell", "shellVelocity": vel, "cloneBlastEffect": "Prefabs/Blast", "delayBlastEffect": 2,
             "launchAudios": ["shell_launch1", "shell_launch2", "shell_launch3"],
             "explodeAudios": ["shell_explode1", "shell_explode2", "shell_explode3"], "trailSmoke": "#trail"}
    if force:
        shell.update({"isAddForce": True, "powerForce": force})
    return {"name": f"Shell_{kind}", "components": [
        {"type": "SpriteRenderer", "sprite": spr, "sortingOrder": 20},
        {"type": "RigidBody2D", "gravityScale": grav, "freezeRotation": True},
        {"type": "BoxCollider2D", "isTrigger": True, "layer": "Shells", "size": [size, size]},
        shell],
        "children": [particle("Trail", [-0.3, 0, 0], "common/smoke", id_="trail", rate=24, startLifetime=[0.3, 0.5],
                              startSpeed=[0.1, 0.3], startSize=[0.15, 0.25], endSize=2, startColor="#ffffffcc",
                              endColor="#ffffff00", angle=360, simulationSpace="world", sortingOrder=19)]}


def blast_template():
    return {"name": "Blast", "components": [
        {"type": "SpriteRenderer", "sprite": "battle/blast", "sortingOrder": 21},
        {"type": "TweenScale", "from": [0.3, 0.3, 1], "to": [1.3, 1.3, 1], "duration": 0.25, "method": "EaseOut"},
        {"type": "TweenAlpha", "from": 1, "to": 0, "duration": 0.35, "delay": 0.2, "method": "EaseIn"}],
        "children": [particle("Puff", [0, 0, 0], "common/smoke", looping=False, duration=0.6, rate=0,
                              bursts=[{"time": 0, "count": 8}], startSpeed=[1.5, 3], startLifetime=[0.4, 0.8],
                              startSize=[0.3, 0.5], endSize=2, endColor="#ffffff00", angle=360, sortingOrder=22),
                     particle("Sparks", [0, 0, 0], "common/sparkle", looping=False, duration=0.5, rate=0,
                              bursts=[{"time": 0, "count": 6}], startSpeed=[3, 5], startLifetime=[0.3, 0.5],
                              startSize=[0.2, 0.35], endSize=0.3, angle=360, sortingOrder=23)]}


def fix_ids(obj):
    """particle(..., id_=...) becomes the object's id."""
    if isinstance(obj, dict):
        comps = obj.get("components", [])
        for c in comps:
            if isinstance(c, dict) and "id_" in c:
                obj["id"] = c.pop("id_")
        for ch in obj.get("children", []):
            fix_ids(ch)
    return obj


# ---------------------------------------------------------------- question board
BOX_QUESTIONS = [  # (first group, second group): answers are their sums
    (1, 1), (2, 1), (1, 2), (2, 2), (3, 1), (1, 3), (3, 2), (2, 3), (4, 1), (1, 4),   # "1-5"
    (3, 3), (4, 2), (5, 1), (4, 3), (5, 2), (4, 4), (5, 3), (6, 3), (5, 5), (6, 4),   # "1-10"
]


def crate_group(n, cx, tag):
    """n crates in columns of two, bottom up, centred on cx; 0.62 units each."""
    s = 0.7
    cols = (n + 1) // 2
    out = []
    for i in range(n):
        col, row = i // 2, i % 2
        x = cx + (col - (cols - 1) / 2) * s
        y = -0.33 + row * s
        out.append({"name": f"Crate {tag}{i + 1}", "position": [round(x, 3), round(y, 3), 0], "scale": 0.68,
                    "components": [{"type": "SpriteRenderer", "sprite": "battle/crate", "sortingOrder": 62}]})
    return out


def box_picture(i, a, b):
    return {"name": f"Box question {i}", "id": f"box_{i}", "active": False, "children":
            crate_group(a, -3.4, "a") + [
                {"name": "Plus", "position": [-1.7, 0, 0], "scale": 0.8, "components": [{"type": "SpriteRenderer", "sprite": "battle/plus", "sortingOrder": 62}]}]
            + crate_group(b, 0, "b") + [
                {"name": "?", "position": [3.4, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "battle/question", "sortingOrder": 63}]}]}


def button(i, x):
    return {"name": f"Button {i}", "id": f"button_{i}", "position": [x, -0.35, 0], "scale": 1.3, "components": [
        {"type": "BoxCollider2D", "layer": "UI", "size": [1.9, 1.9]},
        {"type": "TopicButton", "topicBoard": "#board", "numberSprite": f"#button_{i}_number",
         "numberSprites": [f"digits/{n}" for n in range(21)], "buttonGo": f"#button_{i}_go",
         "normalButton": f"#button_{i}_normal", "rightButton": f"#button_{i}_right", "wrongButton": f"#button_{i}_wrong",
         "buttonBottom": f"#button_{i}_base", "buttonColor": ["#f7a92a", "#2f9b43", "#cf3a37"]}],
        "children": [
            {"name": "Base", "id": f"button_{i}_base", "position": [0, -0.12, 0], "components": [
                {"type": "SpriteRenderer", "sprite": "battle/button_base", "color": "#f7a92a", "sortingOrder": 70}]},
            {"name": "Go", "id": f"button_{i}_go", "children": [
                {"name": "Normal", "id": f"button_{i}_normal", "components": [{"type": "SpriteRenderer", "sprite": "battle/button_normal", "sortingOrder": 71}]},
                {"name": "Right", "id": f"button_{i}_right", "components": [{"type": "SpriteRenderer", "sprite": "battle/button_right", "sortingOrder": 72}]},
                {"name": "Wrong", "id": f"button_{i}_wrong", "components": [{"type": "SpriteRenderer", "sprite": "battle/button_wrong", "sortingOrder": 73}]},
                {"name": "Number", "id": f"button_{i}_number", "position": [0, 0.05, 0], "scale": 0.95,
                 "components": [{"type": "SpriteRenderer", "sortingOrder": 74}]}]}]}


def board_template():
    slots = [("Number 1", "n1"), ("Sign 1", "s1"), ("Number 2", "n2"), ("Sign 2", "s2"), ("Number 3", "n3"), ("Equal", "eq"), ("Answer", "ans")]
    slot_objs = []
    for label, sid in slots:
        comp = {"type": "SpriteRenderer", "sortingOrder": 62}
        if sid == "eq":
            comp["sprite"] = "battle/equal"
        slot_objs.append({"name": label, "id": sid, "active": sid not in ("s2", "n3"), "components": [comp]})
    # The red mark after a wrong answer rides with the answer slot, so it stays under the answer
    # in both layouts; it is drawn over the board's rim, which the panel's lower edge dips behind.
    slot_objs[6]["children"] = [{"name": "Hint", "id": "hint", "position": [0, -0.8, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "battle/hint_wrong", "color": "#ff0000", "sortingOrder": 66}]}]
    # The equals sign stands where both the two-number layout and the box pictures want it.
    slot_objs[5]["position"] = [1.7, 0, 0]
    formula = {"type": "TopicFormula", "answer": "#ans", "hintWrong": "#hint", "normalBoard": "battle/panel",
               "wrongBoard": "battle/panel_wrong", "numberSprites": [f"digits/{n}" for n in range(21)],
               "plusSign": "battle/plus", "minusSign": "battle/minus", "querySign": "battle/question",
               "number_1": "#n1", "plusOrMinus_1": "#s1", "number_2": "#n2", "plusOrMinus_2": "#s2", "number_3": "#n3",
               "equal": "#eq", "boxFormulas": [f"#box_{i}" for i in range(20)],
               "boxAnswers": [a + b for a, b in BOX_QUESTIONS]}
    panel = {"name": "Panel", "id": "panel", "position": [0, 0.3, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "battle/panel", "sortingOrder": 60}, formula],
        "children": [{"name": "Arithmetic", "id": "arith", "children": slot_objs}]
        + [box_picture(i, a, b) for i, (a, b) in enumerate(BOX_QUESTIONS)]}
    return {"name": "TopicBoard_Basic", "id": "board", "position": [0, -5.2, 0], "components": [
        {"type": "TweenPosition", "from": [0, -12, 0], "to": [0, -5.2, 0], "duration": 0.5, "method": "EaseOut", "enabled": False},
        {"type": "TopicBoard_Basic", "m_TopicFormula": "#panel", "topicButtons": ["#button_0", "#button_1", "#button_2"]}],
        "children": [panel,
                     {"name": "Board", "components": [{"type": "SpriteRenderer", "sprite": "battle/board", "sortingOrder": 65}]},
                     button(0, -6.0), button(1, 0), button(2, 6.0)]}


# ---------------------------------------------------------------- scenes
def backdrop(camera_extra=None):
    cam = {"name": "Main Camera", "id": "camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#8FD3FF"}, {"type": "UICamera", "eventReceiverMask": ["UI"]}]}
    if camera_extra:
        cam["components"].append(camera_extra)
    return [cam,
            {"name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": "title/sky", "sortingOrder": -100}], "scale": [1.9, 1.3, 1]},
            {"name": "Hills", "position": [0, -1.2, 0], "scale": [1.9, 1, 1], "components": [{"type": "SpriteRenderer", "sprite": "title/hills_far", "sortingOrder": -80}]},
            {"name": "Ground", "position": [0, 0.25, 0], "scale": [1.9, 1, 1], "components": [{"type": "SpriteRenderer", "sprite": "title/meadow", "sortingOrder": -70}]},
            {"name": "Ground below", "position": [0, -2.6, 0], "scale": [-1.9, 1.6, 1], "components": [{"type": "SpriteRenderer", "sprite": "title/meadow", "color": "#d8f0c0", "sortingOrder": -71}]}]


def driver(name, id_, skeleton, player, x):
    return {"name": name, "id": id_, "position": [x, -20, 0], "components": [
        {"type": "SkeletonAnimation", "skeleton": skeleton, "animation": "3_idle", "loop": True, "sortingOrder": 11},
        {"type": "DinosaurDriver", "dinosaurSA": f"#{id_}", "dinosaurParachuteSA": f"#{id_}_chute", "isPlayDinosaur": player}],
        "children": [{"name": "Parachute", "id": f"{id_}_chute", "active": False, "position": [0, 0.55, 0], "scale": 0.62, "components": [
            {"type": "SkeletonAnimation", "skeleton": "parachute", "animation": "chixu", "loop": True, "sortingOrder": 10}]}]}


def battlefield():
    objs = backdrop({"type": "PKCameraFollow", "smoothRatio": 2, "xRange": [-27, 27]})
    objs.append({"name": "Battlefield", "id": "manage", "components": [
        {"type": "BattlefieldManage", "pKType": "Basic", "machineLifeValue": 10, "repelDistance": 2,
         "playerMachineName": "machinecar_15", "enemyMachineName": "machinecar_16", "cameraFollow": "#camera",
         "playerDriver": "#player", "enemyDrivers": ["#trike", "#stego", "#ptero", "#ankylo"], "restartAfter": 6}]})
    objs += [driver("Player driver", "player", "dinosaur_player", True, 0),
             driver("Triceratops driver", "trike", "dinosaur_trike", False, 3),
             driver("Stegosaurus driver", "stego", "dinosaur_stego", False, 6),
             driver("Pterosaur driver", "ptero", "dinosaur_ptero", False, 9),
             driver("Ankylosaur driver", "ankylo", "dinosaur_ankylo", False, 12)]
    return {"objects": objs}


def battleboard():
    objs = backdrop()
    objs.append({"name": "Board fixture", "id": "manage", "components": [
        {"type": "BoardFixture", "pKType": "Basic", "board": "#board", "_Level": "2-10"}]})
    board = board_template()
    board["components"][1]["machinePKManage"] = "#manage"
    objs.append(board)
    return {"objects": objs}


def machinesheet():
    objs = backdrop()
    objs[0]["components"][0]["size"] = 10
    objs.append({"name": "Machine sheet", "components": [{"type": "MachineSheet", "columns": 5, "spacingX": 5.6, "spacingY": 4.2,
                                                        "origin": [-11.2, 6.4]}]})
    return {"objects": objs}


def island_backdrop(island):
    """The island's own battle backdrop (tools/generate/battle_backdrops.py): the sky rides with
    the camera; the landscape and the ground are 60 units wide, one picture each, so the camera's
    whole travel (x from -27 to 27, and its shake) never shows their ends or a repeat."""
    return ({"name": "Sky", "position": [0, 0, 20], "components": [
                {"type": "SpriteRenderer", "sprite": f"battlebg/sky_{island}", "sortingOrder": -100}]},
            [{"name": "Landscape", "position": [0, -0.35, 0], "components": [
                {"type": "SpriteRenderer", "sprite": f"battlebg/far_{island}", "sortingOrder": -80}]},
             {"name": "Ground", "position": [0, 0.25, 0], "components": [
                 {"type": "SpriteRenderer", "sprite": f"battlebg/ground_{island}", "sortingOrder": -70}]}])


def laser_barrier(name, x):
    return {"name": name, "position": [x, 0, 0], "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "layer": "Scenery", "size": [0.6, 8], "offset": [0, 3.5]},
        {"type": "LineRenderer", "width": 0.22, "startColor": "#9ff6ffdd", "endColor": "#46c6e8dd", "useWorldSpace": True, "sortingOrder": 201},
        {"type": "LaserEvent", "endLaserAnim": f"#{name.lower().replace(' ', '_')}_end", "lineRenderer": f"#{name.lower().replace(' ', '_')}",
         "startPoint": f"#{name.lower().replace(' ', '_')}_top", "endPoint": f"#{name.lower().replace(' ', '_')}_end"}],
        "id": name.lower().replace(' ', '_'),
        "children": [{"name": "Top", "id": f"{name.lower().replace(' ', '_')}_top", "position": [0, 7.2, 0]},
                     {"name": "End", "id": f"{name.lower().replace(' ', '_')}_end", "position": [0, 0.3, 0], "components": [
                         {"type": "SkeletonAnimation", "skeleton": "laser_end", "animation": "2_idle", "loop": True, "sortingOrder": 202}]}]}


def label(name, key, pos, size=0.55, color="#7A4318"):
    return {"name": name, "position": pos, "components": [
        {"type": "TextRenderer", "size": size, "color": color, "sortingOrder": 312},
        {"type": "LocalizedText", "key": key}]}


def value(name, id_, pos):
    return {"name": name, "id": id_, "position": pos, "components": [
        {"type": "TextRenderer", "size": 0.7, "color": "#2e2a47", "sortingOrder": 312, "text": ""}]}


def battle_clouds():
    """Clouds drifting over the island's sky, behind the landscape. Their layer trails the camera
    (a follower that eases after it), so they slide a little against the sky as the camera
    moves; a cloud that drifts or is left out of view comes back from the other side."""
    kids = []
    for i, (x, y, sprite, scale) in enumerate(((-7.5, 5.6, "title/cloud_1", 0.75), (0.5, 6.4, "title/cloud_3", 0.55),
                                               (8.0, 4.4, "title/cloud_2", 0.65), (15.0, 5.9, "title/cloud_1", 0.5))):
        kids.append({"name": f"Cloud {i + 1}", "position": [x, y, 0], "scale": scale, "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": -90},
            {"type": "CloudSmartMove", "_MoveWidth": 40, "_MinSpeed": 0.15, "_MaxSpeed": 0.45}]})
    return {"name": "Clouds", "components": [
        {"type": "MyCameraFollow", "trackingTarget": "#camera", "offset": [0, 0, 0], "isSmooth": True, "smoothTime": 1.2,
         "targetLimit": [8, 6]}], "children": kids}


def pkscene(island):
    sky, land = island_backdrop(island)
    objs = backdrop({"type": "PKCameraFollow", "smoothRatio": 2, "xRange": [-27, 27]})[:1] + [battle_clouds()] + land
    cam = objs[0]
    stars = []
    for i, x in enumerate((-2.0, 0, 2.0)):
        stars.append({"name": f"Star place {i + 1}", "position": [x, 1.25 + (0.3 if i == 1 else 0), 0], "components": [
            {"type": "SpriteRenderer", "sprite": "battle/star_empty", "sortingOrder": 310}]})
        stars.append({"name": f"Star {i + 1}", "id": f"star_{i}", "position": [x, 1.25 + (0.3 if i == 1 else 0), 0], "scale": 0,
                      "components": [{"type": "SpriteRenderer", "sprite": "battle/star", "sortingOrder": 311},
                                     {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.3, "method": "BounceOut", "enabled": False}]})
    summary = {"name": "Summary", "id": "summary", "active": False, "position": [0, 0.6, 10], "children": [
        {"name": "Panel", "components": [{"type": "SpriteRenderer", "sprite": "dialog/board", "sortingOrder": 305}]}] + stars + [
        label("Score label", "battle.score", [-2.0, 0.1, 0]), value("Score", "score", [2.0, 0.1, 0]),
        label("Answers label", "battle.answers", [-2.0, -0.55, 0]), value("Answers", "answers", [2.0, -0.55, 0]),
        label("Accuracy label", "battle.accuracy", [-2.0, -1.2, 0]), value("Accuracy", "accuracy", [2.0, -1.2, 0]),
        label("Time label", "battle.time", [-2.0, -1.85, 0]), value("Time", "time", [2.0, -1.85, 0]),
        {"name": "Big sister", "position": [-6.3, -3.6, 0], "scale": 1.5, "components": [
            {"type": "SkeletonAnimation", "id_": None, "skeleton": "dinosaur_sister", "animation": "idle", "loop": True, "sortingOrder": 320}],
         "id": "sister"},
        {"name": "Hooray", "id": "hooray", "active": False, "position": [0, 4.5, 0], "children": [
            particle("Confetti", [0, 0, 0], "common/confetti", rate=30, startLifetime=[1.5, 2.5], startSpeed=[2, 4], startSize=[0.2, 0.35],
                     angularVelocity=[-200, 200], gravity=0.3, angle=120, startColor="#ffd23f", startColor2="#ff7f6b", sortingOrder=330)]},
        {"name": "Rain cloud", "id": "raincloud", "active": False, "position": [5.2, 3.6, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "title/cloud_2", "color": "#c9d2de", "sortingOrder": 330}]}]}
    for child in summary["children"]:
        for c in child.get("components", []):
            c.pop("id_", None)
    board = {"name": "TopicBoard_Basic", "template": "Prefabs/TopicBoard_Basic", "position": [0, -5.2, 10],
             "override": {"TweenPosition": {"from": [0, -12, 10], "to": [0, -5.2, 10]}}}
    # The home button rides with the camera, top left, above where the life bars fly.
    home = {"name": "Home", "template": "Prefabs/HomeButton", "position": [-8.4, 6.2, 10],
            "override": {"Home": {"_NextLevel": "selectlevel"}, "UIAnchor": {"runOnlyOnce": True}}}
    cam["children"] = [sky, board, summary, home]
    objs.append({"name": "Battle", "id": "manage", "components": [
        {"type": "BasicPKManage", "pKType": "Basic", "machineLifeValue": 10, "repelDistance": 2, "cameraFollow": "#camera",
         "playerDriver": "#player", "enemyDrivers": ["#trike", "#stego", "#ptero", "#ankylo"],
         "topicBoardBasic": "Main Camera/TopicBoard_Basic", "bgm": "#music", "summarizeUI": "#summary",
         "victoryDecorate": ["#hooray"], "defeatedDecorate": ["#raincloud"], "starsTween": ["#star_0", "#star_1", "#star_2"],
         "bigDinosaurAnim": "#sister", "scoreText": "#score", "allTopicCountText": "#answers", "accuracyText": "#accuracy",
         "durationPkText": "#time"}]})
    objs.append({"name": "Music", "id": "music", "components": [{"type": "BackgroundMusic", "audioName": "bgm_battle"}]})
    objs += [driver("Player driver", "player", "dinosaur_player", True, 0),
             driver("Triceratops driver", "trike", "dinosaur_trike", False, 3),
             driver("Stegosaurus driver", "stego", "dinosaur_stego", False, 6),
             driver("Pterosaur driver", "ptero", "dinosaur_ptero", False, 9),
             driver("Ankylosaur driver", "ankylo", "dinosaur_ankylo", False, 12)]
    objs += [laser_barrier("Laser left", -17), laser_barrier("Laser right", 17)]
    objs.append({"name": "Back Key", "components": [{"type": "QuitApp", "_BackType": "SelectLevel"}]})
    return {"objects": objs}


def main():
    missing = {}
    for key in MACHINES:
        if key not in HAND_DRAWN_LOOKS:
            lack = art_missing(key)
            if lack:
                missing[key] = lack
                continue
            write(CONTENT / "skeletons" / f"machine_{key}.json", look(key))
        write(CONTENT / "resources" / "Prefabs" / f"machinecar_{key}.json", fix_ids(machine_template(key)))
    for kind in SHELLS:
        write(CONTENT / "resources" / "Prefabs" / f"Shell_{kind}.json", fix_ids(shell_template(kind)))
    write(CONTENT / "resources" / "Prefabs" / "Blast.json", fix_ids(blast_template()))
    write(CONTENT / "resources" / "Prefabs" / "TopicBoard_Basic.json", board_template())
    write(CONTENT / "scenes" / "battlefield.json", fix_ids(battlefield()))
    write(CONTENT / "scenes" / "battleboard.json", battleboard())
    write(CONTENT / "scenes" / "machinesheet.json", machinesheet())
    for island in range(1, 7):
        write(CONTENT / "scenes" / f"pkscene_{island}.json", fix_ids(pkscene(island)))
    for key, lack in missing.items():
        print(f"machine {key}: no look written, its parts are not drawn yet: {', '.join(lack)}")


if __name__ == "__main__":
    main()
