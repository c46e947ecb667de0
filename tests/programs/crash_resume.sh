#!/usr/bin/env bash
# Kills the game mid-play, over and over, and checks that the next launch
# finds a board and score the game really had at a settled moment: never a
# mix of two moves, never a board without its score.
#
# usage: crash_resume.sh /path/to/tumblequin
#   TQ_CRASH_ROUNDS   rounds to play (default 60)
#   TQ_CRASH_SEED     seed for this script's own dice (default: from the clock)
#
# How the check stays exact. Every round:
#   1. Copy the data directory (SNAP): the state the round starts from.
#   2. Play a script of random taps on the data directory. The script prints a
#      dump at the start and after every `settle`. Kill the game at a random
#      moment with SIGKILL. k = the number of complete dumps it printed.
#   3. Relaunch on the data directory with only `dump`: R, what it restored.
#   4. Replay the same script with the same seed on a copy of SNAP, up to its
#      (k+1)-th dump: the game is deterministic, so this prints S_0 .. S_k,
#      the states the killed run went through (and its dumps must match).
# The board is stored only by the save after a move settles, and every
# script step between two dumps makes at most one save (the second tap of a
# step always lands while the first is still animating, so it is refused).
# So when the kill came, the store held either what dump k-1 printed or the
# one save after it, the state that dump k would have printed. Game over
# clears the saved-game flag, and a relaunch then starts a fresh board; a tap
# on the results panel's New game may then start a new game, saved at once.
#   k = 0:  R = S_0 (the launch loads SNAP and saves it unchanged)
#   k >= 1: R = load(S_{k-1}),
#           or S_k if S_{k-1} was still a saved game (its save landed),
#           or a fresh board if S_k is no longer a saved game (game over),
#           or S_k if S_{k-1} was over and S_k is a saved game (New game).
# load(S) is S itself when S is a saved game, else a fresh board. A fresh
# board is what the relaunch makes of the same store with the flag at 0.
set -u

BIN=${1:?usage: crash_resume.sh /path/to/tumblequin}
ROUNDS=${TQ_CRASH_ROUNDS:-60}
DICE=${TQ_CRASH_SEED:-$(( $(date +%s) % 100000 ))}
RANDOM=$DICE
RESTORE_SEED=424242
MOVES=60

