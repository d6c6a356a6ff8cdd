#!/usr/bin/env python3
"""Builds the content twice, into two fresh folders, and compares them byte for byte.

    reproducible_build.py SOURCE_ROOT

Same sources must give the same bytes: every random generator of the content build is
seeded (sox runs in its repeatable mode), archives carry fixed dates, and nothing depends on
the time or the order in which parallel jobs finish. Exits non-zero naming every file that
differs or exists in one build only.
"""
import filecmp
import subprocess
import sys
import tempfile
from pathlib import Path


def files(root: Path):
    return {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()}


def main() -> int:
    source = Path(sys.argv[1]).resolve()
    tool = source / "tools" / "build_content.py"
    with tempfile.TemporaryDirectory(prefix="ti-content-") as tmp:
        outs = [Path(tmp) / "first", Path(tmp) / "second"]
        # Both builds at once: the comparison also covers builds racing each other.
        procs = [subprocess.Popen([sys.executable, str(tool), "--src", str(source / "content"), "--out", str(o)],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT) for o in outs]
        failed = False
        for o, p in zip(outs, procs):
            text = p.communicate()[0].decode("utf-8", "replace")
            if p.returncode != 0:
                print(f"the content build into {o.name} failed:\n{text}", file=sys.stderr)
                failed = True
        if failed:
            return 1
        a, b = files(outs[0]), files(outs[1])
        problems = [f"only in the {which} build: {name}" for which, only in (("first", a - b), ("second", b - a))
                    for name in sorted(only)]
        same = sorted(a & b)
        if not same:
            problems.append("the builds wrote nothing")
        problems += [f"differs: {name}" for name in same
                     if not filecmp.cmp(outs[0] / name, outs[1] / name, shallow=False)]
        for line in problems:
            print(line, file=sys.stderr)
        if problems:
            print(f"{len(problems)} of {len(a | b)} files are not reproducible", file=sys.stderr)
            return 1
        print(f"{len(same)} files, byte for byte the same in both builds")
        return 0


if __name__ == "__main__":
    sys.exit(main())
