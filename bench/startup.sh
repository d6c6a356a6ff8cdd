#!/usr/bin/env bash
# Whole-process start-up figures of the headless game:
#   1. launch to the first rendered frame of the start scene (median of 7 runs);
#   2. peak resident memory of a run that goes splash → logo → title → mode menu.
# Usage: bench/startup.sh [build-dir]     (default: build, made by `make build`)
set -euo pipefail
build=${1:-build}
bin="$build/twentyisles"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "at 0 screenshot $tmp/first.png" > "$tmp/first.txt"
for i in 1 2 3 4 5 6 7; do
  "$bin" --headless --run-for 0.05 --script "$tmp/first.txt" --report "$tmp/r$i.json" --data-dir "$tmp/d$i" 2>/dev/null
done
python3 - "$tmp" <<'PY'
import json, statistics, sys, glob
runs = [json.load(open(f))["startup"][0]["firstFrameSeconds"] * 1000 for f in sorted(glob.glob(sys.argv[1] + "/r*.json"))]
print(f"first rendered frame: median {statistics.median(runs):.1f} ms (min {min(runs):.1f}, max {max(runs):.1f}, {len(runs)} runs)")
PY

# A player who has finished the teaching scene, so the title leads to the menu.
mkdir -p "$tmp/menu"
python3 - "$tmp/menu/settings.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", [("FirstRun", "false"), ("EnterGameNum", 1)])
db.commit()
PY
cat > "$tmp/menu.txt" <<EOS
at 12.5 tap 512 374
at 19.5 screenshot $tmp/menu.png
EOS
/usr/bin/time -v "$bin" --headless --run-for 20 --script "$tmp/menu.txt" --report "$tmp/menu.json" --data-dir "$tmp/menu" \
  2> "$tmp/time.txt" >/dev/null
python3 - "$tmp/menu.json" "$tmp/time.txt" <<'PY'
import json, sys, re
r = json.load(open(sys.argv[1]))
seen = [s["name"] for s in r["scenes"]]
peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(sys.argv[2]).read()).group(1))
print("scenes:", " → ".join(seen))
print(f"peak resident memory: {peak / 1024:.1f} MiB" + ("" if r["scene"] == "selectgame" else "  (the run did not reach the menu!)"))
PY
