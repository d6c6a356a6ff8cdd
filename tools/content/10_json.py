"""Copies scenes, templates and level files, checking that each one is valid JSON."""
import json
import shutil
from pathlib import Path


def _copy_tree(src_dir: Path, dst_dir: Path, ctx):
    if not src_dir.is_dir():
        return
    for path in sorted(src_dir.rglob("*.json")):
        dst = dst_dir / path.relative_to(src_dir)
        if not ctx.stale(dst, path):
            continue
        try:
            json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            ctx.error(f"{path}: not valid JSON: {e}")
            continue
        dst.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(path, dst)
        ctx.log(f"json {dst}")


def build(src: Path, out: Path, ctx):
    project = src / "project.json"
    if project.exists() and ctx.stale(out / "project.json", project):
        try:
            json.loads(project.read_text(encoding="utf-8"))
            shutil.copyfile(project, out / "project.json")
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            ctx.error(f"{project}: not valid JSON: {e}")
    _copy_tree(src / "scenes", out / "scenes", ctx)
    _copy_tree(src / "resources", out / "resources", ctx)
    # Texts in five languages, read by the game as the resources "Texts/<language>".
    _copy_tree(src / "texts", out / "resources" / "Texts", ctx)
    _check_texts(src / "texts", ctx)


def _check_texts(texts: Path, ctx):
    """Every language file must have the keys the English one has."""
    if not texts.is_dir():
        return
    try:
        english = set(json.loads((texts / "en.json").read_text(encoding="utf-8")))
    except (OSError, json.JSONDecodeError):
        return
    for path in sorted(texts.glob("*.json")):
        try:
            keys = set(json.loads(path.read_text(encoding="utf-8")))
        except (OSError, json.JSONDecodeError):
            continue
        for key in sorted(english - keys):
            ctx.error(f"{path}: {key}: missing (every language needs every text)")
