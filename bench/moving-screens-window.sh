#!/usr/bin/env bash
# The game's window on each screen that moves, measured from /proc: CPU of
# the game's process (every thread, from /proc/PID/task/*/schedstat) over a
# few seconds once the screen is up, in percent of one core. Each screen gets
# a fresh data directory laid out by a headless run of the same binary, the
# window opens at its default 540 x 960 under a private Xvfb, and xdotool
# clicks its way to the screen as a player would. Run it beside
# ../shared/bench/window-vs-peers.sh, on the same build.
#   usage: bench/moving-screens-window.sh [-s SECONDS] [-o NAME-PART] BINARY
# (-o: only the screens whose name has NAME-PART)
# Needs Xvfb, xdotool, xmessage (x11-utils) and xwd (x11-apps).
set -euo pipefail
span=4; only=""
while [ $# -gt 0 ]; do
  case "$1" in
    -s) span=$2; shift 2;; -o) only=$2; shift 2;; *) break;;
  esac
done
[ $# -eq 1 ] || { sed -n 9,11p "$0"; exit 2; }
bin=$(readlink -f "$1")
for t in Xvfb xdotool xmessage xwd; do command -v $t >/dev/null || { echo "missing $t" >&2; exit 2; }; done
work=$(mktemp -d -t moving-screens.XXXXXX)
xvfb=""; game=""; other=""; other_pid=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$other" ] && kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(tr -dc 0-9 <"$work/display")
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"

# The window's pixels of a cell's centre (column, row) and of the controls,
# at 540 x 960, as the script driver's dump gives them.
cell() { awk -v c="$1" -v r="$2" 'BEGIN{printf "%d %d", 540*(0.15+0.7*c/5), 960*(0.2115+0.605*r/7)}'; }
continue_at="270 451"; hammer_at="78 875"; menu_at="45 107"
# The house advert's card, once its reward is earned, closes at its cross.
card_close_at="445 245"; celebration_close_at="365 615"
# With a board saved, Play asks first: its Continue.
saved_at="167 557"
# The exit panel's Stay, the leaderboard's cross (the first press on its
# button signs in, the second opens it).
stay_at="372 540"; leaderboard_at="125 107"; leaderboard_close_at="470 200"
# Over a game the menu's Continue; the results' Continue (in --ads free its
# rewarded video is granted at once, and the board shuffles).
menu_continue_at="270 541"; results_continue_at="167 690"
# The rating prompt's Later.
rate_later_at="270 557"
# The start menu's Theme, Settings, Statistics, Help and About, and the
# panels' closing controls.
theme_at="125 706"; settings_at="165 626"; statistics_at="375 626"; help_at="165 786"
about_at="375 786"; corner_close_at="455 205"; help_close_at="270 773"; about_close_at="270 665"
no_moves="2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128"
new_highest="2048 2048 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 64"

cpu_ns() {  # every thread's CPU time so far, ns
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END{printf "%d", s}'
}
# A second small window in the Xvfb, to take the focus from the game's.
other_window() {
  [ -n "$other" ] && return
  xmessage -geometry 40x20+1000+1860 x >/dev/null 2>&1 &
  other_pid=$!
  for _ in $(seq 100); do
    other=$(xdotool search --classname xmessage 2>/dev/null | head -1) && [ -n "$other" ] && break
    sleep 0.05
  done
  [ -n "$other" ] || { echo "no second window for the focus" >&2; exit 1; }
}

# screen NAME DATA-SCRIPT ADS SECONDS CLICKS...: CLICKS are "X Y" pairs,
# "key KEY", "focus away" (to the second window) and "focus back" (to the
# game's), or "wait S"; SECONDS measured (at most the span asked for), a
# second after them. After "now" the clicks follow at once and the measuring
# starts with the last one: for a screen that moves only for a moment after a
# click. The window's pixels are compared before the clicks after "now" and
# after the measuring: a screen that should change and did not is flagged.
screen() {
  local name=$1 data=$2 ads=$3 secs=$4; shift 4
  [ -z "$only" ] || [[ "$name" == *"$only"* ]] || return 0
  secs=$(awk -v a="$secs" -v b="$span" 'BEGIN{print (a < b) ? a : b}')
  local dir=$work/data-$RANDOM
  mkdir -p "$dir"
  printf '%b' "$data" | "$bin" --headless --data-dir "$dir" --seed 7 --size 540x960 --script - >/dev/null 2>&1
  "$bin" --data-dir "$dir" --seed 7 --ads "$ads" >"$work/game.log" 2>&1 &
  game=$!
  local win=""
  for _ in $(seq 200); do
    win=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "$name: no window" >&2; kill "$game"; wait "$game" 2>/dev/null; game=""; return; }
  sleep 1
  local now=0
  for step in "$@"; do
    case "$step" in
      now) now=1; xwd -id "$win" -silent >"$work/before.xwd" 2>/dev/null || true;;
      wait*) sleep "${step#wait }";;
      key*) xdotool key --window "$win" "${step#key }"; [ "$now" = 1 ] || sleep 0.3;;
      "focus away") other_window; xdotool windowfocus "$other"; [ "$now" = 1 ] || sleep 0.3;;
      "focus back") xdotool windowfocus "$win"; [ "$now" = 1 ] || sleep 0.3;;
      *) xdotool mousemove --window "$win" $step click 1; [ "$now" = 1 ] || sleep 0.3;;
    esac
  done
  if [ "$now" = 0 ]; then
    xdotool mousemove 1079 1919
    sleep 1
  fi
  local c0 t0 c1 t1
  c0=$(cpu_ns "$game"); t0=$(date +%s%N)
  sleep "$secs"
  c1=$(cpu_ns "$game"); t1=$(date +%s%N)
  local note=""
  if [ "$now" = 1 ] && [ -s "$work/before.xwd" ]; then
    xwd -id "$win" -silent >"$work/after.xwd" 2>/dev/null || true
    cmp -s "$work/before.xwd" "$work/after.xwd" && note="  (nothing changed on screen)"
    rm -f "$work/before.xwd" "$work/after.xwd"
  fi
  kill "$game" 2>/dev/null; wait "$game" 2>/dev/null || true; game=""
  printf '%-32s %7.2f %%%s\n' "$name" "$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN{print 100*c/t}')" "$note"
}

