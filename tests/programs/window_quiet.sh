#!/usr/bin/env bash
# The window as a desktop starts it, under a private Xvfb: a first start on
# the default adverts prints nothing on standard error and puts up no banner
# (its frame is the frame of a start with the adverts off, where a start that
# serves house adverts shows its banner); the informational lines go to the
# log file under XDG_STATE_HOME, and --verbose prints them too; with the
# adverts off their failed loads stay off standard error; with no sound card
# the one line on it says the game plays silently, and no library adds to it.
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
command -v Xvfb >/dev/null || { echo "FAIL: no Xvfb (the Debian package xvfb)"; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER XDG_DATA_HOME
export DISPLAY=":$(head -1 "$tmp/display")" HOME="$tmp/home" XDG_STATE_HOME="$tmp/state"
mkdir -p "$HOME"

# run NAME [ARGS...]: a first start on its own data directory for 3 s, its
# frame at 2.5 s (the adverts loaded by then) written to NAME.png.
run() {
    local name="$1"
    shift
    rm -rf "$tmp/state"
    TUMBLEQUIN_SCREENSHOT="$tmp/$name.png" TUMBLEQUIN_SCREENSHOT_AFTER=2.5 \
        timeout -s TERM 3.5 "$bin" --data-dir "$tmp/$name.data" --seed 5 "$@" \
        >"$tmp/$name.out" 2>"$tmp/$name.err" </dev/null
    local status=$?
    [ "$status" = 124 ] || { echo "FAIL: $name ended with status $status"; cat "$tmp/$name.err"; fail=1; }
    [ -s "$tmp/$name.png" ] || { echo "FAIL: $name wrote no frame"; fail=1; }
    cp "$tmp/state/tumblequin/tumblequin.log" "$tmp/$name.log" 2>/dev/null ||
        { echo "FAIL: $name wrote no log file under XDG_STATE_HOME"; fail=1; }
}

SDL_AUDIODRIVER=dummy run free
[ -s "$tmp/free.err" ] && { echo "FAIL: the default start printed on standard error:"; cat "$tmp/free.err"; fail=1; }
[ -s "$tmp/free.out" ] && { echo "FAIL: the default start printed on standard output"; fail=1; }
for line in "window: software renderer" "HandleRewardedAdLoaded event received"; do
    grep -q "^....-..-..T..:..:.. $line" "$tmp/free.log" ||
        { echo "FAIL: the log file lacks '$line':"; cat "$tmp/free.log"; fail=1; }
done

SDL_AUDIODRIVER=dummy run off --ads off
SDL_AUDIODRIVER=dummy run serve --ads serve
cmp -s "$tmp/free.png" "$tmp/off.png" ||
    { echo "FAIL: the default start's frame is not that of a start with no adverts"; fail=1; }
cmp -s "$tmp/free.png" "$tmp/serve.png" &&
    { echo "FAIL: a start serving house adverts shows the same frame (no banner to tell)"; fail=1; }
[ -s "$tmp/off.err" ] && { echo "FAIL: --ads off printed on standard error:"; cat "$tmp/off.err"; fail=1; }
grep -q "No fill" "$tmp/off.log" || { echo "FAIL: the log file lacks the failed loads of --ads off"; fail=1; }

SDL_AUDIODRIVER=dummy run verbose --verbose
for line in "window: software renderer" "HandleRewardedAdLoaded event received"; do
    grep -q "^tumblequin: $line" "$tmp/verbose.err" ||
        { echo "FAIL: --verbose does not print '$line':"; cat "$tmp/verbose.err"; fail=1; }
done

# A machine with no sound card (as this one may be): one line, the game's.
if [ ! -s /proc/asound/cards ] || grep -q "no soundcards" /proc/asound/cards; then
    SDL_AUDIODRIVER=alsa run silent
    [ "$(wc -l <"$tmp/silent.err")" = 1 ] && grep -q '^tumblequin: audio: .*playing silently$' "$tmp/silent.err" ||
        { echo "FAIL: with no sound card standard error is not the game's one line:"; cat "$tmp/silent.err"; fail=1; }
else
    echo "note: this machine has a sound card; the silent start is not tried"
fi

[ "$fail" = 0 ] && echo "ok: the window is quiet, its log file has every line, and no banner shows"
exit "$fail"
