#!/usr/bin/env bash
# The release files as a user meets them, under Wine: their checksums, what the programs import, the installer
# (silent, into a folder whose path holds spaces and Chinese; shortcuts, the uninstall entry, the size its pages
# and the entry state, an upgrade that keeps data\, a silent uninstall that keeps it too, the uninstaller's page
# read and its data\ box ticked, as a user does), and the portable zip unpacked into such a folder.
# Run by scripts/test after scripts/package, with the project's Wine prefix and a display; prints one line a
# check and exits non-zero when any failed.
source "$(dirname "$0")/../../scripts/lib.sh"
cd "$PLEMORA_ROOT"

failures=0
check() {  # check "what" command...
    local what=$1
    shift
    if "$@"; then
        printf '  ok    %s\n' "$what"
    else
        printf '  FAIL  %s\n' "$what"
        failures=$((failures + 1))
    fi
}
# Waits up to `seconds` for a command to succeed.
within() {
    local seconds=$1 i
    shift
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
absent() { [ ! -e "$1" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
registered() { wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plemora' /v "$1" 2>/dev/null </dev/null | tr -d '\r' | grep -q "$2"; }
unregistered() { ! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plemora' >/dev/null 2>&1 </dev/null; }
# What the pages of the installer or the uninstaller (its window's title starts with TITLE) show, one text a line.
shown() { wine "$probe" texts '#32770' "$1" 2>/dev/null </dev/null | tr -d '\r'; }
shows() { shown "$1" | grep -qF -- "$2"; }
press() { wine "$probe" press '#32770' "$1" "$2" >/dev/null 2>&1 </dev/null; }

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    start_xvfb || die "no X display"
    trap stop_xvfb EXIT
fi
prepare_wine_prefix || die "the Wine prefix could not be made"

version=$(sed -n 's/^project(Plemora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup="dist/Plemora-$version-setup.exe"
zip="dist/Plemora-$version-portable.zip"
probe=build/windows/tools/window-probe.exe
[ -f "$setup" ] && [ -f "$zip" ] || die "no release files in dist/: run scripts/package first"

# Starts a Plemora.exe, waits for its main window, closes it the way the title bar does, and waits for it to end.
starts_and_closes() {
    wine "$1" >/dev/null 2>&1 </dev/null &
    local pid=$!
    wine "$probe" wait PlemoraMainWindow 60000 >/dev/null 2>&1 </dev/null || { kill "$pid" 2>/dev/null; return 1; }
    wine "$probe" close PlemoraMainWindow >/dev/null 2>&1 </dev/null
    within 30 ended "$pid"
}

echo "release files of Plemora $version"
check "SHA256SUMS matches both files" bash -c "cd dist && sha256sum --quiet -c SHA256SUMS"

user_dir=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null </dev/null | tr -d '\r')")
menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Plemora"
desktop_link="$user_dir/Desktop/Plemora.lnk"
install_win='C:\Plemora 测试\安装 目录'
install=$(winepath -u "$install_win")
rm -rf "$(dirname "$install")"

# As typed at a command prompt: /D= comes last and unquoted, spaces and all.
install_silently() { wine cmd /c "$(winepath -w "$setup") /S /D=$install_win" >/dev/null 2>&1 </dev/null; }
install_silently
check "the installer puts both programs, the guide and the uninstaller in place" \
    within 60 test -f "$install/uninstall.exe" -a -f "$install/Plemora.exe" -a -f "$install/plemora-draft.exe" \
    -a -f "$install/使用说明.html" -a -f "$install/第三方声明.txt"
check "the Start menu and the desktop get their shortcuts" \
    test -f "$menu/Plemora.lnk" -a -f "$menu/使用说明.lnk" -a -f "$menu/卸载 Plemora.lnk" -a -f "$desktop_link"
entry_is_whole() {
    registered DisplayName Plemora && registered DisplayVersion "$version" && registered Publisher Plemora &&
        registered QuietUninstallString 'uninstall.exe" /S' && registered EstimatedSize 0x
}
check "the uninstall entry names the program, its version, size and uninstaller" entry_is_whole
# The program's own files, top level, the uninstaller among them: what the installer put there (data\ and anything
# else in the folder are the user's).
program_bytes() { find "$install" -maxdepth 1 -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }'; }
stated_kb() {
    local value
    value=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Plemora' /v EstimatedSize \
        2>/dev/null </dev/null | tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
    echo $((value))
}
# Rounded up to whole KB, as the package script states it.
size_is_stated() {
    local kb bytes
    kb=$(stated_kb) bytes=$(program_bytes)
    [ "$bytes" -gt 0 ] && [ $((kb * 1024 - bytes)) -ge 0 ] && [ $((kb * 1024 - bytes)) -lt 1024 ]
}
check "… and its size is that of the installed files, the uninstaller's included (within rounding)" \
    within 30 size_is_stated
# The pages say the size in MB to a tenth, rounded: the same files' size.
says_the_size() {
    local text
    text=$(shown "Plemora $version 安装" | sed -n 's/^所需空间: \([0-9.]*\) MB$/\1/p' | head -1)
    [ -n "$text" ] && awk -v shown="$text" -v bytes="$(program_bytes)" \
        'BEGIN { d = shown - bytes / 1048576; exit !(d <= 0.0501 && d >= -0.0501) }'
}
pages_say_the_size() {
    wine "$setup" >/dev/null 2>&1 </dev/null &
    local pid=$! ok=1
    if within 60 shows "Plemora $version 安装" "下一步" && press "Plemora $version 安装" 1 &&
        within 30 says_the_size && press "Plemora $version 安装" 1 && within 30 shows "Plemora $version 安装" "选择组件" &&
        says_the_size; then
        ok=0
    fi
    kill "$pid" 2>/dev/null
    within 30 ended "$pid"
    return $ok
}
check "the installer's directory and components pages state the same size" pages_say_the_size
runs_and_keeps_settings() { starts_and_closes "$install/Plemora.exe" && test -f "$install/data/setsoft.ini"; }
check "the installed Plemora.exe starts, shows its main window and saves its settings on closing" \
    runs_and_keeps_settings
mkdir -p "$install/data/日志" && printf 'kept' > "$install/data/日志/用户的日志.log"
head -c 3000000 /dev/zero > "$install/data/日志/长的日志.log"

install_silently
check "an upgrade over the install keeps data\\" \
    within 60 test -f "$install/data/setsoft.ini" -a -f "$install/data/日志/用户的日志.log" -a -f "$install/uninstall.exe"
check "… and its entry states the program's size still, not data\\'s" within 30 size_is_stated

wine "$install/uninstall.exe" /S >/dev/null 2>&1 </dev/null
check "a silent uninstall removes the program files" within 60 absent "$install/Plemora.exe"
all_gone() { absent "$install/uninstall.exe" && absent "$install/使用说明.html" && absent "$menu" && absent "$desktop_link"; }
check "… and the uninstaller, the guide and the shortcuts" within 30 all_gone
check "… and the uninstall entry" within 30 unregistered
check "… and keeps data\\" test -f "$install/data/setsoft.ini" -a -f "$install/data/日志/用户的日志.log"

# The uninstaller as a user meets it: what its page says it keeps, and that it does. The reports are in the save
# folder, wherever the user put it.
install_silently
saved="$(dirname "$install")/成品"
mkdir -p "$saved" && printf 'report' > "$saved/批量报告-20250101-120000.csv"
uninstaller="Plemora $version 卸载"
ticked() { shows "$uninstaller" "[x] 同时删除 data 文件夹（设置和日志）"; }
page_tells_what_stays() {
    shows "$uninstaller" "默认保留安装目录下的 data 文件夹（设置和日志）" &&
        shows "$uninstaller" "批量报告在保存文件夹里，卸载不会删除" &&
        shows "$uninstaller" "[x] Plemora（程序文件和快捷方式）" && shows "$uninstaller" "[ ] 同时删除 data 文件夹（设置和日志）"
}
within 60 test -f "$install/uninstall.exe" && within 30 registered DisplayName Plemora
wine "$install/uninstall.exe" >/dev/null 2>&1 </dev/null &
within 60 shows "$uninstaller" "下一步" && press "$uninstaller" 1
check "the uninstaller's page says data\\ with the settings and logs stays unless ticked, and the reports stay" \
    within 30 page_tells_what_stays
wine "$probe" tick '#32770' "$uninstaller" 1 >/dev/null 2>&1 </dev/null
check "… and its data\\ box can be ticked" within 10 ticked
press "$uninstaller" 1
within 60 shows "$uninstaller" "卸载完成" && press "$uninstaller" 1
check "ticked, it removes data\\ with its logs, and the whole folder" within 60 absent "$install"
check "… and the report in the save folder stays" test -f "$saved/批量报告-20250101-120000.csv"
check "… and the uninstaller's window closes" within 30 bash -c '! wine "$0" texts "#32770" "$1" >/dev/null 2>&1 </dev/null' \
    "$probe" "$uninstaller"

portable=$(winepath -u 'C:\便携 版 😀')
rm -rf "$portable"
mkdir -p "$portable"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$portable"
check "the zip holds one folder with both programs, the guide and the notices" \
    test -f "$portable/Plemora-$version/Plemora.exe" -a -f "$portable/Plemora-$version/plemora-draft.exe" \
    -a -f "$portable/Plemora-$version/使用说明.html" -a -f "$portable/Plemora-$version/第三方声明.txt"
check "Plemora.exe starts from the unpacked folder" starts_and_closes "$portable/Plemora-$version/Plemora.exe"
check "the packaged programs import only what Windows 7 SP1 has" \
    python3 tests/win/check_imports.py x86_64-w64-mingw32-objdump "$portable/Plemora-$version/Plemora.exe" \
    "$portable/Plemora-$version/plemora-draft.exe"
pictures_inside() { [ "$(grep -o 'src="data:image/png;base64,' "$portable/Plemora-$version/使用说明.html" | wc -l)" -ge 5 ]; }
check "the guide is one file with its pictures inside" pictures_inside
rm -rf "$portable" "$(dirname "$install")"

if [ $failures -eq 0 ]; then echo "release files: all checks passed"; else echo "release files: $failures checks FAILED"; fi
[ $failures -eq 0 ]
