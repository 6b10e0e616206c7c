# Shared by scripts/test and scripts/run: packages, the project-local Wine prefix, a private X display.
# shellcheck shell=bash

PLEMORA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PLEMORA_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-utils
                  fonts-wqy-microhei imagemagick rapidjson-dev googletest python3 openssl procps)
export DEBIAN_FRONTEND=noninteractive

log() { printf '\n== %s\n' "$*"; }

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
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

configure_and_build() {
    local preset=$1
    cmake --preset "$preset" -S "$PLEMORA_ROOT" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

# A free display number; the lock files are how X servers claim one.
free_display() {
    local n
    for n in $(seq 90 150); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
    done
    return 1
}

XVFB_PID=""
start_xvfb() {
    local n
    n=$(free_display) || { echo "no free X display number" >&2; return 1; }
    Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
}

stop_xvfb() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

# The project's own Wine prefix, made once, with the Windows UI fonts mapped to WenQuanYi so Chinese shows.
prepare_wine_prefix() {
    export WINEPREFIX="$PLEMORA_ROOT/build/wineprefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ ! -f "$WINEPREFIX/.plemora-ready" ]; then
        log "preparing the Wine prefix in $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 </dev/null || true
        local font
        for font in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun" "宋体" "微软雅黑" "MS Shell Dlg" \
                    "MS Shell Dlg 2" "Tahoma" "Segoe UI"; do
            wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ /d "WenQuanYi Micro Hei" /f \
                >/dev/null 2>&1 </dev/null
        done
        # A virtual desktop: windows get Windows' own frames and captions, with or without a window manager.
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1 </dev/null
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1600x900 /f >/dev/null 2>&1 </dev/null
        wineserver -w
        touch "$WINEPREFIX/.plemora-ready"
    fi
    # One server for the whole run, and its desktop and services started here: started from a test,
    # they would hold the test runner's output pipe open after the test ended.
    wineserver -p >/dev/null 2>&1 || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
}
