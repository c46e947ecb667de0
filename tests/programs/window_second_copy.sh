#!/usr/bin/env bash
# A second copy started from the desktop, where no terminal shows its
# standard error, says why it ends in a small dialog as well: it stays up
# until the player closes the dialog, then exits 1 with its one line, and
# the first game plays on. Runs under a private Xvfb (the dialog's text needs
# its core fonts, the Debian package xfonts-base).
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
xvfb_pid=""
first=""
second=""
cleanup() {
    [ -n "$second" ] && kill -KILL "$second" 2>/dev/null
    [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
for tool in Xvfb:xvfb xdotool:xdotool xwininfo:x11-utils; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "FAIL: no ${tool%%:*} (the Debian package ${tool#*:})"; exit 1; }
done
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export DISPLAY=":$(head -1 "$tmp/display")" HOME="$tmp/home" XDG_STATE_HOME="$tmp/state" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
data="$tmp/data"

# Top-level windows named Tumblequin, one id a line.
windows() { xwininfo -root -children 2>/dev/null | awk '/"Tumblequin"/ {print $1}' | sort; }

"$bin" --data-dir "$data" --seed 3 >"$tmp/first.out" 2>"$tmp/first.err" &
first=$!
for ((i = 0; i < 200; i++)); do [ -n "$(windows)" ] && break; sleep 0.05; done
game="$(windows)"
[ "$(wc -l <<<"$game")" = 1 ] && [ -n "$game" ] || { echo "FAIL: the first game shows no window"; cat "$tmp/first.err"; exit 1; }

"$bin" --data-dir "$data" --seed 3 >"$tmp/second.out" 2>"$tmp/second.err" </dev/null &
second=$!
dialog=""
for ((i = 0; i < 200; i++)); do
    dialog="$(comm -13 <(echo "$game") <(windows))"
    [ -n "$dialog" ] && break
    kill -0 "$second" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$dialog" ]; then
    echo "FAIL: the second copy showed no dialog"; cat "$tmp/second.err"; fail=1
else
    kill -0 "$second" 2>/dev/null || { echo "FAIL: the second copy did not wait for its dialog"; fail=1; }
    xdotool key --window "$dialog" Return
fi
for ((i = 0; i < 200; i++)); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
wait "$second"
status=$?
second=""
[ "$status" = 1 ] || { echo "FAIL: the second copy exited $status, wanted 1"; fail=1; }
grep -Eq "^tumblequin: another copy of the game is using $data/? \(process $first\)$" "$tmp/second.err" &&
    [ "$(wc -l <"$tmp/second.err")" = 1 ] ||
    { echo "FAIL: the second copy's standard error is not its one line:"; cat "$tmp/second.err"; fail=1; }
[ -z "$(comm -13 <(echo "$game") <(windows))" ] || { echo "FAIL: the dialog is still up"; fail=1; }
kill -0 "$first" 2>/dev/null || { echo "FAIL: the first game did not play on"; fail=1; }

kill -TERM "$first"
wait "$first"
status=$?
first=""
[ "$status" = 143 ] || { echo "FAIL: the first game ended with $status"; cat "$tmp/first.err"; fail=1; }

[ "$fail" = 0 ] && echo "ok: a second copy says so in a dialog, then exits 1"
exit "$fail"
