#!/usr/bin/env bash
# One game per data directory: while a game runs on a directory, a second
# copy started on it says so in one line, exits 1 and leaves the first one's
# store alone; other directories and the memory store are unaffected; and a
# game killed outright leaves nothing that blocks the next start. A `lock` that
# is there but cannot be held (a directory, a symbolic link, a FIFO, a file this
# user may not write) is named in one line and no game plays on the directory;
# a directory that takes no files at all still plays, saving nothing.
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

# Locks that cannot be held: every copy says so in one line and exits 1, first or
# second, before it touches the store.
odd_lock() {  # odd_lock DESCRIPTION WHAT-IT-IS MAKE...: MAKE runs in the directory
    local what="$1" is="$2" dir="$tmp/odd/$1"
    shift 2
    mkdir -p "$dir"
    (cd "$dir" && "$@")
    local copy
    for copy in first second; do
        "$bin" --headless --data-dir "$dir" --script "$tmp/dump.txt" >"$tmp/odd.out" 2>"$tmp/odd.err" </dev/null
        local got=$?
        [ "$got" = 1 ] || { echo "FAIL: a lock that is $what: the $copy copy exited $got, wanted 1"; cat "$tmp/odd.err"; fail=1; }
        [ "$(wc -l <"$tmp/odd.err")" = 1 ] && grep -Fxq "tumblequin: cannot lock $dir: $dir/lock $is, and the game does not play on a directory it cannot lock (remove $dir/lock or use another --data-dir)" "$tmp/odd.err" ||
            { echo "FAIL: a lock that is $what: the $copy copy did not say so in one line:"; cat "$tmp/odd.err"; fail=1; }
        [ -s "$tmp/odd.out" ] && { echo "FAIL: a lock that is $what: the $copy copy played"; fail=1; }
    done
    [ -e "$dir/settings.sqlite3" ] && { echo "FAIL: a lock that is $what: the store was opened"; fail=1; }
    [ -e "$dir/elsewhere" ] || [ -e "$dir/nowhere" ] && { echo "FAIL: a lock that is $what: a file was made through the link"; fail=1; }
}
odd_lock "a directory" "is a directory" mkdir lock
touch "$tmp/target"
odd_lock "a link to a file" "is a symbolic link" ln -s "$tmp/target" lock
odd_lock "a link to /dev/null" "is a symbolic link" ln -s /dev/null lock
odd_lock "a dangling link" "is a symbolic link" ln -s nowhere lock
odd_lock "a FIFO" "is a FIFO" mkfifo lock
[ -s "$tmp/target" ] && { echo "FAIL: a pid was written through a link to a file"; fail=1; }

# Another user's read-only lock file in a directory both may write, and a
# directory that takes no files. Root may write anything, so as root the game
# runs as a spare user; as anyone else, a file of one's own without write
# permission stands for another user's.
as_player=()
[ "$(id -u)" = 0 ] && as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 0755 "$tmp"
mkdir -p "$tmp/shared" "$tmp/shut"
echo 1 >"$tmp/shared/lock"
chmod 0444 "$tmp/shared/lock"
chmod 0777 "$tmp/shared"
chmod 0555 "$tmp/shut"
for copy in first second; do
    "${as_player[@]}" "$bin" --headless --data-dir "$tmp/shared" --script "$tmp/dump.txt" >"$tmp/ro.out" 2>"$tmp/ro.err" </dev/null
    got=$?
    [ "$got" = 1 ] || { echo "FAIL: another user's read-only lock: the $copy copy exited $got, wanted 1"; cat "$tmp/ro.err"; fail=1; }
    [ "$(wc -l <"$tmp/ro.err")" = 1 ] && grep -Fxq "tumblequin: cannot lock $tmp/shared: $tmp/shared/lock cannot be written by this user (Permission denied), and the game does not play on a directory it cannot lock (remove $tmp/shared/lock or use another --data-dir)" "$tmp/ro.err" ||
        { echo "FAIL: another user's read-only lock: the $copy copy did not say so in one line:"; cat "$tmp/ro.err"; fail=1; }
done
[ -e "$tmp/shared/settings.sqlite3" ] && { echo "FAIL: another user's read-only lock: the store was opened"; fail=1; }
"${as_player[@]}" "$bin" --headless --data-dir "$tmp/shut" --script "$tmp/dump.txt" >"$tmp/shut.out" 2>"$tmp/shut.err" </dev/null ||
    { echo "FAIL: a directory that takes no files: exit $?"; cat "$tmp/shut.err"; fail=1; }
grep -q '^{' "$tmp/shut.out" || { echo "FAIL: a directory that takes no files printed no dump"; fail=1; }
grep -q "^tumblequin: settings: cannot write $tmp/shut/settings.sqlite3 " "$tmp/shut.err" ||
    { echo "FAIL: a directory that takes no files: the store did not say it cannot write:"; cat "$tmp/shut.err"; fail=1; }

[ "$fail" = 0 ] && echo "data directory lock: all checks passed"
exit "$fail"
