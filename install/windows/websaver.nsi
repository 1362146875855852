; The Windows installer of websaver: the demo saver and the decoder library in the system folder, where
; the display control panel finds savers and every saver finds the library, and the maker's folder with
; its registry key, which the run time reads in the 32-bit view first. Built by scripts/build-windows with
; makensis; the paths come in as defines (BIN, DATA, DEMO_PAGES, OUTPUT).
Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define PRODUCT "websaver"
!define MAKER_KEY "Software\Orvindale\TamselPro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\websaver"
!define DEMO_SAVER "websaver-demo"
; The Edge updater's key of the WebView2 runtime.
!define WEBVIEW2_KEY "SOFTWARE\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "websaver"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\palundo\Screensaver"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Writes one line of the demo saver's settings file, with the CR LF that settings files use.
!macro Line HANDLE TEXT
    FileWrite ${HANDLE} "${TEXT}$\r$\n"
!macroend

Section "websaver"
    SetOutPath "$INSTDIR"
    File "${DATA}\readme.txt"
    SetOutPath "$INSTDIR\sample"
    File /nonfatal /r "${DATA}\sample\*.*"
    SetOutPath "$INSTDIR\background"
    File /r "${DATA}\background\*.*"
    SetOutPath "$INSTDIR\demo"
    File "${DEMO_PAGES}\welcome.html"
    File "${DEMO_PAGES}\clock.html"
    SetOutPath "$INSTDIR\demo\links"
    File /r "${DEMO_PAGES}\links\*.*"

    SetOutPath "$SYSDIR"
    File "${BIN}\mpegdll.dll"
    File "/oname=${DEMO_SAVER}.scr" "${BIN}\websaver.scr"
    FileOpen $0 "$SYSDIR\${DEMO_SAVER}.002" w
    !insertmacro Line $0 "[Set]"
    !insertmacro Line $0 "ScrName=websaver demo"
    !insertmacro Line $0 "Author=The websaver developers"
    !insertmacro Line $0 "WebRandom=0"
    !insertmacro Line $0 "WebInterval=8"
    !insertmacro Line $0 "WebMaxInterval=10"
    !insertmacro Line $0 "KeyboardPress=1"
    !insertmacro Line $0 "MousePress=1"
    !insertmacro Line $0 "MouseMove=1"
    !insertmacro Line $0 "[Web]"
    !insertmacro Line $0 "$INSTDIR\demo\welcome.html=1"
    !insertmacro Line $0 "$INSTDIR\demo\clock.html=1"
    !insertmacro Line $0 "$INSTDIR\demo\links\=1"
    FileClose $0

    SetRegView 32
    WriteRegStr HKLM "${MAKER_KEY}" "" "$INSTDIR"
    ; The show's engine: WebView2 where the Edge updater registered its runtime, else the WebBrowser control.
    ReadRegStr $1 HKLM "${WEBVIEW2_KEY}" "pv"
    SetRegView 64
    StrCmp $1 "" 0 +2
        ReadRegStr $1 HKLM "${WEBVIEW2_KEY}" "pv"
    StrCmp $1 "" 0 +2
        ReadRegStr $1 HKCU "${WEBVIEW2_KEY}" "pv"
    StrCmp $1 "" no_webview2 0
    StrCmp $1 "0.0.0.0" no_webview2 0
        DetailPrint "The savers show their pages on WebView2 $1."
        Goto webview2_said
    no_webview2:
        DetailPrint "No WebView2 runtime: the savers show their pages on the WebBrowser control. Microsoft's WebView2 Runtime shows today's pages."
    webview2_said:
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "websaver"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SYSDIR\${DEMO_SAVER}.scr"
    Delete "$SYSDIR\${DEMO_SAVER}.002"
    Delete "$SYSDIR\mpegdll.dll"
    RMDir /r "$INSTDIR\demo"
    RMDir /r "$INSTDIR\sample"
    RMDir /r "$INSTDIR\background"
    Delete "$INSTDIR\readme.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."
    SetRegView 32
    DeleteRegKey HKLM "${MAKER_KEY}"
    DeleteRegKey /ifempty HKLM "Software\Orvindale"
    SetRegView 64
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
