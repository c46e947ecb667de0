#!/usr/bin/env bash
# Ends the game with SIGTERM (now and then SIGHUP, as a session logging out
# does) at random moments, most of them in the middle of a move, and checks
# that the move in flight was finished and saved: the next launch finds the
# board the move settled into, never the one from before it.
#
# usage: quit_mid_move.sh /path/to/tumblequin
#   TQ_QUIT_MID_MOVE   signals that must land mid-move (default 30)
#   TQ_QUIT_SEED       seed for this script's own dice (default: from the clock)
#
# Each round plays a script of random taps (a dump after every settled step)
# on the data directory and signals it; k = the complete dumps it printed.
# A replay of the same script with the same seed on a copy of the starting
# store prints S_0 .. S_k. A run that says it finished the move in flight was
# signalled during step k, so the relaunch must restore S_k (or a fresh board
# when S_k had ended the game). Any other run was at rest: S_(k-1) or S_k.
set -u

BIN=${1:?usage: quit_mid_move.sh /path/to/tumblequin}
WANT=${TQ_QUIT_MID_MOVE:-30}
DICE=${TQ_QUIT_SEED:-$(( $(date +%s) % 100000 ))}
RANDOM=$DICE
MAX_ROUNDS=$((WANT * 60))
RESTORE_SEED=424242
MOVES=150

[ -x "$BIN" ] || { echo "quit_mid_move: FAIL: no executable at $BIN" >&2; exit 1; }
# Beside the binary rather than in /tmp, which others tidy while a long run goes on.
WORK=$(mktemp -d "$(dirname "$BIN")/quit_mid_move.XXXXXX") || exit 1
KEEP=0
# Only this shell tidies up: the child forked for a run still carries the trap
# until it becomes the game, and a signal that lands before then ends the child
# through it.
trap '[ "$KEEP" = 1 ] || [ "$BASHPID" != "$$" ] || rm -rf "$WORK"' EXIT
DATA=$WORK/data

