#!/usr/bin/env bash
# Installs the build into a staging directory and checks what a desktop and a
# packager expect: every file in its standard place and nothing else, the
# desktop entry and metainfo valid and naming what is really installed, the
# icon at each size, a man page that lists every option the game takes, and
# a .deb holding the same files whose dependencies are the packages of the
# shared libraries the game really links.
#
# usage: install_layout.sh BUILD_DIR APP_ID VERSION SIZE,SIZE,...
set -u
build="$1" id="$2" version="$3"
IFS=',' read -r -a sizes <<<"$4"
fail=0
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
bad() { echo "FAIL: $*"; fail=1; }

stage="$tmp/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }
usr="$stage/usr"

# ---- the layout: exactly these files ----
{
    echo "bin/tumblequin"
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$id.png"; done
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    echo "share/man/man6/tumblequin.6.gz"
    echo "share/doc/tumblequin/README.md"
    for l in de es fr; do echo "share/locale/$l/LC_MESSAGES/tumblequin.mo"; done
} | sort >"$tmp/want"
(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/got"
[ "$(find "$stage" -mindepth 1 -maxdepth 1)" = "$usr" ] || bad "files outside /usr: $(ls "$stage")"
diff -u "$tmp/want" "$tmp/got" >"$tmp/diff" || { bad "installed files differ from the layout:"; cat "$tmp/diff"; }

[ -x "$usr/bin/tumblequin" ] || bad "bin/tumblequin is not executable"
# The installed game finds its catalogues: the reminders it hands the
# notification service are in the player's language.
for want in "de_DE.UTF-8 LANGWEILIG?" "fr_FR.UTF-8 ENVIE DE JOUER" "es_ES.UTF-8 ABURRIDO?"; do
    echo dump | env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="${want%% *}" \
        "$usr/bin/tumblequin" --headless --memory-store --seed 1 --script - >"$tmp/dump" 2>&1
    grep -q "${want#* }" "$tmp/dump" || bad "the installed game under LANG=${want%% *} shows no ${want#* }"
done
[ "$("$usr/bin/tumblequin" --version 2>&1)" = "tumblequin $version" ] ||
    bad "the installed game's --version says '$("$usr/bin/tumblequin" --version 2>&1)'"

# ---- desktop entry and metainfo ----
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" >"$tmp/dfv" 2>&1 || { bad "desktop-file-validate:"; cat "$tmp/dfv"; }
for l in de es fr; do
    grep -q "^Comment\[$l\]=." "$desktop" || bad "the desktop entry has no Comment[$l]"
done
# Strict: warnings fail too. The tree check also finds the desktop entry the metainfo names.
appstreamcli validate --no-net --strict "$metainfo" >"$tmp/asv" 2>&1 || { bad "appstreamcli validate:"; cat "$tmp/asv"; }
appstreamcli validate-tree --no-net --strict "$usr" >"$tmp/ast" 2>&1 || { bad "appstreamcli validate-tree:"; cat "$tmp/ast"; }
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec | cut -d' ' -f1)" = tumblequin ] || bad "the desktop entry runs '$(key Exec)'"
[ "$(key Icon)" = "$id" ] || bad "the desktop entry's icon is '$(key Icon)', not $id"
# The game names its window by the id, so the desktop can match it to this entry.
[ "$(key StartupWMClass)" = "$id" ] || bad "the desktop entry expects windows of class '$(key StartupWMClass)', not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || bad "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || bad "the metainfo's id is not $id"
first_release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
[ "$first_release" = "$version" ] || bad "the newest release in the metainfo is '$first_release', the game is $version"
for tag in summary description caption content_rating releases; do
    grep -q "<$tag" "$metainfo" || bad "the metainfo has no <$tag>"
done

# ---- icons: PNGs of their own size, 8-bit RGBA; an SVG ----
for s in "${sizes[@]}"; do
    png="$usr/share/icons/hicolor/${s}x${s}/apps/$id.png"
    [ -f "$png" ] || continue
    header="$(od -An -tx1 -N26 "$png" | tr -d ' \n')"
    want="$(printf '89504e470d0a1a0a0000000d49484452%08x%08x0806' "$s" "$s")"
    [ "$header" = "$want" ] || bad "icon ${s}x${s} is not an 8-bit RGBA PNG of that size ($header)"