[ -x "$BIN" ] || { echo "crash_resume: FAIL: no executable at $BIN" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tq_crash_resume.XXXXXX") || exit 1
KEEP=0
trap '[ "$KEEP" = 1 ] || rm -rf "$WORK"' EXIT
DATA=$WORK/data

fail() {
    KEEP=1
    echo "crash_resume: FAIL (round ${ROUND:-0}, dice seed $DICE): $*" >&2
    echo "crash_resume: files kept in $WORK" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/dump_lines.sh"

# A round's script: a dump, leaving the menu for play, then per step a tap, a few frames, a second tap
# while the first still animates, a settle and a dump.
make_script() {
    echo "dump"
    echo "begin"
    local i
    for ((i = 0; i < MOVES; i++)); do
        echo "tap $((RANDOM % 6)) $((RANDOM % 8))"
        echo "frames $((1 + RANDOM % 12))"
        if ((RANDOM % 3 == 0)); then echo "wait 0.1"; fi
        echo "tap $((RANDOM % 6)) $((RANDOM % 8))"
        echo "settle"
        echo "dump"
    done
}

# The script up to and including its n-th dump line.
script_upto_dump() {
    local file=$1 n=$2 seen=0 line
    while IFS= read -r line; do
        echo "$line"
        if [ "$line" = "dump" ]; then
            seen=$((seen + 1))
            [ "$seen" -ge "$n" ] && break
        fi
    done <"$file"
}

run_game() {  # run_game DIR SEED SCRIPT OUT ERR
    "$BIN" --headless --script - --data-dir "$1" --seed "$2" <"$3" >"$4" 2>"$5"
}

# relaunch DIR NAME: a launch on DIR that only dumps; its dump line goes to LAUNCH.
# (Called directly, never in $(...), so that a failure ends the whole script.)
relaunch() {
    printf 'dump\n' | "$BIN" --headless --script - --data-dir "$1" --seed "$RESTORE_SEED" \
        >"$WORK/$2.out" 2>"$WORK/$2.err" ||
        fail "a launch on $1 exited with status $?: $(head -3 "$WORK/$2.err")"
    # The store names any trouble it had (a damaged file, a failed write) on stderr.
    if grep -q 'settings:' "$WORK/$2.err"; then fail "a launch reported: $(head -3 "$WORK/$2.err")"; fi
    LAUNCH=$(complete_dumps "$WORK/$2.out" | tail -n 1)
    [ -n "$(state_of "$LAUNCH")" ] || fail "a launch on $1 printed no dump with a board and score"
}

# fresh_state DIR: what a launch makes of the store in DIR with the saved-game
# flag at 0, into FRESH.
fresh_state() {
    local copy=$WORK/fresh_copy
    rm -rf "$copy" && cp -a "$1" "$copy"
    printf 'store int saved_game 0\ndump\n' | "$BIN" --headless --script - --data-dir "$copy" \
        --seed "$RESTORE_SEED" >"$WORK/fresh.out" 2>"$WORK/fresh.err" ||
        fail "a fresh launch failed: $(head -3 "$WORK/fresh.err")"
    FRESH=$(state_of "$(complete_dumps "$WORK/fresh.out" | tail -n 1)")
    [ -n "$FRESH" ] || fail "a fresh launch printed no dump with a board and score"
}

# Start from a store a launch has written, as every later round does.
mkdir -p "$DATA"
relaunch "$DATA" first

# Time one whole script on a real store, so that kills spread over a run's whole life.
make_script >"$WORK/calibrate.txt"
cp -a "$DATA" "$WORK/calibrate"
t0=$(now_ms)
"$BIN" --headless --script - --data-dir "$WORK/calibrate" --seed 1 <"$WORK/calibrate.txt" \
    >/dev/null 2>&1 || fail "a full script run failed"
FULL_MS=$(( $(now_ms) - t0 ))
[ "$FULL_MS" -ge 1 ] || FULL_MS=1
echo "crash_resume: $ROUNDS rounds, dice seed $DICE, a full script takes ${FULL_MS} ms"

killed_runs=0 finished=0 took_next=0 fresh_seen=0
for ((ROUND = 1; ROUND <= ROUNDS; ROUND++)); do
    SNAP=$WORK/snap
    rm -rf "$SNAP" && cp -a "$DATA" "$SNAP"
    SCRIPT=$WORK/script.txt
    make_script >"$SCRIPT"
    SEED=$((1 + RANDOM * 32768 + RANDOM))

    # The run to kill, at a random moment of its expected life.
    delay_ms=$(( (RANDOM * 32768 + RANDOM) % (FULL_MS + 1) ))
    # Emptied first: a kill that lands before the shell has opened them for the
    # game (a busy machine may not even run the child that soon) leaves them as
    # they are, and the last round's output would pass for this round's.
    : >"$WORK/killed.out"
    : >"$WORK/killed.err"
    # Started directly, not through a function, so that $! is the game itself.
    "$BIN" --headless --script - --data-dir "$DATA" --seed "$SEED" \
        <"$SCRIPT" >"$WORK/killed.out" 2>"$WORK/killed.err" &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    case $status in
        137) killed_runs=$((killed_runs + 1)) ;;
        0) finished=$((finished + 1)) ;;
        *) fail "the run exited with status $status: $(head -3 "$WORK/killed.err")" ;;
    esac
    if grep -q 'settings:' "$WORK/killed.err"; then fail "the run reported: $(head -3 "$WORK/killed.err")"; fi
    mapfile -t killed < <(complete_dumps "$WORK/killed.out")
    k=${#killed[@]}

    POSTKILL=$WORK/postkill
    rm -rf "$POSTKILL" && cp -a "$DATA" "$POSTKILL"
    relaunch "$DATA" restore
    R=$(state_of "$LAUNCH")

    # The same run, not killed, up to one dump past where the kill came.
    REPLAY=$WORK/replay
    rm -rf "$REPLAY" && cp -a "$SNAP" "$REPLAY"
    script_upto_dump "$SCRIPT" $((k + 1)) >"$WORK/replay.txt"
    run_game "$REPLAY" "$SEED" "$WORK/replay.txt" "$WORK/replay.out" "$WORK/replay.err" ||
        fail "the replay exited with status $?: $(head -3 "$WORK/replay.err")"
    mapfile -t replay < <(complete_dumps "$WORK/replay.out")
    ((${#replay[@]} >= k && ${#replay[@]} >= 1)) ||
        fail "the replay printed ${#replay[@]} dumps, the killed run $k"
    for ((j = 0; j < k; j++)); do
        [ "$(state_of "${killed[j]}")" = "$(state_of "${replay[j]}")" ] ||
            fail "replay differs from the killed run at dump $j: the game is not deterministic"
    done

    # What the store may have held when the kill came.
    allowed=()
    notes=()
    fresh_allowed=0
    if ((k == 0)); then
        allowed+=("$(state_of "${replay[0]}")")
        notes+=("S_0, the state loaded at launch")
    else
        prev=${replay[k - 1]}
        prev_saved=$(saved_flag_of "$prev")
        if [ "$prev_saved" = 1 ]; then
            allowed+=("$(state_of "$prev")")
            notes+=("S_$((k - 1)), the last state printed")
            # A double-score video showing at S_(k-1) pays on its own time and
            # the doubled score is stored at once, before the step's taps land.
            if [ "$(double_score_pending_of "$prev")" = 1 ]; then
                read -r s b <<<"$(state_of "$prev")"
                allowed+=("$((s * 2)) $b")
                notes+=("S_$((k - 1)) with its double-score video paid")
            fi
        else
            fresh_allowed=1
        fi
        if ((k < ${#replay[@]})); then
            next=${replay[k]}
            if [ "$prev_saved" = 1 ]; then
                allowed+=("$(state_of "$next")")
                notes+=("S_$k, the save after it")
                [ "$R" = "$(state_of "$next")" ] && [ "$R" != "$(state_of "$prev")" ] &&
                    took_next=$((took_next + 1))
            fi
            [ "$(saved_flag_of "$next")" = 1 ] || fresh_allowed=1
            # The game was already over at S_(k-1), its flag not yet cleared:
            # the results panel clears it as it opens, so the kill may have come
            # between that and the New game's first save.
            [ "$(game_state_of "$prev")" = GameOver ] && fresh_allowed=1
            # A tap on the results panel's New game: the finished game gave way
            # to a fresh one, whose first save may have landed (the step's other
            # tap comes before play begins and is refused).
            if [ "$prev_saved" != 1 ] && [ "$(saved_flag_of "$next")" = 1 ]; then
                allowed+=("$(state_of "$next")")
                notes+=("S_$k, a new game begun from the results panel")
            fi
        fi
    fi
    ok=0
    for a in "${allowed[@]}"; do [ "$R" = "$a" ] && ok=1; done
    if ((ok == 0 && fresh_allowed == 1)); then
        fresh_state "$POSTKILL"
        [ "$R" = "$FRESH" ] && ok=1 && fresh_seen=$((fresh_seen + 1))
    fi
    if ((ok == 0)); then
        {
            echo "restored: $R"
            for ((j = 0; j < ${#allowed[@]}; j++)); do echo "allowed (${notes[j]}): ${allowed[j]}"; done
            ((fresh_allowed)) && echo "allowed: a fresh board (the game had ended)"
        } >"$WORK/mismatch.txt"
        fail "killed after $k dumps, the relaunch restored a state the game never settled in:
$(cat "$WORK/mismatch.txt")"
    fi
done

echo "crash_resume: ok: $ROUNDS rounds ($killed_runs killed, $finished ran to the end," \
    "$took_next restored a save made after the last dump, $fresh_seen restarted after game over)"
