"""Turns the SVG art in content/art/ into PNG textures and copies the game's font.

    content/art/title/sun.svg  ->  out/resources/Textures/title/sun.png
                                   out/resources/Textures/title/sun.sprite.json

An SVG's width and height are its size in pixels at 100 pixels per world unit.
The sidecar tells the renderer how to place the picture:

    {"pivot": [0.5, 0.0], "ppu": 100, "size": [w, h]}          (+ "border" for 9-slice)

`pivot` comes from the optional root attribute data-pivot="x y" (fractions of the
picture, x from the left edge, y from the bottom edge, so "0.5 0" is the middle of
the bottom edge); without it the sprite pivots at its centre.  `border` comes from
data-slice="left top right bottom" (pixels at 100 px/unit) and marks the edges
that must not stretch when the picture is drawn as a 9-slice panel.

ART_PPU=50 in the environment exports the small set (half size) for small screens;
the sidecars then say "ppu": 50, so world sizes stay the same.
"""
import json
import os
import shutil
import subprocess
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

AUTHORED_PPU = 100
FONT_SOURCE = Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")  # Debian: fonts-wqy-microhei
SVG_NS = "{http://www.w3.org/2000/svg}"


class ArtError(Exception):
    pass


def _length(text, field):
    """A root width/height in pixels; units other than px would make the world size ambiguous."""
    if text is None:
        raise ArtError(f"root <svg> has no {field} attribute")
    value = text.strip()
    if value.endswith("px"):
        value = value[:-2]
    try:
        number = float(value)
    except ValueError:
        raise ArtError(f"{field}=\"{text}\" is not a number of pixels")
    if number <= 0:
        raise ArtError(f"{field}=\"{text}\" must be greater than 0")
    return number


def _numbers(text, count, field):
    parts = text.replace(",", " ").split()
    try:
        values = [float(p) for p in parts]
    except ValueError:
        values = []
    if len(values) != count:
        raise ArtError(f"{field}=\"{text}\" must hold {count} numbers")
    return values


def read_sprite_info(path: Path) -> dict:
    """Reads the root attributes that become the sidecar; raises ArtError on a broken file."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        raise ArtError(f"not well-formed XML: {e}")
    if root.tag not in (SVG_NS + "svg", "svg"):
        raise ArtError(f"root element is <{root.tag}>, not <svg>")
    width = _length(root.get("width"), "width")
    height = _length(root.get("height"), "height")
    info = {"pivot": [0.5, 0.5], "size": [width, height], "exportScale": 1.0}
    export = root.get("data-export-scale")
    if export is not None:
        (scale,) = _numbers(export, 1, "data-export-scale")
        if not 0 < scale <= 1:
            raise ArtError(f"data-export-scale=\"{export}\" must be above 0 and at most 1")
        info["exportScale"] = scale
    pivot = root.get("data-pivot")
    if pivot is not None:
        px, py = _numbers(pivot, 2, "data-pivot")
        if not (-1.0 <= px <= 2.0 and -1.0 <= py <= 2.0):
            # A pivot may sit a little outside the picture (a hinge beside a jaw),
            # but far outside is always a typing mistake.
            raise ArtError(f"data-pivot=\"{pivot}\" lies far outside the picture")
        info["pivot"] = [px, py]
    border = root.get("data-slice")
    if border is not None:
        left, top, right, bottom = _numbers(border, 4, "data-slice")
        if min(left, top, right, bottom) < 0 or left + right > width or top + bottom > height:
            raise ArtError(f"data-slice=\"{border}\" does not fit a {width:g}x{height:g} picture")
        info["border"] = [left, top, right, bottom]
    return info


def _sidecar(info: dict, ppu: int) -> dict:
    # Soft, full-screen pictures (skies, backgrounds) say data-export-scale="0.5": they are
    # exported with fewer pixels per unit, which nobody sees and which saves most of the
    # texture memory of a scene.
    ppu = max(1, round(ppu * info.get("exportScale", 1.0)))
    scale = ppu / AUTHORED_PPU
    data = {"pivot": info["pivot"], "ppu": ppu,
            "size": [max(1, round(info["size"][0] * scale)), max(1, round(info["size"][1] * scale))]}
    if "border" in info:
        data["border"] = [round(b * scale, 2) for b in info["border"]]
    return data


def _sidecar_matches(path: Path, data: dict) -> bool:
    try:
        return json.loads(path.read_text(encoding="utf-8")) == data
    except (OSError, ValueError):
        return False


def convert_one(svg: Path, png: Path, ppu: int):
    """Renders one SVG; returns an error text or None."""
    try:
        info = read_sprite_info(svg)
    except ArtError as e:
        return str(e)
    sidecar = png.with_suffix(".sprite.json")
    data = _sidecar(info, ppu)
    png.parent.mkdir(parents=True, exist_ok=True)
    width, height = data["size"]
    # Render to a temporary name so an interrupted or failed run never leaves a
    # half-written texture that looks up to date next time.
    tmp = png.with_name(png.name + ".tmp")
    cmd = ["rsvg-convert", "--format", "png", "--width", str(width),
           "--height", str(height), "--output", str(tmp), str(svg)]
    try:
        result = subprocess.run(cmd, capture_output=True, text=True)
    except FileNotFoundError:
        return "rsvg-convert is not installed (Debian package librsvg2-bin)"
    if result.returncode != 0 or not tmp.exists() or tmp.stat().st_size == 0:
        tmp.unlink(missing_ok=True)
        message = (result.stderr or result.stdout).strip() or f"rsvg-convert exited with {result.returncode}"
        return f"rsvg-convert failed: {message}"
    tmp.replace(png)
    sidecar.write_text(json.dumps(data) + "\n", encoding="utf-8")
    return None


def _wanted_ppu(ctx) -> int:
    text = os.environ.get("ART_PPU", str(AUTHORED_PPU))
    try:
        ppu = int(text)
    except ValueError:
        ppu = 0
    if ppu <= 0 or ppu > 400:
        ctx.error(f"ART_PPU={text!r}: expected a whole number of pixels per unit (50 or 100)")
        return AUTHORED_PPU
    return ppu


def _copy_font(out: Path, ctx):
    dst = out / "fonts" / FONT_SOURCE.name
    if not FONT_SOURCE.exists():
        ctx.error(f"{FONT_SOURCE}: font missing (Debian package fonts-wqy-microhei)")
        return
    if not ctx.stale(dst, FONT_SOURCE):
        return
    dst.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(FONT_SOURCE, dst)
    ctx.log(f"font {dst}")


def build(src: Path, out: Path, ctx):
    _copy_font(out, ctx)
    art = src / "art"
    if not art.is_dir():
        return
    ppu = _wanted_ppu(ctx)
    textures = out / "resources" / "Textures"
    jobs = []
    for svg in sorted(art.rglob("*.svg")):
        png = textures / svg.relative_to(art).with_suffix(".png")
        sidecar = png.with_suffix(".sprite.json")
        if not ctx.stale(png, svg) and not ctx.stale(sidecar, svg):
            # Up to date for its source; still redo it when the export scale changed.
            try:
                if _sidecar_matches(sidecar, _sidecar(read_sprite_info(svg), ppu)):
                    continue
            except ArtError:
                pass
        jobs.append((svg, png))
    if not jobs:
        ctx.log("art: all textures up to date")
        return
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        results = list(pool.map(lambda job: convert_one(job[0], job[1], ppu), jobs))
    for (svg, png), problem in zip(jobs, results):
        if problem:
            ctx.error(f"{svg}: {problem}")
        else:
            ctx.log(f"art {png}")
