#!/usr/bin/env python3
"""Writes the report scene (content/scenes/report.json), a calm notebook page for grown-ups.

On the screen: the title, the back button and the save button along the top; one pillar per
island in the island's colour, each with its number, its name and a pop-up window (one content
object per language, with the island's battle levels, the grade and how often its box levels
needed a hint); below, the line of the last
20 free battles with the totals of all free battles and the numbers switch beside it.

Far to the right, out of every view the child has, the page that the save button writes as a
picture: both charts with every number, each island's levels and grade, the totals and the date,
drawn only by its own camera, which stays off. The page is switched on only while it is drawn.

The language objects take their texts from content/texts/<language>.json ("report.*"), so a
change of wording there is followed by running this script.

Run: python3 tools/generate/report_scene.py   (the output is committed)
"""
import json

from content_root import CONTENT
from garage_scenes import camera, collider, common_tail, sprite, ui_root
from report_facts import facts_objects

# Window order of the languages (Simplified Chinese, Traditional Chinese, English, Japanese, Korean).
LANGS = ("zh-Hans", "zh-Hant", "en", "ja", "ko")
ISLANDS = range(1, 7)
COLOUR = {1: "#7BC950", 2: "#35BFC4", 3: "#3C8D4F", 4: "#F08A3C", 5: "#5FB4E0", 6: "#E0503C"}
INK = "#2E2A47"
SOFT_INK = "#5A5670"
LINE_BLUE = "#3D86C6"

PILLAR_X = (-7.5, -4.5, -1.5, 1.5, 4.5, 7.5)
PILLAR_BASE = 0.55
CHART_AT = (-2.7, -6.55)   # the line chart's origin (its base line) on the screen
CHART_SCALE = 0.66
POINTS = 20
SHEET_X = 1000             # the saved page, far from every view


def texts(lang):
    return json.loads((CONTENT / f"texts/{lang}.json").read_text(encoding="utf-8"))


def levels(t):
    return (5, 10, 15) if t in (2, 3) else (5, 10)


def text(value, size, order, color=INK, anchor=None, fit=None, key=None):
    c = {"type": "TextRenderer", "text": value, "size": size, "color": color, "sortingOrder": order}
    if anchor:
        c["anchor"] = anchor
        if anchor.endswith("Left"):
            c["alignment"] = "Left"
        elif anchor.endswith("Right"):
            c["alignment"] = "Right"
    if fit:
        c["fit"] = list(fit)
    comps = [c]
    if key:
        comps.append({"type": "LocalizedText", "key": key})
    return comps


def two_lines(sentence):
    """The practise part and the advice on their own lines: after the first full stop."""
    for mark in ("。", ". "):
        at = sentence.find(mark)
        if at > 0:
            return sentence[:at + len(mark)].rstrip() + "\n" + sentence[at + len(mark):].lstrip()
    return sentence


def title(key):
    """The report's name on a plate wide enough for it in every language."""
    return {"name": "Title", "position": [0, 6.55, 0], "children": [
        {"name": "Plate", "components": [sprite("common/panel", 90, drawMode="sliced", size=[6.2, 1.3])]},
        {"name": "Label", "components": text("", 0.7, 91, INK, fit=(5.6, 0.95), key=key)}]}


def digital_value(vid, scale, order, position=(0, 0, 0)):
    """A DigitalValue with its four digit renderers (left to right); each stays off until a value
    needs it (a value of one digit uses two, of two digits three)."""
    return {"name": "Value", "id": vid, "position": list(position), "scale": scale, "components": [
        {"type": "DigitalValue", "numbers": [f"digits/{d}" for d in range(10)], "symbol": "report/percent",
         "numberRenderers": [f"#{vid}d{i}" for i in range(4)], "space": 0.72}],
        "children": [{"name": f"Char {i}", "id": f"{vid}d{i}", "active": False, "components": [sprite("digits/0", order)]}
                     for i in range(4)]}


# ---------------------------------------------------------------- the screen

