#!/usr/bin/env bash
# The game's first frame against the floor: a bare SDL2 program that shows a
# 540 x 960 window with one line of text (bench/floor/first_frame_floor.cpp).
# Both are launched in one run, alternating rounds, under the same private
# Xvfb set-up as bench/window-vs-peers, so the machine's noise hits both alike.
#   usage: first-frame-vs-floor.sh [-r ROUNDS] [-n LAUNCHES] GAME FLOOR
#   e.g.   bench/first-frame-vs-floor.sh build/tumblequin build/bench/first_frame_floor
# PEERBENCH names the measuring script (default: ../shared/bench/peerbench.sh
# beside the repository).
set -euo pipefail
rounds=3; n=7
while [ $# -gt 0 ]; do
  case "$1" in
    -r) rounds=$2; shift 2;; -n) n=$2; shift 2;; *) break;;
  esac
done
[ $# -eq 2 ] || { sed -n 2,9p "$0"; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
peerbench=${PEERBENCH:-$root/../shared/bench/peerbench.sh}
[ -f "$peerbench" ] || { echo "first-frame-vs-floor: no $peerbench (set PEERBENCH)" >&2; exit 2; }
game=$(readlink -f "$1"); floor=$(readlink -f "$2")
out=$(mktemp -d); tsv=$out/all.tsv; : > "$tsv"
common=(-n "$n" --warmup 1 -r 1 --settle 1 --idle 1 --mode none --tsv "$tsv")
for r in $(seq "$rounds"); do
  bash "$peerbench" --name floor "${common[@]}" --workdir "$out/floor-$r" -- "$floor" >"$out/floor-$r.log" 2>&1 || true
  bash "$peerbench" --name tumblequin "${common[@]}" --workdir "$out/game-$r" -- "$game" >"$out/game-$r.log" 2>&1 || true
done
python3 - "$out" <<'PY'
import sys, glob, statistics as st
# Every launch counts (raw.tsv of each round), not the medians of medians.
by = {}
for name, pat in (("floor", "floor-*"), ("tumblequin", "game-*")):
    for f in glob.glob(f"{sys.argv[1]}/{pat}/raw.tsv"):
        for l in open(f):
            p = l.split("\t")
            if p[0] == "startup" and float(p[3]) > 0:
                by.setdefault(name, []).append((float(p[2]), float(p[3])))
print("%-11s %9s %9s %9s" % ("program", "launches", "map ms", "frame ms"))
for g, v in by.items():
    print("%-11s %9d %9.1f %9.1f" % (g, len(v), st.median(x[0] for x in v), st.median(x[1] for x in v)))
if "floor" in by and "tumblequin" in by:
    r = st.median(x[1] for x in by["tumblequin"]) / st.median(x[1] for x in by["floor"])
    print("tumblequin / floor  first frame %.2fx" % r)
PY
echo "logs: $out"
