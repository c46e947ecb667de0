# Reading the driver's dump lines in the whole-program tests.

# "SCORE BOARD" of one dump line, e.g. `120 [[2,4,...],...]`.
state_of() {
    sed -n 's/.*"score":\(-\{0,1\}[0-9]*\),"max_value".*"board":\(\[\[[^"]*\]\]\),"shown".*/\1 \2/p' <<<"$1"
}
# The stored saved-game flag of one dump line.
saved_flag_of() {
    sed -n 's/.*"keys":{.*"saved_game":\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$1"
}
# 1 while a double-score video's reward is still to come, in one dump line.
double_score_pending_of() {
    sed -n 's/.*"keys":{.*"2xScore":\(-\{0,1\}[0-9]*\).*/\1/p' <<<"$1"
}
# The game's state in one dump line: Playing, GameOver, Pause...
game_state_of() {
    sed -n 's/^{"frame":[^,]*,"time":[^,]*,"state":"\([A-Za-z]*\)".*/\1/p' <<<"$1"
}
# Newline-terminated dump lines of a file: a line cut short by a kill is not a dump.
complete_dumps() {
    local n
    n=$(wc -l <"$1")
    head -n "$n" "$1" | grep '^{"frame"' || true
}
now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}
