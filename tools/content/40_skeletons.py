"""Checks the skeleton files in content/skeletons/ and copies them to resources/Animations/.

    content/skeletons/machine_16.json  ->  out/resources/Animations/machine_16.json

The format is described in content/skeletons/FORMAT.md.  This step catches what a content
author most often gets wrong, with the file and the field in the message: names that point
nowhere (bones, slots, events, attachments, the skeleton a look extends), sprites that have no
SVG in content/art/, keys out of time order, unknown curve names and misspelt fields.  The game
reads the files again when it loads them and reports anything else the same way.

A file with an error is not copied (an old copy is removed), so the game never runs with a
skeleton that the build has rejected.
"""
import json
import shutil
from pathlib import Path

CURVES = {"linear", "stepped", "easeIn", "easeOut", "easeInOut", "cubicIn", "cubicOut", "cubicInOut",
          "sineIn", "sineOut", "sineInOut", "backIn", "backOut", "backInOut", "bounceIn", "bounceOut", "elasticOut"}
WHOLE = {"kind", "bones", "slots", "skins", "events", "mix", "animations"}
LOOK = {"extends", "kind", "bones", "slots", "skin", "skins", "events", "mix", "animations"}
BONE = {"name", "parent", "x", "y", "rotation", "scale", "scaleX", "scaleY"}
BONE_LOOK = BONE - {"name", "parent"}
SLOT = {"name", "bone", "attachment", "color", "sortingOffset"}
SLOT_LOOK = {"attachment", "color", "sortingOffset"}
ATTACHMENT = {"sprite", "x", "y", "rotation", "scale", "scaleX", "scaleY", "color", "width", "height", "pivot"}
ANIMATION = {"duration", "bones", "slots", "drawOrder", "events"}


class Problem(Exception):
    def __init__(self, field, message):
        super().__init__(message)
        self.field = field
        self.message = message


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _fields(obj, path, allowed):
    if not isinstance(obj, dict):
        raise Problem(path, "expected an object")
    for key in obj:
        if key not in allowed:
            raise Problem(f"{path}.{key}" if path else key, "unknown field (expected one of: " + ", ".join(sorted(allowed)) + ")")


def _curve(v, path):
    if isinstance(v, str):
        if v not in CURVES:
            raise Problem(path, f'unknown curve "{v}"')
    elif not (isinstance(v, list) and len(v) == 4 and all(_is_number(x) for x in v) and 0 <= v[0] <= 1 and 0 <= v[2] <= 1):
        raise Problem(path, "expected a curve name or [x1, y1, x2, y2] with x within 0..1")


def _colour(v, path):
    ok = isinstance(v, str) and v.startswith("#") and len(v) in (7, 9)
    if ok:
        try:
            int(v[1:], 16)
        except ValueError:
            ok = False
    if not ok and not (isinstance(v, list) and len(v) in (3, 4) and all(_is_number(x) for x in v)):
        raise Problem(path, f"expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], found {json.dumps(v)}")


class Skeleton:
    """What the checks of an animation need to know of its skeleton."""

    def __init__(self):
        self.bones, self.slots, self.events = [], [], set()
        self.attachments = {}  # slot -> set of names over all skins


def _keys(timeline, path, check_key):
    """Checks a list of keys (or {"curve", "keys"}); returns the last key time."""
    keys = timeline
    if isinstance(timeline, dict):
        _fields(timeline, path, {"curve", "keys"})
        if "curve" in timeline:
            _curve(timeline["curve"], path + ".curve")
        keys = timeline.get("keys")
        path += ".keys"
    if not isinstance(keys, list) or not keys:
        raise Problem(path, "a timeline needs a list of at least one key")
    last = 0.0
    for i, key in enumerate(keys):
        kp = f"{path}[{i}]"
        t = key[0] if isinstance(key, list) and key else (key.get("time") if isinstance(key, dict) else None)
        if not _is_number(t) or t < 0:
            raise Problem(kp, "a key needs a time of 0 or more seconds")
        if t < last:
            raise Problem(kp, f"keys must be in time order ({t} s comes after {last} s)")
        last = t
        check_key(key, kp)
    return last


def _value_key(count_min, count_max, names):
    def check(key, kp):
        if isinstance(key, list):
            nums = 0
            rest = key[1:]
            while rest and _is_number(rest[0]) and nums < count_max:
                rest, nums = rest[1:], nums + 1
            if nums < count_min or len(rest) > 1:
                raise Problem(kp, f"expected [time, {count_min}-{count_max} number(s), optional curve]")
            if rest:
                _curve(rest[0], f"{kp}[{nums + 1}]")
        else:
            _fields(key, kp, {"time", "curve"} | names)
            for n in names:
                if n in key and not _is_number(key[n]):
                    raise Problem(f"{kp}.{n}", "expected a number")
            if "curve" in key:
                _curve(key["curve"], kp + ".curve")
    return check


