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

for args in "--bogus" "--seed" "--seed -4" "--seed x1" "--size 100" "--size 0x0" "--headless" \
            "--script x.txt" "--memory-store --data-dir $tmp"; do
    # shellcheck disable=SC2086
    expect 2 "bad arguments: $args" -- "$bin" $args
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "FAIL: '$args' should print one line, got:"; cat "$tmp/err"; fail=1; }
done

run_script() { printf '%b' "$1" | "$bin" --headless --memory-store --seed 3 --script -; }

expect 2 "unknown command" -- run_script 'dump\nfly 1 2\n'
grep -q "line 2" "$tmp/err" || { echo "FAIL: unknown command message does not name line 2"; cat "$tmp/err"; fail=1; }
expect 2 "short board row" -- run_script 'board 2 4 / 8\n'
expect 2 "tap outside the board" -- run_script 'tap 6 0\n'
expect 2 "missing script file" -- "$bin" --headless --memory-store --script "$tmp/none.txt"

expect 0 "a plain script" -- run_script '# a comment\nstore int sound 0\nstart\nframes 3\ndump\n'
[ "$(grep -c '^{' "$tmp/out")" -eq 1 ] || { echo "FAIL: dump should print one JSON line"; cat "$tmp/out"; fail=1; }
for field in '"frame":3' '"state":"Playing"' '"columns":6' '"rows":8' '"sound":0' '"Session":1' '"saved_game":1'; do
    grep -q "$field" "$tmp/out" || { echo "FAIL: dump lacks $field"; fail=1; }
done

expect 0 "screenshot" -- run_script "frames 30\nscreenshot $tmp/shot.png\n"
head -c 8 "$tmp/shot.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || { echo "FAIL: screenshot is not a PNG"; fail=1; }

# A data directory keeps the game between runs.
printf 'board 2 2 4 8 16 32 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128\ntap 0 0\nsettle\ndump\n' \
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
