#!/usr/bin/env python3
"""Writes the grown-up's settings panel, content/resources/Settings/SettingsPanel.json: a shade,
the dialog board, a title, four rows (music, effects, voices, language) and a close button.
The texts are keys of content/texts/*.json; the values are written by SettingsPanel.

Run: python3 tools/generate/settings_panel.py   (the output is committed)
"""
import json

from content_root import CONTENT

INK = "#2E2A47"
ROWS = [("music", 1.35), ("effects", 0.3), ("voices", -0.75), ("language", -1.8)]


def text(name, key=None, pos=(0, 0), size=0.5, anchor="MiddleCenter", fit=None, tid=None):
    c = [{"type": "TextRenderer", "size": size, "color": INK, "sortingOrder": 922, "anchor": anchor}]
    if fit:
        c[0]["fit"] = fit
    if key:
        c.append({"type": "LocalizedText", "key": key})
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": c}
    if tid:
        o["id"] = tid
    return o


def button(name, bid, pos, label, width=1.0):
    return {"name": name, "id": bid, "position": [pos[0], pos[1], 0], "scale": 0.62 if width == 1.0 else 1,
            "components": [{"type": "SpriteRenderer", "sprite": "common/button_round", "sortingOrder": 918},
                           {"type": "BoxCollider2D", "layer": "UI", "size": [1.6, 1.6]}],
            "children": [{"name": "Label", "position": [0, 0.08, 0], "components": [
                {"type": "TextRenderer", "text": label, "size": 1.0, "color": INK, "sortingOrder": 919}]}]}


def wide_button(name, bid, pos, vid):
    # The plate is the 4x3 panel picture drawn at 3.2x0.9; the text beside it keeps its size.
    # The plate takes the taps: a tap goes to what is drawn on top, and the plate is.
    return {"name": name, "position": [pos[0], pos[1], 0],
            "children": [{"name": "Plate", "id": bid, "scale": [0.8, 0.3, 1], "components": [
                             {"type": "SpriteRenderer", "sprite": "common/panel", "sortingOrder": 918},
                             {"type": "BoxCollider2D", "layer": "UI", "size": [4, 3]}]},
                         text("Value", pos=(0, 0), size=0.42, fit=[2.9, 0.75], tid=vid)]}


def panel():
    rows = []
    for key, y in ROWS:
        rows.append(text(f"{key.title()} label", f"settings.{key}", pos=(-3.8, y), size=0.48, anchor="MiddleLeft", fit=[3.2, 0.85]))
        if key in ("music", "effects"):
            rows.append(button(f"{key.title()} down", f"{key}_down", (0.3, y), "−"))
            rows.append(text(f"{key.title()} value", pos=(1.65, y), size=0.48, tid=f"{key}_value"))
            rows.append(button(f"{key.title()} up", f"{key}_up", (3.0, y), "+"))
        else:
            rows.append(wide_button(f"{key.title()} button", f"{key}_button", (1.65, y), f"{key}_value"))
    board = {"name": "Board", "components": [
        {"type": "SpriteRenderer", "sprite": "dialog/board", "sortingOrder": 910},
        {"type": "TweenScale", "from": [0.3, 0.3, 1], "to": [1, 1, 1], "duration": 0.25, "method": "BounceOut", "ignoreTimeScale": True}],
        "children": [text("Title", "settings.title", pos=(0, 2.6), size=0.6, fit=[4.6, 0.8])] + rows + [
            {"name": "Close", "id": "close", "position": [3.95, 2.75, 0], "scale": 0.8, "components": [
                {"type": "SpriteRenderer", "sprite": "common/button_close", "sortingOrder": 918},
                {"type": "BoxCollider2D", "layer": "UI", "size": [1.3, 1.3]}]}]}
    return {"name": "SettingsPanel", "components": [{
        "type": "SettingsPanel", "musicDown": "#music_down", "musicUp": "#music_up", "effectsDown": "#effects_down",
        "effectsUp": "#effects_up", "voicesButton": "#voices_button", "languageButton": "#language_button",
        "closeButton": "#close", "musicValue": "#music_value", "effectsValue": "#effects_value",
        "voicesValue": "#voices_value", "languageValue": "#language_value"}],
        "children": [
            # The shade takes every tap that misses the panel, so nothing of the menu below answers.
            {"name": "Shade", "scale": [4000, 2000, 1], "components": [
                {"type": "SpriteRenderer", "sprite": "common/white", "color": [0.18, 0.16, 0.28, 0.45], "sortingOrder": 900},
                {"type": "BoxCollider2D", "layer": "UI", "size": [1, 1]}]},
            board]}


def main():
    out = CONTENT / "resources" / "Settings" / "SettingsPanel.json"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(panel(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
