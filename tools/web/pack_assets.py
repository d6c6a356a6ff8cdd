#!/usr/bin/env python3
"""The assets as the page downloads them: the built assets folder, with every sound clip of the
resource folder in Ogg Vorbis instead of WAV.

    pack_assets.py --src build-web/assets --out build-web/page-assets

The game reads a clip by its name with either ending, so nothing else changes; the clips are a
fifth of their size, and the page downloads five times less sound. Clips inside bundles stay as
they are. The same sources give the same bytes (sox in its repeatable mode). A file newer than
its source is kept, so a second run only converts what changed.
"""
import argparse
import shutil
import subprocess
import sys
from pathlib import Path

# Vorbis quality 4 (about 64 kbit/s for the game's mono clips): indistinguishable from the WAV
# on a tablet's speaker.
QUALITY = "4"


def newer(out: Path, src: Path) -> bool:
    return out.exists() and out.stat().st_mtime >= src.stat().st_mtime


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    args = ap.parse_args()
    src, out = args.src.resolve(), args.out.resolve()
    if not (src / "project.json").is_file():
        print(f"pack_assets: {src} is no built assets folder (no project.json)", file=sys.stderr)
        return 1
    wanted = set()
    for f in sorted(src.rglob("*")):
        if not f.is_file() or f.name == ".stamp":
            continue
        rel = f.relative_to(src)
        convert = f.suffix == ".wav" and rel.parts[0] == "resources"
        target = out / (rel.with_suffix(".ogg") if convert else rel)
        wanted.add(target)
        if newer(target, f):
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        if convert:
            done = subprocess.run(["sox", "-R", "-V1", str(f), "-C", QUALITY, str(target)], capture_output=True, text=True)
            if done.returncode != 0:
                print(f"pack_assets: {f}: cannot be converted to Ogg Vorbis: {done.stderr.strip()}", file=sys.stderr)
                target.unlink(missing_ok=True)
                return 1
        else:
            shutil.copy2(f, target)
    # What the assets no longer have goes from the page too.
    for f in sorted(out.rglob("*"), reverse=True):
        if f.is_file() and f not in wanted and f.name != ".stamp":
            f.unlink()
        elif f.is_dir() and not any(f.iterdir()):
            f.rmdir()
    return 0


if __name__ == "__main__":
    sys.exit(main())