def _animation(name, a, sk, path):
    _fields(a, path, ANIMATION)
    end = 0.0
    for bone, tls in a.get("bones", {}).items():
        bp = f"{path}.bones.{bone}"
        if bone not in sk.bones:
            raise Problem(bp, f'no bone named "{bone}"')
        _fields(tls, bp, {"rotate", "translate", "scale"})
        if "rotate" in tls:
            end = max(end, _keys(tls["rotate"], bp + ".rotate", _value_key(1, 1, {"angle", "value"})))
        if "translate" in tls:
            end = max(end, _keys(tls["translate"], bp + ".translate", _value_key(2, 2, {"x", "y"})))
        if "scale" in tls:
            end = max(end, _keys(tls["scale"], bp + ".scale", _value_key(1, 2, {"x", "y", "value"})))
    for slot, tls in a.get("slots", {}).items():
        sp = f"{path}.slots.{slot}"
        if slot not in sk.slots:
            raise Problem(sp, f'no slot named "{slot}"')
        _fields(tls, sp, {"attachment", "color", "alpha"})
        if "attachment" in tls:
            def attachment_key(key, kp, slot=slot):
                n = key[1] if isinstance(key, list) and len(key) == 2 else (key.get("name", "") if isinstance(key, dict) else "")
                if n is not None and n not in sk.attachments.get(slot, set()):
                    raise Problem(kp, f'no skin gives slot "{slot}" an attachment named "{n}"')
            end = max(end, _keys(tls["attachment"], sp + ".attachment", attachment_key))
        if "color" in tls:
            def colour_key(key, kp):
                if isinstance(key, list):
                    if len(key) not in (2, 3):
                        raise Problem(kp, "expected [time, colour, optional curve]")
                    _colour(key[1], kp + "[1]")
                    if len(key) == 3:
                        _curve(key[2], kp + "[2]")
                else:
                    _fields(key, kp, {"time", "color", "curve"})
                    _colour(key.get("color"), kp + ".color")
            end = max(end, _keys(tls["color"], sp + ".color", colour_key))
        if "alpha" in tls:
            end = max(end, _keys(tls["alpha"], sp + ".alpha", _value_key(1, 1, {"alpha", "value"})))
    if "drawOrder" in a:
        def order_key(key, kp):
            _fields(key, kp, {"time", "order"})
            for i, s in enumerate(key.get("order") or []):
                if s not in sk.slots:
                    raise Problem(f"{kp}.order[{i}]", f'no slot named "{s}"')
        end = max(end, _keys(a["drawOrder"], path + ".drawOrder", order_key))
    if "events" in a:
        events = a["events"]
        if not isinstance(events, list):
            raise Problem(path + ".events", "expected a list of event keys")
        for i, key in enumerate(events):
            kp = f"{path}.events[{i}]"
            t = key[0] if isinstance(key, list) and key else (key.get("time") if isinstance(key, dict) else None)
            n = key[1] if isinstance(key, list) and len(key) > 1 else (key.get("name") if isinstance(key, dict) else None)
            if not _is_number(t) or t < 0:
                raise Problem(kp, "an event key needs a time of 0 or more seconds")
            if n not in sk.events:
                raise Problem(kp, f'no event named "{n}" (declare it under "events")')
            end = max(end, t)
    if "duration" in a:
        if not _is_number(a["duration"]) or a["duration"] < end:
            raise Problem(path + ".duration", f"expected a number of seconds, at least the last key's time ({end} s)")


def _skin_entries(entries, path, sk, art):
    _fields(entries, path, set(sk.slots))
    for slot, atts in entries.items():
        sp = f"{path}.{slot}"
        if not isinstance(atts, dict):
            raise Problem(sp, "expected {attachment name: {sprite, ...}}")
        for name, att in atts.items():
            ap = f"{sp}.{name}"
            _fields(att, ap, ATTACHMENT)
            sprite = att.get("sprite")
            if not isinstance(sprite, str) or not sprite or sprite.startswith("/") or ".." in sprite:
                raise Problem(ap + ".sprite", "an attachment needs a sprite, a path under content/art/ without .svg")
            if not (art / (sprite + ".svg")).is_file():
                raise Problem(ap + ".sprite", f"no picture content/art/{sprite}.svg")
            if "color" in att:
                _colour(att["color"], ap + ".color")
            sk.attachments.setdefault(slot, set()).add(name)


def _events(v, sk):
    if isinstance(v, list):
        sk.events.update(e for e in v if isinstance(e, str))
    elif isinstance(v, dict):
        sk.events.update(v)
    else:
        raise Problem("events", "expected a list of names or {name: {\"string\": default}}")


