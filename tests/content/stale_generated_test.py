#!/usr/bin/env python3
"""The generators' check names what is stale: an output edited by hand, a generator changed
without running it, an output that was never committed, a generator the runner does not list,
a generator that writes into the committed folder instead of the one it is given.

    stale_generated_test.py SOURCE_ROOT

Each case copies the generators and the part of content/ the teaching generator reads and
writes into a scratch project, spoils one thing, and runs the check on that generator alone.
"""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
TEACH_SCENE = "scenes/teach.json"
TEACH_BOARD = "resources/Prefabs/TopicBoard_Teach.json"


def append(path: Path, text: str):
    path.write_text(path.read_text(encoding="utf-8") + text, encoding="utf-8")


def replace_once(path: Path, old: str, new: str):
    text = path.read_text(encoding="utf-8")
    assert text.count(old) == 1, f"{old!r} in {path.name}"
    path.write_text(text.replace(old, new), encoding="utf-8")


class StaleGeneratedFiles(unittest.TestCase):
    def check(self, spoil, after=None):
        """Runs the check on a scratch project that `spoil(project)` changed first; `after(project)`
        looks at the project once the check has run."""
        with tempfile.TemporaryDirectory(prefix="ti-stale-") as tmp:
            project = Path(tmp)
            shutil.copytree(SOURCE / "tools/generate", project / "tools/generate",
                            ignore=shutil.ignore_patterns("__pycache__"))
            for folder in ("scenes", "resources/Prefabs"):
                shutil.copytree(SOURCE / "content" / folder, project / "content" / folder)
            spoil(project)
            done = subprocess.run([sys.executable, str(project / "tools/generate/run_all.py"), "--check",
                                   "--only", "teach_content"], capture_output=True, text=True)
            if after:
                after(project)
            return done.returncode, done.stderr

    def test_fresh_files_pass(self):
        code, err = self.check(lambda project: None)
        self.assertEqual(code, 0, err)

    def test_stale_files_are_named(self):
        cases = [
            ("output edited by hand", TEACH_SCENE, 1,
             lambda p: append(p / "content" / TEACH_SCENE, " ")),
            ("generator changed, output not", TEACH_SCENE, 1,
             lambda p: replace_once(p / "tools/generate/teach_content.py", '"teach/curtain", 1000',
                                    '"teach/curtain", 999')),
            ("output never committed", TEACH_BOARD, 1,
             lambda p: (p / "content" / TEACH_BOARD).unlink()),
            ("generator not in the runner's list", "garage.py", 2,
             lambda p: (p / "tools/generate/garage.py").write_text(
                 '"""Writes the garage."""\nif __name__ == "__main__":\n    pass\n')),
            ("generator writing into content/ itself", "teach_content.py wrote into", 1,
             lambda p: replace_once(p / "tools/generate/teach_content.py", "from content_root import CONTENT\n",
                                    "from pathlib import Path\nCONTENT = Path(__file__).resolve().parents[2] / 'content'\n")),
        ]
        for what, named, want, spoil in cases:
            with self.subTest(what):
                code, err = self.check(spoil)
                self.assertEqual(code, want, err)
                self.assertIn(named, err)

    def test_the_check_writes_nothing(self):
        # A stale file stays as it was: the check only compares; `make content` writes.
        scene = Path("content") / TEACH_SCENE
        kept = {}

        def spoil(project):
            append(project / scene, " ")
            kept["text"] = (project / scene).read_text(encoding="utf-8")

        def after(project):
            kept["after"] = (project / scene).read_text(encoding="utf-8")

        code, err = self.check(spoil, after)
        self.assertEqual(code, 1, err)
        self.assertEqual(kept["after"], kept["text"])


if __name__ == "__main__":
    unittest.main()
