#!/usr/bin/env python3
"""Writes the island map scene, content/scenes/selectlevel.json, and the level button template,
content/resources/Prefabs/LevelButton.json.

Six island panels stand on a strip 23 units apart (island k at x = 23 (k - 1)); the strip's x
that centres island k is -23 (k - 1). Each island carries its level buttons on a winding path
(islands 2 and 3 have 15, the others 14), a path of dots with a light-ball route between
every two neighbours, two buildings and the highlight under level 1.

Run: python3 tools/generate/selectlevel.py   (the output is committed; the same input writes
the same bytes)
"""
import json
import math

import build_water  # noqa: E402
from content_root import CONTENT

SPACING = 23.0
ACCENT = {1: "#FFD23F", 2: "#FF7F6B", 3: "#E04A62", 4: "#F08A3C", 5: "#5FB4E0", 6: "#FFB627"}
BUTTONS = {1: 14, 2: 15, 3: 15, 4: 14, 5: 14, 6: 14}
BUILDINGS = {1: ("b1_barn", "b1_windmill"), 2: ("b2_hut", "b2_palm"), 3: ("b3_treehouse", "b3_mushroom"),
             4: ("b4_adobe", "b4_mesa"), 5: ("b5_igloo", "b5_snowman"), 6: ("b6_hut", "b6_peak")}
# Battle levels in island order take machines 1-14 (the battle's machine is the one the four
# box levels before it assemble).
BATTLE_MACHINE = {(1, 5): 1, (1, 10): 2, (2, 5): 3, (2, 10): 4, (2, 15): 5, (3, 5): 6, (3, 10): 7, (3, 15): 8,
                  (4, 5): 9, (4, 10): 10, (5, 5): 11, (5, 10): 12, (6, 5): 13, (6, 10): 14}
ROWS = (-3.0, 0.3, 3.4)
XS = (-7.2, -3.6, 0.0, 3.6, 7.2)


def r2(v):
    return round(v, 3)


def button_position(level, island):
    """Levels snake over three rows: 1-5 left to right, 6-10 back, 11-15 left to right."""
    i = level - 1
    row, col = divmod(i, 5)
    x = XS[col] if row != 1 else XS[4 - col]
    # A small, fixed wobble per island, so the six paths do not look stamped.
    y = ROWS[row] + 0.35 * math.sin(level * 1.7 + island)
    return r2(x), r2(y)


def catmull(points, t):
    """Catmull-Rom through the points with the ends doubled, t in 0..1 over the whole path."""
    pts = [points[0]] + points + [points[-1]]
    seg = len(points) - 1
    u = min(t * seg, seg - 1e-9)
    k = int(u)
    f = u - k
    p0, p1, p2, p3 = pts[k], pts[k + 1], pts[k + 2], pts[k + 3]
    def c(a, b, c_, d):
        return 0.5 * ((2 * b) + (-a + c_) * f + (2 * a - 5 * b + 4 * c_ - d) * f * f
                      + (-a + 3 * b - 3 * c_ + d) * f ** 3)
    return c(p0[0], p1[0], p2[0], p3[0]), c(p0[1], p1[1], p2[1], p3[1])


def path_points(a, b, island, i):
    """Start, a bent middle and end of the route between two buttons."""
    mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dy) or 1
    bend = 0.55 if (i + island) % 2 else -0.55
    return [a, (r2(mx - dy / n * bend), r2(my + dx / n * bend)), b]


def level_button(island, level):
    x, y = button_position(level, island)
    battle = level % 5 == 0
    top = "selectlevel/button_top_battle" if battle else "selectlevel/button_top"
    override = {
        "LevelButton": {"boxLevelTheme": island, "boxLevel": level, "isPkButton": battle,
                        "buttonColor": "#FF7F6B" if battle else ACCENT[island]},
        "Body/Top:UISprite": {"sprite": top},
        "Body/Num:UISprite": {"sprite": f"digits/{level}"},
    }
    if battle:
        override["LevelButton"]["pkMachineName"] = f"machinecar_{BATTLE_MACHINE[(island, level)]}"
    return {"name": f"Level {level}", "id": f"i{island}l{level}", "template": "Prefabs/LevelButton",
            "position": [x, y, 0], "override": override}


