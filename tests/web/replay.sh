#!/usr/bin/env bash
# The web build of the portable core against the native build: builds it with
# Emscripten, runs the same scripts through both with the same seeds, and
# compares standard output (every dump), standard error and the exit status
# byte for byte. Exits 77 (ctest: skipped) when em++ or node is missing.
# Usage: tests/web/replay.sh NATIVE_TUMBLEQUIN WEB_BUILD_DIR
set -uo pipefail
native="$1"
build="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

for tool in em++ emcmake node; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (apt-get install emscripten nodejs)"
        exit 77
    fi
done

# Debian's emscripten loads its JavaScript tools (acorn) from Debian's node
# modules; a node from elsewhere does not look there by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
start=$(date +%s)
if ! emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTQ_WERROR=ON \
    >"$build.configure.log" 2>&1; then
    cat "$build.configure.log"
    echo "FAIL: the web build does not configure"
    exit 1
fi
if ! cmake --build "$build" -j "$(nproc)" >"$build.build.log" 2>&1; then
    tail -50 "$build.build.log"
    echo "FAIL: the web build does not build"
    exit 1
fi
echo "web build: $(($(date +%s) - start)) s, wasm $(stat -c %s "$build/tumblequin_core.wasm") bytes"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A random game: taps anywhere on the board, each settled and dumped. Taps on a
# lone tile, during the results panel or after the game is over are part of it.
random_game() {
    awk -v seed="$1" -v taps="$2" 'BEGIN {
        srand(seed)
        print "clock 2026-02-02T10:00:00"
        print "store int tutorial 0"
        print "begin"
        for (i = 0; i < taps; i++) {
            printf "tap %d %d\nsettle\ndump\n", int(rand() * 6), int(rand() * 8)
        }
    }'
}
random_game 1 400 >"$tmp/random_game_1.txt"
random_game 2 400 >"$tmp/random_game_2.txt"

# Script, seed, extra options.
runs=(
    "$tmp/random_game_1.txt|11|"
    "$tmp/random_game_2.txt|12345678901234567890|"
    "$here/scripts/board_merges.txt|7|"
    "$here/scripts/board_merges.txt|8|--size 720x1280"
    "$here/scripts/board_big_numbers.txt|7|"
    "$here/scripts/menu_flow.txt|3|"
)

fail=0
scripts=0
dumps=0
for run in "${runs[@]}"; do
    IFS='|' read -r script seed extra <<<"$run"
    name="$(basename "$script" .txt) seed $seed${extra:+ $extra}"
    # shellcheck disable=SC2086
    TZ=UTC "$native" --headless --memory-store --seed "$seed" $extra --script "$script" \
        >"$tmp/native.out" 2>"$tmp/native.err"
    native_status=$?
    # shellcheck disable=SC2086
    TZ=UTC node "$build/tumblequin_core.js" --seed "$seed" $extra --script "$script" \
        >"$tmp/web.out" 2>"$tmp/web.err"
    web_status=$?
    scripts=$((scripts + 1))
    n=$(grep -c '^{' "$tmp/native.out")
    dumps=$((dumps + n))
    if [ "$n" -eq 0 ]; then
        echo "FAIL: $name: the native build printed no dump"
        fail=1
    fi
    if [ "$native_status" -ne "$web_status" ]; then
        echo "FAIL: $name: exit status $native_status native, $web_status on the web"
        cat "$tmp/web.err"
        fail=1
    fi
    for stream in out err; do
        if ! cmp -s "$tmp/native.$stream" "$tmp/web.$stream"; then
            echo "FAIL: $name: standard $stream differs; first difference:"
            diff <(tr ',' '\n' <"$tmp/native.$stream") <(tr ',' '\n' <"$tmp/web.$stream") | head -8
            fail=1
        fi
    done
    echo "$name: $n dumps, exit $native_status"
done
if [ "$fail" -eq 0 ]; then
    echo "web replay: $scripts scripts, $dumps dumps compared, all equal"
fi
exit "$fail"
