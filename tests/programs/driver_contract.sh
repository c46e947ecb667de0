#!/usr/bin/env bash
# The script driver's names as tools and bug reports use them: every dump
# field, every control `press` knows and every key `key` knows, each reached
# through the real binary the way a script does and seen to do its job.
set -u
bin="$1"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export DISPLAY= SDL_VIDEODRIVER=offscreen-none TZ=UTC

# run SCRIPT: the dumps land in $tmp/out, the status in $status.
run() {
    printf '%b' "$1" | "$bin" --headless --memory-store --seed 1 --script - >"$tmp/out" 2>"$tmp/err"
    status=$?
}

# A board with no two equal neighbours: the game is over once it settles.
stuck='board 2 4 2 4 2 4 / 4 2 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2'
over="store int tutorial 0\nbegin\n$stuck\nsettle\nwait 3\n"
rating="store int tutorial 0\nstore int Session 1\nbegin\n$stuck\nsettle\nwait 5\n"
# Four 512s merge into a 2048: a new highest number, so the celebration opens.
celebrate="store int tutorial 0\nbegin\nboard 512 512 2 4 2 4 / 512 512 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2 / 2 4 2 4 2 4 / 4 2 4 2 4 2\ntap 0 0\nsettle\nwait 2\n"
paused="begin\npress menu\nwait 1\n"
asking="${paused}press play\nwait 0.5\n"
exiting="begin\nkey escape\nwait 0.6\n"
signed_in="begin\npress leaderboard\nframes 3\n"

# Each case: what leads there | the line under test | what follows it | a piece the last dump holds.
cases=(
    "begin\n|press menu|wait 1|\"menu\":true"
    "begin\n|press sound||\"sound\":0"
    "|press play|wait 0.5|\"state\":\"Playing\""
    "$paused|press continue|wait 0.5|\"Start:Continue\""
    "$paused|press theme|wait 0.5|\"theme\":1"
    "$paused|press rate||\"urls\":[\"appstream://org.tumblequin.Tumblequin\"]"
    "$paused|press open-exit|wait 0.5|\"exit\":true"
    "$asking|press continue-game|wait 0.6|\"state\":\"Playing\""
    "$asking|press new-game|wait 1|\"Start:NewGame\""
    "$exiting|press stay|wait 0.6|\"exit\":false"
    # Covered by the exit panel's backdrop: the press lands on it, as a finger's would.
    "$exiting|press menu|wait 1|\"menu\":false"
    "$over|press results-new-game|wait 2|\"results\":false"
    "$rating|press rate-yes|wait 1|\"state\":\"Playing\""
    "$rating|press rate-later|wait 1|\"rating\":false"
    "$rating|press rate-never|wait 1|\"rate\":1"
    "$celebrate|press celebration-close|wait 1|\"celebration\":null"
    "begin\ntap 3 5\nsettle\n|press tutorial-done|settle|\"step\":0"
    "$signed_in|press leaderboard|wait 1|\"screen_opened\":1"
    "${signed_in}press leaderboard\nwait 1\n|press leaderboard-close|wait 1|\"state\":\"Playing\""
    "sign-in fail\n$signed_in|dump||\"signed_in\":false"
    "clock 2026-03-28T10:00:00\n|start||\"fire\":\"2026-03-29T10:00:00\""
    "store int tutorial 0\nbegin\n|key right||\"cursor\":[3,4]"
    "store int tutorial 0\nbegin\nkey right\n|key right||\"cursor\":[4,4]"
    "store int tutorial 0\nbegin\nkey right\n|key left||\"cursor\":[2,4]"
    "store int tutorial 0\nbegin\nkey right\n|key up||\"cursor\":[3,3]"
    "store int tutorial 0\nbegin\nkey right\n|key down||\"cursor\":[3,5]"
    "begin\n|key tab||\"focus\":\"leaderboard\""
    "begin\n|key f11||\"fullscreen\":true"
    "begin\n|key escape|wait 0.6|\"exit\":true"
)
for c in "${cases[@]}"; do
    IFS='|' read -r before line after want <<<"$c"
    run "${before}${line}\n${after}\ndump\n"
    if [ "$status" != 0 ] || ! tail -n 1 "$tmp/out" | grep -qF -- "$want"; then
        echo "FAIL: '$line' after '$before': exit $status, the last dump lacks $want"
        cat "$tmp/err"; fail=1
    fi
done

# The exit panel's quit, pressed by name or by the keys in focus, ends the run
# with status 0 and runs no later line.
for line in "press quit" "key tab\nkey return" "key tab\nkey space"; do
    run "${exiting}${line}\ndump\n"
    if [ "$status" != 0 ] || [ -s "$tmp/out" ]; then
        echo "FAIL: '$line' on the exit panel: exit $status, printed $(head -c 200 "$tmp/out")"
        fail=1
    fi
done

# Every field the dump promises, at the top level or inside its group.
run "begin\ndump\n"
for field in frame time state score max_value columns rows board shown text preview colour \
             counters tile fake keys sounds pools explosion controls name rect \
             panels menu are_you_sure exit results rating celebration tutorial step hand arrow raised \
             texts score_final high_score new_high_score menu_high_score theme urls \
             keyboard cursor focus fullscreen log events \
             leaderboards signed_in reports screen_opened \
             notifications channel id description importance scheduled title fire \
             cancel_shown cancel_pending; do
    grep -q "\"$field\":" "$tmp/out" || { echo "FAIL: the dump has no \"$field\""; fail=1; }
done

# A name the driver does not know, or a control that is not shown, stops the
# run with status 2 and a line quoting the name.
for line in "press play" "press rate-yes" "press bogus" "key bogus"; do
    run "begin\n${line}\n"
    word="${line#* }"
    if [ "$status" != 2 ] || ! grep -qF "\"$word\"" "$tmp/err"; then
        echo "FAIL: '$line' during play: exit $status, said $(cat "$tmp/err")"
        fail=1
    fi
done

exit $fail
