#!/usr/bin/env bash
# Files that are not files, as a player meets them: a FIFO, a directory or a
# device where the settings or a service's file should be is one line and a
# session kept in memory, never a hang; `--report` on one fails with one line;
# and a signal while the game is still starting ends it as at any other time.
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
export DISPLAY= SDL_VIDEODRIVER=offscreen-none
fail_with() { echo "FAIL: $1"; [ -n "${2:-}" ] && cat "$2"; fail=1; }

# bounded SECONDS NAME ARGS...: the game with no input, SIGTERM after SECONDS if
# it is still running and SIGKILL 5 s after that; its status in $status (137: the
# SIGTERM did not end it).
bounded() {
    local secs="$1" name="$2"
    shift 2
    timeout --preserve-status -k 5 "$secs" "$bin" "$@" </dev/null >"$tmp/$name.out" 2>"$tmp/$name.err"
    status=$?
}
one_line() {  # one_line NAME REGEX: the run's standard error is exactly that line
    [ "$(wc -l <"$tmp/$1.err")" = 1 ] && grep -Eq "^$2\$" "$tmp/$1.err" ||
        fail_with "$1: wanted the one line /$2/, got:" "$tmp/$1.err"
}

printf 'store int odd.key 5\ndump\n' >"$tmp/script.txt"
# make KIND PATH: something other than a file at PATH.
make() {
    case $1 in
        fifo) mkfifo "$2" ;;
        directory) mkdir "$2" ;;
        device) ln -s /dev/null "$2" ;;
    esac
}
is_of() { case $1 in fifo) echo "a FIFO" ;; directory) echo "a directory" ;; device) echo "a character device" ;; esac; }

# The settings store: the game plays, keeping what it stores in memory, and says so once.
for kind in fifo directory device; do
    for at in settings.sqlite3 settings.sqlite3-wal; do
        data="$tmp/store-$kind-$at"
        mkdir -p "$data"
        # A companion beside a real settings file, made by an earlier game.
        [ "$at" = settings.sqlite3 ] || bounded 20 "made-$kind" --headless --data-dir "$data" --script "$tmp/script.txt"
        make "$kind" "$data/$at"
        name="store-$kind-$at"
        bounded 20 "$name" --headless --data-dir "$data" --seed 1 --script "$tmp/script.txt"
        [ "$status" = 0 ] || fail_with "$name: exit $status, wanted 0" "$tmp/$name.err"
        one_line "$name" "tumblequin: settings: $data/$at is $(is_of "$kind"), not a file; settings are kept in memory for this session"
        grep -q '"odd.key":5' "$tmp/$name.out" || fail_with "$name: the dump lacks what the script stored" "$tmp/$name.out"
        case $kind in
            fifo) [ -p "$data/$at" ] ;;
            directory) [ -d "$data/$at" ] ;;
            device) [ -L "$data/$at" ] ;;
        esac || fail_with "$name: $at was not left as it was"
    done
done

# A FIFO where the settings should be, with SIGTERM soon after the start: the
# run neither waits on the FIFO nor outlives the signal.
data="$tmp/fifo-term"
mkdir -p "$data"
mkfifo "$data/settings.sqlite3"
mkfifo "$tmp/lines"
"$bin" --headless --data-dir "$data" --script - <"$tmp/lines" >"$tmp/fifo-term.out" 2>"$tmp/fifo-term.err" &
pid=$!
exec 3>"$tmp/lines"
echo dump >&3
for ((i = 0; i < 200; i++)); do
    grep -q '^{' "$tmp/fifo-term.out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
grep -q '^{' "$tmp/fifo-term.out" || fail_with "a FIFO for the settings: no dump within 10 s" "$tmp/fifo-term.err"
kill -TERM "$pid" 2>/dev/null
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
    fail_with "a FIFO for the settings: SIGTERM did not end the game"
    kill -KILL "$pid"
fi
wait "$pid"
status=$?
exec 3>&-
[ "$status" = 143 ] || fail_with "a FIFO for the settings: exit $status on SIGTERM, wanted 143" "$tmp/fifo-term.err"

# A signal while the game starts up (here: opening a script FIFO no one writes
# to) ends it with 128 plus the signal's number, as it would during play.
# (SIGINT is left out: a shell without job control starts background jobs with it ignored.)
for sig in TERM HUP; do
    rm -f "$tmp/nobody"
    mkfifo "$tmp/nobody"
    "$bin" --headless --memory-store --script "$tmp/nobody" >"$tmp/startup.out" 2>"$tmp/startup.err" &
    pid=$!
    sleep 0.3
    kill -"$sig" "$pid"
    for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && { fail_with "SIG$sig during start-up did not end the game"; kill -KILL "$pid"; }
    wait "$pid"
    status=$?
    want=$((128 + $(kill -l "$sig")))
    [ "$status" = "$want" ] || fail_with "SIG$sig during start-up: exit $status, wanted $want" "$tmp/startup.err"
    [ -s "$tmp/startup.err" ] && fail_with "SIG$sig during start-up printed:" "$tmp/startup.err"
done

# --report on a file that is not a file: one line and status 1, never a wait.
for kind in fifo directory device; do
    for report in leaderboards reminders events; do
        data="$tmp/report-$kind-$report"
        mkdir -p "$data"
        make "$kind" "$data/$report.sqlite3"
        name="report-$kind-$report"
        bounded 10 "$name" --data-dir "$data" --report "$report"
        [ "$status" = 1 ] || fail_with "$name: exit $status, wanted 1" "$tmp/$name.err"
        one_line "$name" "tumblequin: cannot read $data/$report.sqlite3 \($data/$report.sqlite3 is $(is_of "$kind"), not a file\)"
        [ -s "$tmp/$name.out" ] && fail_with "$name printed a report" "$tmp/$name.out"
    done
done

# The window's local services on FIFOs: each keeps its records in memory and
# says so once, and the window plays until SIGTERM ends it (--verbose: its
# renderer line on standard error shows that it opened).
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$tmp/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; i++)); do [ -s "$tmp/display" ] && break; sleep 0.05; done
    data="$tmp/window"
    mkdir -p "$data"
    for f in settings leaderboards reminders events; do mkfifo "$data/$f.sqlite3"; done
    DISPLAY=":$(head -1 "$tmp/display")" SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy HOME="$tmp" \
        bounded 4 window --verbose --data-dir "$data" --seed 1
    [ "$status" = 143 ] || fail_with "the window on FIFOs: exit $status, wanted 143 (SIGTERM)" "$tmp/window.err"
    for line in "settings: $data/settings.sqlite3 is a FIFO, not a file; settings are kept in memory for this session" \
                "leaderboards: $data/leaderboards.sqlite3 is a FIFO, not a file; kept in memory for this session" \
                "reminders: $data/reminders.sqlite3 is a FIFO, not a file; kept in memory for this session" \
                "analytics: $data/events.sqlite3 is a FIFO, not a file; kept in memory for this session"; do
        [ "$(grep -cxF "tumblequin: $line" "$tmp/window.err")" = 1 ] ||
            fail_with "the window on FIFOs did not say once: $line" "$tmp/window.err"
    done
    grep -q '^tumblequin: window: ' "$tmp/window.err" || fail_with "the window on FIFOs never opened" "$tmp/window.err"
else
    echo "odd files: no Xvfb (the Debian package xvfb), the window's case is left out"
fi

[ "$fail" = 0 ] && echo "odd files: all checks passed"
exit "$fail"
