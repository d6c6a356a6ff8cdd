#!/usr/bin/env python3
"""The layer check names an include that climbs one of the game's floors, by file and line, and
lets pass what keeps to its floor or looks down.

    check_layers_test.py SOURCE_ROOT

Each case writes a scratch tree (the floor lists of the real CMakeLists.txt and one source) and
runs tools/check_layers.py on it.
"""
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
FLOOR_LINES = re.compile(r'^set\(TI_GAME_FLOOR(S|_\w+)\s[^)]*\)$', re.M)

# (source written, the header it includes on its third line, the fault expected or None)
CASES = [
    ("game/flow/DialogBox.cpp", "game/machines/MachineCatalogue.h", "flow floor stands below the modes floor"),
    ("game/services/MgrAudio.h", "game/flow/MgrLevel.h", "base floor stands below the flow floor"),
    ("game/app/GameData.cpp", "game/root/Anything.h", "base floor stands below the root floor"),
    ("game/battle/MachinePKManage.cpp", "game/root/Anything.h", "modes floor stands below the root floor"),
    ("game/battle/TeachPKManage.cpp", "game/teach/TeachManage.h", None),  # one floor, side by side
    ("game/machines/GiftBox.cpp", "game/flow/MgrLevel.h", None),          # down
    ("game/root/App.cpp", "game/machines/GiftBox.h", None),
    ("game/main.cpp", "game/root/Anything.h", None),                      # the program over them all
]


class GameFloors(unittest.TestCase):
    def test_an_include_that_climbs_is_named_with_file_and_line(self):
        floors = "\n".join(m.group(0) for m in FLOOR_LINES.finditer((SOURCE / "CMakeLists.txt").read_text()))
        self.assertIn("TI_GAME_FLOORS", floors)
        for source, header, fault in CASES:
            with self.subTest(source=source, header=header), tempfile.TemporaryDirectory(prefix="ti-layers-") as tmp:
                root = Path(tmp)
                (root / "CMakeLists.txt").write_text(floors + "\n")
                path = root / source
                path.parent.mkdir(parents=True)
                path.write_text(f'// a source\n\n#include "{header}"\n')
                run = subprocess.run([sys.executable, str(SOURCE / "tools/check_layers.py"), str(root)],
                                     capture_output=True, text=True)
                if fault is None:
                    self.assertEqual(run.returncode, 0, run.stdout)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(f"{source}:3: includes {header}: the game's {fault}", run.stdout)


if __name__ == "__main__":
    unittest.main()
