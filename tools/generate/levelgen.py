#!/usr/bin/env python3
"""Writes the box level files content/resources/Jsons/BoxLevelJson_<island>_<level>.json.

    tools/generate/levelgen.py --levelcheck build/levelcheck [--out content/resources/Jsons]

The files are authored content and are committed; this script is how they were written and
how to write them again after a change of plan. It is deterministic (fixed seeds), so the
same script gives the same bytes.

The levels follow the plan below, written as a teacher sequences lessons: each level brings one
idea with the smallest numbers it can, or practises or mixes the ideas just met; the numbers
and the moves a question takes never fall back within an island, and each island opens with a
level that reviews the island before. Levels 5, 10 and 15 are battles.

"numbers" is the range of the largest number a question shows: the number on the cart or the
biggest pile, whichever is larger. "moves" is the length of the shortest answer (the level
checker's `--moves`), the final load included. An idea written a/b mixes both within the level.

| island | level | idea | numbers | moves |
|---|---|---|---|---|
| 1 | 1 | combine | 2-4 | 2 |
| 1 | 2 | combine | 3-5 | 2 |
| 1 | 3 | split | 3-5 | 2 |
| 1 | 4 | split | 4-5 | 2 |
| 1 | 6 | combine/split | 4-5 | 2 |
| 1 | 7 | combine/split | 5-5 | 2 |
| 1 | 8 | three-piles/split-combine | 5-5 | 3 |
| 1 | 9 | split-combine | 5-5 | 3 |
| 1 | 11 | split-combine | 5-5 | 3 |
| 1 | 12 | three-piles/split-combine | 5-5 | 3 |
| 1 | 13 | split-combine | 5-5 | 3 |
| 1 | 14 | split-combine | 5-5 | 3 |
| 2 | 1 | combine/split | 5-6 | 2 |
| 2 | 2 | combine | 6-8 | 2 |
| 2 | 3 | split | 6-8 | 2 |
| 2 | 4 | combine | 7-9 | 2 |
| 2 | 6 | split | 8-9 | 2 |
| 2 | 7 | make-ten | 10-10 | 2 |
| 2 | 8 | ten-apart | 10-10 | 2 |
| 2 | 9 | make-ten/ten-apart | 10-10 | 2 |
| 2 | 11 | three-piles | 10-10 | 3 |
| 2 | 12 | split-combine | 10-10 | 3 |
| 2 | 13 | three-piles/split-combine | 10-10 | 3 |
| 2 | 14 | split-combine | 10-10 | 3 |
| 3 | 1 | combine/split | 8-10 | 2 |
| 3 | 2 | more-combine | 8-10 | 2 |
| 3 | 3 | more-split | 8-10 | 2 |
| 3 | 4 | more-combine/more-split | 9-10 | 2 |
| 3 | 6 | more-combine | 10-12 | 2 |
| 3 | 7 | more-split | 10-12 | 2 |
| 3 | 8 | more-combine/more-split | 11-13 | 2 |
| 3 | 9 | more-combine/more-split | 12-14 | 2 |
| 3 | 11 | more-three | 12-15 | 3 |
| 3 | 12 | more-three | 13-16 | 3 |
| 3 | 13 | more-three | 14-17 | 3 |
| 3 | 14 | more-three | 15-18 | 3 |
| 4 | 1 | more-combine/more-split | 10-12 | 2 |
| 4 | 2 | teens | 11-13 | 2 |
| 4 | 3 | teens | 12-15 | 2 |
| 4 | 4 | over-ten | 12-15 | 2 |
| 4 | 6 | teens/over-ten | 13-16 | 2 |
| 4 | 7 | over-ten | 14-17 | 2 |
| 4 | 8 | split-combine | 14-17 | 3 |
| 4 | 9 | split-combine | 15-18 | 3 |
| 4 | 11 | three-piles | 15-18 | 3 |
| 4 | 12 | three-piles/split-combine | 16-19 | 3 |
| 4 | 13 | split-combine | 17-20 | 3 |
| 4 | 14 | three-piles/split-combine | 17-20 | 3 |
| 5 | 1 | teens/over-ten | 12-15 | 2 |
| 5 | 2 | teen-split | 12-15 | 2 |
| 5 | 3 | teen-split | 13-16 | 2 |
| 5 | 4 | split-combine | 13-16 | 3 |
| 5 | 6 | split-combine | 14-17 | 3 |
| 5 | 7 | more-three | 14-17 | 3 |
| 5 | 8 | split-combine | 15-18 | 3 |
| 5 | 9 | split-combine/more-three | 15-19 | 3 |
| 5 | 11 | split-combine | 16-20 | 3 |
| 5 | 12 | split-combine/more-three | 17-20 | 3 |
| 5 | 13 | split-combine | 18-20 | 3 |
| 5 | 14 | split-combine/more-three | 18-20 | 3 |
| 6 | 1 | split-combine | 14-17 | 3 |
| 6 | 2 | two-splits | 14-17 | 4 |
| 6 | 3 | two-splits | 15-18 | 4 |
| 6 | 4 | split-three-piles | 15-18 | 4 |
| 6 | 6 | two-splits/split-three-piles | 16-19 | 4 |
| 6 | 7 | two-splits | 16-19 | 4 |
| 6 | 8 | split-three-piles | 17-20 | 4 |
| 6 | 9 | two-splits/split-three-piles | 17-20 | 4 |
| 6 | 11 | two-splits | 18-20 | 4 |
| 6 | 12 | split-three-piles | 18-20 | 4 |
| 6 | 13 | two-splits/split-three-piles | 18-20 | 4 |
| 6 | 14 | two-splits/split-three-piles | 19-20 | 4 |

The ideas, as `classify` tells them from a question and its shortest answer (a split idea also
asks that no piles as they stand add up to the number, so the cut is needed):

| idea | the child | shortest answer |
|---|---|---|
| combine | puts two piles together (a + b, within ten) | combine, load |
| split | cuts a pile and loads a piece (take away) | split, load |
| make-ten | puts two piles together to make ten | combine, load |
| ten-apart | cuts a pile of ten | split, load |
| three-piles | puts three piles together | combine, combine, load |
| split-combine | cuts a pile, then joins a piece to another pile | one split, one combine, load |
| more-combine | finds how many more the cart needs (boxes stand on it) and puts two piles together | combine, load |
| more-split | finds how many more and cuts that many off a pile | split, load |
| more-three | finds how many more, in three moves | three moves, load last |
| teens | puts a ten and some ones together | combine, load |
| over-ten | puts two piles under ten together, past ten (8 + 5) | combine, load |
| teen-split | cuts a pile bigger than ten (take away within 20) | split, load |
| two-splits | cuts two piles and joins the pieces | two splits, one combine, load |
| split-three-piles | cuts a pile and joins three | one split, two combines, load |

Every candidate question is checked and solved by levelcheck and kept only when it is of the
level's idea, inside its numbers, and asks numbers (the number on the cart, the boxes on it and
the pile sizes) that no other question of the island asks. The five questions of a level are
then ordered from easy to hard: by the length of the shortest answer, then the number asked,
then the boxes on the field. tests/content/curriculum_test.py holds the shipped files to this
plan.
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
    if n >= 12:
        kinds.append("wide4")
    kind = rng.choice(kinds)
    if kind == "column":
        return [(0, r) for r in range(n)]
    if kind == "row":
        return [(c, 0) for c in range(n)]
    if kind == "block":      # two wide, filled from the bottom
        return [(i % 2, i // 2) for i in range(n)]
    if kind == "wide":       # three wide, filled from the bottom
        return [(i % 3, i // 3) for i in range(n)]
    if kind == "wide4":      # four wide, for the biggest piles
        return [(i % 4, i // 4) for i in range(n)]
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
    """count preset boxes on the cart's slots, at most two high, the bottom layer first: boxes
    stand two high only when more than four are on the cart."""
    cols = list(range(len(SLOTS)))
    heights = [0] * len(SLOTS)
    boxes = []
    for _ in range(count):
        low = min(heights)
        c = rng.choice([c for c in cols if heights[c] == low])
        boxes.append((SLOTS[c], 1.5 * heights[c]))
        heights[c] += 1
    return boxes



# --- the plan ----------------------------------------------------------------------------------

IDEA_MOVES = {
    "combine": 2, "split": 2, "make-ten": 2, "ten-apart": 2, "more-combine": 2, "more-split": 2,
    "teens": 2, "over-ten": 2, "teen-split": 2,
    "three-piles": 3, "split-combine": 3, "more-three": 3,
    "two-splits": 4, "split-three-piles": 4,
}


def read_plan(text=None):
    """The plan table of this file's documentation: {(island, level): (ideas, lo, hi, moves)}."""
    plan = {}
    for line in (text if text is not None else __doc__).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 5 or not cells[0].isdigit():
            continue
        lo, hi = (int(v) for v in cells[3].split("-"))
        plan[(int(cells[0]), int(cells[1]))] = (tuple(cells[2].split("/")), lo, hi, int(cells[4]))
    return plan