def check(doc, name, files, art, stack=()):
    """Checks one skeleton document; returns its Skeleton (bones, slots, events, attachments)."""
    if not isinstance(doc, dict):
        raise Problem("", "expected an object")
    if "extends" in doc:
        _fields(doc, "", LOOK)
        base = doc["extends"]
        if not isinstance(base, str) or base not in files:
            raise Problem("extends", f'no skeleton file content/skeletons/{base}.json')
        if base == name or base in stack:
            raise Problem("extends", "the looks extend each other in a circle")
        try:
            sk = check(files[base][1], base, files, art, stack + (name,))
        except Problem as p:
            raise Problem("extends", f'skeleton "{base}" is broken ({p.field}: {p.message})')
        for bone, setup in doc.get("bones", {}).items():
            if bone not in sk.bones:
                raise Problem(f"bones.{bone}", f'the skeleton this look extends has no bone "{bone}"')
            _fields(setup, f"bones.{bone}", BONE_LOOK)
        for slot, setup in doc.get("slots", {}).items():
            if slot not in sk.slots:
                raise Problem(f"slots.{slot}", f'the skeleton this look extends has no slot "{slot}"')
            _fields(setup, f"slots.{slot}", SLOT_LOOK)
        if "skin" in doc:
            _skin_entries(doc["skin"], "skin", sk, art)
    else:
        _fields(doc, "", WHOLE)
        sk = Skeleton()
        bones = doc.get("bones")
        if not isinstance(bones, list) or not bones:
            raise Problem("bones", "a skeleton needs a list of bones (or \"extends\" for a look)")
        for i, b in enumerate(bones):
            _fields(b, f"bones[{i}]", BONE)
            if not isinstance(b.get("name"), str) or b["name"] in sk.bones:
                raise Problem(f"bones[{i}].name", "every bone needs a name of its own")
            if b.get("parent") is not None and b["parent"] not in sk.bones:
                raise Problem(f"bones[{i}].parent", f'no bone "{b["parent"]}" above this one (list parents first)')
            sk.bones.append(b["name"])
        for i, s in enumerate(doc.get("slots", [])):
            _fields(s, f"slots[{i}]", SLOT)
            if not isinstance(s.get("name"), str) or s["name"] in sk.slots:
                raise Problem(f"slots[{i}].name", "every slot needs a name of its own")
            if s.get("bone") not in sk.bones:
                raise Problem(f"slots[{i}].bone", f'no bone named "{s.get("bone")}"')
            if "color" in s:
                _colour(s["color"], f"slots[{i}].color")
            sk.slots.append(s["name"])
    for skin, entries in doc.get("skins", {}).items():
        _skin_entries(entries, f"skins.{skin}", sk, art)
    if "events" in doc:
        _events(doc["events"], sk)
    setup = {s["name"]: s.get("attachment") for s in doc.get("slots", []) if isinstance(s, dict) and "name" in s} \
        if isinstance(doc.get("slots"), list) else {k: v.get("attachment") for k, v in doc.get("slots", {}).items()}
    for slot, att in setup.items():
        if att is not None and att not in sk.attachments.get(slot, set()):
            raise Problem(f"slots.{slot}.attachment", f'no skin gives slot "{slot}" an attachment named "{att}"')
    for anim, a in doc.get("animations", {}).items():
        _animation(anim, a, sk, f"animations.{anim}")
    for i, m in enumerate(doc.get("mix", {}).get("pairs", []) if isinstance(doc.get("mix"), dict) else []):
        for end in ("from", "to"):
            if m.get(end) not in doc.get("animations", {}) and not ("extends" in doc):
                raise Problem(f"mix.pairs[{i}].{end}", f'no animation named "{m.get(end)}"')
    return sk


def build(src: Path, out: Path, ctx):
    folder = src / "skeletons"
    if not folder.is_dir():
        return
    dst_dir = out / "resources" / "Animations"
    files = {}
    for path in sorted(folder.glob("*.json")):
        try:
            files[path.stem] = (path, json.loads(path.read_text(encoding="utf-8")))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            ctx.error(f"{path}: not valid JSON: {e}")
            (dst_dir / path.name).unlink(missing_ok=True)
    for name, (path, doc) in files.items():
        dst = dst_dir / path.name
        try:
            check(doc, name, files, src / "art")
        except Problem as p:
            ctx.error(f"{path}: {p.field + ': ' if p.field else ''}{p.message}")
            dst.unlink(missing_ok=True)
            continue
        if not ctx.stale(dst, path):
            continue
        dst_dir.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(path, dst)
        ctx.log(f"skeleton {dst}")