fail() {
    KEEP=1
    echo "quit_mid_move: FAIL (round ${ROUND:-0}, dice seed $DICE): $*" >&2
    echo "quit_mid_move: files kept in $WORK" >&2
    exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/../support/dump_lines.sh"
make_script() {
    # Play under way and the first board at rest before the first move.
    echo "dump"
    echo "begin"
    echo "settle"
    echo "dump"
    local i
    for ((i = 0; i < MOVES; i++)); do
        echo "tap $((RANDOM % 6)) $((RANDOM % 8))"
        echo "frames $((1 + RANDOM % 4))"
        echo "tap $((RANDOM % 6)) $((RANDOM % 8))"
        echo "settle"
        echo "dump"
    done
}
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
# launch_dump DIR NAME [FIRST-LINES]: a launch on DIR that dumps; its last dump into LAUNCH.
launch_dump() {
    printf '%sdump\n' "${3:-}" | "$BIN" --headless --script - --data-dir "$1" \
        --seed "$RESTORE_SEED" >"$WORK/$2.out" 2>"$WORK/$2.err" ||
        fail "a launch on $1 exited with status $?: $(head -3 "$WORK/$2.err")"
    LAUNCH=$(complete_dumps "$WORK/$2.out" | tail -n 1)
    [ -n "$(state_of "$LAUNCH")" ] || fail "a launch on $1 printed no dump with a board and score"
}

# A run that waits for its next script line with a move in flight hears the
# signal at once, and the move it finishes is the one a settle would have.
BOARD='board 2 2 4 8 16 32 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128 / 2 4 8 16 32 64 / 4 8 16 32 64 128'
mkdir -p "$WORK/waiting" "$WORK/settled"
mkfifo "$WORK/lines"
"$BIN" --headless --script - --data-dir "$WORK/waiting" --seed 3 <"$WORK/lines" \
    >"$WORK/waiting.out" 2>"$WORK/waiting.err" &
pid=$!
exec 3>"$WORK/lines"
printf 'store int tutorial 0\nbegin\n%s\nsettle\ntap 0 0\ndump\n' "$BOARD" >&3
for ((i = 0; i < 500; i++)); do
    [ "$(grep -c '^{' "$WORK/waiting.out" 2>/dev/null)" = 1 ] && break
    sleep 0.01
done
kill -TERM "$pid"
wait "$pid"
status=$?
exec 3>&-
[ "$status" = 143 ] || fail "a run waiting for input exited with status $status on SIGTERM, not 143"
grep -q 'finished the move in flight' "$WORK/waiting.err" ||
    fail "a run waiting for input did not finish its move: $(head -3 "$WORK/waiting.err")"
launch_dump "$WORK/waiting" waiting_relaunch
got=$(state_of "$LAUNCH")
printf 'store int tutorial 0\nbegin\n%s\nsettle\ntap 0 0\nsettle\n' "$BOARD" |
    "$BIN" --headless --script - --data-dir "$WORK/settled" --seed 3 >/dev/null 2>&1 ||
    fail "the settled run failed"
launch_dump "$WORK/settled" settled_relaunch
[ "$got" = "$(state_of "$LAUNCH")" ] || fail "SIGTERM while waiting for input: the relaunch found
$got
not the settled board
$(state_of "$LAUNCH")"
echo "quit_mid_move: a run waiting for its next line finished its move on SIGTERM"

mkdir -p "$DATA"
launch_dump "$DATA" first
make_script >"$WORK/calibrate.txt"
cp -a "$DATA" "$WORK/calibrate"
t0=$(now_ms)
"$BIN" --headless --script - --data-dir "$WORK/calibrate" --seed 1 <"$WORK/calibrate.txt" \
    >/dev/null 2>&1 || fail "a full script run failed"
FULL_MS=$(( $(now_ms) - t0 ))
[ "$FULL_MS" -ge 1 ] || FULL_MS=1
echo "quit_mid_move: until $WANT mid-move signals, dice seed $DICE, a full script takes ${FULL_MS} ms"

mid=0 at_rest=0 ran_out=0
for ((ROUND = 1; ROUND <= MAX_ROUNDS && mid < WANT; ROUND++)); do
    SNAP=$WORK/snap
    rm -rf "$SNAP" && cp -a "$DATA" "$SNAP"
    SCRIPT=$WORK/script.txt
    make_script >"$SCRIPT"
    SEED=$((1 + RANDOM * 32768 + RANDOM))
    if ((ROUND % 5 == 0)); then sig=HUP code=129; else sig=TERM code=143; fi

    # The signal comes once the run is some way into its script (however
    # loaded the machine), then a random moment later.
    target=$((1 + RANDOM % (MOVES - 5)))
    delay_ms=$((RANDOM % (FULL_MS / MOVES + 2)))
    # Emptied first: a signal that lands before the shell has opened them for
    # the game (a busy machine may not even run the child that soon) leaves
    # them as they are, and the last round's output would pass for this round's.
    : >"$WORK/run.out"
    : >"$WORK/run.err"
    # Started directly, not through a function, so that $! is the game itself.
    "$BIN" --headless --script - --data-dir "$DATA" --seed "$SEED" \
        <"$SCRIPT" >"$WORK/run.out" 2>"$WORK/run.err" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null &&
        [ "$(grep -c '^{' "$WORK/run.out" 2>/dev/null)" -lt "$target" ]; do
        sleep 0.002
    done
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -"$sig" "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    case $status in
        "$code") ;;
        0) ran_out=$((ran_out + 1)) ;;
        *) fail "SIG$sig: the run exited with status $status, not $code: $(head -3 "$WORK/run.err")" ;;
    esac
    if grep -q 'settings:' "$WORK/run.err"; then fail "the run reported: $(head -3 "$WORK/run.err")"; fi
    mapfile -t dumps < <(complete_dumps "$WORK/run.out")
    k=${#dumps[@]}
    finished=0
    if grep -q 'finished the move in flight' "$WORK/run.err"; then finished=1; fi
    if ((status == 0 && finished == 1)); then fail "a run nobody signalled says it finished a move"; fi

    POST=$WORK/post
    rm -rf "$POST" && cp -a "$DATA" "$POST"
    launch_dump "$DATA" restore
    R=$(state_of "$LAUNCH")
    ((status == 0)) && continue  # the script ran out first: nothing to judge

    REPLAY=$WORK/replay
    rm -rf "$REPLAY" && cp -a "$SNAP" "$REPLAY"
    script_upto_dump "$SCRIPT" $((k + 1)) >"$WORK/replay.txt"
    "$BIN" --headless --script - --data-dir "$REPLAY" --seed "$SEED" <"$WORK/replay.txt" \
        >"$WORK/replay.out" 2>"$WORK/replay.err" || fail "the replay exited with status $?"
    mapfile -t replay < <(complete_dumps "$WORK/replay.out")
    ((${#replay[@]} >= k && ${#replay[@]} >= 1)) ||
        fail "the replay printed ${#replay[@]} dumps, the signalled run $k"
    for ((j = 0; j < k; j++)); do
        [ "$(state_of "${dumps[j]}")" = "$(state_of "${replay[j]}")" ] ||
            fail "replay differs from the signalled run at dump $j: the game is not deterministic"
    done
    # A signal after the script's last dump finds the game at rest on it.
    last=$((k < ${#replay[@]} ? k : ${#replay[@]} - 1))
    next=$(state_of "${replay[last]}")
    allowed=("$next")
    if ((finished == 0 && k >= 1)); then
        allowed+=("$(state_of "${replay[k - 1]}")")
        # A double-score video that was showing at dump k-1 pays on its own time,
        # and the doubled score is stored at once: at rest before step k's taps
        # the game may hold that board with its score doubled.
        if [ "$(double_score_pending_of "${replay[k - 1]}")" = 1 ]; then
            read -r s b <<<"$(state_of "${replay[k - 1]}")"
            allowed+=("$((s * 2)) $b")
        fi
    fi
    ok=0
    for a in "${allowed[@]}"; do [ "$R" = "$a" ] && ok=1; done
    ended=0
    [ "$(saved_flag_of "${replay[last]}")" != 1 ] && ended=1
    # At rest after a game over, on the way to a new game: nothing saved yet.
    ((finished == 0 && k >= 1)) && [ "$(saved_flag_of "${replay[k - 1]}")" != 1 ] && ended=1
    if ((ok == 0 && ended == 1)); then
        # The game had ended: a relaunch starts a fresh board.
        launch_dump "$POST" fresh "store int saved_game 0
"
        [ "$R" = "$(state_of "$LAUNCH")" ] && ok=1
    fi
    if ((ok == 0)); then
        if ((finished)); then
            fail "SIG$sig mid-move after $k dumps: the relaunch did not find the settled board
restored: $R
settled:  $next"
        fi
        fail "SIG$sig at rest after $k dumps: the relaunch restored a board the game never settled in
restored: $R"
    fi
    [ -n "${TQ_QUIT_TRACE:-}" ] && echo "round $ROUND sig $sig status $status k $k finished $finished R=${R:0:40} next=${next:0:40}"
    if ((finished)); then mid=$((mid + 1)); else at_rest=$((at_rest + 1)); fi
done

((mid >= WANT)) || fail "only $mid of $((ROUND - 1)) signals landed mid-move (wanted $WANT)"
echo "quit_mid_move: ok: $mid signals mid-move, each board settled and saved;" \
    "$at_rest at rest, $ran_out after the script ended"