def can_sum(sizes, target):
    """True when some of the piles, as they stand, add up to target."""
    reach = {0}
    for s in sizes:
        reach |= {r + s for r in reach}
    return target in reach


def largest(right, sizes):
    return max([right] + list(sizes))


def classify(right, presets, sizes, kinds):
    """The idea of a question (right number, boxes on the cart, pile sizes) whose shortest
    answer makes the moves `kinds` ("split", "combine", "load"), or None for none of them."""
    if not kinds or kinds[-1] != "load":
        return None
    need = right - presets
    n, splits, combines = len(kinds), kinds.count("split"), kinds.count("combine")
    cut_needed = not can_sum(sizes, need)
    if presets:
        if kinds == ["combine", "load"]:
            return "more-combine"
        if kinds == ["split", "load"] and cut_needed:
            return "more-split"
        return "more-three" if n == 3 else None
    if kinds == ["combine", "load"]:
        if need == 10:
            return "make-ten"
        if need < 10:
            return "combine"
        if 10 in sizes and need - 10 in sizes:
            return "teens"
        return "over-ten" if max(sizes) < 10 else None
    if kinds == ["split", "load"] and cut_needed:
        big = max(sizes)
        return "teen-split" if big > 10 else ("ten-apart" if big == 10 else "split")
    if kinds == ["combine", "combine", "load"]:
        return "three-piles"
    if cut_needed and (n, splits, combines) == (3, 1, 1):
        return "split-combine"
    if cut_needed and (n, splits, combines) == (4, 2, 1):
        return "two-splits"
    if cut_needed and (n, splits, combines) == (4, 1, 2):
        return "split-three-piles"
    return None