def pillar(t):
    return {"name": f"Pillar {t}", "id": f"pillar{t}", "position": [PILLAR_X[t - 1], PILLAR_BASE, 0],
            "components": [collider((2.2, 5.4), (0, 2.4)),
                           {"type": "AccuracyDisplay", "displayStyle": "Pillar", "tweenObject": f"#pbody{t}",
                            "accuracyValue": f"#pval{t}", "pillarObject": f"#pillar{t}", "theme": t,
                            "pillarWindow": f"#window{t}", "flagPoint": f"#pflag{t}", "reportManage": "#report"}],
            "children": [
                {"name": "Column", "components": [sprite("report/column", 10)]},
                {"name": "Body", "id": f"pbody{t}", "scale": [1, 0, 1], "components": [sprite("report/pillar", 20, COLOUR[t])]},
                digital_value(f"pval{t}", 0.42, 30, (0, 4.85, 0)),
                {"name": "Name", "position": [0, -0.42, 0], "components": text("", 0.36, 30, INK, fit=(2.8, 0.5), key=f"report.isle.{t}")},
                {"name": "New", "id": f"pflag{t}", "position": [0.62, 0.32, 0], "components": [sprite("report/flag", 35)]}]}


def window(t):
    """The pop-up of island t: one content object per language, only the device's shown."""
    cols = levels(t)
    xs = (-2.3, 0, 2.3) if len(cols) == 3 else (-1.4, 1.4)
    langs = []
    for i, lang in enumerate(LANGS):
        tx = texts(lang)
        lid = f"w{t}l{i}"
        children = [{"name": "Island", "position": [0, 1.5, 0], "components": text(tx[f"report.isle.{t}"], 0.4, 152, COLOUR[t] if t != 1 else "#4E9A2F", fit=(6.6, 0.5))}]
        for x, level in zip(xs, cols):
            children.append({"name": f"Level {level}", "position": [x, 0.95, 0],
                             "components": text(tx["report.level"].replace("{1}", str(level)), 0.32, 152, SOFT_INK, fit=(2.1, 0.45))})
            children.append({"name": f"Value {level}", "id": f"{lid}v{level}", "position": [x, 0.4, 0],
                             "components": text("0%", 0.58, 152, INK)})
        children.append({"name": "Grade", "id": f"{lid}g", "position": [0, -0.3, 0], "components": text("", 0.42, 152, INK, fit=(6.8, 0.55))})
        children.append({"name": "Sum", "id": f"{lid}s", "position": [0, -1.15, 0], "components": text("", 0.3, 152, SOFT_INK, fit=(6.8, 0.8))})
        # How often the island's box levels needed a hint, under a thin rule.
        children.append({"name": "Rule", "position": [0, -1.65, 0], "components": [
            {"type": "LineRenderer", "useWorldSpace": False, "positions": [[-3.0, 0, 0], [3.0, 0, 0]], "width": 0.03,
             "startColor": "#D8D2C4", "endColor": "#D8D2C4", "sortingOrder": 151}]})
        children.append({"name": "Help", "id": f"{lid}h", "position": [0, -2.02, 0], "components": text("", 0.3, 152, INK, fit=(6.3, 0.45))})
        comp = {"type": "LanguageObject", "languageObj": f"#{lid}", "sumRatingText": f"#{lid}g", "sumText": f"#{lid}s",
                "helpText": f"#{lid}h", "help": tx["report.help"], "helpNone": tx["report.help.none"]}
        for n, level in enumerate(cols, start=1):
            comp[f"valueText_{n}"] = f"#{lid}v{level}"
            comp[f"sum_{n}"] = two_lines(tx[f"report.sum.{t}-{level}"])
        langs.append({"name": lang, "id": lid, "active": lang == "en", "components": [comp], "children": children})
    x = max(-6.1, min(6.1, PILLAR_X[t - 1]))
    return {"name": f"Window {t}", "id": f"window{t}", "position": [x, 2.8, 0], "scale": 0,
            "components": [{"type": "PillarWindow", "theme": t, "languageObjects": [f"#w{t}l{i}" for i in range(len(LANGS))]}],
            "children": [{"name": "Board", "position": [0, -0.4, 0],
                          "components": [sprite("common/panel", 150, drawMode="sliced", size=[7.4, 4.9])]}] + langs}


def point(k):
    return {"name": f"Point {k + 1}", "id": f"point{k}", "position": [k, 0, 0],
            "components": [{"type": "AccuracyDisplay", "displayStyle": "Point", "tweenObject": f"#pt{k}",
                            "accuracyValue": f"#pv{k}", "reportManage": "#report"}],
            "children": [{"name": "Dot", "id": f"pt{k}", "components": [sprite("report/point", 95, LINE_BLUE)], "children": [
                {"name": "Label", "position": [0, 0.75, 0], "scale": 0, "children": [digital_value(f"pv{k}", 0.55, 96)]}]}]}


