#!/usr/bin/env bash
# A window start with no display to open on ends at once: exit status 1, one
# line saying what to do, nothing on standard output, and the data directory
# free again, so the next start (window or headless) is not refused as
# "another copy". SDL's drivers that show nothing run only when asked for.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_STATE_HOME="$tmp/state" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
message="tumblequin: no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless"

# refused DESCRIPTION [VAR=VALUE...]: a window start in that environment ends
# with the one line (the timeout only stops a game that plays on unseen).
refused() {
    local what="$1"
    shift
    env "$@" timeout -s KILL 20 "$bin" --seed 1 >"$tmp/out" 2>"$tmp/err" </dev/null
    local got=$?
    [ "$got" = 1 ] || { echo "FAIL: $what: exit $got, wanted 1"; fail=1; }
    [ "$(cat "$tmp/err")" = "$message" ] ||
        { echo "FAIL: $what: standard error is not the one line:"; cat "$tmp/err"; fail=1; }
    [ -s "$tmp/out" ] && { echo "FAIL: $what printed on standard output"; fail=1; }
    # Nothing holds the directory's lock afterwards.
    if [ -e "$tmp/data/tumblequin/lock" ] && ! flock -n "$tmp/data/tumblequin/lock" true; then
        echo "FAIL: $what: the data directory's lock is still held"; fail=1
    fi
}
refused "no display at all"
refused "a second start right after"
refused "empty display variables" DISPLAY= WAYLAND_DISPLAY=
refused "a display that cannot be reached" DISPLAY=:4077
refused "a Wayland display that is not there" WAYLAND_DISPLAY=tumblequin-nowhere-0
refused "a video driver SDL does not have" SDL_VIDEODRIVER=offscreen-none

# The data directory is free: a headless game plays on it.
printf 'dump\n' >"$tmp/dump.txt"
"$bin" --headless --script "$tmp/dump.txt" >"$tmp/out" 2>"$tmp/err" ||
    { echo "FAIL: a headless run after the refused starts: exit $?: $(cat "$tmp/err")"; fail=1; }
grep -q '^{' "$tmp/out" || { echo "FAIL: the headless run printed no dump"; fail=1; }

# Asked for by name, the drivers that show nothing do open the game: its
# first frame is written, and it plays on until stopped.
for driver in offscreen dummy; do
    rm -f "$tmp/$driver.png"
    SDL_VIDEODRIVER=$driver TUMBLEQUIN_SCREENSHOT="$tmp/$driver.png" TUMBLEQUIN_SCREENSHOT_AFTER=0 \
        timeout -s TERM 3 "$bin" --seed 1 >"$tmp/out" 2>"$tmp/err" </dev/null
    got=$?
    [ "$got" = 124 ] || { echo "FAIL: SDL_VIDEODRIVER=$driver: exit $got, wanted to play on"; cat "$tmp/err"; fail=1; }
    [ -s "$tmp/$driver.png" ] || { echo "FAIL: SDL_VIDEODRIVER=$driver drew no frame"; cat "$tmp/err"; fail=1; }
done

[ "$fail" = 0 ] && echo "ok: no display, no game; the lock is free after it"
exit "$fail"