# --- drawing candidates ------------------------------------------------------------------------

def parts(total, count, rng, most=10):
    """count whole numbers of 1..most that add up to total, or ValueError."""
    if total < count or total > count * most:
        raise ValueError
    out = []
    for i in range(count - 1):
        left = count - 1 - i
        a = rng.randint(max(1, total - left * most), min(most, total - left))
        out.append(a)
        total -= a
    return out + [total]


def draw(idea, lo, hi, qi, rng):
    """One candidate (right number, boxes on the cart, pile sizes) for an idea whose largest
    number lies in lo..hi, for question index qi (0-4): later questions get more piles that
    are not needed."""
    extra = [rng.randint(1, min(hi, 9)) for _ in range(rng.randint(0, 2) + qi // 2)]
    if idea in ("combine", "make-ten", "teens", "over-ten", "three-piles"):
        need = {"make-ten": 10}.get(idea) or rng.randint(lo, hi)
        if idea == "teens":
            return need, 0, [10, need - 10] + extra
        if idea == "over-ten":
            a = rng.randint(need - 9, 9)
            return need, 0, [a, need - a] + extra
        return need, 0, parts(need, 3 if idea == "three-piles" else 2, rng, 9) + extra
    if idea in ("split", "ten-apart", "teen-split"):
        big = 10 if idea == "ten-apart" else rng.randint(lo, hi)
        return rng.randint(1, big - 1), 0, [big] + extra
    if hi <= 5 and idea in ("three-piles", "split-combine"):
        # within five there are few such questions: draw any piles and let the checker sort them
        return rng.randint(3, hi), 0, [rng.randint(1, hi) for _ in range(rng.randint(2, 5))]
    if idea in ("split-combine", "two-splits", "split-three-piles"):
        need = rng.randint(max(3, lo - 3), hi)
        count = {"split-three-piles": 3}.get(idea, 2)
        sizes = [rng.randint(1, min(hi, need + 3)) for _ in range(count)]
        return need, 0, sizes + extra[:3 - count]
    # how many more: boxes already stand on the cart
    right = rng.randint(lo, hi)
    # one layer of boxes on the cart while the child can still make the rest (ten at most)
    presets = rng.randint(1, min(4, right - 2)) if right <= 14 else rng.randint(right - 10, min(8, right - 2))
    need = right - presets
    if need > 10 or need < 2:
        raise ValueError
    if idea == "more-combine":
        sizes = parts(need, 2, rng, 9)
    elif idea == "more-split":
        sizes = [rng.randint(need + 1, min(hi, 10))]
    else:
        sizes = [rng.randint(1, need) for _ in range(2)]
    return right, presets, sizes + extra[:1]


def accepted(plan_row, right, presets, sizes, kinds):
    ideas, lo, hi, moves = plan_row
    return (classify(right, presets, sizes, kinds) in ideas and lo <= largest(right, sizes) <= hi
            and len(kinds) == moves)


MOVE = re.compile(r"^\s+\d+\. (split|combine|load) ")
HEAD = re.compile(r"^(.*): Question_(\d): .* moves ")


class Checker:
    """One level checker for the whole run (`levelcheck --moves --lines`), asked about one
    candidate level document a line: thousands of candidates cost one start of it."""

    def __init__(self, levelcheck):
        self.process = subprocess.Popen([levelcheck, "--moves", "--lines", "candidate.json"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def first_answer(self, doc):
        """The move kinds of the shortest answer to the document's first question, or None when
        the checker finds a fault in the document."""
        self.process.stdin.write(json.dumps(doc) + "\n")
        self.process.stdin.flush()
        kinds, current = [], None
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line in ("= ok", "= faults"):
                return kinds if line == "= ok" and kinds else None
            m = HEAD.match(line)
            if m:
                current = kinds if m.group(2) == "1" else None
                continue
            m = MOVE.match(line)
            if m and current is not None:
                current.append(m.group(1))
        sys.exit(f"levelgen: the level checker stopped (exit status {self.process.wait()})")

    def close(self):
        self.process.stdin.close()
        if self.process.wait() != 0:
            sys.exit(f"levelgen: the level checker ended with exit status {self.process.returncode}")


def solve_all(checker, questions):
    """The checker's shortest answers, one list of move kinds per question (None for a question
    it finds a fault in)."""
    # Questions 2-5 of a candidate's document: one box asked, one box on the field (solved at once).
    filler = question_json(1, [], [[(0, 0)]])
    return [checker.first_answer({"Question_1": q, **{f"Question_{k}": filler for k in range(2, 6)}})
            for q in questions]


BATCH = 40


def level(island, lv, plan_row, checker, asked):
    """The five questions of a level; `asked` holds what the island's earlier levels ask."""
    ideas = plan_row[0]
    rng = random.Random(island * 1000 + lv)
    chosen = []
    for qi in range(5):
        idea = ideas[qi % len(ideas)]
        found = None
        for _ in range(200):
            batch, draws = [], 0
            while len(batch) < BATCH and draws < 50 * BATCH:
                draws += 1
                try:
                    right, presets, sizes = draw(idea, plan_row[1], plan_row[2], qi, rng)
                except ValueError:  # a range that came out empty for this draw
                    continue
                if any(s < 1 or s > 20 for s in sizes) or not 1 <= right <= 20 or len(sizes) > 5:
                    continue
                piles = layout(sizes, rng)
                if piles is not None:
                    batch.append((right, presets, sizes, question_json(right, preset_boxes(presets, rng), piles)))
            for (right, presets, sizes, q), kinds in zip(batch, solve_all(checker, [b[3] for b in batch])):
                alike = (right, presets, tuple(sorted(sizes)))
                if kinds and alike not in asked and accepted(plan_row, right, presets, sizes, kinds):
                    found = (q, (len(kinds), right - presets, sum(sizes), len(sizes)))
                    asked.add(alike)
                    break
            if found:
                break
        if not found:
            sys.exit(f"levelgen: no question found for island {island} level {lv} question {qi + 1} ({idea})")
        chosen.append(found)
    chosen.sort(key=lambda c: c[1])
    return {f"Question_{i + 1}": c[0] for i, c in enumerate(chosen)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--levelcheck", required=True)
    ap.add_argument("--out", default=str(CONTENT / "resources/Jsons"))
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    plan = read_plan()
    checker = Checker(args.levelcheck)
    for island in range(1, 7):
        asked = set()
        for lv in LEVELS:
            doc = level(island, lv, plan[(island, lv)], checker, asked)
            path = out / f"BoxLevelJson_{island}_{lv}.json"
            path.write_text(json.dumps(doc, indent=1) + "\n", encoding="utf-8")
            print(path, flush=True)
    checker.close()


if __name__ == "__main__":
    main()
