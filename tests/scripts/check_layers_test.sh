#!/usr/bin/env bash
# The layer check on a small made-up tree: it passes the includes the layer
# table allows and names every stray one, by file and line.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# put FILE LINE... : writes a source file, one include per line.
put() {
    local file="$tree/$1"
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}

put src/engine/object.h '#pragma once'
put src/engine/object.cpp '#include "engine/object.h"' '#include "object.h"' '#include <vector>'
put src/board/rules/groups.h '#include <vector>'
put src/board/rules/groups.cpp '#include "board/rules/groups.h"' '#include "groups.h"' '#include <cmath>'
put src/board/grid.h '#include "engine/object.h"' '#include "board/rules/groups.h"'
put src/effects/burst.h '#include "board/grid.h"'
put src/powerups/hammer.h '#include "board/grid.h"' '#include "effects/burst.h"'
put src/services/events.h '#include "powerups/hammer.h"'
put src/flow/menu.h '#include "services/events.h"' '#include "effects/burst.h"'
put src/scene/palette.h '#include "board/grid.h"' '#include "flow/menu.h"'
put src/platform/headless/step.h '#include "engine/object.h"'
put src/platform/sqlite/file.h '#include <sqlite3.h>' '#include "engine/object.h"'
put src/platform/store/store.cpp '#include <sqlite3.h>' '#include "engine/object.h"' \
    '#include "platform/sqlite/file.h"'
put src/platform/local/events_file.cpp '#include "services/events.h"' '#include <sqlite3.h>' \
    '#include "platform/sqlite/file.h"'
put src/platform/sdl/raster/painter.h '#include <SDL.h>' '#include "engine/object.h"'
put src/platform/sdl/window/window.cpp '#include "platform/sdl/raster/painter.h"' \
    '#include "platform/sdl/window/window.cpp"'
put src/driver/json.h '#include "scene/palette.h"' '#include "platform/headless/step.h"'
put app/main.cpp '#include "driver/json.h"' '#include "platform/store/store.cpp"' \
    '#include "app/main.cpp"'
put tests/board/grid_test.cpp '#include "support/anything.h"' '#include <gtest/gtest.h>'

out="$("$check" "$tree")" || {
    echo "a clean tree failed the check:"
    echo "$out"
    exit 1
}
echo "clean: $out"

# Now one stray of each kind, each on a line of its own.
put src/engine/bad.cpp '#include "engine/object.h"' '#include "scene/palette.h"' \
    '#include "../board/grid.h"'
put src/board/bad.cpp '#include "board/grid.h"' '#include "platform/store/store.cpp"' \
    '#include "driver/json.h"' '#include "board/missing.h"'
# The game's folders: each may use only those below it.
put src/board/up.cpp '#include "effects/burst.h"' '#include "powerups/hammer.h"' \
    '#include "services/events.h"' '#include "flow/menu.h"'
put src/effects/up.cpp '#include "board/grid.h"' '#include "powerups/hammer.h"' \
    '#include "flow/menu.h"'
put src/powerups/up.cpp '#include "effects/burst.h"' '#include "services/events.h"' \
    '#include "scene/palette.h"'
put src/services/up.cpp '#include "powerups/hammer.h"' '#include "flow/menu.h"'
put src/flow/up.cpp '#include "services/events.h"' '#include "scene/palette.h"'
put src/scene/bad.cpp '#include "board/grid.h"' '#include "platform/headless/step.h"'
# The rules: the standard library and themselves, not even the engine or the board.
put src/board/rules/up.cpp '#include "board/rules/groups.h"' '#include "engine/object.h"' \
    '#include "board/grid.h"' '#include "../grid.h"'
put src/platform/headless/bad.cpp '#include "board/grid.h"' '#include "engine/object.h"' \
    '#include "platform/store/store.cpp"'
put src/platform/local/bad.cpp '#include "board/grid.h"'
put src/platform/sqlite/bad.cpp '#include "platform/sqlite/file.h"' \
    '#include "platform/store/store.cpp"'
put src/platform/headless/sql.cpp '#include "platform/sqlite/file.h"'
put src/platform/sdl/raster/bad.cpp '#include "platform/sdl/raster/painter.h"' \
    '#include "platform/sdl/window/window.cpp"'
put src/platform/sdl/loose.cpp '#include <SDL.h>'
put src/effects/sdl.cpp '#include <SDL.h>'
put tests/board/sql_test.cpp '#include <sqlite3.h>'
put src/loose.cpp '#include "engine/object.h"'

want="src/board/bad.cpp:2
src/board/bad.cpp:3
src/board/bad.cpp:4
src/board/rules/up.cpp:2
src/board/rules/up.cpp:3
src/board/rules/up.cpp:4
src/board/up.cpp:1
src/board/up.cpp:2
src/board/up.cpp:3
src/board/up.cpp:4
src/effects/sdl.cpp:1
src/effects/up.cpp:2
src/effects/up.cpp:3
src/engine/bad.cpp:2
src/engine/bad.cpp:3
src/flow/up.cpp:2
src/loose.cpp
src/platform/headless/bad.cpp:1
src/platform/headless/bad.cpp:3
src/platform/headless/sql.cpp:1
src/platform/local/bad.cpp:1
src/platform/sdl/loose.cpp
src/platform/sdl/raster/bad.cpp:2
src/platform/sqlite/bad.cpp:2
src/powerups/up.cpp:2
src/powerups/up.cpp:3
src/scene/bad.cpp:2
src/services/up.cpp:2
tests/board/sql_test.cpp:1"
set +e
out="$("$check" "$tree")"
status=$?
set -e
echo "$out"
[ "$status" = 1 ] || {
    echo "expected exit status 1, got $status"
    exit 1
}
got="$(echo "$out" | grep -v '^layers:' | sed -E 's/^([^:]+(:[0-9]+)?):.*/\1/' | sort)"
if [ "$got" != "$want" ]; then
    echo "strays reported:"
    echo "$got"
    echo "strays planted:"
    echo "$want"
    exit 1
fi
echo "every stray named, nothing else"
