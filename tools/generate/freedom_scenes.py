#!/usr/bin/env python3
"""Writes the five free-battle scenes (content/scenes/pkscenefreedom_1.json … _5.json) and the
free-battle question board (content/resources/Prefabs/TopicBoard_Freedom.json).

Each arena is its own place (tools/generate/freedom_art.py draws them): 1 a city park, 2 a
desert road, 3 a moon base, 4 a toy room, 5 a rainbow bridge. Every scene holds:

- the camera with the arena's sky, the question board, the summary (score, wins, answers,
  this battle's accuracy, all free battles' accuracy, time) and, riding with the camera,
- the parts collector at the top right: the icon of the machine being collected in a round
  window, the bar, one part picture per machine 16–20 that flies into the panel, the gift
  box with its light and burst, and the five machines that pop out of it;
- the enemy driver's portrait at the top left (one per driver, only the current one on);
- the interlude, a curtain that sweeps across while the next bout's machines are put on;
- the player's driver and four enemy drivers (three bouts need three different ones).

The machines and their drivers are the battle's own (tools/generate/battle_content.py); so are the
board's panel and buttons, which only change the component that draws the questions.

Run: python3 tools/generate/freedom_scenes.py   (the output is committed)
"""
import copy
import json

import battle_content as bc
from content_root import CONTENT

COLLECTABLE = range(16, 21)
DRIVERS = [("Triceratops driver", "trike"), ("Stegosaurus driver", "stego"),
           ("Pterosaur driver", "ptero"), ("Ankylosaur driver", "ankylo")]
# Each arena's track colour for the summary's ink and the music that plays there.
ARENAS = {1: "City park", 2: "Desert road", 3: "Moon base", 4: "Toy room", 5: "Rainbow bridge"}
# The picture of one part of each collectable machine, flown into the panel.
PART_PICTURE = {16: "jaw", 17: "fist", 18: "cannon", 19: "barrel", 20: "jaw"}


def sprite(name, order, **extra):
    c = {"type": "SpriteRenderer", "sprite": name, "sortingOrder": order}
    c.update(extra)
    return c


def board_template():
    board = bc.board_template()
    board["name"] = "TopicBoard_Freedom"
    comps = board["components"]
    comps[1] = {"type": "TopicBoard_Freedom", "m_TopicFormula": "#panel", "topicButtons": ["#button_0", "#button_1", "#button_2"]}
    # Free battles ask no box questions: the panel keeps only its arithmetic.
    panel = board["children"][0]
    panel["children"] = [c for c in panel["children"] if not c.get("id", "").startswith("box_")]
    panel["components"][1].pop("boxFormulas", None)
    panel["components"][1].pop("boxAnswers", None)
    return board


