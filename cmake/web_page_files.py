#!/usr/bin/env python3
"""Writes the page's files beside the program in the build folder.

usage: web_page_files.py CMAKE_DIR BUILD_DIR ICON_DIR

index.html (the page, told the program's sizes for its loading bar),
manifest.webmanifest, icons/ (copied from ICON_DIR, when given), sw.js (the
service worker, told every file to keep and a version made from their
contents), and a gzip copy of each file beside it for a server that sends
them compressed (scripts/web-serve).
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import sys

cmake_dir, build, icons = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
# The top of the first theme's backdrop: the page's ground while it loads.
GROUND = "#0c0b22"

if icons:
    (build / "icons").mkdir(exist_ok=True)
    for name in ("icon-192.png", "icon-512.png", "maskable-512.png", "favicon-48.png"):
        shutil.copyfile(pathlib.Path(icons) / name, build / "icons" / name)

sizes = {"wasm": (build / "tumblequin_page.wasm").stat().st_size,
         "data": (build / "tumblequin_page.data").stat().st_size}
page = (cmake_dir / "web_page.html").read_text()
page = page.replace("@SIZES@", json.dumps(sizes)).replace("@GROUND@", GROUND)
(build / "index.html").write_text(page)

manifest = {
    "name": "Tumblequin",
    "short_name": "Tumblequin",
    "description": "Tap two or more same numbers to merge them.",
    "id": "./",
    "start_url": "./",
    "scope": "./",
    "display": "standalone",
    "orientation": "portrait",
    "theme_color": GROUND,
    "background_color": GROUND,
    "icons": [
        {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": "icons/maskable-512.png", "sizes": "512x512", "type": "image/png",
         "purpose": "maskable"},
    ],
}
(build / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

files = ["index.html", "manifest.webmanifest", "tumblequin_page.js", "tumblequin_page.wasm",
         "tumblequin_page.data"]
files += sorted("icons/" + p.name for p in (build / "icons").glob("*.png"))
version = hashlib.sha256()
for name in files:
    version.update(name.encode() + b"\0" + (build / name).read_bytes())
sw = (cmake_dir / "web_sw.js").read_text()
sw = sw.replace("@VERSION@", version.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
(build / "sw.js").write_text(sw)

for name in [n for n in files + ["sw.js"] if not n.endswith(".png")]:
    data = (build / name).read_bytes()
    (build / (name + ".gz")).write_bytes(gzip.compress(data, 9, mtime=0))
total = sum(((build / (n + ".gz")) if (build / (n + ".gz")).exists() and not n.endswith(".png") else (build / n)).stat().st_size for n in files + ["sw.js"])
print(f"web_page_files: {len(files) + 1} files, {total} bytes gzipped")
