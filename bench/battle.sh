#!/usr/bin/env bash
# Peak resident memory of an island battle drawn: island 2, level 5, 25 s of the battle with
# the enemy attacking on its timer, drawn every frame with the software renderer (a screenshot
# every second asks for the drawing).
# Usage: bench/battle.sh [build-dir]     (default: build, made by `make build`)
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
    ("FirstRun", "false"), ("EnterGameNum", 2), ("BoxSceneTheme", 2), ("BoxThemeLevel", 5),
    ("MaxBoxThemeLevel2", 5)])
db.commit()
PY
python3 - "$tmp/shots.txt" "$tmp" <<'PY'
import sys
out, tmp = sys.argv[1], sys.argv[2]
open(out, "w").write("".join(f"at {t}.000 screenshot {tmp}/shot{t}.png\n" for t in range(1, 26)))
PY
/usr/bin/time -v "$bin" --headless --scene pkscene_2 --run-for 25 --script "$tmp/shots.txt" \
  --report "$tmp/report.json" --data-dir "$tmp/data" 2> "$tmp/time.txt" >/dev/null
python3 - "$tmp/report.json" "$tmp/time.txt" "$tmp" <<'PY'
import json, sys, re, glob
r = json.load(open(sys.argv[1]))
errors = [l["text"] for l in r["log"] if l["level"] == "error"]
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(sys.argv[2]).read()).group(1))
shots = len(glob.glob(sys.argv[3] + "/shot*.png"))
print(f"island battle drawn: peak resident memory {rss / 1024:.1f} MB; scene {r['scene']}; screenshots {shots}; errors {len(errors)}")
PY
