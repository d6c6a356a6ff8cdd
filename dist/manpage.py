#!/usr/bin/env python3
"""Writes the game's manual page (section 6, games) from what the program itself says.

    python3 dist/manpage.py BINARY OUT

The options come from `BINARY --help` and the version from `BINARY --version`, so the page
never lists an option the program does not have. The page carries no date: the same program
gives the same bytes.
"""
import re
import subprocess
import sys


def roff(text):
    # Backslashes and leading dots or quotes mean something to roff; hyphens in options are minus signs.
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    env = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "PATH": "/usr/bin:/bin"}
    help_text = subprocess.run([binary, "--help"], check=True, capture_output=True, text=True, env=env).stdout
    version = subprocess.run([binary, "--version"], check=True, capture_output=True, text=True, env=env).stdout.split()[-1]
    lines = help_text.splitlines()
    summary = lines[0].split(":", 1)[1].strip().rstrip(".") if ":" in lines[0] else lines[0]
    options = []
    for line in lines:
        m = re.match(r"^  (--[a-z-]+)( VALUE)?\s+(.*)$", line)
        if m:
            options.append((m.group(1), m.group(2) is not None, m.group(3)))
        elif options and line.startswith("   ") and line.strip():
            name, takes, text = options[-1]
            options[-1] = (name, takes, text + " " + line.strip())
    if not options:
        sys.exit(f"manpage.py: {binary} --help lists no options")

    page = [
        f'.TH TWENTYISLES 6 "" "twentyisles {version}" "Games"',
        ".SH NAME",
        f"twentyisles \\- {roff(summary)}",
        ".SH SYNOPSIS",
        ".B twentyisles",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        "Twenty Isles is a game for children of four to seven that teaches addition and subtraction",
        "within twenty: the child splits and combines piles of number boxes to load a cart, builds",
        "machines on six islands and drives them in arithmetic battles. With no options it opens",
        "the game in a window of the largest size of its shape that fits the screen; F11 switches",
        "to full screen, Escape is the back key.",
        ".PP",
        "With \\fB\\-\\-headless\\fR the same program runs without a window or sound, each frame",
        "advancing 1/60 s of game time, for tests and scripts.",
        ".SH OPTIONS",
    ]
    for name, takes, text in options:
        page.append(".TP")
        page.append(f"\\fB{roff(name)}\\fR" + (" \\fIVALUE\\fR" if takes else ""))
        page.append(roff(text))
    page += [
        ".SH FILES",
        ".TP",
        "\\fI$XDG_DATA_HOME/twentyisles\\fR (else \\fI~/.local/share/twentyisles\\fR)",
        "The child's progress, settings and caches; another folder with \\fB\\-\\-data\\-dir\\fR.",
        ".TP",
        "\\fIPREFIX/share/twentyisles\\fR",
        "The game's assets when installed (PREFIX is /usr for the package); another folder with",
        "\\fB\\-\\-assets\\fR.",
        ".SH ENVIRONMENT",
        ".TP",
        ".B XDG_DATA_HOME",
        "Where the data folder is made.",
        "",
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page))


if __name__ == "__main__":
    main()
