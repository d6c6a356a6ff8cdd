#!/usr/bin/env python3
"""Writes the parent gate, the promotion panel and the rating prompts: their art (SVG), their
templates and their texts in the five text tables.

    python3 tools/generate/promo_content.py [repository root]

Deterministic: the same script writes the same bytes. Texts already in a table keep their place;
this script's keys are set to its own wording.
"""
import json
import sys
from pathlib import Path

INK = "#2e2a47"
ROOT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
ART = ROOT / "content" / "art"
RES = ROOT / "content" / "resources"
TEXTS = ROOT / "content" / "texts"
LANGS = ["en", "zh-Hans", "zh-Hant", "ja", "ko"]

# The grown-ups' panel: calm greys and one blue, no reward colours.
GATE_PANEL = "#f4f6f9"
GATE_EDGE = "#5b6577"
GATE_BLUE = "#3a7bd5"

TEXT_TABLE = {
    "gate.title": {
        "en": "For grown-ups",
        "zh-Hans": "请家长操作",
        "zh-Hant": "請家長操作",
        "ja": "おとなの かたへ",
        "ko": "보호자 확인",
    },
    "gate.hold": {
        "en": "Hold both dots with two fingers\nfor three seconds.",
        "zh-Hans": "请用两根手指同时按住\n两个圆点三秒钟。",
        "zh-Hant": "請用兩根手指同時按住\n兩個圓點三秒鐘。",
        "ja": "2本の指で 2つの丸を\n同時に3秒間 押してください。",
        "ko": "두 손가락으로 두 점을\n동시에 3초 동안 누르세요.",
    },
    "promo.title": {
        "en": "More games",
        "zh-Hans": "更多游戏",
        "zh-Hant": "更多遊戲",
        "ja": "ほかの ゲーム",
        "ko": "다른 게임",
    },
    "rate.sign": {
        "en": "Rate us!",
        "zh-Hans": "给我们评分！",
        "zh-Hant": "給我們評分！",
        "ja": "ひょうか してね！",
        "ko": "평가해 주세요!",
    },
    "rate.ask": {
        "en": "Does your child enjoy Twenty Isles?\nPlease rate it in the store.",
        "zh-Hans": "孩子喜欢二十岛吗？\n请到应用商店给我们评分。",
        "zh-Hant": "孩子喜歡二十島嗎？\n請到應用商店給我們評分。",
        "ja": "にじゅうのしまは たのしいですか？\nストアで ひょうかを おねがいします。",
        "ko": "아이가 스무 개의 섬을 좋아하나요?\n스토어에서 평가해 주세요.",
    },
    "rate.ok": {"en": "Rate", "zh-Hans": "去评分", "zh-Hant": "去評分", "ja": "ひょうか", "ko": "평가하기"},
    "rate.later": {"en": "Later", "zh-Hans": "以后再说", "zh-Hant": "以後再說", "ja": "あとで", "ko": "나중에"},
}


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def svg(w, h, body, comment, pivot=None):
    extra = f' data-pivot="{pivot}"' if pivot else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>\n'
            f"  <!-- {comment} -->\n{body}</svg>\n")


def gate_art():
    write(ART / "gate" / "panel.svg", svg(1700, 1200,
        f'  <rect x="10" y="16" width="1680" height="1174" rx="40" fill="{GATE_EDGE}"/>\n'
        f'  <rect x="10" y="10" width="1680" height="1174" rx="40" fill="{GATE_PANEL}" stroke="{GATE_EDGE}" stroke-width="8"/>\n'
        f'  <rect x="40" y="40" width="1620" height="150" rx="24" fill="#e3e8ef"/>\n',
        "The grown-ups' panel: plain and quiet, a title band, no reward art."))
    write(ART / "gate" / "dot.svg", svg(260, 260,
        f'  <circle cx="130" cy="134" r="118" fill="{GATE_EDGE}"/>\n'
        f'  <circle cx="130" cy="130" r="118" fill="#dfe6ef" stroke="{GATE_EDGE}" stroke-width="8"/>\n'
        f'  <circle cx="130" cy="130" r="56" fill="{GATE_BLUE}" stroke="{INK}" stroke-width="6"/>\n',
        "One of the two targets to hold: a large ring with a blue centre."))
    write(ART / "gate" / "bar.svg", svg(600, 40,
        f'  <rect x="2" y="2" width="596" height="36" rx="18" fill="{GATE_BLUE}"/>\n',
        "The hold's progress; the game scales it along x from its left end.", pivot="0 0.5"))
    write(ART / "gate" / "track.svg", svg(620, 60,
        f'  <rect x="4" y="4" width="612" height="52" rx="26" fill="#dfe6ef" stroke="{GATE_EDGE}" stroke-width="6"/>\n',
        "The groove the progress bar fills."))


