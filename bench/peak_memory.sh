#!/usr/bin/env bash
# Peak resident memory of a scene played headless and drawn every frame with the software
# renderer (the screenshots of the run's script ask for the drawing), from /usr/bin/time -v.
# Usage: bench/peak_memory.sh map|battle [build-dir]     (default: build, made by `make build`)
#   map     the island map opened on island 3 with a level just finished (the light ball
#           moves), swiped to every island and back, one finger, 0.4 s a swipe; 16 s
#   battle  the island battle of island 2, level 5: 25 s with the enemy attacking on its
#           timer, a screenshot every second
# bench/map.sh and bench/battle.sh run the two cases.
set -euo pipefail
what=${1:-}
build=${2:-build}
case "$what" in
  map) scene=selectlevel seconds=16 label="island map with swipes" ;;
  battle) scene=pkscene_2 seconds=25 label="island battle drawn" ;;
  *) echo "usage: $0 map|battle [build-dir]" >&2; exit 2 ;;
esac
bin="$build/twentyisles"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The stored progress the scene opens with, and the script of touches and screenshots.
mkdir -p "$tmp/data"
python3 - "$what" "$tmp" <<'PY'
import sqlite3, sys
what, tmp = sys.argv[1], sys.argv[2]
rows = [("FirstRun", "false"), ("EnterGameNum", 2)]
lines = []
if what == "map":
    rows += [("BoxSceneTheme", 3), ("BoxThemeLevel", 6), ("MaxBoxThemeLevel3", 6), ("AddMaxThemeLevel3", 1)]
    # Swipes: left across all six islands, then back.
    t = 1.0
    for direction in [-1] * 5 + [1] * 5:
        x0, x1 = (900, 150) if direction < 0 else (150, 900)
        lines.append(f"at {t:.3f} down 1 {x0} 384")
        for i in range(1, 13):
            lines.append(f"at {t + i * 0.03:.3f} move 1 {x0 + (x1 - x0) * i / 12:.0f} 384")
        lines.append(f"at {t + 0.4:.3f} up 1 {x1} 384")
        lines.append(f"at {t + 1.2:.3f} screenshot {tmp}/shot{int(t * 10)}.png")
        t += 1.5
else:
    rows += [("BoxSceneTheme", 2), ("BoxThemeLevel", 5), ("MaxBoxThemeLevel2", 5)]
    lines = [f"at {t}.000 screenshot {tmp}/shot{t}.png" for t in range(1, 26)]
db = sqlite3.connect(f"{tmp}/data/settings.db")
db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?)", rows)
db.commit()
open(f"{tmp}/script.txt", "w").write("\n".join(lines) + "\n")
PY
/usr/bin/time -v "$bin" --headless --scene "$scene" --run-for "$seconds" --script "$tmp/script.txt" \
  --report "$tmp/report.json" --data-dir "$tmp/data" 2> "$tmp/time.txt" >/dev/null
python3 - "$tmp/report.json" "$tmp/time.txt" "$tmp" "$label" <<'PY'
import json, sys, re, glob
r = json.load(open(sys.argv[1]))
errors = [l["text"] for l in r["log"] if l["level"] == "error"]
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(sys.argv[2]).read()).group(1))
shots = len(glob.glob(sys.argv[3] + "/shot*.png"))
print(f"{sys.argv[4]}: peak resident memory {rss / 1024:.1f} MB; scene {r['scene']}; screenshots {shots}; errors {len(errors)}")
PY