def guide(y, order, color, width):
    return {"name": f"Guide {y}", "components": [{"type": "LineRenderer", "useWorldSpace": False,
                                                  "positions": [[-10.4, y, 0], [9.5, y, 0]], "width": width,
                                                  "startColor": color, "endColor": color, "sortingOrder": order}]}


def line_chart():
    return {"name": "Line Chart", "position": [CHART_AT[0], CHART_AT[1], 0], "scale": CHART_SCALE, "children": [
        guide(0, 80, "#8C8799", 0.06), guide(2.3, 80, "#D8D2C4", 0.04), guide(4.6, 80, "#D8D2C4", 0.04),
        {"name": "Frame", "id": "frame", "children": [point(k) for k in range(POINTS)]}]}


def totals():
    rows = []
    for y, key, vid in ((-2.0, "report.questions", "allTopic"), (-3.1, "report.right", "rightTopic"), (-4.2, "report.accuracy", "allAccuracy")):
        rows.append({"name": key.split(".")[1].title(), "position": [4.7, y, 0], "components": text("", 0.4, 60, SOFT_INK, "MiddleLeft", (3.0, 0.6), key)})
        rows.append({"name": vid, "id": vid, "position": [9.5, y, 0], "components": text("0", 0.62, 60, INK, "MiddleRight")})
    rows.append({"name": "Numbers", "position": [4.7, -5.6, 0], "components": text("", 0.4, 60, SOFT_INK, "MiddleLeft", (2.9, 0.6), "report.numbers")})
    rows.append({"name": "Switch", "position": [8.75, -5.6, 0], "components": [sprite("report/switch_track", 60)], "children": [
        {"name": "Knob", "id": "switch", "position": [0.27, 0, 0], "components": [sprite("report/switch_knob", 61), collider((1.5, 1.0), (-0.27, 0))]}]})
    return {"name": "Totals", "children": rows}


def notice():
    return {"name": "Notice", "id": "notice", "position": [0, 0.2, 0], "children": [
        {"name": "Board", "components": [sprite("common/panel", 300, drawMode="sliced", size=[15, 1.9])]},
        {"name": "Text", "id": "noticeText", "components": text("", 0.38, 301, INK, fit=(14.2, 1.5))}]}


# ---------------------------------------------------------------- the saved page

