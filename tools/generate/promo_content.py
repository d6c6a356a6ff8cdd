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
    texts()
