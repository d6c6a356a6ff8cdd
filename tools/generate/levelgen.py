#!/usr/bin/env python3
"""Writes the box level files content/resources/Jsons/BoxLevelJson_<island>_<level>.json.

    tools/generate/levelgen.py --levelcheck build/levelcheck [--out content/resources/Jsons]

The files are authored content and are committed; this script is how they were written and
how to write them again after a change of plan. It is deterministic (fixed seeds), so the
same script gives the same bytes.

Each island practises one thing (`draw` below says what); a level's five questions are drawn
for that island and level, every candidate is checked and solved by levelcheck, and a candidate
is kept only when its shortest answer has the moves the island practises. The five questions of a
level are then ordered from easy to hard: by the length of the shortest answer, then the
number asked, then the boxes on the field; no two are the same.

Levels 1-4, 6-9 and 11-14 are box levels (5, 10 and 15 are battles).
"""
import argparse
import json
import random
import re
import subprocess
import sys
from pathlib import Path

from content_root import CONTENT

COLUMNS = 12                       # x = -8.25 + 1.5 * c
LEVELS = [1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14]
SLOTS = [-2.25, -0.75, 0.75, 2.25]  # cart slots, relative to the cart's box holder


def col_x(c):
    return -8.25 + 1.5 * c


def row_y(r):
    return -6.5 + 1.5 * r


def fmt(v):
    v = round(v, 2)
    return str(int(v)) if v == int(v) else f"{v:g}"


def vec(x, y):
    return f"({fmt(x)},{fmt(y)})"


# --- pile shapes: cells (column, row) from (0, 0), bottom row at 0 ---------------------------