done
svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" && grep -q '</svg>' "$svg" || bad "the scalable icon is not an SVG"

# ---- the man page: renders cleanly and names every option of --help ----
man="$usr/share/man/man6/tumblequin.6.gz"
gzip -t "$man" || bad "the man page is not gzip"
if command -v groff >/dev/null; then
    zcat "$man" | groff -man -ww -z -Tutf8 2>"$tmp/groff"
    [ -s "$tmp/groff" ] && { bad "groff warns about the man page:"; cat "$tmp/groff"; }
fi
zcat "$man" | sed 's/\\-/-/g' >"$tmp/man.txt"
options="$("$usr/bin/tumblequin" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)"
[ -n "$options" ] || bad "--help lists no options"
for o in $options; do
    grep -q -- "$o" "$tmp/man.txt" || bad "the man page does not mention $o"
done
grep -q "^\.TH TUMBLEQUIN 6 .*$version" "$tmp/man.txt" || bad "the man page's title line lacks version $version"
for key in F1 Ctrl+N Ctrl+Q F11 Escape; do
    grep -q "^\.B $key\$" "$tmp/man.txt" || bad "the man page's KEYS do not name $key"
done
# Its KEYS section names every key --help lists.
keys="$("$usr/bin/tumblequin" --help | sed -n '/^Keys/,$p' | grep -oE '^  [A-Z][A-Za-z0-9]*|^  arrows' | sed 's/^  //')"
[ -n "$keys" ] || bad "--help lists no keys"
sed -n '/^\.SH KEYS/,/^\.SH [^K]/p' "$tmp/man.txt" >"$tmp/man_keys.txt"
for k in $keys; do
    grep -q "$k" "$tmp/man_keys.txt" || bad "the man page's KEYS section lacks $k"
done

# ---- the Debian package ----
if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pack" >"$tmp/cpack.log" 2>&1 ||
        { bad "cpack -G DEB:"; cat "$tmp/cpack.log"; }
    deb="$(ls "$tmp/pack"/*.deb 2>/dev/null | head -1)"
    if [ -n "$deb" ]; then
        [ "$(basename "$deb")" = "tumblequin_${version}_$(dpkg --print-architecture).deb" ] ||
            bad "the package is named $(basename "$deb")"
        dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort >"$tmp/deb_files"
        diff -u "$tmp/want" "$tmp/deb_files" >"$tmp/diff" || { bad "the package's files differ from the layout:"; cat "$tmp/diff"; }
        depends="$(dpkg-deb -f "$deb" Depends)"
        # The package names in Depends, one a line, versions left off.
        depends_on() { sed 's/, */\n/g' <<<"$depends" | awk '{print $1}' | grep -qxF "$1"; }
        # The package of every shared library the binary links (its own NEEDED
        # entries, found where the loader finds them) must be a dependency.
        needed="$(readelf -d "$usr/bin/tumblequin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
        [ -n "$needed" ] || bad "readelf finds no shared library the game links"
        for name in $needed; do
            # The loader itself is listed by its path, without "=>".
            lib="$(ldd "$usr/bin/tumblequin" | awk -v n="$name" '$1 == n {print $3}
                $2 ~ /^\(/ && $1 ~ ("/" n "$") {print $1}')"
            [ -n "$lib" ] || { bad "the loader does not find $name"; continue; }
            pkg="$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -1 | cut -d: -f1)"
            [ -z "$pkg" ] && pkg="$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1)"
            [ -n "$pkg" ] || { bad "no package owns $lib"; continue; }
            depends_on "$pkg" || bad "Depends lacks $pkg (for $lib): $depends"
        done
        depends_on fonts-dejavu-core || bad "Depends lacks the font: $depends"
        [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || bad "the package's version is $(dpkg-deb -f "$deb" Version)"
        [ "$(dpkg-deb -f "$deb" Section)" = games ] || bad "the package's section is $(dpkg-deb -f "$deb" Section)"
    fi
else
    bad "dpkg-shlibdeps and dpkg-deb are needed to build the package (Debian's dpkg-dev)"
fi

[ "$fail" = 0 ] && echo "install layout: all checks passed"
exit "$fail"
