# Shared by every script: one error policy, packages, the builds, the project-local Wine prefix, a private X
# display.
#
# The error policy: unset variables and failing pipes are errors (set -uo pipefail); a step that must succeed
# is written `step || die "what failed"`, which prints the message and ends the script. Steps whose failure the
# script reports at its end (test suites) are collected into the script's own status instead.
# shellcheck shell=bash
set -uo pipefail

PLEMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PLEMORA_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-utils
                  fonts-wqy-microhei imagemagick rapidjson-dev googletest python3 openssl procps ffmpeg zlib1g-dev
                  locales)
export DEBIAN_FRONTEND=noninteractive

# Benchmarks end with one line "result name=NAME key=value …" for scripts to read, beside the lines for people.
# Prints the value of KEY in the result line named NAME of the text on stdin; nothing when there is none.
result_value() {
    awk -v name="$1" -v key="$2" '$1 == "result" && $2 == "name=" name {
        for (i = 3; i <= NF; ++i) if (index($i, key "=") == 1) { print substr($i, length(key) + 2); exit } }'
}

log() { printf '\n== %s\n' "$*"; }
die() {
    printf '%s: %s\n' "$(basename "$0")" "$*" >&2
    exit 1
}

# Installs only what is missing, so a prepared machine starts at once.
ensure_packages() {
    local missing=() p
    for p in "${PLEMORA_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq || return 1
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Configures (quietly, but a failure shows cmake's own message) and builds a preset, with PLEMORA_BUILD_JOBS jobs
# (every processor when unset).
configure_and_build() {
    local preset=$1 output
    if ! output=$(cmake --preset "$preset" -S "$PLEMORA_ROOT" 2>&1); then
        printf '%s\n' "$output" >&2
        return 1
    fi
    cmake --build --preset "$preset" -j "${PLEMORA_BUILD_JOBS:-$(nproc)}"
}

XVFB_PID=""
# A private X display. Xvfb picks a free display number itself and tells it (-displayfd), so no other server
# can take the number between a check and the start.
start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local number=""
    read -r -t 20 number <"$fifo"
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$number"
    local i
    for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not answer on $DISPLAY" >&2
    return 1
}

stop_xvfb() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

# The project's own Wine prefix, made once, with the Windows UI fonts mapped to WenQuanYi so Chinese shows. It
# is marked ready only when every step of making it succeeded; a half-made prefix is made again next time.
# PLEMORA_WINEPREFIX names another (a copy, for work that runs beside the tests in a session of its own).
prepare_wine_prefix() {
    export WINEPREFIX="${PLEMORA_WINEPREFIX:-$PLEMORA_ROOT/build/wineprefix}"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ ! -f "$WINEPREFIX/.plemora-ready" ]; then
        log "preparing the Wine prefix in $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 </dev/null || { echo "wineboot failed" >&2; return 1; }
        local font
        for font in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun" "宋体" "微软雅黑" "MS Shell Dlg" \
                    "MS Shell Dlg 2" "Tahoma" "Segoe UI"; do
            wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ /d "WenQuanYi Micro Hei" /f \
                >/dev/null 2>&1 </dev/null || { echo "the font replacement for $font failed" >&2; return 1; }
        done
        # A virtual desktop: windows get Windows' own frames and captions, with or without a window manager.
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 </dev/null &&
            wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1600x900 /f \
                >/dev/null 2>&1 </dev/null || { echo "the virtual desktop could not be set" >&2; return 1; }
        wineserver -w
        touch "$WINEPREFIX/.plemora-ready"
    fi
    # One server for the whole run, and its desktop and services started here: started from a test,
    # they would hold the test runner's output pipe open after the test ended.
    wineserver -p >/dev/null 2>&1 || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# The prefix as sessions of their own start from it (tests/win/own_session.sh): copied while its server is
# stopped, so that what the registry holds is all on disk and nothing a running test writes reaches the copies.
PLEMORA_WINE_BASE="$PLEMORA_ROOT/build/wine-sessions/base"
snapshot_wine_prefix() {
    wineserver -k >/dev/null 2>&1
    wineserver -w
    rm -rf "$PLEMORA_WINE_BASE" && mkdir -p "$(dirname "$PLEMORA_WINE_BASE")" &&
        cp -a "$WINEPREFIX" "$PLEMORA_WINE_BASE" || return 1
    wineserver -p >/dev/null 2>&1 || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
}
