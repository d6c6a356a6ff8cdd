#!/usr/bin/env python3
"""The game installed into a temporary prefix plays from anywhere.

    python3 tests/install/installed_run.py BUILD_DIR

Installs BUILD_DIR with DESTDIR into a temporary folder (prefix /usr), then, from another
working directory, runs the installed program headless through the start road (splash, logo,
title, a tap, the teaching scene of a fresh install) and checks that:
  - it found the installed assets by itself (no --assets) and logged no warning or error;
  - what it wrote went to $XDG_DATA_HOME/twentyisles, and nothing was written under the prefix
    or in the working directory;
  - the menu entry, metainfo, icons (48, 64, 128, 256 px and SVG) and manual page are where
    menus and `man` look, the icons the sizes they say and the manual page lists every option.
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

APP_ID = "org.twentyisles.TwentyIsles"


def tree(root):
    found = {}
    for folder, _, files in os.walk(root):
        for f in files:
            p = os.path.join(folder, f)
            st = os.lstat(p)
            found[os.path.relpath(p, root)] = (st.st_size, st.st_mtime_ns)
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def main():
    build = os.path.abspath(sys.argv[1])
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="ti-install-") as tmp:
        dest = os.path.join(tmp, "dest")
        env = dict(os.environ, DESTDIR=dest)
        subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        usr = os.path.join(dest, "usr")
        binary = os.path.join(usr, "bin", "twentyisles")
        share = os.path.join(usr, "share")
        for rel in ["twentyisles/project.json", f"applications/{APP_ID}.desktop", f"metainfo/{APP_ID}.metainfo.xml",
                    "icons/hicolor/scalable/apps/twentyisles.svg", "man/man6/twentyisles.6"]:
            check(os.path.isfile(os.path.join(share, rel)), f"installed: share/{rel}")
        check(not os.path.exists(os.path.join(share, "twentyisles", ".stamp")), "the build's stamp is not installed")
        svg = os.path.join(share, "icons/hicolor/scalable/apps/twentyisles.svg")
        for size in (48, 64, 128, 256):
            png = os.path.join(share, f"icons/hicolor/{size}x{size}/apps/twentyisles.png")
            check(os.path.isfile(png) and png_size(png) == (size, size), f"the {size} px icon")
            # Rendered again from the same drawing, the same bytes: the icons are reproducible.
            again = os.path.join(tmp, f"again-{size}.png")
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", again, svg], check=True)
            check(os.path.isfile(png) and open(png, "rb").read() == open(again, "rb").read(),
                  f"the {size} px icon is the same bytes when rendered again")
        man = os.path.join(share, "man/man6/twentyisles.6")
        if os.path.isfile(man):
            page = open(man, encoding="utf-8").read()
            help_text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
            for opt in re.findall(r"^  --([a-z-]+)", help_text, re.M):
                check(("\\-\\-" + opt.replace("-", "\\-")) in page, f"the manual page lists --{opt}")
            # man's formatter finds nothing to warn about.
            fmt = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", man], capture_output=True, text=True)
            check(fmt.returncode == 0 and not fmt.stderr.strip(), f"the manual page formats cleanly: {fmt.stderr[:500]}")
            version = subprocess.run([binary, "--version"], capture_output=True, text=True).stdout
            check(version.split()[-1:] and version.split()[-1] in page, "the manual page carries the version")

        before = tree(dest)
        elsewhere = os.path.join(tmp, "elsewhere")
        data = os.path.join(tmp, "data")
        os.makedirs(elsewhere)
        script = os.path.join(tmp, "road.txt")
        with open(script, "w") as f:
            f.write("at 12.5 tap 512 374\n")
        report = os.path.join(tmp, "report.json")
        run_env = {k: v for k, v in os.environ.items() if k not in ("TI_ASSETS",)}
        run_env.update(XDG_DATA_HOME=data, HOME=os.path.join(tmp, "home"))
        run = subprocess.run([binary, "--headless", "--run-for", "16", "--script", script, "--report", report],
                             cwd=elsewhere, env=run_env, capture_output=True, text=True, timeout=600)
        check(run.returncode == 0, f"the installed run exits 0 (got {run.returncode}: {run.stderr[-2000:]})")
        if os.path.isfile(report):
            rep = json.load(open(report, encoding="utf-8"))
            scenes = [s["name"] for s in rep.get("scenes", [])]
            for name in ("logo", "title", "teach"):
                check(name in scenes, f"the start road reaches '{name}' (scenes: {scenes})")
            noisy = [l["text"] for l in rep.get("log", []) if l.get("level") in ("warning", "error")]
            check(not noisy, f"no warning or error on the road: {noisy[:5]}")
        else:
            failures.append("the run wrote its report")
        check(tree(dest) == before, "nothing written under the installed prefix: " +
              str(sorted(set(tree(dest)) ^ set(before))[:5]))
        check(os.listdir(elsewhere) == [], f"nothing written in the working directory: {os.listdir(elsewhere)}")
        check(os.path.isdir(os.path.join(data, "twentyisles")) and os.listdir(os.path.join(data, "twentyisles")),
              "the data folder is $XDG_DATA_HOME/twentyisles")

    for f in failures:
        print("FAILED:", f)
    if failures:
        sys.exit(1)
    print("the installed game plays from another folder")


if __name__ == "__main__":
    main()
