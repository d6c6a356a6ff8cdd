#!/usr/bin/env python3
"""Runs every content generator in its order, or checks that the committed files are what
they write.

    run_all.py [--content DIR] [--levelcheck PATH] [--only NAME ...]
    run_all.py --check [--content DIR] [--levelcheck PATH] [--only NAME ...]

The generators write authored content into content/ (art, scenes, templates, skeletons,
level files); their output is committed.  Some read what an earlier one wrote (the teaching
scene is made from the battle board and the first battle scene), so they run in the order
of GENERATORS below.  A new generator in this folder is added to that list: the run refuses
a folder with a generator the list does not name.

Without --check the generators write into DIR (content/ by default).  With --check they run
into a scratch copy of DIR, and every file that comes out different from DIR, or that DIR
does not have, is named: a generator changed without running it, or an output edited by
hand.  Exits non-zero then.

levelgen.py solves each candidate question with the level checker (build it with
`cmake --build build --target levelcheck`); without --levelcheck it is skipped, with a line
that says so.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent

# In the order they run.  An entry's outputs may be read by the entries after it.
GENERATORS = [
    # Art (SVG) first: later generators look up pictures and their sizes.
    "digits",
    "dinos",
    "dinos_cast",
    "machines",
    "machines_1_10",
    "machines_collect",
    "battle",
    "islands",
    "battle_backdrops",
    "loading",
    "boxlevel",
    "fish",
    "garage_art",
    "harbour_art",
    "freedom_art",
    "report_art",
    # Machine skeletons and templates, the battle board and the battle scenes.
    "battle_content",
    # Reads the battle board and pkscene_1 written just above.
    "teach_content",
    # Reads the machine skeletons written by battle_content.
    "machineassemble",
    "selectlevel",
    "boxlevel_scenes",
    "garage_scenes",
    # Reads the machine templates and the battle board written by battle_content.
    "freedom_scenes",
    # The gate, promotion and rating art, templates and texts (the map and menu place them).
    "promo_content",
    "settings_panel",
    # Takes the report's window texts from the text tables written above.
    "report_scene",
    # The mode menu's harbour water, duck and clouds, put into the menu scene.
    "harbour",
    "leveltool",
    # Level files, solved by the level checker.
    "levelgen",
]
# Helpers the generators import that also run on their own on files they are given; they
# write nothing unless asked, so the run does not call them.
HELPERS = {"build_water"}
# Needs the level checker; skipped without it.
NEEDS_LEVELCHECK = {"levelgen"}


def unlisted_generators():
    """Scripts in this folder that run as a program but are not in GENERATORS."""
    found = []
    for path in sorted(HERE.glob("*.py")):
        if path.stem in GENERATORS or path.stem in HELPERS or path == Path(__file__).resolve():
            continue
        if 'if __name__ == "__main__"' in path.read_text(encoding="utf-8"):
            found.append(path.name)
    return found


def stamps(root: Path):
    """Every file under `root` with its size and time of last change."""
    return {p: (s.st_size, s.st_mtime_ns) for p in root.rglob("*") if p.is_file() for s in [p.stat()]}


def run(names, content: Path, levelcheck, untouched: Path = None):
    """Runs the named generators into `content`; False (with a message) when one fails, or when
    one writes into the folder `untouched` (a generator that finds its folder by itself instead of
    through content_root would overwrite the committed files while they are being checked)."""
    env = dict(os.environ, TI_CONTENT_ROOT=str(content))
    before = stamps(untouched) if untouched else None
    for name in names:
        command = [sys.executable, str(HERE / f"{name}.py")]
        if name in NEEDS_LEVELCHECK:
            if not levelcheck:
                print(f"{name}.py skipped: no level checker given (--levelcheck PATH, "
                      f"built by `cmake --build build --target levelcheck`)")
                continue
            command += ["--levelcheck", str(levelcheck)]
        done = subprocess.run(command, env=env, cwd=HERE.parents[1], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            print(f"{name}.py failed (exit {done.returncode}):\n{done.stderr}", file=sys.stderr)
            return False
        if untouched and stamps(untouched) != before:
            print(f"{name}.py wrote into {untouched} instead of the folder it was given: it must read and "
                  "write through content_root.CONTENT", file=sys.stderr)
            return False
        print(f"{name}.py")
    return True


def files(root: Path):
    return {p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file()}


def first_lines_of_difference(committed: Path, written: Path, limit=12):
    try:
        a = committed.read_text(encoding="utf-8").splitlines()
        b = written.read_text(encoding="utf-8").splitlines()
    except UnicodeDecodeError:
        return []
    diff = difflib.unified_diff(a, b, "committed", "generated", n=1, lineterm="")
    return [line for _, line in zip(range(limit), diff)]


def check(names, content: Path, levelcheck):
    """Runs the generators into a copy of `content` and names every file that changed."""
    with tempfile.TemporaryDirectory(prefix="ti-generate-") as tmp:
        scratch = Path(tmp) / "content"
        shutil.copytree(content, scratch)
        if not run(names, scratch, levelcheck, untouched=content):
            return 1
        before, after = files(content), files(scratch)
        problems = [f"not committed: {name}" for name in sorted(after - before)]
        changed = [name for name in sorted(after & before)
                   if (content / name).read_bytes() != (scratch / name).read_bytes()]
        problems += [f"differs from what its generator writes: {name}" for name in changed]
        for line in problems:
            print(line, file=sys.stderr)
        if changed:
            for line in first_lines_of_difference(content / changed[0], scratch / changed[0]):
                print("    " + line, file=sys.stderr)
        if problems:
            print(f"{len(problems)} generated files are stale: run `make content` and commit what "
                  "it writes (never edit a generated file by hand)", file=sys.stderr)
            return 1
        print(f"the committed files under {content} are what the generators write")
        return 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", default=str(HERE.parents[1] / "content"),
                    help="the content folder to write into, or to compare with (default: content/)")
    ap.add_argument("--levelcheck", help="the built level checker, for levelgen.py")
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--only", nargs="+", metavar="NAME", help="run only these generators (still in order)")
    args = ap.parse_args()

    unlisted = unlisted_generators()
    if unlisted:
        print(f"{', '.join(unlisted)}: not in the list of generators; add each to GENERATORS in "
              f"{Path(__file__).name}, after the generators whose files it reads", file=sys.stderr)
        return 2
    names = GENERATORS
    if args.only:
        unknown = sorted(set(args.only) - set(GENERATORS))
        if unknown:
            print(f"no such generator: {', '.join(unknown)}", file=sys.stderr)
            return 2
        names = [name for name in GENERATORS if name in args.only]
    levelcheck = Path(args.levelcheck).resolve() if args.levelcheck else None
    if levelcheck and not os.access(levelcheck, os.X_OK):
        print(f"--levelcheck {args.levelcheck}: not an executable file", file=sys.stderr)
        return 2
    content = Path(args.content).resolve()
    if not content.is_dir():
        print(f"--content {args.content}: not a folder", file=sys.stderr)
        return 2
    if args.check:
        return check(names, content, levelcheck)
    return 0 if run(names, content, levelcheck) else 1


if __name__ == "__main__":
    sys.exit(main())
