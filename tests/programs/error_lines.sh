#!/usr/bin/env bash
# Every error and log line is one line, whatever outside text it quotes: a
# path, a command-line argument or an environment variable with a newline,
# ESC or a C1 control in it reaches the terminal escaped, and a failed
# screenshot is one error line.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export DISPLAY= SDL_VIDEODRIVER=offscreen-none

odd=$'odd\x1b[2J\n\xc2\x9bname'     # ESC [ 2 J, a newline, the C1 CSI as UTF-8
shown='odd\x1b[2J\n\xc2\x9bname'    # as an escaped line shows it

# check NAME STATUS LINE -- command...: the run's exit status, and its standard
# error exactly LINE (one line, no control byte). A run still going after 20 s
# is ended.
check() {
    local name="$1" want="$2" line="$3"
    shift 4
    timeout -k 5 20 "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" </dev/null
    local got=$?
    [ "$got" = "$want" ] || { echo "FAIL: $name: exit $got, wanted $want"; cat -v "$tmp/$name.err"; fail=1; }
    [ "$(wc -l <"$tmp/$name.err")" = 1 ] || { echo "FAIL: $name: not one line:"; cat -v "$tmp/$name.err"; fail=1; }
    if tr -d '\n' <"$tmp/$name.err" | LC_ALL=C grep -q $'[\x01-\x1f\x7f\x80-\x9f]'; then
        echo "FAIL: $name: a control byte reached the terminal:"; cat -v "$tmp/$name.err"; fail=1
    fi
    [ "$(cat "$tmp/$name.err")" = "$line" ] ||
        { echo "FAIL: $name: wanted"; echo "  $line"; echo "got"; cat -v "$tmp/$name.err" | sed 's/^/  /'; fail=1; }
}

# A screenshot that cannot be written: the script's one error line says why.
printf 'screenshot %s/none/%s.png\n' "$tmp" $'a\x1bb' >"$tmp/shot.txt"
check "a failed screenshot" 2 "script line 1: could not write \"$tmp/none/a\\x1bb.png\" (No such file or directory)" \
    -- "$bin" --headless --memory-store --script "$tmp/shot.txt"

# A font named by the environment that is not there: one line, and the game draws
# with the font it finds instead.
printf 'screenshot %s/shot.png\n' "$tmp" >"$tmp/font.txt"
TUMBLEQUIN_FONT="/no/$odd.ttf" \
    check "TUMBLEQUIN_FONT" 0 "tumblequin: text: TUMBLEQUIN_FONT=\"/no/$shown.ttf\" is not a readable file; looking elsewhere" \
    -- "$bin" --headless --memory-store --script "$tmp/font.txt"
[ -s "$tmp/shot.png" ] || { echo "FAIL: no screenshot with a missing TUMBLEQUIN_FONT"; fail=1; }

# The command line quotes what it could not take.
check "an unknown option" 2 "tumblequin: The following argument was not expected: --$shown (try --help)" \
    -- "$bin" "--$odd"

# A data directory with such a name, in each line that names it.
dir="$tmp/$odd"
mkdir -p "$dir"
mkfifo "$dir/settings.sqlite3"
printf 'dump\n' >"$tmp/dump.txt"
timeout -k 5 20 "$bin" --headless --data-dir "$dir" --script "$tmp/dump.txt" >"$tmp/store.out" 2>"$tmp/store.err" </dev/null
[ "$(cat "$tmp/store.err")" = "tumblequin: settings: $tmp/$shown/settings.sqlite3 is a FIFO, not a file; settings are kept in memory for this session" ] ||
    { echo "FAIL: the store's line:"; cat -v "$tmp/store.err"; fail=1; }
# The headless run above kept its events in the directory; a FIFO takes their place.
rm -f "$dir"/events.sqlite3*
mkfifo "$dir/events.sqlite3"
check "a report" 1 "tumblequin: cannot read $tmp/$shown/events.sqlite3 ($tmp/$shown/events.sqlite3 is a FIFO, not a file)" \
    -- "$bin" --data-dir "$dir" --report events
rm "$dir/lock"  # the plain lock file the runs above left
mkdir "$dir/lock"
check "a lock that is a directory" 1 "tumblequin: cannot lock $tmp/$shown: $tmp/$shown/lock is a directory, and the game does not play on a directory it cannot lock (remove $tmp/$shown/lock or use another --data-dir)" \
    -- "$bin" --headless --data-dir "$dir" --script "$tmp/dump.txt"
rmdir "$dir/lock"
rm "$dir/settings.sqlite3"
mkfifo "$tmp/lines"
"$bin" --headless --data-dir "$dir" --script - <"$tmp/lines" >"$tmp/first.out" 2>"$tmp/first.err" &
first=$!
exec 3>"$tmp/lines"
echo dump >&3
for ((i = 0; i < 200; i++)); do grep -q '^{' "$tmp/first.out" 2>/dev/null && break; sleep 0.05; done
check "a second copy" 1 "tumblequin: another copy of the game is using $tmp/$shown (process $first)" \
    -- "$bin" --headless --data-dir "$dir" --script "$tmp/dump.txt"
exec 3>&-
wait "$first"

[ "$fail" = 0 ] && echo "error lines: all checks passed"
exit "$fail"
