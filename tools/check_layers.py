#!/usr/bin/env python3
"""Checks that the code keeps its layers: what each part of the tree may include.

    python3 tools/check_layers.py [ROOT]

- engine/ never includes game/;
- engine/core/ includes no other part of the engine: it is what everything else stands on;
- engine/assets/ does not reach up into engine/platform/;
- engine/physics/ does not include engine/render/: point hits are ranked by draw order through
  the hook Physics2D::SetDrawOrderSource, which engine/platform sets;
- game/ includes no header of the libraries behind the engine (SDL, Dear ImGui, Box2D,
  SQLite, libcurl, PhysFS): it goes through engine/ (the console draws through engine/gui);
- the game's floors (base, flow, modes, root: the TI_GAME_FLOOR_ lists of CMakeLists.txt, read
  from there) include only their own floor and the ones below; game/main.cpp may include any.
  The build's floor checks refuse a call that climbs; this refuses the include before it.

Prints one line per fault (file:line: what and why) and exits 1 when there is any.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARIES = re.compile(r'^(SDL2?/|SDL[_.]|imgui|backends/|box2d/|sqlite3|curl/|physfs)')


FLOOR_LIST = re.compile(r'set\(TI_GAME_FLOORS\s+([^)]*)\)')
FLOOR_FOLDERS = re.compile(r'set\(TI_GAME_FLOOR_(\w+)\s+([^)]*)\)')


def game_floors(root):
    """{folder under game/: (floor's height, floor's name)} as CMakeLists.txt lists them."""
    cmake = root / "CMakeLists.txt"
    text = cmake.read_text(encoding="utf-8") if cmake.is_file() else ""
    order = FLOOR_LIST.search(text)
    if not order:
        return {}
    heights = {name: height for height, name in enumerate(order.group(1).split())}
    floors = {}
    for name, folders in FLOOR_FOLDERS.findall(text):
        if name in heights:
            for folder in folders.split():
                floors[folder] = (heights[name], name)
    return floors


def floor_of(floors, path):
    parts = path.split("/")
    return floors.get(parts[1]) if len(parts) > 2 and parts[0] == "game" else None


def faults(root):
    floors = game_floors(root)
    for path in sorted(root.glob("**/*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if not (rel.startswith("engine/") or rel.startswith("game/")):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            what = m.group(2)
            where = f"{rel}:{number}: includes {what}"
            if rel.startswith("engine/") and what.startswith("game/"):
                yield f"{where}: the engine knows nothing of the game"
            elif rel.startswith("engine/core/") and what.startswith("engine/") and not what.startswith("engine/core/"):
                yield f"{where}: engine/core stands on nothing else of the engine"
            elif rel.startswith("engine/assets/") and what.startswith("engine/platform/"):
                yield f"{where}: engine/assets does not reach up into engine/platform"
            elif rel.startswith("engine/physics/") and what.startswith("engine/render/"):
                yield f"{where}: engine/physics knows draw order only through Physics2D::SetDrawOrderSource"
            elif rel.startswith("game/") and LIBRARIES.match(what):
                yield f"{where}: game code reaches the engine's libraries only through engine/"
            elif (here := floor_of(floors, rel)) and (there := floor_of(floors, what)) and there[0] > here[0]:
                yield (f"{where}: the game's {here[1]} floor stands below the {there[1]} floor and does not "
                       f"reach up into it (hand it what it needs from above)")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(faults(root))
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} include(s) break the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
