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
for key in arrows "Enter, Space" Tab Escape F11; do
    grep -q "^  $key  " "$tmp/out" || { echo "FAIL: --help does not list the key $key"; fail=1; }
done
expect 0 "--version" -- "$bin" --version
grep -Eq '^tumblequin [0-9]+\.[0-9]+\.[0-9]+$' "$tmp/out" || { echo "FAIL: --version prints '$(cat "$tmp/out")'"; fail=1; }

# Each case is one argument list, its words split at '|' so that a word may hold a space.
for args in "--bogus" "--seed" "--seed|-4" "--seed|x1" "--seed| -1" "--seed|+5" "--seed=+5" \
            "--seed|5 " "--seed|1e3" "--seed|18446744073709551616" "--seed|" \
            "--size|100" "--size|0x0" "--size|+20x30" "--size|16x16384x" "--size|15x100" \
            "--size|8193x100" "--size|100x8193" "--size|16384x16384" \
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
# A script that cannot be read is an error too, never an empty success.
mkdir -p "$tmp/a-directory"
expect 2 "script is a directory" -- "$bin" --headless --memory-store --script "$tmp/a-directory"
grep -q "directory" "$tmp/err" || { echo "FAIL: directory script message: $(cat "$tmp/err")"; fail=1; }
head -c 2000000 /dev/zero | tr '\0' 'a' >"$tmp/long.txt"
expect 2 "line too long" -- "$bin" --headless --memory-store --script "$tmp/long.txt"
[ "$(wc -l <"$tmp/err")" -eq 1 ] && [ "$(wc -c <"$tmp/err")" -lt 200 ] \
    || { echo "FAIL: a long line should give one short error line"; head -c 300 "$tmp/err"; fail=1; }

expect 0 "a plain script" -- run_script '# a comment\nstore int sound 0\nstart\nframes 3\ndump\n'
[ "$(grep -c '^{' "$tmp/out")" -eq 1 ] || { echo "FAIL: dump should print one JSON line"; cat "$tmp/out"; fail=1; }
for field in '"frame":3' '"state":"Pause"' '"columns":6' '"rows":8' '"sound":0' '"Session":1' '"saved_game":1'; do
    grep -q "$field" "$tmp/out" || { echo "FAIL: dump lacks $field"; fail=1; }
done

# Quitting from the exit panel ends the run after that frame with status 0;
# the lines after it are not run.
expect 0 "quit" -- run_script 'key escape\nwait 0.5\npress quit\ndump\nfly\n'
[ -s "$tmp/out" ] && { echo "FAIL: lines after quit ran:"; cat "$tmp/out"; fail=1; }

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

# Junk written into the settings file by another tool reads as the default: the cell
# keeps the number generated for it, and one log line names the key.
if command -v sqlite3 >/dev/null; then
    printf 'store int tutorial 0\nstart\n' | "$bin" --headless --data-dir "$tmp/junk" --seed 5 --script - 2>/dev/null
    printf 'dump\n' | "$bin" --headless --data-dir "$tmp/junk" --seed 5 --script - >"$tmp/before" 2>/dev/null
    sqlite3 "$tmp/junk/settings.sqlite3" "UPDATE settings SET fval = 'junk' WHERE key = 'grid_0_0'"
    printf 'dump\n' | "$bin" --headless --data-dir "$tmp/junk" --seed 5 --script - >"$tmp/after" 2>"$tmp/err"
    [ "$(board_of "$tmp/before")" = "$(board_of "$tmp/after")" ] || { echo "FAIL: a junk cell changed the board"; fail=1; }
    [ "$(grep -c 'grid_0_0' "$tmp/err")" -eq 1 ] || { echo "FAIL: junk cell log: $(cat "$tmp/err")"; fail=1; }
else
    echo "FAIL: sqlite3 is not installed (scripts/lib.sh lists it)"; fail=1
fi

# Two 2^127 tiles merge into 2^128 and it comes back after a relaunch, text and records.
top=170141183460469231731687303715884105728
printf 'store int tutorial 0\nboard %s %s 8 16 32 64 / 128 256 512 1024 2048 4096 / 2 4 8 16 32 64 / 128 256 512 1024 2048 4096 / 2 4 8 16 32 64 / 128 256 512 1024 2048 4096 / 2 4 8 16 32 64 / 128 256 512 1024 4096 4096\nbegin\ntap 0 0\nsettle\n' "$top" "$top" \
    | "$bin" --headless --data-dir "$tmp/top" --seed 5 --script - >/dev/null 2>&1
printf 'dump\n' | "$bin" --headless --data-dir "$tmp/top" --seed 6 --script - >"$tmp/top.json" 2>/dev/null
for field in '"text":\[\["340282WTF"' '"highest_number":3.402823669209385e+38' '"max_value":3.402823669209385e+38' '"grid_0_0":3.402823669209385e+38'; do
    grep -q "$field" "$tmp/top.json" || { echo "FAIL: after a relaunch the dump lacks $field"; fail=1; }
done
grep -Eq 'Infinity|inf|nan|NaN' "$tmp/top.json" && { echo "FAIL: a number that is not finite in the dump"; fail=1; }

[ "$fail" = 0 ] && echo "command line: all checks passed"
exit "$fail"
