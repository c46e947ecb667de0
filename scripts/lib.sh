# Shared by the play and test scripts: installs what is missing, then builds.
set -euo pipefail

TQ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev
                libsqlite3-dev libpng-dev libcli11-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-dejavu-core
                gettext)
# What scripts/test needs on top: a display for the window tests, the formatter,
# the desktop-file and package tools the install test uses, and the sqlite3 tool that
# writes junk into a settings file; Emscripten and Node for the web build's replay test;
# SDL2_ttf for the bare SDL2 program the first frame is measured against (bench/floor);
# xdotool, which resizes the window in the first-frame test; a CJK font, the text
# fallback's test font; x11-utils (xwininfo) and xfonts-base, whose core fonts a second
# copy's dialog is written in; debhelper and lintian for the Debian package's build and check;
# Mesa's EGL and software OpenGL, the renderer that samples linearly a painter test draws with;
# git, which lists the tree's files for the package's build, and build-essential, which
# the package's build asks for (a minimal Debian has neither).
TEST_PACKAGES=(xvfb xauth clang-format desktop-file-utils appstream dpkg-dev file tzdata sqlite3
               emscripten nodejs libsdl2-ttf-dev xdotool fonts-wqy-microhei x11-utils xfonts-base
               debhelper lintian libegl-mesa0 libgl1-mesa-dri git build-essential)

# What the page for phones' browsers needs to build (scripts/web-page, its
# test in scripts/test): Emscripten and Node, tclsh for SQLite's one-file
# source, dpkg-dev to fetch Debian's sources, fontTools to cut the font.
WEB_PACKAGES=(emscripten nodejs tcl dpkg-dev python3-fonttools)
# ... and to drive it: Debian's Chromium (puppeteer-core and Lighthouse come from npm).
WEB_TEST_PACKAGES=(chromium)

# What scripts/fuzz needs: AFL++ and the clang it instruments with.
FUZZ_PACKAGES=(afl++ clang)

tq_missing_packages() {
    local p missing=()
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

tq_install() {
    local missing
    missing="$(tq_missing_packages "$@")"
    [ -z "$missing" ] && return 0
    echo "tumblequin: installing $missing" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "tumblequin: need root (or sudo) to install: $missing" >&2
            exit 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

# tq_build DIR [cmake options...]
tq_build() {
    local dir="$1"
    shift
    cmake -S "$TQ_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
