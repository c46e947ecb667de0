#!/usr/bin/env bash
# The window's first frame, painted on a thread while the window opens, is
# the frame a plain first paint gives: the same pixels as a start whose
# remembered window is maximised (its size unknown until the window is
# there, so nothing is painted ahead). A window resized after it goes on
# drawing at its new size. Runs the real window under a private Xvfb.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
for tool in Xvfb:xvfb sqlite3:sqlite3 xdotool:xdotool; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "FAIL: no ${tool%%:*} (the Debian package ${tool#*:})"; exit 1; }
done
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$tmp/display")" HOME="$tmp/home" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
data="$tmp/data"

# run NAME SECONDS [AFTER]: the game for that long, its frame at AFTER s written to NAME.png.
run() {
    TUMBLEQUIN_SCREENSHOT="$tmp/$1.png" TUMBLEQUIN_SCREENSHOT_AFTER="${3:-0}" \
        timeout -s TERM "$2" "$bin" --verbose --data-dir "$data" --seed 5 >"$tmp/$1.out" 2>"$tmp/$1.err"
    local status=$?
    if [ "$status" != 124 ]; then
        echo "FAIL: $1 ended with status $status"; cat "$tmp/$1.err"; fail=1
    fi
    [ -s "$tmp/$1.png" ] || { echo "FAIL: $1 wrote no screenshot"; cat "$tmp/$1.err"; fail=1; }
}
window_line() { grep -m1 '^tumblequin: window: ' "$tmp/$1.err"; }

# A first start leaves what every later one starts from: the saved board, the window's place.
run first 4
run ahead 4
case "$(window_line ahead)" in
    *"game 540x960, first frame painted ahead") ;;
    *) echo "FAIL: the first start did not paint ahead: $(window_line ahead)"; fail=1 ;;
esac

# The same start with the window remembered as maximised: painted in the window only.
sqlite3 "$data/settings.sqlite3" \
    "UPDATE settings SET ival = 1 WHERE key = 'window_maximised'; SELECT changes();" >"$tmp/changed"
[ "$(cat "$tmp/changed")" = 1 ] || { echo "FAIL: no window_maximised key to change"; fail=1; }
run plain 4
case "$(window_line plain)" in
    *"game 540x960") ;;
    *) echo "FAIL: the maximised start was not painted plainly: $(window_line plain)"; fail=1 ;;
esac
if ! cmp -s "$tmp/ahead.png" "$tmp/plain.png"; then
    echo "FAIL: the first frame painted ahead differs from a plain first paint"; fail=1
fi

# Resized while it runs: it draws on at the new size (360 x 640 in a 400 x 640 window).
sqlite3 "$data/settings.sqlite3" "UPDATE settings SET ival = 0 WHERE key = 'window_maximised'"
TUMBLEQUIN_SCREENSHOT="$tmp/resized.png" TUMBLEQUIN_SCREENSHOT_AFTER=3 \
    "$bin" --verbose --data-dir "$data" --seed 5 >"$tmp/resized.out" 2>"$tmp/resized.err" &
game=$!
for ((i = 0; i < 100; i++)); do
    grep -q 'first frame painted ahead' "$tmp/resized.err" 2>/dev/null && break
    sleep 0.05
done
sleep 0.3
win=$(xdotool search --pid "$game" --name Tumblequin 2>/dev/null | head -1)
[ -n "$win" ] && xdotool windowsize "$win" 400 640
for ((i = 0; i < 200; i++)); do [ -s "$tmp/resized.png" ] && break; sleep 0.05; done
kill -TERM "$game"
wait "$game"
status=$?
[ "$status" = 143 ] || { echo "FAIL: the resized game ended with $status"; cat "$tmp/resized.err"; fail=1; }
size=$(od -An -t u1 -j 16 -N 8 "$tmp/resized.png" 2>/dev/null | tr -s ' ')
[ "$size" = " 0 0 1 104 0 0 2 128" ] ||
    { echo "FAIL: the frame after the resize is not 360 x 640 ($size)"; fail=1; }

[ "$fail" = 0 ] && echo "ok: the first frame painted ahead is a plain first paint"
exit "$fail"