# The leaping fish's frames (selectlevel/fish_jump_1..8): the burst out of the water, the arc,
# the dive, the rings, and a long calm frame before the next leap.
FISH_DELTAS = [0.15, 0.12, 0.12, 0.12, 0.12, 0.15, 0.3, 5.0]


def fish(k):
    """A fish that leaps out of the sea below the island every six seconds or so, splashing
    as it comes out and plopping as it goes back in (only heard while the island is on screen).
    It leaps rightwards below odd islands and leftwards below even ones; it swims behind the
    island's ground, so it never covers a button."""
    right = k % 2 == 1
    return {"name": "Fish", "position": [7.9 if right else -7.9, -6.55, 0], "components": [
        {"type": "UISprite", "sprite": "selectlevel/fish_jump_1", "sortingOrder": -60, "flipX": not right},
        {"type": "SpriteAnimation", "m_Prefix": "fish_jump_", "m_StartHide": True, "m_Delay": r2(1.0 + 0.7 * (k - 1)),
         "m_FixedDeltas": FISH_DELTAS,
         "m_FrameEvents": [["fish_jump_1", "AE_PlayRandomAudio", "water_splash1 water_splash2 water_splash3"],
                           ["fish_jump_1", "AE_WaterSplash", "out"],
                           ["fish_jump_6", "AE_PlayRandomAudio", "into_water1 into_water2"],
                           ["fish_jump_6", "AE_WaterSplash", "in"]]},
        {"type": "AE_Audio"},
        # The leap lifts the sea's surface where it breaks it, and the dive pulls it down.
        {"type": "WaterSplashEvent", "water": f"#i{k}sea", "outVelocity": [6 if right else -6, 40],
         "inVelocity": [6 if right else -6, -40]}]}


# How far the first island's band reaches left, and the last one's right, past their panels: a
# 16:9 screen shows 3.4 units more each side than 4:3, and the strip gives 5 more when pulled
# past its end, so the band's end is never in view.
SEA_OVERHANG = 8.5


def sea(k):
    """The moving edge of the sea along the foot of the island: a translucent band over the
    painted sea, rippling with slow idle waves, lifted and pulled where the fish leaps. The
    bands of neighbouring islands meet; the outer ends of the first and last go on out of view."""
    left = SEA_OVERHANG if k == 1 else 0
    right = SEA_OVERHANG if k == 6 else 0
    width = SPACING + left + right
    edges = round(60 * width / SPACING)  # the nodes as close as on the other bands
    return build_water.build({"name": "Sea Surface", "id": f"i{k}sea", "position": [(right - left) / 2, -6.6, 0], "components": [
        {"type": "MeshRenderer", "sortingOrder": -65},
        {"type": "Water", "_Size": [width, 0.8], "_EdgeCount": edges, "_MaxActiveNodes": 90, "_IdleWaveNum": 3, "_IdleWaveForce": 0.02,
         "_IdleWavesSpeed": 12, "surfaceColor": "#E8FBFFD8", "deepColor": "#3FA7E000", "_Splash": "Prefabs/WaterSplash",
         "_SplashColor": "#E6FAFF", "_SplashRate": 1, "_MaxVelocity": [4, 4], "_UseFloatingPhysics": False}]})


def map_clouds():
    """Two small clouds drifting over the sea above the islands, on the screen rather than on
    the strip (they are far above it), and under the islands, so they never hide a button.
    Only two and slow: the map's redraw stays small."""
    kids = []
    for i, (x, y, sprite, scale) in enumerate(((-6.5, 6.75, "title/cloud_1", 0.55), (8.0, 6.35, "title/cloud_3", 0.45))):
        kids.append({"name": f"Cloud {i + 1}", "position": [x, y, 0], "scale": scale, "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "color": "#FFFFFFE6", "sortingOrder": -90},
            {"type": "CloudMove", "_MoveWidth": 36, "_MinSpeed": 0.1, "_MaxSpeed": 0.22}]})
    return {"name": "Clouds", "children": kids}


