#!/usr/bin/env python3
"""Holds the shipped box levels to the curriculum plan of tools/generate/levelgen.py.

    curriculum_test.py SOURCE_DIR LEVELCHECK

The plan is the table in levelgen.py's documentation. The test reads it and the 72 level files
and fails, naming the file and the question, when
- a file does not pass the checker and its solver;
- a question is not of its level's idea (told from the question and its shortest answer), has
  its largest number outside the level's numbers, or takes another number of moves;
- two questions of one island ask the same numbers (number on the cart, boxes on it, piles);
- the plan itself lets the numbers or the moves fall back within an island, does not open an
  island with a review of the one before, leaves the split out of island 1's first four
  levels, or makes making ten all that island 2 teaches.
"""
import re
import subprocess
import sys
from pathlib import Path

HEAD = re.compile(r"^(.*): Question_(\d): .* moves ")
MOVE = re.compile(r"^\s+\d+\. (split|combine|load) ")


def main():
    source, levelcheck = Path(sys.argv[1]), sys.argv[2]
    sys.path.insert(0, str(source / "tools/generate"))
    import levelgen  # noqa: E402  (the plan and the rules that tell a question's idea)

    faults = []
    plan = levelgen.read_plan()
    jsons = source / "content/resources/Jsons"

    # The plan: every box level, numbers and moves that only grow, reviews, the ideas asked for.
    islands = sorted({i for i, _ in plan})
    for island in islands:
        rows = [(lv, plan.get((island, lv))) for lv in levelgen.LEVELS]
        last = None
        for lv, row in rows:
            if row is None:
                faults.append(f"plan: island {island} level {lv} has no row")
                continue
            ideas, lo, hi, moves = row
            for idea in ideas:
                if levelgen.IDEA_MOVES.get(idea) != moves:
                    faults.append(f"plan: {island}-{lv}: idea {idea} does not take {moves} moves")
            if last and (lo < last[1] or hi < last[2] or moves < last[3]):
                faults.append(f"plan: {island}-{lv}: numbers {lo}-{hi} or moves {moves} fall back")
            last = row
        if island > 1 and (island, 1) in plan:
            before = {idea for (i, _), row in plan.items() if i == island - 1 for idea in row[0]}
            if not set(plan[(island, 1)][0]) <= before:
                faults.append(f"plan: {island}-1 does not review island {island - 1}")
    if len(plan) != 72:
        faults.append(f"plan: {len(plan)} levels, not 72")
    if not any("split" in plan.get((1, lv), ((),))[0] for lv in (1, 2, 3, 4)):
        faults.append("plan: island 1 needs no split in its first four levels")
    island2 = {idea for (i, _), row in plan.items() if i == 2 for idea in row[0]}
    if "make-ten" not in island2 or len(island2 - {"make-ten"}) < 3:
        faults.append(f"plan: island 2 should teach making ten among other ideas, not {sorted(island2)}")

    # The shipped files, solved in one run of the checker.
    files = {key: jsons / f"BoxLevelJson_{key[0]}_{key[1]}.json" for key in sorted(plan)}
    missing = [str(f) for f in files.values() if not f.exists()]
    faults += [f"{m}: missing" for m in missing]
    run = subprocess.run([levelcheck, "--moves"] + [str(f) for f in files.values() if f.exists()],
                         capture_output=True, text=True)
    if run.returncode != 0:
        faults.append("levelcheck finds faults:\n" + run.stdout)
    answers, current = {}, None
    for line in run.stdout.splitlines():
        m = HEAD.match(line)
        if m:
            current = answers.setdefault((m.group(1), int(m.group(2))), [])
            continue
        m = MOVE.match(line)
        if m and current is not None:
            current.append(m.group(1))

    import json
    asked = {}
    for key, path in files.items():
        if not path.exists():
            continue
        ideas, lo, hi, moves = plan[key]
        doc = json.loads(path.read_text(encoding="utf-8"))
        for n in range(1, 6):
            q = doc[f"Question_{n}"]
            where = f"{path.name}: Question_{n}"
            right = int(q["RightNumber"])
            presets = len(q["CarBoxesData"]["CarBoxesPosition"])
            sizes = [len(p["BoxesPosition"]) for p in q["BoxesDatas"]]
            kinds = answers.get((str(path), n))
            if not kinds:
                faults.append(f"{where}: no answer found")
                continue
            idea = levelgen.classify(right, presets, sizes, kinds)
            top = levelgen.largest(right, sizes)
            if idea not in ideas:
                faults.append(f"{where}: is {idea} ({right}, {presets} on the cart, piles {sizes}, "
                              f"{'/'.join(kinds)}), the level teaches {'/'.join(ideas)}")
            if not lo <= top <= hi:
                faults.append(f"{where}: largest number {top}, the level's numbers are {lo}-{hi}")
            if len(kinds) != moves:
                faults.append(f"{where}: takes {len(kinds)} moves, the level's take {moves}")
            alike = (key[0], right, presets, tuple(sorted(sizes)))
            if alike in asked:
                faults.append(f"{where}: asks the same numbers as {asked[alike]}")
            asked.setdefault(alike, where)

    for f in faults:
        print(f)
    print(f"{len(files)} level files against the plan: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
