; The Windows installer of Plemora: for the current user, without administrator rights, into a folder the user
; can write (Plemora keeps data\ beside itself). Built by scripts/package, twice:
;   makensis -INPUTCHARSET UTF8 -DVERSION=5.6 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
;            -DUNINSTALLER=<file> [-DINSTALLED_KB=<size>] plemora.nsi
; first without INSTALLED_KB, to have the uninstaller copied to UNINSTALLER; then with the size of everything
; installed (the files of STAGE and that uninstaller), which the pages and the uninstall entry state, while the
; uninstaller it makes must be that one byte for byte.
; Plemora is a 64-bit program: so is its installer.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!ifndef VERSION | STAGE | OUTFILE | UNINSTALLER
  !error "VERSION, STAGE, OUTFILE and UNINSTALLER come from scripts/package"
!endif
!ifdef INSTALLED_KB
  !uninstfinalize 'cmp -s "%1" "${UNINSTALLER}"' = 0
!else
  !define INSTALLED_KB 0
  !uninstfinalize 'cp "%1" "${UNINSTALLER}"' = 0
!endif

!define PRODUCT "Plemora"
!define PUBLISHER "Plemora工作室"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plemora"
!define SETTINGS_KEY "Software\Plemora"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Plemora"
; An upgrade goes where the last install went, and so finds its data\ again.
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "将安装 ${PRODUCT} ${VERSION}：用剪映草稿做模板，批量制作短视频。$\r$\n$\r$\n需要剪映专业版 2.3.0。安装只对当前用户，不需要管理员权限。$\r$\n$\r$\n点击“下一步”继续。"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Plemora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 ${PRODUCT}"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\使用说明.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "打开使用说明"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
; A page's own text is defined just before it.
!define MUI_COMPONENTSPAGE_TEXT_TOP "默认保留安装目录下的 data 文件夹（设置和日志），以后重新安装时还能用。批量报告在保存文件夹里，卸载不会删除。"
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

Section "Plemora（必需）" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\Plemora.exe"
  File "${STAGE}\plemora-draft.exe"
  File "${STAGE}\使用说明.html"
  File "${STAGE}\第三方声明.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Plemora.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\使用说明.lnk" "$INSTDIR\使用说明.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKCU "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Plemora.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The program's own files, whatever else the folder holds (data\ and its logs grow with use).
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

Section "桌面快捷方式" SecDesktop
  SetShellVarContext current
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Plemora.exe"
SectionEnd

; The components and directory pages state what is installed, uninstaller included, rather than the files alone.
Function .onInit
  SectionSetSize ${SecProgram} ${INSTALLED_KB}
FunctionEnd

Section "un.${PRODUCT}（程序文件和快捷方式）" UnSecProgram
  SectionIn RO
  SetShellVarContext current
  Delete "$INSTDIR\Plemora.exe"
  Delete "$INSTDIR\plemora-draft.exe"
  Delete "$INSTDIR\使用说明.html"
  Delete "$INSTDIR\第三方声明.txt"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\使用说明.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\卸载 ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
SectionEnd

; Not chosen unless the user ticks it: settings and logs outlive the program. The reports are in the save folders,
; which the uninstaller never touches.
Section /o "un.同时删除 data 文件夹（设置和日志）" UnSecData
  RMDir /r "$INSTDIR\data"
SectionEnd

Section "-un.folder"
  ; Only when nothing is left in it: the user's data\, or anything else put there, stays.
  RMDir "$INSTDIR"
SectionEnd