def promo_art():
    write(ART / "promo" / "loading.svg", svg(120, 120,
        '  <circle cx="60" cy="60" r="44" fill="none" stroke="#c9d2de" stroke-width="14"/>\n'
        '  <path d="M60,16 A44,44 0 0 1 104,60" fill="none" stroke="#3a8fd1" stroke-width="14" stroke-linecap="round"/>\n',
        "The turning ring shown while a picture of the panel loads."))
    # Three shop bags, one per store the build may sell in; only shapes and colours, no marks.
    bags = {"google": ("#8ee07a", "#2f9b43"), "amazon": ("#ffd27a", "#e38a1a"), "huawei": ("#ff9a94", "#cf3a37")}
    for name, (light, dark) in bags.items():
        write(ART / "promo" / f"badge_{name}.svg", svg(140, 140,
            f'  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="1" stop-color="{dark}"/></linearGradient></defs>\n'
            f'  <path d="M48,46 C48,22 92,22 92,46" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>\n'
            f'  <rect x="20" y="50" width="100" height="80" rx="16" fill="{INK}"/>\n'
            f'  <rect x="20" y="44" width="100" height="80" rx="16" fill="url(#g)" stroke="{INK}" stroke-width="8"/>\n'
            f'  <path d="M58,84 L70,72 L82,84 L70,100 Z" fill="#ffffff" opacity="0.85"/>\n',
            f"The store badge of the rating dialog ({name} flavours): a shop bag."))


