#!/usr/bin/env bash
# Runs a Windows program under Wine with the display scaled to DPI $1 (the prefix's LogPixels, read by every
# process as it starts), then gives the prefix its default back.
dpi=$1
shift
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 </dev/null || exit 1
trap "wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1 </dev/null" EXIT
wine "$@"
