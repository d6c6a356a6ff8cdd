"""The report's facts page (placed by report_scene.py): a button beside the title and the board
it opens, with the grids of the sums within 20, their legend, the facts missed most and the
switch "practise what was missed". The cells themselves are laid out by the FactsView component
from the facts the island battles ask, so the grid follows the question kinds.

Not a program of its own: report_scene.py calls facts_objects().
"""
from garage_scenes import collider, sprite

INK = "#2E2A47"
SOFT_INK = "#5A5670"
LEGEND = (("report.facts.mastered", "#4CAF50"), ("report.facts.practising", "#F2C94C"),
          ("report.facts.missed", "#E0503C"), ("report.facts.notmet", "#DDD8CC"))
CELL = 0.38


def facts_objects():
    from report_scene import text  # the report's own text helper (report_scene imports this file)

    def _text(key, size, order, color=INK, anchor=None, fit=None):
        return text("", size, order, color, anchor, fit, key)

    legend = []
    for i, (key, colour) in enumerate(LEGEND):
        y = 4.3 - 0.62 * i
        legend.append({"name": f"Swatch {i}", "position": [4.3, y, 0], "scale": [38, 38, 1],
                       "components": [sprite("common/white", 210, colour)]})
        legend.append({"name": f"Legend {i}", "position": [4.7, y, 0],
                       "components": _text(key, 0.32, 210, SOFT_INK, "MiddleLeft", (4.2, 0.5))})
    board = {"name": "Board", "components": [sprite("common/panel", 200, drawMode="sliced", size=[18.4, 13.0]),
                                              collider((18.4, 13.0))]}
    panel = {"name": "Facts Panel", "id": "factsPanel", "position": [0, -0.6, 0], "children": [
        board,
        {"name": "Title", "position": [0, 5.85, 0], "components": _text("report.facts.title", 0.55, 210, INK, fit=(12, 0.8))},
        {"name": "Close", "id": "factsClose", "position": [8.3, 5.75, 0], "scale": 0.42,
         "components": [sprite("common/button_close", 210), collider((2.6, 2.6))]},
        {"name": "Grid", "id": "factsGrid", "position": [-8.5, 4.95, 0]},
        *legend,
        {"name": "Missed", "id": "factsMissed", "position": [4.1, 1.5, 0],
         "components": _text(None, 0.32, 210, INK, "UpperLeft", (4.9, 3.4))},
        {"name": "Practise", "position": [-8.5, -5.55, 0],
         "components": _text("report.facts.practise", 0.42, 210, SOFT_INK, "MiddleLeft", (8.6, 0.7))},
        {"name": "Practise Switch", "position": [1.3, -5.55, 0], "components": [sprite("report/switch_track", 210)], "children": [
            {"name": "Knob", "id": "factsSwitch", "position": [0.27, 0, 0],
             "components": [sprite("report/switch_knob", 211), collider((1.5, 1.0), (-0.27, 0))]}]}]}
    button = {"name": "Facts", "id": "factsOpen", "position": [6.4, 6.6, 0], "components": [collider((2.4, 1.0))], "children": [
        {"name": "Plate", "components": [sprite("common/panel", 95, drawMode="sliced", size=[2.4, 1.0])]},
        {"name": "Label", "components": _text("report.facts.open", 0.42, 96, INK, fit=(2.1, 0.75))}]}
    view = {"name": "Facts View", "components": [
        {"type": "FactsView", "openButton": "#factsOpen", "closeButton": "#factsClose", "panel": "#factsPanel",
         "grid": "#factsGrid", "practiseSwitch": "#factsSwitch", "missedText": "#factsMissed",
         "cellSprite": "common/white", "cellSize": CELL}]}
    return [button, panel, view]
