#!/usr/bin/env python3
"""Builds the game's assets from the authored sources in content/.

    build_content.py --src content --out build/assets [--only STEP ...]

Each step is a module in tools/content/ with a function
`build(src: Path, out: Path, ctx: Context)`; steps run in file-name order, so a
step can use what an earlier one wrote (bundles are packed last).  Steps skip
outputs that are newer than their inputs, so a rebuild after a small edit is quick.

Output layout:
    out/resources/...          the resource folder (templates, level files, textures, audio)
    out/scenes/NAME.json       scenes, loaded by name
    out/StreamingAssets/...    asset bundles
    out/fonts/...              fonts copied from their Debian packages
"""
import argparse
import importlib.util
import sys
import time
from pathlib import Path


class Context:
    def __init__(self, verbose: bool):
        self.verbose = verbose
        self.errors = []

    def log(self, text: str):
        if self.verbose:
            print(text)

    def error(self, text: str):
        self.errors.append(text)
        print("content error: " + text, file=sys.stderr)

    @staticmethod
    def stale(output: Path, *inputs: Path) -> bool:
        """True when `output` is missing or older than any of `inputs`."""
        if not output.exists():
            return True
        t = output.stat().st_mtime
        return any(p.stat().st_mtime > t for p in inputs if p.exists())


def load_steps(only):
    here = Path(__file__).resolve().parent / "content"
    steps = []
    for path in sorted(here.glob("[0-9]*.py")):
        name = path.stem
        if only and not any(o in name for o in only):
            continue
        spec = importlib.util.spec_from_file_location("content_step_" + name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        steps.append((name, module))
    return steps


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--only", nargs="*", default=None, help="run only the steps whose names contain these words")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    ctx = Context(args.verbose)
    args.out.mkdir(parents=True, exist_ok=True)
    for name, module in load_steps(args.only):
        started = time.monotonic()
        module.build(args.src.resolve(), args.out.resolve(), ctx)
        ctx.log(f"step {name}: {time.monotonic() - started:.2f} s")
    if ctx.errors:
        print(f"content build failed with {len(ctx.errors)} error(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
