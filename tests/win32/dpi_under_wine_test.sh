#!/usr/bin/env bash
# websaver.scr on a screen of 150 % under Wine, which reads the program's manifest as Windows does: the show, the
# dialog and the preview are aware of each monitor's scale and laid out in its pixels, never stretched by the
# system.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/wine_display.sh"
use_wine_prefix_of_its_own
trap 'wineserver -k 2>/dev/null || true; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work" 1280x800
WINEDLLOVERRIDES="mscoree,mshtml=" wine cmd /c exit >/dev/null 2>&1 || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
# The scale is read as Wine's desktop starts.
wineserver -k || true
wineserver -w || true

cp "$bin/websaver.scr" "$work/Scaled.scr"
printf '[Set]\r\nPlayMusic=0\r\nWebShowStatus=1\r\n[Web]\r\nhttp://127.0.0.1:9/=1\r\n' >"$work/Scaled.002"
status=0
check() { # check MODE EXPECTED
    local seen
    seen="$(timeout 60 wine "$bin/DpiProbeHost.exe" "$(winepath -w "$work/Scaled.scr")" "$1" 2>/dev/null | tr -d '\r')" || true
    if [ "$seen" != "$2" ]; then
        printf '%s: the system sees\n%s\ninstead of\n%s\n' "$1" "$seen" "$2"
        status=1
    fi
}
check manifest "dpiAwareness=PerMonitorV2, PerMonitor"
# The status bar is 19 pixels at 100 %, the dialog 442 x 342, the saver's name in the preview 143 x 79.
check /s "$(printf 'awareness=2 dpi=144\nclient=1280x800\nstatus=29')"
check /c "$(printf 'awareness=2 dpi=144\nclient=663x513')"
check /p "$(printf 'awareness=2 dpi=144\nlabel=215x119')"
[ "$status" -eq 0 ] && echo PASS
exit "$status"
