#!/usr/bin/env bash
# `tumblequin --report KIND [--json]` as a user meets it: it reads the data
# directory without a window or a lock, prints an empty report when nothing
# was recorded, fails with one line on a file it cannot read, and refuses
# what it cannot do.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export DISPLAY= SDL_VIDEODRIVER=offscreen-none

check() {  # check WANT_STATUS DESCRIPTION -- command...
    local want="$1" what="$2"
    shift 3
    "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: exit $got, wanted $want"; cat "$tmp/out" "$tmp/err"; fail=1
    fi
}

for args in "--report" "--report|bogus" "--json" "--report|events|--memory-store" \
            "--report|events|--headless|--script|-"; do
    IFS='|' read -r -a argv <<<"$args"
    check 2 "bad arguments: '$args'" -- "$bin" "${argv[@]}"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "FAIL: '$args' should print one line:"; cat "$tmp/err"; fail=1; }
done

mkdir -p "$tmp/data"
check 0 "leaderboards of a new player" -- "$bin" --data-dir "$tmp/data" --report leaderboards
[ "$(cat "$tmp/out")" = "No scores reported yet." ] || { echo "FAIL: empty leaderboards: $(cat "$tmp/out")"; fail=1; }
check 0 "events as JSON" -- "$bin" --data-dir "$tmp/data" --report events --json
[ "$(cat "$tmp/out")" = '{"events":[]}' ] || { echo "FAIL: empty events: $(cat "$tmp/out")"; fail=1; }
check 0 "reminders" -- "$bin" --data-dir "$tmp/data" --report reminders
grep -q '^Pending$' "$tmp/out" || { echo "FAIL: reminders lack their Pending table"; cat "$tmp/out"; fail=1; }
[ -z "$(ls -A "$tmp/data")" ] || { echo "FAIL: a report wrote into the data directory: $(ls -A "$tmp/data")"; fail=1; }

# A report runs beside a game that holds the data directory.
printf 'wait 2\n' | "$bin" --headless --data-dir "$tmp/data" --script - >/dev/null 2>&1 &
game=$!
sleep 0.5
check 0 "a report while the game plays" -- "$bin" --data-dir "$tmp/data" --report events
wait "$game"

head -c 3000 /dev/urandom >"$tmp/data/events.sqlite3"
check 1 "a damaged event log" -- "$bin" --data-dir "$tmp/data" --report events
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q "cannot read $tmp/data/events.sqlite3" "$tmp/err" ||
    { echo "FAIL: damaged log message:"; cat "$tmp/err"; fail=1; }

[ "$fail" = 0 ] && echo "report: all cases passed"
exit "$fail"
