#!/usr/bin/env bash
# Peak resident memory of the island map: a run that opens the map on island 3 with a level
# just finished (the light ball moves), swipes to every island and back, drawing every frame
# with the software renderer (a screenshot now and then asks for the drawing).
# Usage: bench/map.sh [build-dir]     (default: build, made by `make build`)
set -euo pipefail
build=${1:-build}
bin="$build/twentyisles"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/data"
python3 - "$tmp/data/settings.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [
    ("FirstRun", "false"), ("EnterGameNum", 2), ("BoxSceneTheme", 3), ("BoxThemeLevel", 6),
    ("MaxBoxThemeLevel3", 6), ("AddMaxThemeLevel3", 1)])
db.commit()
PY
# Swipes: left across all six islands, then back, one finger, 0.4 s each.
python3 - "$tmp/swipe.txt" "$tmp" <<'PY'
import sys
out, tmp = sys.argv[1], sys.argv[2]
lines, t = [], 1.0
for direction in [-1] * 5 + [1] * 5:
    x0, x1 = (900, 150) if direction < 0 else (150, 900)
    lines.append(f"at {t:.3f} down 1 {x0} 384")
    for i in range(1, 13):
        lines.append(f"at {t + i * 0.03:.3f} move 1 {x0 + (x1 - x0) * i / 12:.0f} 384")
    lines.append(f"at {t + 0.4:.3f} up 1 {x1} 384")
    lines.append(f"at {t + 1.2:.3f} screenshot {tmp}/shot{int(t * 10)}.png")
    t += 1.5
open(out, "w").write("\n".join(lines) + "\n")
PY
/usr/bin/time -v "$bin" --headless --scene selectlevel --run-for 16 --script "$tmp/swipe.txt" \
  --report "$tmp/report.json" --data-dir "$tmp/data" 2> "$tmp/time.txt" >/dev/null
python3 - "$tmp/report.json" "$tmp/time.txt" <<'PY'
import json, sys, re
r = json.load(open(sys.argv[1]))
errors = [l["text"] for l in r["log"] if l["level"] == "error"]
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(sys.argv[2]).read()).group(1))
print(f"island map with swipes: peak resident memory {rss / 1024:.1f} MB; scene {r['scene']}; errors {len(errors)}")
PY