echo "CPU of the window's process over up to ${span} s, % of one core (load $(cut -d' ' -f1-3 /proc/loadavg))"
screen "the board at rest" 'store int tutorial 0\n' off 9 "$continue_at" "wait 1"
screen "tutorial, first step" 'store int new_game 1\n' off 9 "wait 1"
screen "tutorial, second step" 'store int new_game 1\n' off 9 "wait 1" "$(cell 3 5)" "wait 2"
screen "celebration" "store int tutorial 0\nstart\nboard $new_highest\n" off 9 \
  "$continue_at" "$saved_at" "wait 1" "$(cell 1 0)" "wait 3"
# The celebration's panel opening (the merge lands first) and closing, each
# measured from its click over the span the painter's benchmark gives it.
screen "celebration opens" "store int tutorial 0\nstart\nboard $new_highest\n" off 3 \
  "$continue_at" "$saved_at" "wait 1" now "$(cell 1 0)"
screen "celebration closes" "store int tutorial 0\nstart\nboard $new_highest\n" off 1.5 \
  "$continue_at" "$saved_at" "wait 1" "$(cell 1 0)" "wait 3" now "$celebration_close_at"
screen "fireworks over the results" "store int tutorial 0\nstart\nboard $no_moves\nstore int score 5000\n" off 9 \
  "$continue_at" "$saved_at" "wait 3"
# The rating prompt comes up over the results first: Later.
screen "results close, the shuffle" "store int tutorial 0\nstart\nboard $no_moves\nstore int score 5000\n" free 4 \
  "$continue_at" "$saved_at" "wait 5" "$rate_later_at" "wait 1" now "$results_continue_at"
# Each panel's tween, from its click.
screen "menu opens" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" now "$menu_at"
screen "menu closes" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "$menu_at" "wait 1" \
  now "$menu_continue_at"
screen "are-you-sure opens" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "$menu_at" "wait 1" now "$continue_at"
screen "are-you-sure closes" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "$menu_at" "wait 1" \
  "$continue_at" "wait 1" now "$saved_at"
screen "exit panel opens" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" now "key Escape"
screen "exit panel closes" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "key Escape" "wait 1" now "$stay_at"
screen "leaderboard opens" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "$leaderboard_at" "wait 1" \
  now "$leaderboard_at"
screen "leaderboard closes" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "$leaderboard_at" "wait 1" \
  "$leaderboard_at" "wait 1" now "$leaderboard_close_at"
screen "help opens" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" now "key F1"
screen "help closes" 'store int tutorial 0\n' off 1.5 "$continue_at" "wait 1" "key F1" "wait 1" \
  now "$help_close_at"
# The start menu's panels.
screen "settings opens" 'store int tutorial 0\n' off 1.5 now "$settings_at"
screen "settings closes" 'store int tutorial 0\n' off 1.5 "$settings_at" "wait 1" now "$corner_close_at"
screen "statistics opens" 'store int tutorial 0\n' off 1.5 now "$statistics_at"
screen "statistics closes" 'store int tutorial 0\n' off 1.5 "$statistics_at" "wait 1" now "$corner_close_at"
screen "about opens" 'store int tutorial 0\n' off 1.5 now "$about_at"
screen "about closes" 'store int tutorial 0\n' off 1.5 "$about_at" "wait 1" now "$about_close_at"
screen "theme change" 'store int tutorial 0\n' off 1.5 now "$theme_at"
# The banner changes as the window loses the focus, and as it gains it again.
screen "banner change, focus lost" 'store int tutorial 0\n' serve 2 "$continue_at" "wait 2" now "focus away"
screen "banner change, focus gained" 'store int tutorial 0\n' serve 2 "$continue_at" "wait 2" "focus away" \
  "wait 2" now "focus back"
# The card counts down from 5 s; then the hammer is armed over the board.
screen "countdown card" 'store int tutorial 0\n' serve 3 "$continue_at" "wait 2" "$hammer_at"
screen "the hammer armed" 'store int tutorial 0\n' serve 9 "$continue_at" "wait 2" "$hammer_at" "wait 5" "$card_close_at" "wait 1"
screen "menu open" 'store int tutorial 0\n' off 9 "$continue_at" "wait 1" "$menu_at" "wait 1"
