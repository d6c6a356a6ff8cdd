"""Packs every scene and every template into an asset bundle of its own.

A bundle is a zip archive out/StreamingAssets/<B>.bundle, where B is the asset's name
escaped as in an address (every byte but letters, digits and "-._~" as %XX) with every "%"
then removed -- the rule the game applies when it asks for a bundle by asset name:

    scene NAME                  -> bundle of NAME,   entry NAME.json
    template Prefabs/NAME       -> bundle of NAME,   entry NAME.json
    any other template PATH     -> bundle of PATH,   entry PATH.json

Each bundle also carries every template its asset uses, directly or through other templates,
as resources/<path>.json, so that an open bundle builds its scene or template without the
resource folder.  A template is used when any text in the file names it ("template" fields of
instances, template fields of components).

Entries are written in name order with a fixed date, so the same content packs to the same
bytes; a bundle is rewritten only when one of its inputs changed.
"""
import json
import zipfile
from pathlib import Path
from urllib.parse import quote

# Folders of the resource folder that hold JSON that is not a template.
NOT_TEMPLATES = ("Jsons", "Textures", "Animations", "Texts", "Audios")
FIXED_DATE = (1980, 1, 1, 0, 0, 0)
EXTENSION = ".bundle"


def bundle_name(asset: str) -> str:
    return quote(asset, safe="").replace("%", "")


def _load(path: Path, ctx):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        ctx.error(f"{path}: not valid JSON: {e}")
        return None


def _is_template(doc) -> bool:
    return isinstance(doc, dict) and any(k in doc for k in ("name", "components", "children", "template"))


def _texts(doc):
    """Every text anywhere in a JSON document."""
    stack = [doc]
    while stack:
        v = stack.pop()
        if isinstance(v, str):
            yield v
        elif isinstance(v, dict):
            stack.extend(v.values())
        elif isinstance(v, list):
            stack.extend(v)


def _templates(resources: Path, ctx):
    """{resource path without extension: (file, parsed document)}"""
    found = {}
    if not resources.is_dir():
        return found
    for path in sorted(resources.rglob("*.json")):
        rel = path.relative_to(resources)
        if rel.parts[0] in NOT_TEMPLATES or path.name.endswith((".sprite.json", ".atlas.json")):
            continue
        doc = _load(path, ctx)
        if _is_template(doc):
            found[rel.with_suffix("").as_posix()] = (path, doc)
    return found


def _closure(doc, templates, own=None):
    """The template paths `doc` uses, directly or through the templates it uses."""
    used, todo = {own} if own else set(), [doc]
    while todo:
        for text in _texts(todo.pop()):
            if text in templates and text not in used:
                used.add(text)
                todo.append(templates[text][1])
    used.discard(own)
    return used


def _write(bundle: Path, entries, ctx):
    tmp = bundle.with_name("." + bundle.name)
    with zipfile.ZipFile(tmp, "w") as z:
        for name, source in sorted(entries):
            info = zipfile.ZipInfo(name, FIXED_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, source.read_bytes())
    tmp.replace(bundle)
    ctx.log(f"bundle {bundle.name}: {len(entries)} entries")


def build(src: Path, out: Path, ctx):
    resources = out / "resources"
    scenes = out / "scenes"
    dest = out / "StreamingAssets"
    dest.mkdir(parents=True, exist_ok=True)
    templates = _templates(resources, ctx)
    script = Path(__file__).resolve()

    jobs = {}  # bundle file name -> (asset label, [(entry name, source file)])

    def add(asset_label, asset_name, main_entry, main_file, doc, own=None):
        name = bundle_name(asset_name) + EXTENSION
        if name in jobs:
            ctx.error(f"{main_file}: its bundle {name} is also the bundle of {jobs[name][0]}; rename one of them")
            return
        entries = [(main_entry, main_file)]
        entries += [(f"resources/{t}.json", templates[t][0]) for t in sorted(_closure(doc, templates, own))]
        jobs[name] = (asset_label, entries)

    if scenes.is_dir():
        for path in sorted(scenes.glob("*.json")):
            doc = _load(path, ctx)
            if doc is None:
                continue
            add(f"scene {path.stem}", path.stem, path.name, path, doc)
    for tpath, (path, doc) in templates.items():
        asset = tpath[len("Prefabs/"):] if tpath.startswith("Prefabs/") else tpath
        add(f"template {tpath}", asset, asset + ".json", path, doc, own=tpath)

    for old in dest.glob("*" + EXTENSION):
        if old.name not in jobs:
            old.unlink()
            ctx.log(f"bundle removed {old.name}")
    for name, (label, entries) in sorted(jobs.items()):
        bundle = dest / name
        if ctx.stale(bundle, script, *(f for _, f in entries)):
            _write(bundle, entries, ctx)
