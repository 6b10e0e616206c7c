#!/usr/bin/env bash
# Runs a Windows program under Wine in a session of its own: a private Xvfb display and a fresh copy of the
# project's Wine prefix, so that several run side by side. Each has its own foreground window, cursor, single-
# instance mutex and temporary folder; most of a Wine test's time is waiting for windows, so the wall time of
# the suite is about that of its slowest part.
#   own_session.sh NAME [--dpi=N] [--keep-modes] PROGRAM [ARGUMENTS…]
# --dpi scales the display (the prefix's LogPixels, read by every process as it starts).
# --keep-modes runs the session's Wine processes without the right to override file modes (CAP_DAC_OVERRIDE),
# which root otherwise has: a folder made read-only (chmod) then takes no file, as it would for a user.
source "$(dirname "$0")/../../scripts/lib.sh"

name=$1
shift
dpi=""
keep=()
while :; do
    case "${1:-}" in
        --dpi=*) dpi=${1#--dpi=}; shift ;;
        --keep-modes)
            command -v setpriv >/dev/null || die "--keep-modes needs setpriv (util-linux)"
            keep=(setpriv --bounding-set=-dac_override,-dac_read_search)
            shift ;;
        *) break ;;
    esac
done

# scripts/test leaves a copy of the prefix taken while no test ran; without it, the prefix itself.
base="$PLEMORA_WINE_BASE"
[ -f "$base/.plemora-ready" ] || base="$PLEMORA_ROOT/build/wineprefix"
[ -f "$base/.plemora-ready" ] || die "no Wine prefix in $base: scripts/test makes it first"
export WINEPREFIX="$PLEMORA_ROOT/build/wine-sessions/$name"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
cp -a "$base" "$WINEPREFIX" || die "the Wine prefix could not be copied"

cleanup() {
    # The server writes the registry as it ends: the prefix goes only once it has.
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    stop_xvfb
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
start_xvfb || die "no X display"
# The session's server, desktop and services started before the program, as scripts/lib.sh does for the main one.
# The server opens the files for every Wine process: it keeps to the modes as they do.
"${keep[@]}" wineserver -p >/dev/null 2>&1 || true
"${keep[@]}" wine cmd /c exit >/dev/null 2>&1 </dev/null || true
if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null ||
        die "the display could not be scaled"
fi
"${keep[@]}" wine "$@"
status=$?
exit $status