def collector():
    parts, cars = [], []
    for k in COLLECTABLE:
        parts.append({"name": f"Part {k}", "id": f"part_{k}", "active": False, "children": [
            {"name": "Picture", "components": [sprite(f"machine/m{k}/{PART_PICTURE[k]}", 420)]},
            {"name": "Sparkle", "position": [0.5, 0.4, 0], "scale": 0.6, "components": [sprite("common/sparkle", 421)]}]})
        cars.append({"name": f"Machine {k}", "id": f"car_{k}", "active": False, "position": [0, 0.9, 0], "scale": 0.85,
                     "components": [{"type": "SkeletonAnimation", "skeleton": f"machine_{k}", "animation": "1_idle", "loop": True,
                                     "sortingOrder": 452}]})
    panel = {"name": "Panel", "id": "collectpart", "position": [6.4, 6.7, 0], "children": [
        {"name": "Board", "position": [0, -0.35, 0], "scale": 0.8, "components": [sprite("collect/panel", 400)]},
        {"name": "Icon", "id": "icon", "position": [-0.94, -0.35, 0], "scale": 0.22, "components": [sprite("machine/m16/body", 401)]},
        {"name": "Bar frame", "position": [0.55, -0.35, 0], "scale": [0.8, 0.8, 1], "components": [sprite("collect/bar_frame", 401)]},
        {"name": "Bar", "id": "bar", "position": [-0.33, -0.35, 0], "scale": [0, 1, 1], "children": [
            {"name": "Fill", "id": "barfill", "scale": [0.8, 0.8, 1], "components": [
                sprite("collect/bar", 402),
                {"type": "TweenAlpha", "from": 1, "to": 0.35, "duration": 0.3, "method": "EaseInOut", "enabled": False}]}]}]}
    present = {"name": "Gift box", "id": "present", "active": False, "position": [0, -0.6, 0], "components": [
        {"type": "SkeletonAnimation", "skeleton": "present", "animation": "idle", "loop": True, "sortingOrder": 450}]}
    burst = {"name": "Burst", "id": "burst", "position": [0, 0.6, 0], "components": [
        {"type": "ParticleSystem", "sprite": "common/confetti", "playOnAwake": False, "looping": False, "duration": 0.4, "rate": 0,
         "bursts": [{"time": 0, "min": 36, "max": 44}], "startLifetime": [0.8, 1.4], "startSpeed": [4, 9],
         "startSize": [0.25, 0.45], "endSize": 0.15, "angle": 360, "startRotation": [0, 360], "angularVelocity": [-240, 240],
         "gravity": 0.6, "startColor": "#ffd23f", "startColor2": "#6fc3ff", "sortingOrder": 455}]}
    return {"name": "Parts collector", "id": "collector", "position": [0, 0, 10], "components": [
        {"type": "CollectPartsManage", "collectPart": "#collectpart", "partFlag": "#icon",
         "partsFlag": [f"machine/m{k}/body" for k in COLLECTABLE], "progress": "#bar", "progressTween": "#barfill",
         "machineParts": [f"#part_{k}" for k in COLLECTABLE], "present": "#present", "boxAnim": "#present",
         "carParticle": "#burst", "machineCars": [f"#car_{k}" for k in COLLECTABLE]}],
        "children": [panel] + parts + [present, burst] + cars}


def portraits():
    heads = [{"name": f"Portrait {id_}", "id": f"head_{id_}", "active": False, "scale": 0.78,
              "components": [sprite(f"dino/portraits/{id_}", 411)]} for _, id_ in DRIVERS]
    return {"name": "Enemy portrait", "position": [-6.5, 6.25, 10], "children": [
        {"name": "Frame", "scale": 0.62, "components": [sprite("arena/portrait_frame", 410)]}] + heads}


def interlude():
    return {"name": "Interlude", "id": "interlude", "position": [66, 0, 10], "scale": [2.8, 1.1, 1], "components": [
        sprite("arena/interlude", 250),
        {"type": "TweenPosition", "from": [66, 0, 10], "to": [-146, 0, 10], "duration": 1.6, "method": "Linear", "enabled": False}]}


