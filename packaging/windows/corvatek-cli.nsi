; The Windows installer of corvatek-cli: per user (no administrator needed), into
; %LOCALAPPDATA%\Programs\Corvatek, with that folder added to the user's PATH; the uninstaller
; takes both away again. scripts/package_windows.sh passes VERSION, STAGE and OUTFILE.
Unicode true
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

Name "Corvatek command line ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Corvatek"
RequestExecutionLevel user
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "corvatek-cli"
    SetOutPath "$INSTDIR"
    File "${STAGE}\corvatek-cli.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ReadRegStr $0 HKCU "Environment" "Path"
    ${WordFind} "$0" "$INSTDIR" "E+1{" $1
    ${If} ${Errors}
        ${If} $0 == ""
            WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
        ${Else}
            WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
    WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvatek-cli" "DisplayName" "Corvatek command line"
    WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvatek-cli" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvatek-cli" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
SectionEnd

Section "Uninstall"
    ReadRegStr $0 HKCU "Environment" "Path"
    ${un.WordReplace} "$0" ";$INSTDIR" "" "+" $1
    ${un.WordReplace} "$1" "$INSTDIR" "" "+" $1
    WriteRegExpandStr HKCU "Environment" "Path" "$1"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    DeleteRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvatek-cli"
    Delete "$INSTDIR\corvatek-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
