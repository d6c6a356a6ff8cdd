#!/usr/bin/env python3
"""Draws the harbour's rubber duck, content/art/selectgame/duck.svg (1.3 x 1.1 units at
100 px per unit, ink outline as the house style asks).

Run: python3 tools/generate/harbour_art.py   (the same input writes the same bytes)
"""
from content_root import ART

INK = "#2e2a47"

DUCK = f"""<svg xmlns="http://www.w3.org/2000/svg" width="130" height="110" viewBox="0 0 130 110">
  <path d="M14 62 C10 88 36 102 66 102 C100 102 122 88 118 64 C112 70 96 72 84 66 C78 54 60 50 44 56 C34 60 22 62 14 62 Z"
        fill="#ffd23f" stroke="{INK}" stroke-width="8" stroke-linejoin="round" stroke-linecap="round"/>
  <path d="M40 74 C52 86 74 88 90 78" fill="none" stroke="#e0a91a" stroke-width="6" stroke-linecap="round"/>
  <circle cx="82" cy="40" r="26" fill="#ffd23f" stroke="{INK}" stroke-width="8"/>
  <path d="M104 40 C116 36 126 40 124 47 C120 54 108 53 102 50 Z" fill="#f08a3c" stroke="{INK}" stroke-width="6"
        stroke-linejoin="round"/>
  <circle cx="88" cy="34" r="5.5" fill="{INK}"/>
  <circle cx="90" cy="32" r="1.8" fill="#ffffff"/>
  <ellipse cx="72" cy="46" rx="6" ry="3.5" fill="#ff9f8a" opacity="0.7"/>
  <path d="M70 22 C74 12 84 12 86 18" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>
</svg>
"""


def main():
    (ART / "selectgame/duck.svg").write_text(DUCK, encoding="utf-8")


if __name__ == "__main__":
    main()
