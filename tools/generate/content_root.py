"""Where the generators read and write: the project's content/ folder.

Every generator finds its inputs and writes its outputs under CONTENT.  `run_all.py` points
it at another folder (a copy of content/) through the TI_CONTENT_ROOT environment variable,
so the generators can be run into a scratch folder and their output compared with the
committed files.  Run on its own, a generator writes into content/ as always.
"""
import os
from pathlib import Path

CONTENT = Path(os.environ.get("TI_CONTENT_ROOT") or Path(__file__).resolve().parents[2] / "content")
ART = CONTENT / "art"


def write_svg(rel, text):
    """Writes the picture art/REL.svg, making its folder when it is new."""
    path = ART / f"{rel}.svg"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