def sheet():
    rows_y = [-0.75 - 1.05 * i for i in range(6)]
    kids = [{"name": "Paper", "components": [sprite("report/paper", -100)]},
            {"name": "Title", "position": [-9.3, 6.6, 0], "components": text("", 0.7, 10, INK, "MiddleLeft", (11, 0.9), "report.title")},
            {"name": "Date", "id": "sdate", "position": [9.3, 6.6, 0], "components": text("", 0.45, 10, SOFT_INK, "MiddleRight")},
            {"name": "Islands", "position": [-5.0, 5.85, 0], "components": text("", 0.4, 10, SOFT_INK, fit=(9, 0.5), key="report.islands")},
            {"name": "Free", "position": [5.0, 5.85, 0], "components": text("", 0.4, 10, SOFT_INK, fit=(9, 0.5), key="report.free")}]
    for t in ISLANDS:
        x = -8.7 + 1.5 * (t - 1)
        kids.append({"name": f"Pillar {t}", "position": [x, 0.9, 0], "children": [
            {"name": "Body", "id": f"sbody{t}", "scale": [1, 0, 1], "components": [sprite("report/bar", 20, COLOUR[t])]},
            {"name": "Value", "id": f"sval{t}", "position": [0, 4.45, 0], "components": text("0%", 0.36, 21, INK)},
            {"name": "Name", "position": [0, -0.35, 0], "components": text("", 0.26, 21, INK, fit=(1.45, 0.4), key=f"report.isle.{t}")}]})
        y = rows_y[t - 1]
        kids.append({"name": f"Row {t}", "position": [-9.3, y, 0], "children": [
            {"name": "Name", "components": text("", 0.34, 21, INK, "MiddleLeft", (2.5, 0.5), f"report.isle.{t}")},
            {"name": "Levels", "id": f"slev{t}", "position": [2.6, 0, 0], "components": text("", 0.3, 21, INK, "MiddleLeft", (5.6, 0.5))},
            {"name": "Grade", "id": f"sgrade{t}", "position": [8.6, 0, 0], "components": text("", 0.27, 21, SOFT_INK, "MiddleLeft", (10.0, 0.8))}]})
    kids.append({"name": "Guides", "position": [0.7, 0.9, 0], "children": [
        {"name": f"Guide {y}", "components": [{"type": "LineRenderer", "useWorldSpace": False,
                                               "positions": [[-0.3, y, 0], [8.9, y, 0]], "width": w,
                                               "startColor": c, "endColor": c, "sortingOrder": 15}]}
        for y, w, c in ((0, 0.05, "#8C8799"), (1.6, 0.03, "#D8D2C4"), (3.2, 0.03, "#D8D2C4"))]})
    kids.append({"name": "Line", "position": [0.7, 0.9, 0], "children": [
        {"name": f"Point {k + 1}", "id": f"spt{k}", "active": False, "components": [sprite("report/point", 31, LINE_BLUE)], "children": [
            {"name": "Value", "id": f"sptv{k}", "position": [0, 0.35, 0], "components": text("", 0.22, 32, INK)}]}
        for k in range(POINTS)]})
    kids.append({"name": "Line Path", "id": "sline", "components": [
        {"type": "LineRenderer", "useWorldSpace": True, "width": 0.06, "startColor": LINE_BLUE, "endColor": LINE_BLUE, "sortingOrder": 30}]})
    kids.append({"name": "Totals", "id": "stotals", "position": [5.0, 0.25, 0], "components": text("", 0.3, 21, INK, fit=(9.4, 0.5))})
    cam = {"name": "Sheet Camera", "id": "scam", "position": [0, 0, -10],
           "components": [{"type": "Camera", "size": 7.5, "backgroundColor": "#FFFAF0"}]}
    page = {"name": "Page", "id": "page", "active": False, "children": [cam] + kids}
    return {"name": "Saved Page", "id": "sheet", "position": [SHEET_X, 0, 0], "children": [page],
            "components": [{"type": "ReportSheet", "page": "#page", "sheetCamera": "#scam", "pictureWidth": 1600, "pictureHeight": 1200,
                            "pillarHeight": 3.4, "pointHeight": 3.2, "pointSpacing": 0.45,
                            "dateText": "#sdate", "totalsText": "#stotals",
                            "pillarBodies": [f"#sbody{t}" for t in ISLANDS], "pillarTexts": [f"#sval{t}" for t in ISLANDS],
                            "levelTexts": [f"#slev{t}" for t in ISLANDS], "gradeTexts": [f"#sgrade{t}" for t in ISLANDS],
                            "pillarWindows": [f"#window{t}" for t in ISLANDS],
                            "points": [f"#spt{k}" for k in range(POINTS)], "pointTexts": [f"#sptv{k}" for k in range(POINTS)],
                            "pointLine": "#sline", "notice": "#notice", "noticeText": "#noticeText"}]}


def report():
    objects = [camera(), ui_root(), {"name": "Background", "components": [sprite("report/paper", -100)]}, title("report.title"),
               {"name": "Back", "id": "back", "position": [-9, 6.7, 0], "scale": 0.45,
                "components": [sprite("common/button_back", 95), collider((3.0, 3.0))]},
               {"name": "Save", "id": "save", "position": [9.0, 6.6, 0], "scale": 0.6,
                "components": [sprite("report/button_save", 95), collider((1.5, 1.5))]}]
    objects += [pillar(t) for t in ISLANDS]
    objects += [window(t) for t in ISLANDS]
    objects.append({"name": "Free Title", "position": [CHART_AT[0], -1.25, 0],
                    "components": text("", 0.46, 60, SOFT_INK, fit=(12, 0.6), key="report.free")})
    objects.append(line_chart())
    objects.append({"name": "Line", "id": "line", "components": [
        {"type": "LineRenderer", "useWorldSpace": True, "width": 0.08, "startColor": LINE_BLUE, "endColor": LINE_BLUE}]})
    objects.append(totals())
    objects += facts_objects()
    objects.append(notice())
    objects.append(sheet())
    objects.append({"name": "Report", "id": "report", "components": [
        {"type": "ReportManage", "backButton": "#back", "pillarAccuracyDisplay": [f"#pillar{t}" for t in ISLANDS],
         "pointLineTran": "#frame", "allTopicText": "#allTopic", "rightTopicText": "#rightTopic",
         "allPKAccuracyText": "#allAccuracy", "lineRenderer": "#line", "pointAccuracyButton": "#switch",
         "pointAccuracyDisplay": [f"#point{k}" for k in range(POINTS)], "saveButton": "#save", "reportSheet": "#sheet"}]})
    objects += common_tail("bgm_report")
    return {"objects": objects}


def main():
    (CONTENT / "scenes/report.json").write_text(json.dumps(report(), indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
