#!/usr/bin/env python3
"""Cuts the page's font to the characters the game can draw.

usage: web_font_cut.py FONT OUT SOURCE_ROOT

Kept: printable ASCII, Latin-1, Latin Extended-A, general punctuation and
the euro sign (what the translations need), and every other character found
in the game's sources and po files. The hinting and kerning stay, so text
draws exactly as from the whole font.
"""
import pathlib
import sys

from fontTools import subset

font, out, root = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x2010, 0x2060)) | {0x20AC}
for pattern in ("src/**/*.cpp", "src/**/*.h", "po/*.po"):
    for path in root.glob(pattern):
        chars |= {ord(c) for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x80}
out.parent.mkdir(parents=True, exist_ok=True)
options = subset.Options()
options.layout_features = ["*"]
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = True
cut = subset.load_font(font, options)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=sorted(chars))
subsetter.subset(cut)
subset.save_font(cut, str(out), options)
print(f"web_font_cut: {len(chars)} characters, {out.stat().st_size} bytes")