def sprite(name, sprite_name, order, pos=None, scale=None, color=None, collider=None, children=None, extra=None):
    comps = [{"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order}]
    if color:
        comps[0]["color"] = color
    if collider:
        comps.append({"type": "BoxCollider2D", "layer": "UI", "size": collider})
    comps += extra or []
    o = {"name": name}
    if pos:
        o["position"] = pos
    if scale:
        o["scale"] = scale
    o["components"] = comps
    if children:
        o["children"] = children
    return o


def label(name, key, pos, size, fit, order, color=INK, oid=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    o["position"] = pos
    o["components"] = [
        {"type": "TextRenderer", "size": size, "color": color, "fit": fit, "sortingOrder": order},
        {"type": "LocalizedText", "key": key},
    ]
    return o


def gate_template():
    o = {
        "name": "ParentGate",
        "components": [{"type": "ParentGate", "_DotLeft": "#left", "_DotRight": "#right", "_Fill": "#fill",
                        "_Back": "#back", "_DotRadius": 1.3, "_HoldSeconds": 3}],
        "children": [
            # Nearly opaque: what lies under the gate hardly shows, and no tap reaches it.
            sprite("Shade", "common/white", 950, scale=[4000, 2000, 1], color=[0.86, 0.89, 0.93, 0.96], collider=[1, 1]),
            sprite("Panel", "gate/panel", 955, children=[
                label("Title", "gate.title", [0, 4.85, 0], 0.8, [11, 1.1], 960),
                label("Hold", "gate.hold", [0, 2.6, 0], 0.6, [15, 2.2], 960),
                dict(sprite("Left", "gate/dot", 960, pos=[-5.5, -1.2, 0]), id="left"),
                dict(sprite("Right", "gate/dot", 960, pos=[5.5, -1.2, 0]), id="right"),
                sprite("Track", "gate/track", 958, pos=[0, -4.1, 0]),
                {"name": "Fill", "id": "fill", "position": [-3, -4.1, 0], "children": [
                    sprite("Bar", "gate/bar", 959)]},
                dict(sprite("Back", "common/button_back", 962, pos=[-7.3, 4.85, 0], scale=[0.55, 0.55, 1],
                            collider=[3, 3]), id="back"),
            ]),
        ],
    }
    write(RES / "Gate" / "ParentGate.json", json.dumps(o, indent=1, ensure_ascii=False) + "\n")


def ad_templates():
    view = {
        "name": "AdView", "id": "root",
        "components": [{"type": "AdView", "_Root": "#root", "_Close": "#close", "_MoveView": "#move", "_BG": "#bg",
                        "_AdItem": "Ad/AdItem", "_AdSpace": "Ad/AdSpace"}],
        "children": [
            # The background takes every tap that misses a picture: nothing under the panel answers.
            dict(sprite("Background", "common/white", 800, scale=[4000, 2000, 1], color=[1, 1, 1, 1], collider=[1, 1]), id="bg"),
            {"name": "Content", "id": "move", "position": [0, 6.3, 0]},
            {"name": "Title Bar", "components": [{"type": "FixAdView", "m_TitleHeight": 60}], "children": [
                sprite("Bar", "common/white", 830, pos=[0, 6.9, 0], scale=[4000, 120, 1], color=[0.23, 0.56, 0.82, 1]),
                label("Title", "promo.title", [0, 6.9, 0], 0.6, [10, 1.0], 835, color="#ffffff"),
                dict(sprite("Close", "common/button_close", 840, pos=[9.2, 6.9, 0], scale=[0.8, 0.8, 1], collider=[2, 2]), id="close"),
            ]},
        ],
    }
    item = {
        "name": "AdItem", "id": "self",
        "components": [
            {"type": "SpriteRenderer", "sortingOrder": 810},
            {"type": "BoxCollider2D", "layer": "UI", "size": [17.6, 7.8]},
            {"type": "AdItem", "_Empty": "#empty", "_Loading": "#loading", "m_Tex": "#self"},
        ],
        "children": [
            dict(sprite("Placeholder", "common/white", 805, scale=[1760, 780, 1], color=[0.89, 0.92, 0.95, 1]), id="empty"),
            dict(sprite("Loading", "promo/loading", 806), id="loading"),
        ],
    }
    space = {"name": "AdSpace"}
    write(RES / "Ad" / "AdView.json", json.dumps(view, indent=1, ensure_ascii=False) + "\n")
    write(RES / "Ad" / "AdItem.json", json.dumps(item, indent=1, ensure_ascii=False) + "\n")
    write(RES / "Ad" / "AdSpace.json", json.dumps(space, indent=1, ensure_ascii=False) + "\n")
    button = {
        "name": "AdButton", "position": [-8.3, 2.4, 0],
        "components": [{"type": "AdButton", "_Button": "#button", "_Tween": "#button"}],
        "children": [dict(sprite("Button", "common/white", 60, collider=[2, 1], extra=[
            {"type": "TweenPosition", "from": [-6, 0, 0], "to": [0, 0, 0], "duration": 0.5, "method": "EaseOut",
             "enabled": False}]), id="button")],
    }
    write(RES / "Ad" / "AdButton.json", json.dumps(button, indent=1, ensure_ascii=False) + "\n")


def rate_templates():
    def dino(name, oid):
        return {"name": name, "id": oid, "active": False, "components": [
            {"type": "SkeletonAnimation", "skeleton": "rating", "animation": "xipaizi", "loop": True, "sortingOrder": 70}]}
    rate = {
        "name": "Rate", "position": [8.2, -7.0, 0],
        "components": [{"type": "Rate", "OK": "#ok", "Chinese": "#zh", "English": "#en"}],
        "children": [
            dino("Chinese", "zh"), dino("English", "en"),
            {"name": "Prompt", "id": "ok", "active": False, "components": [
                {"type": "BoxCollider2D", "layer": "UI", "size": [2.6, 2.8], "offset": [0, 1.4]}], "children": [
                sprite("Bubble", "common/bubble", 72, pos=[-2.9, 1.7, 0], scale=[1.0, 0.8, 1]),
                label("Sign", "rate.sign", [-2.9, 1.75, 0], 0.5, [2.4, 0.9], 74),
            ]},
        ],
    }
    write(RES / "Rate" / "Rate.json", json.dumps(rate, indent=1, ensure_ascii=False) + "\n")
    button = lambda name, oid, art, key, x: dict(sprite(name, art, 930, pos=[x, -1.1, 0], collider=[2.0, 2.0], children=[
        label("Label", key, [0, -0.95, 0], 0.42, [2.2, 0.6], 935)]), id=oid)
    center = {
        "name": "CenterRate",
        "components": [{"type": "CenterRate", "All": "#all", "OK": "#ok", "Late": "#late",
                        "Platforms": ["#google", "#amazon", "#huawei"], "Chinese": [], "ChineseTr": [], "English": [],
                        "Num": 2}],
        "children": [{"name": "All", "id": "all", "active": False, "children": [
            sprite("Shade", "common/white", 900, scale=[4000, 2000, 1], color=[0.18, 0.16, 0.28, 0.45], collider=[1, 1]),
            sprite("Board", "dialog/board", 910, children=[
                {"name": "Dinosaur", "position": [-3.1, -2.2, 0], "scale": [0.8, 0.8, 1], "components": [
                    {"type": "SkeletonAnimation", "skeleton": "rating", "animation": "xipaizi", "loop": True,
                     "sortingOrder": 920}]},
                label("Ask", "rate.ask", [1.0, 1.2, 0], 0.42, [6.0, 2.2], 925),
                dict(sprite("Google", "promo/badge_google", 925, pos=[3.4, -1.1, 0]), id="google"),
                dict(sprite("Amazon", "promo/badge_amazon", 925, pos=[3.4, -1.1, 0]), id="amazon"),
                dict(sprite("HuaWei", "promo/badge_huawei", 925, pos=[3.4, -1.1, 0]), id="huawei"),
                button("Later", "late", "common/button_close", "rate.later", -0.5),
                button("OK", "ok", "common/button_ok", "rate.ok", 1.6),
            ]),
        ]}],
    }
    write(RES / "Rate" / "CenterRate.json", json.dumps(center, indent=1, ensure_ascii=False) + "\n")


def texts():
    for lang in LANGS:
        path = TEXTS / f"{lang}.json"
        table = json.loads(path.read_text(encoding="utf-8"))
        for key, by_lang in TEXT_TABLE.items():
            table[key] = by_lang[lang]
        write(path, json.dumps(table, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    gate_art()
    gate_template()
    promo_art()
    ad_templates()
    rate_templates()
    texts()
