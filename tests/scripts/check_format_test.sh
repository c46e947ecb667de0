#!/usr/bin/env bash
# The format check on a copy of the style: a formatted tree passes, and a
# file off the style fails the check by name while its neighbours do not.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cp "$repo/.clang-format" "$tree/"
mkdir -p "$tree/src/engine" "$tree/tests/engine"

cat >"$tree/src/engine/good.h" <<'CPP'
// Formatted as the style wants.
#pragma once

namespace tq {

struct Twice {
    int of(int x) const { return 2 * x; }
};

}  // namespace tq
CPP
cp "$tree/src/engine/good.h" "$tree/tests/engine/good_test.cpp"

out="$("$repo/scripts/check-format" "$tree")" || {
    echo "a formatted tree failed:"
    echo "$out"
    exit 1
}
echo "clean: $out"

printf 'namespace tq {\nint  thrice(int x){return 3*x;}\n}\n' >"$tree/src/engine/bad.cpp"
set +e
out="$("$repo/scripts/check-format" "$tree")"
status=$?
set -e
echo "$out"
[ "$status" = 1 ] || {
    echo "expected exit status 1, got $status"
    exit 1
}
grep -qx 'src/engine/bad.cpp differs from .clang-format' <<<"$out" || {
    echo "the unformatted file is not named"
    exit 1
}
if grep -q 'good' <<<"$out"; then
    echo "a formatted file was named"
    exit 1
fi
echo "the unformatted file and only it is named"
