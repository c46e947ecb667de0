#!/usr/bin/env python3
"""Cuts the page's font to the characters the game can draw.

usage: web_font_cut.py FONT OUT SOURCE_ROOT [FALLBACK_OUT]

Kept: printable ASCII, Latin-1, Latin Extended-A, general punctuation, the
euro sign (what the translations need), the replacement mark a missing
character is drawn as, and every other character found in the game's
sources and po files. The hinting and kerning stay, so text draws exactly as
from the whole font.

FALLBACK_OUT gets the characters a player's name most often brings beyond
those (Latin Extended-B and Additional, Greek, Cyrillic, currency signs,
number forms, arrows), without hinting, to draw them rather than a
replacement mark.
"""
import pathlib
import sys

from fontTools import subset

font, out, root = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x2010, 0x2060))
chars |= {0x20AC, 0xFFFD}
for pattern in ("src/**/*.cpp", "src/**/*.h", "po/*.po"):
    for path in root.glob(pattern):
        chars |= {ord(c) for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x80}
def cut(chars, out, hinting):
    out.parent.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = hinting
    font_file = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(chars))
    subsetter.subset(font_file)
    subset.save_font(font_file, str(out), options)
    print(f"web_font_cut: {len(chars)} characters, {out.stat().st_size} bytes in {out.name}")


cut(chars, out, True)
if len(sys.argv) > 4:
    more = set()
    for first, end in ((0x180, 0x250), (0x370, 0x530), (0x1E00, 0x1F00), (0x20A0, 0x20D0),
                       (0x2150, 0x2200)):
        more |= set(range(first, end))
    cut(more - chars, pathlib.Path(sys.argv[4]), False)