def summary():
    rows = [("Score label", "battle.score", "Score", "score"), ("Wins label", "battle.wins", "Wins", "wins"),
            ("Answers label", "battle.answers", "Answers", "answers"), ("Accuracy label", "battle.accuracy", "Accuracy", "accuracy"),
            ("All label", "battle.alltime", "All battles", "allaccuracy"), ("Time label", "battle.time", "Time", "time")]
    stars = []
    for i, x in enumerate((-2.0, 0, 2.0)):
        y = 1.65 + (0.3 if i == 1 else 0)
        stars.append({"name": f"Star place {i + 1}", "position": [x, y, 0], "components": [sprite("battle/star_empty", 310)]})
        stars.append({"name": f"Star {i + 1}", "id": f"star_{i}", "position": [x, y, 0], "scale": 0,
                      "components": [sprite("battle/star", 311),
                                     {"type": "TweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.3, "method": "BounceOut", "enabled": False}]})
    children = [{"name": "Panel", "components": [sprite("dialog/board", 305)]}] + stars
    for i, (lname, key, vname, vid) in enumerate(rows):
        y = round(0.55 - i * 0.52, 2)
        children.append(bc.label(lname, key, [-1.5, y, 0], size=0.42))
        v = bc.value(vname, vid, [2.4, y, 0])
        v["components"][0]["size"] = 0.58
        children.append(v)
    children += [
        {"name": "Big sister", "id": "sister", "position": [-6.3, -3.6, 0], "scale": 1.5, "components": [
            {"type": "SkeletonAnimation", "skeleton": "dinosaur_sister", "animation": "idle", "loop": True, "sortingOrder": 320}]},
        {"name": "Hooray", "id": "hooray", "active": False, "position": [0, 4.5, 0], "children": [
            bc.particle("Confetti", [0, 0, 0], "common/confetti", rate=30, startLifetime=[1.5, 2.5], startSpeed=[2, 4], startSize=[0.2, 0.35],
                        angularVelocity=[-200, 200], gravity=0.3, angle=120, startColor="#ffd23f", startColor2="#ff7f6b", sortingOrder=330)]},
        {"name": "Rain cloud", "id": "raincloud", "active": False, "position": [5.2, 3.6, 0], "components": [
            sprite("title/cloud_2", 330, color="#c9d2de")]}]
    return {"name": "Summary", "id": "summary", "active": False, "position": [0, 0.6, 10], "children": children}


def arena_backdrop(n):
    sky = {"name": "Sky", "position": [0, 0, 20], "components": [sprite(f"arena/sky_{n}", -100)]}
    land = [{"name": "Landscape", "position": [0, -0.35, 0], "components": [sprite(f"arena/far_{n}", -80)]},
            {"name": "Ground", "position": [0, 0.25, 0], "components": [sprite(f"arena/ground_{n}", -70)]}]
    return sky, land


def scene(n):
    sky, land = arena_backdrop(n)
    cam = bc.backdrop({"type": "PKCameraFollow", "smoothRatio": 2, "xRange": [-27, 27]})[0]
    board = {"name": "TopicBoard_Freedom", "template": "Prefabs/TopicBoard_Freedom", "position": [0, -5.2, 10],
             "override": {"TweenPosition": {"from": [0, -12, 10], "to": [0, -5.2, 10]}}}
    # The home button rides with the camera in the top-left corner, as in the island battles; the
    # enemy's portrait sits beside it, clear of it on a 4:3 screen too.
    home = {"name": "Home", "template": "Prefabs/HomeButton", "position": [-8.4, 6.2, 10],
            "override": {"Home": {"_NextLevel": "selectmachine"}, "UIAnchor": {"runOnlyOnce": True}}}
    cam["children"] = [sky, board, summary(), collector(), portraits(), interlude(), home]
    objs = [cam] + land
    objs.append({"name": "Battle", "id": "manage", "components": [
        {"type": "FreedomPKManage", "pKType": "Freedom", "machineLifeValue": 5, "repelDistance": 2, "cameraFollow": "#camera",
         "playerDriver": "#player", "enemyDrivers": ["#" + id_ for _, id_ in DRIVERS],
         "dinosaursHead": ["#head_" + id_ for _, id_ in DRIVERS],
         "topicBoardFreedom": "Main Camera/TopicBoard_Freedom", "bgm": "#music", "summarizeUI": "#summary",
         "victoryDecorate": ["#hooray"], "defeatedDecorate": ["#raincloud"], "starsTween": ["#star_0", "#star_1", "#star_2"],
         "bigDinosaurAnim": "#sister", "scoreText": "#score", "allTopicCountText": "#answers", "accuracyText": "#accuracy",
         "durationPkText": "#time", "victoryNumberText": "#wins", "allAccuracyText": "#allaccuracy",
         "interludeTween": "#interlude", "collectPartsManage": "#collector"}]})
    objs.append({"name": "Music", "id": "music", "components": [{"type": "BackgroundMusic", "audioName": "bgm_battle"}]})
    # The back key asks whether to go back to the machine selection, as the home button leads.
    objs.append({"name": "Back Key", "components": [{"type": "QuitApp", "_BackType": "SelectMachine"}]})
    objs.append(bc.driver("Player driver", "player", "dinosaur_player", True, 0))
    objs += [bc.driver(name, id_, f"dinosaur_{id_}", False, 3 + 3 * i) for i, (name, id_) in enumerate(DRIVERS)]
    objs += [bc.laser_barrier("Laser left", -17), bc.laser_barrier("Laser right", 17)]
    return {"objects": objs}


def main():
    bc.write(CONTENT / "resources" / "Prefabs" / "TopicBoard_Freedom.json", board_template())
    for n in ARENAS:
        bc.write(CONTENT / "scenes" / f"pkscenefreedom_{n}.json", bc.fix_ids(copy.deepcopy(scene(n))))


if __name__ == "__main__":
    main()
