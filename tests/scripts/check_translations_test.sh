#!/usr/bin/env bash
# The translations check on a copy of the catalogues: the tree as it stands
# passes, and each gap fails it by name: a text no catalogue has heard of, a
# translation left empty, one marked fuzzy.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fresh() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$repo/src" "$repo/po" "$repo/data" "$work/tree/"
}
expect_fail() {
    local what=$1 needle=$2
    if bash "$repo/scripts/check-translations" "$work/tree" >"$work/out" 2>&1; then
        echo "FAIL: passed with $what" >&2
        exit 1
    fi
    if ! grep -q -- "$needle" "$work/out"; then
        echo "FAIL: $what: the report does not name $needle" >&2
        cat "$work/out" >&2
        exit 1
    fi
}

fresh
bash "$repo/scripts/check-translations" "$work/tree"

# A new text in the sources that the template lacks.
fresh
printf '%s\n' '#include "engine/translations.h"' 'const char* kNew = N_("A BRAND NEW TEXT");' \
    >"$work/tree/src/engine/new_text.cpp"
expect_fail "an unextracted text" "A BRAND NEW TEXT"

# The same text extracted and merged, but left untranslated in French.
bash "$repo/scripts/update-po" "$work/tree"
expect_fail "an untranslated text" "fr.po"

# An empty translation in German.
fresh
python3 - "$work/tree/po/de.po" <<'PY'
import sys, re
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s = s.replace('msgstr "NEUES SPIEL"', 'msgstr ""', 1)
open(p, "w", encoding="utf-8").write(s)
PY
expect_fail "an empty translation" "de.po"

# A fuzzy translation in Spanish.
fresh
python3 - "$work/tree/po/es.po" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s = s.replace('msgid "NEW GAME"', '#, fuzzy\nmsgid "NEW GAME"', 1)
open(p, "w", encoding="utf-8").write(s)
PY
expect_fail "a fuzzy translation" "es: 1 fuzzy"

echo "ok"
