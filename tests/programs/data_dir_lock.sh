#!/usr/bin/env bash
# One game per data directory: while a game runs on a directory, a second
# copy started on it says so in one line, exits 1 and leaves the first one's
# store alone; other directories and the memory store are unaffected; and a
# game killed outright leaves nothing that blocks the next start.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
first_pid=""
cleanup() {
    [ -n "$first_pid" ] && kill -KILL "$first_pid" 2>/dev/null
    exec 3>&- 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
export DISPLAY= SDL_VIDEODRIVER=offscreen-none

# The first game reads its script from a pipe kept open, so it runs (and
# holds the directory) until told to stop.
mkfifo "$tmp/script"
data="$tmp/xdg/tumblequin"
"$bin" --headless --data-dir "$data" --seed 1 --script - <"$tmp/script" >"$tmp/first.out" 2>"$tmp/first.err" &
first_pid=$!
exec 3>"$tmp/script"
echo "dump" >&3
dumps() { grep -c '^{' "$tmp/first.out" 2>/dev/null || true; }
wait_for_dumps() {  # wait_for_dumps N: until the first game has printed N dumps
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(dumps)" -ge "$1" ] && return 0
        sleep 0.05
    done
    echo "FAIL: the first game printed no dump $1"; cat "$tmp/first.err"; fail=1
    return 1
}
wait_for_dumps 1
keys_of() { sed -n "${2}p" "$1" | grep -o '"keys":{[^}]*}'; }

second() {  # second DESCRIPTION ARGS...: a second copy on the same directory
    local what="$1"
    shift
    "$bin" "$@" >"$tmp/second.out" 2>"$tmp/second.err" </dev/null
    local got=$?
    [ "$got" = 1 ] || { echo "FAIL: $what: exit $got, wanted 1"; cat "$tmp/second.err"; fail=1; }
    [ "$(wc -l <"$tmp/second.err")" = 1 ] || { echo "FAIL: $what: wanted one line, got:"; cat "$tmp/second.err"; fail=1; }
    grep -Eq "^tumblequin: another copy of the game is using $tmp/xdg/tumblequin/?\.? \(process $first_pid\)$" "$tmp/second.err" ||
        { echo "FAIL: $what: the message does not say so: $(cat "$tmp/second.err")"; fail=1; }
    [ -s "$tmp/second.out" ] && { echo "FAIL: $what printed on standard output"; fail=1; }
}
printf 'dump\n' >"$tmp/dump.txt"
second "a headless copy" --headless --data-dir "$data" --script "$tmp/dump.txt"
second "a headless copy through another spelling of the path" --headless --data-dir "$data/." --script "$tmp/dump.txt"
# A window copy stops at the lock, before it looks for a display.
second "a window copy" --data-dir "$data"
XDG_DATA_HOME="$tmp/xdg" second "a copy finding the directory through XDG_DATA_HOME" --headless --script "$tmp/dump.txt"

# Nothing the refused copies did reached the first game's store.
echo "dump" >&3
wait_for_dumps 2
[ -n "$(keys_of "$tmp/first.out" 1)" ] && [ "$(keys_of "$tmp/first.out" 1)" = "$(keys_of "$tmp/first.out" 2)" ] ||
    { echo "FAIL: the stored keys changed while the first game ran:"; cat "$tmp/first.out"; fail=1; }

# Other directories and the memory store play on as before.
for args in "--data-dir $tmp/other" "--memory-store"; do
    # shellcheck disable=SC2086
    "$bin" --headless $args --script "$tmp/dump.txt" >"$tmp/other.out" 2>"$tmp/other.err" ||
        { echo "FAIL: $args beside a running game: exit $?: $(cat "$tmp/other.err")"; fail=1; }
    grep -q '^{' "$tmp/other.out" || { echo "FAIL: $args beside a running game printed no dump"; fail=1; }
done

# A game killed outright holds nothing: the next start on its directory plays
# and finds the board it left.
board_of() { sed -n "${2}p" "$1" | grep -o '"board":\[[^]]*\(\][^]]*\)*\]\]'; }
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
first_pid=""
"$bin" --headless --data-dir "$data" --seed 2 --script "$tmp/dump.txt" >"$tmp/next.out" 2>"$tmp/next.err" ||
    { echo "FAIL: the start after a killed game: exit $?: $(cat "$tmp/next.err")"; fail=1; }
[ -n "$(board_of "$tmp/next.out" 1)" ] && [ "$(board_of "$tmp/next.out" 1)" = "$(board_of "$tmp/first.out" 1)" ] ||
    { echo "FAIL: the start after a killed game did not restore its board"; fail=1; }

[ "$fail" = 0 ] && echo "data directory lock: all checks passed"
exit "$fail"