def shape(n, rng, tall_ok=True):
    """A pile of n boxes that a child reads at a glance: columns, rows, blocks, L's."""
    kinds = []
    if n <= 5 and tall_ok:
        kinds.append("column")
    if n <= 4:
        kinds.append("row")
    if n >= 3:
        kinds.append("block")
    if 3 <= n <= 6:
        kinds.append("ell")
    if n >= 6:
        kinds.append("wide")
    kind = rng.choice(kinds)
    if kind == "column":
        return [(0, r) for r in range(n)]
    if kind == "row":
        return [(c, 0) for c in range(n)]
    if kind == "block":      # two wide, filled from the bottom
        return [(i % 2, i // 2) for i in range(n)]
    if kind == "wide":       # three wide, filled from the bottom
        return [(i % 3, i // 3) for i in range(n)]
    # an L: a column with a foot to the right
    foot = 1 if n <= 4 else 2
    return [(0, r) for r in range(n - foot)] + [(c, 0) for c in range(1, foot + 1)]


def width(cells):
    return max(c for c, _ in cells) + 1


def height(cells):
    return max(r for _, r in cells) + 1


def layout(sizes, rng, tall_ok=True):
    """Piles of the given sizes side by side on the bottom row, one free column or more
    between neighbours, spread over the field. None when they do not fit."""
    shapes = [shape(n, rng, tall_ok) for n in sizes]
    widths = [width(s) for s in shapes]
    free = COLUMNS - sum(widths) - (len(shapes) - 1)
    if free < 0 or any(height(s) > 6 for s in shapes):
        return None
    # share the free columns out as extra gaps (ends included)
    gaps = [0] * (len(shapes) + 1)
    for _ in range(free):
        gaps[rng.randrange(len(gaps))] += 1
    piles, c = [], gaps[0]
    for i, s in enumerate(shapes):
        cells = [(c + dc, dr) for dc, dr in s]
        piles.append(cells)
        c += widths[i] + 1 + gaps[i + 1]
    rng.shuffle(piles)  # the order the piles appear in
    return piles


def question_json(right, presets, piles):
    car = {"CarBoxesPosition": []}
    if presets:
        car = {"CarBoxesPilePosition": "(0,0.75)", "CarBoxesPosition": [vec(x, y) for x, y in presets]}
    datas = []
    for cells in piles:
        # the pile stands at its first box; the boxes are placed relative to it
        c0, r0 = cells[0]
        datas.append({"BoxesPilePosition": vec(col_x(c0), row_y(r0)),
                      "BoxesPosition": [vec(1.5 * (c - c0), 1.5 * (r - r0)) for c, r in cells]})
    return {"RightNumber": right, "CarBoxesData": car, "BoxesDatas": datas}


def preset_boxes(count, rng):
    """count preset boxes stacked on the cart's slots, from the left, at most two high."""
    cols = list(range(len(SLOTS)))
    heights = [0] * len(SLOTS)
    boxes = []
    for _ in range(count):
        c = rng.choice([c for c in cols if heights[c] < 2])
        boxes.append((SLOTS[c], 1.5 * heights[c]))
        heights[c] += 1
    return boxes


# --- what each island practises -------------------------------------------------------------

def draw(island, li, qi, rng):
    """One candidate (right number, preset boxes, pile sizes, wanted answer) for island,
    level index li (0-11) and question index qi (0-4)."""
    stage = li // 4          # 0: levels 1-4, 1: levels 6-9, 2: levels 11-14
    if island == 1:          # within 5: combine two piles
        need = rng.randint(2 + stage, min(5, 3 + stage + qi))
        a = rng.randint(1, need - 1)
        sizes = [a, need - a]
        if stage >= 1 and qi >= 2:
            sizes.append(rng.randint(1, need - 1))
        if stage == 2 and qi >= 4:
            sizes.append(rng.randint(1, need - 1))
        return need, [], sizes, {"moves": 2, "kinds": ["combine", "load"], "max_pile": need - 1}
    if island == 2:          # within 10: making ten
        if stage == 0:
            need = rng.randint(6 + min(qi, 2), 10 if qi >= 3 else 9)
        else:
            need = 10
        a = rng.randint(max(1, need - 9), need - 1)
        sizes = [a, need - a]
        if stage >= 1:
            for _ in range(1 + (qi >= 3)):
                sizes.append(rng.randint(1, 9))
        want = {"moves": 2, "kinds": ["combine", "load"], "max_pile": need - 1}
        if stage == 2 and qi >= 2:   # ten from a pile that must be cut first
            a = rng.randint(2, 7)
            sizes = [a, rng.randint(need - a + 1, 9)]
            if qi >= 4:
                sizes.append(rng.randint(1, 4))
            want = {"moves": 3, "must": ["split", "combine"], "max_pile": 9}
        return need, [], sizes, want
    if island == 3:          # how many more: preset boxes on the cart
        right = rng.randint(4 + stage * 2 + qi // 2, 7 + stage * 3)
        preset = rng.randint(1, min(4 + stage, right - 2))
        need = right - preset
        if stage == 0 and qi < 3:
            sizes = [need] + [rng.randint(1, 5) for _ in range(1 + qi // 2)]
            want = {"moves": 1, "kinds": ["load"]}
        else:
            a = rng.randint(1, need - 1)
            sizes = [a, need - a] + [rng.randint(1, 5) for _ in range(stage)]
            want = {"moves": 2, "kinds": ["combine", "load"], "max_pile": need - 1}
        return right, preset_boxes(preset, rng), sizes, want
    if island == 4:          # the teens: ten and some more
        more = rng.randint(1, 3 + 2 * stage + qi // 2)
        more = min(more, 9)
        need = 10 + more
        if stage == 0:
            sizes = [10, more]
            want = {"moves": 2, "kinds": ["combine", "load"]}
        elif stage == 1:
            if qi < 2:
                sizes = [10, more, rng.randint(1, 9)]
                want = {"moves": 2, "kinds": ["combine", "load"]}
            else:
                sizes = [10, rng.randint(more + 1, 9)]   # cut the ones off a bigger pile
                want = {"moves": 3, "must": ["split", "combine"]}
        else:
            a = rng.randint(max(2, need - 10), 9)
            sizes = [a, need - a] if need - a <= 10 else [a, 10, need - a - 10]
            sizes.append(rng.randint(1, 6))
            want = {"moves": 2, "kinds": ["combine", "load"]} if len(sizes) == 3 else {"moves": 3}
            if qi >= 3:
                sizes = [10, rng.randint(more + 1, 9), rng.randint(1, 5)]
                want = {"moves": 3, "must": ["split", "combine"]}
        return need, [], sizes, want
    if island == 5:          # within 20 with one split
        need = rng.randint(6 + 2 * stage + qi, 10 + 3 * stage + qi)
        need = min(need, 20)
        if stage == 0 and qi < 3:
            sizes = [rng.randint(need + 1, min(need + 4, 10 + need // 2)), rng.randint(1, 4)]
            want = {"moves": 2, "kinds": ["split", "load"]}
        else:
            a = rng.randint(max(2, need - 9), min(9, need - 1))
            sizes = [a, rng.randint(need - a + 1, min(10, need - a + 5))]
            if stage == 2:
                sizes.append(rng.randint(1, 4))
            want = {"moves": 3, "must": ["split", "combine"], "splits": 1}
        return need, [], sizes, want
    # island 6: within 20, several splits and combines
    need = rng.randint(9 + 2 * stage + qi // 2, 12 + 3 * stage + qi // 2)
    need = min(need, 20)
    if stage == 0 or qi < 2:
        a = rng.randint(max(2, need - 9), min(9, need - 2))
        sizes = [a, rng.randint(need - a + 1, min(10, need - a + 5)), rng.randint(1, 5)]
        want = {"moves": 3, "must": ["split", "combine"]}
    else:
        # two piles each cut before their parts are joined: two splits, then combines
        need = rng.randint(10 + stage, 14 + stage + qi // 2)
        sizes = [rng.randint(4, 10) for _ in range(2)]
        want = {"moves": 4, "must": ["combine"], "splits": 2}
    return need, [], sizes, want


def acceptable(want, sizes, moves):
    kinds = [m[0] for m in moves]
    if not moves or kinds[-1] != "load":
        return False
    if len(moves) != want["moves"]:
        return False
    if "kinds" in want and kinds != want["kinds"]:
        return False
    for k in want.get("must", []):
        if k not in kinds:
            return False
    if "splits" in want and kinds.count("split") != want["splits"]:
        return False
    if "max_pile" in want and max(sizes) > want["max_pile"]:
        return False
    return True


MOVE = re.compile(r"^\s+\d+\. (split|combine|load) ")


class Checker:
    """One levelcheck process for the whole run, asked about one candidate level a line
    (`levelcheck --moves --lines`): some 2,800 candidates cost one start of it, not 2,800."""

    def __init__(self, levelcheck):
        self.process = subprocess.Popen([levelcheck, "--moves", "--lines", "candidate.json"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def solve(self, questions):
        """levelcheck's answers to the questions (a list of question objects, 5 of them):
        per question a list of (kind, text), or None for a level with a fault."""
        doc = {f"Question_{i + 1}": q for i, q in enumerate(questions)}
        self.process.stdin.write(json.dumps(doc) + "\n")
        self.process.stdin.flush()
        answers, current = [], None
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line in ("= ok", "= faults"):
                return answers if line == "= ok" else None
            if ": Question_" in line and "moves" in line:
                current = []
                answers.append(current)
            else:
                m = MOVE.match(line)
                if m and current is not None:
                    current.append((m.group(1), line.strip()))
        sys.exit(f"levelgen: the level checker stopped (exit status {self.process.wait()})")

    def close(self):
        self.process.stdin.close()
        if self.process.wait() != 0:
            sys.exit(f"levelgen: the level checker ended with exit status {self.process.returncode}")


def level(island, lv, checker):
    li = LEVELS.index(lv)
    rng = random.Random(island * 1000 + lv)
    chosen, keys = [], set()
    qi, tries = 0, 0
    while len(chosen) < 5:
        tries += 1
        if tries > 4000:
            sys.exit(f"levelgen: no question found for island {island} level {lv} question {qi + 1}")
        try:
            right, presets, sizes, want = draw(island, li, qi, rng)
        except ValueError:  # a range that came out empty for this draw
            continue
        if any(s < 1 or s > 10 for s in sizes) or right < 1 or right > 20:
            continue
        piles = layout(sizes, rng)
        if piles is None:
            continue
        q = question_json(right, presets, piles)
        key = json.dumps(q, sort_keys=True)
        if key in keys:
            continue
        answers = checker.solve([q] * 5)
        if answers is None or not answers:
            continue
        moves = answers[0]
        if not acceptable(want, sizes, moves):
            continue
        need = right - len(presets)
        # no two questions of a level alike: another number, or other piles
        alike = (need, len(presets), tuple(sorted(sizes)))
        if alike in keys:
            continue
        keys.add(alike)
        keys.add(key)
        chosen.append((q, (len(moves), need, sum(sizes), len(sizes))))
        qi += 1
    chosen.sort(key=lambda c: c[1])
    return {f"Question_{i + 1}": c[0] for i, c in enumerate(chosen)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levelcheck", required=True)
    ap.add_argument("--out", default=str(CONTENT / "resources/Jsons"))
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    checker = Checker(args.levelcheck)
    for island in range(1, 7):
        for lv in LEVELS:
            doc = level(island, lv, checker)
            path = out / f"BoxLevelJson_{island}_{lv}.json"
            path.write_text(json.dumps(doc, indent=1) + "\n", encoding="utf-8")
            print(path)
    checker.close()


if __name__ == "__main__":
    main()
