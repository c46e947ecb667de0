#!/usr/bin/env bash
# The command line and the script driver as a user meets them: help and
# version exit 0 without a window, bad arguments and bad script lines exit 2
# with a message naming the problem, and a script's dump is one JSON line.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

expect() {  # expect STATUS DESCRIPTION -- command...
    local want="$1" what="$2"
    shift 3
    "$@" >"$tmp/out" 2>"$tmp/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: exit $got, wanted $want"; cat "$tmp/out" "$tmp/err"; fail=1
    fi
}

# No display: anything that tried to open a window would fail here.
export DISPLAY= SDL_VIDEODRIVER=offscreen-none
expect 0 "--help" -- "$bin" --help
grep -q -- "--headless" "$tmp/out" || { echo "FAIL: --help does not list --headless"; fail=1; }
expect 0 "--version" -- "$bin" --version
grep -Eq '^tumblequin [0-9]+\.[0-9]+\.[0-9]+$' "$tmp/out" || { echo "FAIL: --version prints '$(cat "$tmp/out")'"; fail=1; }

# Each case is one argument list, its words split at '|' so that a word may hold a space.
for args in "--bogus" "--seed" "--seed|-4" "--seed|x1" "--seed| -1" "--seed|+5" "--seed=+5" \
            "--seed|5 " "--seed|1e3" "--seed|18446744073709551616" "--seed|" \
            "--size|100" "--size|0x0" "--size|+20x30" "--size|16x16384x" "--size|15x100" \
            "--headless" "--script|x.txt" "--memory-store|--data-dir|$tmp" "--data-dir|" \
            "stray"; do
    IFS='|' read -r -a argv <<<"$args"
    [ "${args: -1}" = "|" ] && argv+=("")
    expect 2 "bad arguments: '$args'" -- "$bin" "${argv[@]}"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "FAIL: '$args' should print one line, got:"; cat "$tmp/err"; fail=1; }
    [ -s "$tmp/out" ] && { echo "FAIL: '$args' printed on standard output"; fail=1; }
done

# Seeds from 0 to the largest 64-bit number are taken, in either spelling, and
# the same seed gives the same game. The wall clock is pinned: reminder times
# in the dump follow it, and two runs may straddle a second.
seeded() { printf 'clock 2026-03-02T09:00:00\ndump\n' | "$bin" --headless --memory-store "$@" --script -; }
for seed in 0 18446744073709551615; do
    expect 0 "--seed $seed" -- seeded --seed "$seed"
done
seeded --seed 7 >"$tmp/seed_a" 2>/dev/null
seeded --seed=7 >"$tmp/seed_b" 2>/dev/null
seeded --seed 8 >"$tmp/seed_c" 2>/dev/null
cmp -s "$tmp/seed_a" "$tmp/seed_b" || { echo "FAIL: --seed=7 and --seed 7 play different games"; fail=1; }
cmp -s "$tmp/seed_a" "$tmp/seed_c" && { echo "FAIL: seeds 7 and 8 play the same game"; fail=1; }
expect 0 "--size" -- "$bin" --headless --memory-store --size 16X32 --script /dev/null

run_script() { printf '%b' "$1" | "$bin" --headless --memory-store --seed 3 --script -; }

expect 2 "unknown command" -- run_script 'dump\nfly 1 2\n'
grep -q "line 2" "$tmp/err" || { echo "FAIL: unknown command message does not name line 2"; cat "$tmp/err"; fail=1; }
expect 2 "short board row" -- run_script 'board 2 4 / 8\n'
expect 2 "tap outside the board" -- run_script 'tap 6 0\n'
expect 2 "missing script file" -- "$bin" --headless --memory-store --script "$tmp/none.txt"

expect 0 "a plain script" -- run_script '# a comment\nstore int sound 0\nstart\nframes 3\ndump\n'
[ "$(grep -c '^{' "$tmp/out")" -eq 1 ] || { echo "FAIL: dump should print one JSON line"; cat "$tmp/out"; fail=1; }
for field in '"frame":3' '"state":"Pause"' '"columns":6' '"rows":8' '"sound":0' '"Session":1' '"saved_game":1'; do
    grep -q "$field" "$tmp/out" || { echo "FAIL: dump lacks $field"; fail=1; }
done

expect 0 "screenshot" -- run_script "frames 30\nscreenshot $tmp/shot.png\n"
head -c 8 "$tmp/shot.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || { echo "FAIL: screenshot is not a PNG"; fail=1; }

# A data directory keeps the game between runs.
printf 'store int tutorial 0\nboard 2 2 4 8 16 32 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128\nbegin\ntap 0 0\nsettle\ndump\n' \
    | "$bin" --headless --data-dir "$tmp/data" --seed 5 --script - >"$tmp/first" 2>/dev/null
printf 'dump\n' | "$bin" --headless --data-dir "$tmp/data" --seed 6 --script - >"$tmp/second" 2>/dev/null
board_of() { grep -o '"board":\[[^]]*\(\][^]]*\)*\]\]' "$1"; }
score_of() { grep -o '"score":[0-9]*' "$1" | head -1; }
if [ "$(board_of "$tmp/first")" != "$(board_of "$tmp/second")" ] || [ "$(score_of "$tmp/first")" != "$(score_of "$tmp/second")" ]; then
    echo "FAIL: a relaunch did not restore the board and score"; fail=1
fi
[ "$(score_of "$tmp/second")" = '"score":4' ] || { echo "FAIL: restored score is $(score_of "$tmp/second")"; fail=1; }

[ "$fail" = 0 ] && echo "command line: all checks passed"
exit "$fail"
