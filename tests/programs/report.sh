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
# Every empty report says the same one line; as JSON it is the empty structure.
for kind in leaderboards reminders events; do
    check 0 "$kind of a new player" -- "$bin" --data-dir "$tmp/data" --report "$kind"
    [ "$(cat "$tmp/out")" = "Nothing recorded yet." ] || { echo "FAIL: empty $kind: $(cat "$tmp/out")"; fail=1; }
done
for pair in 'leaderboards|{"boards":[]}' 'events|{"events":[]}' \
            'reminders|{"channels":[],"pending":[],"due":[],"shown":[]}'; do
    check 0 "${pair%%|*} as JSON" -- "$bin" --data-dir "$tmp/data" --report "${pair%%|*}" --json
    [ "$(cat "$tmp/out")" = "${pair#*|}" ] || { echo "FAIL: empty ${pair%%|*} as JSON: $(cat "$tmp/out")"; fail=1; }
done
[ -z "$(ls -A "$tmp/data")" ] || { echo "FAIL: a report wrote into the data directory: $(ls -A "$tmp/data")"; fail=1; }

# A headless run on the directory keeps what the window would: a bot's games
# show in the reports. Two starts: the second's session follows the first's.
game='clock 2026-01-02T10:00:00
store int tutorial 0
board 2 2 4 8 16 32 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128
begin
tap 0 0
settle
press leaderboard
wait 1
press leaderboard
wait 1'
for run in 1 2; do
    printf '%s\n' "$game" | "$bin" --headless --data-dir "$tmp/full" --seed "$run" --script - >/dev/null 2>"$tmp/err" ||
        { echo "FAIL: headless run $run on a data directory"; cat "$tmp/err"; fail=1; }
done
check 0 "leaderboards after two runs" -- "$bin" --data-dir "$tmp/full" --report leaderboards
[ "$(head -1 "$tmp/out")" = "HIGHEST NUMBER" ] && grep -q '^BEST SCORE$' "$tmp/out" ||
    { echo "FAIL: boards not as the screen names them:"; cat "$tmp/out"; fail=1; }
check 0 "leaderboards as JSON" -- "$bin" --data-dir "$tmp/full" --report leaderboards --json
grep -q '^{"boards":\[{"board":"leaderboard_highest_number","entries":\[{"player":' "$tmp/out" ||
    { echo "FAIL: JSON boards:"; cat "$tmp/out"; fail=1; }
check 0 "events after two runs" -- "$bin" --data-dir "$tmp/full" --report events
grep -q '^  2026-01-02T10:00:00  2  ' "$tmp/out" ||
    { echo "FAIL: the second run's events are not session 2:"; cat "$tmp/out"; fail=1; }
# Reminders scheduled up to two weeks ahead of 2026-01-02 are due by now.
check 0 "reminders after two runs" -- "$bin" --data-dir "$tmp/full" --report reminders --json
grep -q '"pending":\[\],"due":\[{"title":"Tumblequin"' "$tmp/out" ||
    { echo "FAIL: past reminders not listed as due:"; cat "$tmp/out"; fail=1; }
[ "$(grep -o '"fire"' "$tmp/out" | wc -l)" -eq 6 ] || { echo "FAIL: not six reminders:"; cat "$tmp/out"; fail=1; }

# --memory-store keeps nothing: the directory is not even made.
printf '%s\n' "$game" | "$bin" --headless --memory-store --data-dir "$tmp/none" --script - >/dev/null 2>&1
[ ! -e "$tmp/none" ] || { echo "FAIL: --memory-store touched the data directory: $(ls -A "$tmp/none")"; fail=1; }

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