def island_panel(k):
    n = BUTTONS[k]
    positions = [button_position(l, k) for l in range(1, n + 1)]
    children = [{"name": "Ground", "components": [
        {"type": "SpriteRenderer", "sprite": f"selectlevel/island_{k}", "sortingOrder": -40}]}]
    # The highlight of an untouched island glows under level 1.
    hx, hy = positions[0]
    children.append({"name": "Highlight", "id": f"i{k}glow", "position": [hx, hy, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "selectlevel/highlight", "sortingOrder": 14},
        {"type": "TweenScale", "from": [0.85, 0.85, 1], "to": [1.15, 1.15, 1], "duration": 0.9,
         "style": "PingPong", "method": "EaseInOut"}]})
    paths, dots = [], []
    for i in range(n - 1):
        pts = path_points(positions[i], positions[i + 1], k, i)
        way = [{"name": f"P{j}", "id": f"i{k}p{i}w{j}", "position": [p[0], p[1], 0]} for j, p in enumerate(pts)]
        paths.append({"name": f"Path {i + 1}-{i + 2}", "id": f"i{k}path{i}", "children": way, "components": [
            {"type": "MyPathMove", "paths": [f"#i{k}p{i}w{j}" for j in range(3)], "pathType": "CatmullRom",
             "duration": 1.5, "loopTime": 1, "loopType": "Restart", "ease": "InOutSine"}]})
        length = math.hypot(pts[2][0] - pts[0][0], pts[2][1] - pts[0][1])
        count = max(2, int((length - 1.4) / 0.55))
        for d in range(count):
            t = 0.5 if count == 1 else 0.2 + 0.6 * d / (count - 1)
            px, py = catmull(pts, t)
            dots.append({"name": f"Dot {i + 1}.{d + 1}", "position": [r2(px), r2(py), 0], "scale": 0.85, "components": [
                {"type": "SpriteRenderer", "sprite": "selectlevel/path_dot", "color": ACCENT[k], "sortingOrder": 15}]})
    children.append({"name": "Trail", "children": dots})
    children.append({"name": "Paths", "children": paths})
    # Two buildings at the ends of the middle row's gaps; they squash when tapped.
    builds = []
    for j, (name, (bx, by)) in enumerate(zip(BUILDINGS[k], ((-8.9, -1.75), (8.9, 1.7)))):
        builds.append({"name": f"Building {j + 1}", "id": f"i{k}b{j}", "position": [bx, by, 0], "components": [
            {"type": "BoxCollider2D", "size": [1.9, 2.0], "offset": [0, 1.0]},
            {"type": "BuildingTween", "ConstructionGo": f"#i{k}b{j}art",
             "audiosName": ["building_squash1", "building_squash2", "building_squash3"]}],
            # The squash scales the art about 1; the holder gives the building its size.
            "children": [{"name": "Holder", "scale": 0.75,
                          "children": [{"name": "Art", "id": f"i{k}b{j}art", "components": [
                {"type": "SpriteRenderer", "sprite": f"selectlevel/{name}", "sortingOrder": 10}]}]}]})
    children += builds
    children.append(fish(k))
    children.append(sea(k))
    children += [level_button(k, l) for l in range(1, n + 1)]
    return {
        "name": f"Island {k}", "id": f"island{k}", "position": [SPACING * (k - 1), 0, 0],
        "components": [
            {"type": "BoxCollider2D", "size": [21, 12.5]},
            {"type": "ThemeIsland", "selectLevelSlide": "#map", "sceneTheme": k, "lightEffect": f"#i{k}glow",
             "levelButtons": [f"#i{k}l{l}" for l in range(1, n + 1)],
             "buildingTweens": [f"#i{k}b{j}" for j in range(2)],
             "pathMove": [f"#i{k}path{i}" for i in range(n - 1)]}],
        "children": children}


