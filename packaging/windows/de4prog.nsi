; The installer of de4prog for 64-bit Windows, built by scripts/windows with makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<the zip's folder>
;            -DFILES=<files.nsh> -DICON=<.ico> -DWIZARD=<164x314 .bmp>
;            -DOUTFILE=<setup.exe> de4prog.nsi
; Its pages are in Ukrainian, as the program is; WIZARD is the picture of the first and
; the last page, the program's icon.
; FILES lists what is installed: "File" lines for the installer and "Delete" lines for the
; uninstaller (uninstall_files), so that the uninstaller removes exactly what was put
; there and nothing the user keeps: the journal, the backups and the settings live in the
; user's own folders and stay.
Target amd64-unicode  ; a 64-bit installer for a 64-bit program (Unicode)
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS Win10
ManifestDPIAware true

!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh

!define PRODUCT "de4prog"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\de4prog"
!define PROGID "de4prog.ParamFile"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\de4prog"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 the de4prog developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\de4prog.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-windows.txt"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Ukrainian"

!include "${FILES}"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "de4prog потребує 64-розрядної Windows 10 або 11."
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "de4prog"
  SetOutPath "$INSTDIR"
  !insertmacro install_files
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu: the window, a command prompt with de4tool on its PATH, the manual.
  CreateDirectory "$SMPROGRAMS\de4prog"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\de4prog\de4prog.lnk" "$INSTDIR\de4prog.exe" "" \
    "$INSTDIR\de4prog.exe" 0 SW_SHOWNORMAL "" "DE-4 and ZE-4 radio stations"
  SetOutPath "$PROFILE"
  CreateShortcut "$SMPROGRAMS\de4prog\de4tool (command prompt).lnk" "$WINDIR\System32\cmd.exe" \
    '/k "set "PATH=$INSTDIR;%PATH%" && de4tool --version"' "$INSTDIR\de4tool.exe" 0 \
    SW_SHOWNORMAL "" "A command prompt in which de4tool runs"
  CreateShortcut "$SMPROGRAMS\de4prog\de4prog manual.lnk" "$INSTDIR\README-windows.txt"

  ; .dat files open in de4prog, as "de4prog FILE.dat" does.
  WriteRegStr HKLM "Software\Classes\.dat" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\.dat\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "DE-4 parameter file"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\de4prog.exe",0'
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\de4prog.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; "Apps and features".
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\de4prog.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro uninstall_files
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"  ; only when empty: whatever the user put there stays

  Delete "$SMPROGRAMS\de4prog\de4prog.lnk"
  Delete "$SMPROGRAMS\de4prog\de4tool (command prompt).lnk"
  Delete "$SMPROGRAMS\de4prog\de4prog manual.lnk"
  RMDir "$SMPROGRAMS\de4prog"

  ; .dat is left to whoever else claims it; only a claim that is still ours goes.
  ReadRegStr $0 HKLM "Software\Classes\.dat" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "Software\Classes\.dat" ""
  ${EndIf}
  DeleteRegValue HKLM "Software\Classes\.dat\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.dat\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.dat"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