def scene():
    islands = [island_panel(k) for k in range(1, 7)]
    # The marker starts beside level 1 of the first island; on later visits it stands on the
    # button of the level last entered.
    islands[0]["children"].append({
        "name": "Marker", "id": "marker", "position": [-9.05, -3.55, 0], "children": [
            # Beside the button's number, standing on its rim, so the number stays readable.
            {"name": "Dino", "id": "dino", "position": [0.78, 0.1, 0], "scale": 0.5, "components": [
                {"type": "SkeletonAnimation", "skeleton": "dinosaur_player", "animation": "idle", "loop": True,
                 "sortingOrder": 50}]}]})
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "size": 7.5, "backgroundColor": "#7CC8F4"}, {"type": "UICamera"}]},
        {"name": "UI Root", "tag": "UIRoot"},
        {"name": "Sea", "components": [{"type": "SpriteRenderer", "sprite": "selectlevel/sea", "sortingOrder": -100}]},
        map_clouds(),
        {"name": "Strip", "id": "strip", "children": islands},
        {"name": "Light Ball", "id": "ball", "position": [0, -40, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "selectlevel/light_ball", "sortingOrder": 40}]},
        {"name": "Home", "template": "Prefabs/HomeButton"},
        {"name": "Map", "id": "map", "components": [
            {"type": "SelectLevelManage", "_SelectLevelSlide": "#map", "dinosaurFlagTran": "#marker",
             "dinosaurAnimation": "#dino", "lightBallTran": "#ball"},
            {"type": "SelectLevelSlide", "targetObject": "#strip", "slideScale": [1, 0], "dragSpeed": 10,
             "leftXLimit": -120, "rightXLimit": 5, "levelPanelX": [-SPACING * i for i in range(6)],
             "levelPanels": [f"#island{k}" for k in range(1, 7)]},
            {"type": "BackgroundMusic", "audioName": "bgm_island"},
            {"type": "SceneAnalyticLog"}]},
        {"name": "Back Key", "components": [{"type": "QuitApp", "_BackType": "SelectGame"}]},
        {"name": "Center Rate", "template": "Rate/CenterRate"},
    ]
    return {"objects": objects}


def template():
    return {
        "name": "LevelButton",
        "components": [
            {"type": "BoxCollider2D", "size": [1.35, 1.3]},
            {"type": "LevelButton", "buttonBodyGo": "#body", "buttonTop": "#top", "buttonNum": "#num",
             "buttonBottom": "#bottom", "buttonColor": "#FFD23F", "lockedMark": "#lock", "doneMark": "#done"}],
        "children": [
            {"name": "Bottom", "id": "bottom", "position": [0, -0.1, 0], "components": [
                {"type": "UISprite", "sprite": "selectlevel/button_bottom", "color": "#A9B0C0", "sortingOrder": 20}]},
            {"name": "Body", "id": "body", "position": [0, 0.12, 0], "children": [
                {"name": "Top", "id": "top", "components": [
                    {"type": "UISprite", "sprite": "selectlevel/button_top", "color": "#FFFFFF00",
                     "sortingOrder": 21}]},
                {"name": "Num", "id": "num", "scale": 0.62, "components": [
                    {"type": "UISprite", "sprite": "digits/1", "color": "#FFFFFF80", "sortingOrder": 22}]},
                {"name": "Lock", "id": "lock", "active": False, "position": [0.42, -0.36, 0], "scale": 0.8,
                 "components": [
                    {"type": "SpriteRenderer", "sprite": "selectlevel/lock", "sortingOrder": 23}]},
                {"name": "Done", "id": "done", "active": False, "position": [0.5, 0.45, 0], "scale": 0.5,
                 "components": [
                    {"type": "SpriteRenderer", "sprite": "battle/star", "sortingOrder": 24}]}]}]}


def dump(path, doc):
    path.write_text(json.dumps(doc, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def main():
    dump(CONTENT / "scenes/selectlevel.json", scene())
    dump(CONTENT / "resources/Prefabs/LevelButton.json", template())


if __name__ == "__main__":
    main()
