#!/usr/bin/env bash
# websaver.scr /s under Wine's X11 driver on the monitors of a real X server (Xorg's dummy driver): for each
# screen mode, where the show's browsers lie on two monitors and after a third is plugged in. The pages
# themselves need the system's control on real Windows; here the control renders nothing.
set -euo pipefail
bin="$1"
if [ "$(id -u)" -ne 0 ] || ! command -v Xorg >/dev/null; then
    echo "Xorg with the dummy driver runs as root only"
    exit 77
fi
. "$(dirname "$0")/wine_display.sh"
use_wine_prefix_of_its_own
trap 'wineserver -k 2>/dev/null || true; [ -n "${xorg:-}" ] && kill "$xorg" 2>/dev/null; rm -rf "$work"' EXIT

exec 4>"$work/display"
Xorg -displayfd 4 -config "$(realpath "$(dirname "$0")/../support/dummy-xorg.conf")" -noreset -nolisten tcp -logfile "$work/xorg.log" >/dev/null 2>&1 &
xorg=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

monitor() { # monitor INDEX LEFT | monitor INDEX off
    if [ "$2" = off ]; then
        DISPLAY="$display" xrandr --output "DUMMY$1" --off
    else
        DISPLAY="$display" xrandr --addmode "DUMMY$1" 1024x768 2>/dev/null || true
        DISPLAY="$display" xrandr --output "DUMMY$1" --mode 1024x768 --pos "$2x0"
    fi
    # Wine reads the server's configuration as last queried in full, which a change by xrandr does not do; a
    # monitor plugged in does it on real hardware.
    DISPLAY="$display" xrandr --query >/dev/null
}

# The prefix is made on the X display, so that Wine's desktop has the display's monitors; without the offers of
# Mono and Gecko, which this machine cannot download.
export DISPLAY="$display"
WINEDLLOVERRIDES="mscoree,mshtml=" wine cmd /c exit >/dev/null 2>&1 || true

cp "$bin/websaver.scr" "$work/Screens.scr"
status=0
check() { # check MODE PLACES-ON-TWO PLACES-ON-THREE
    monitor 0 0
    monitor 1 1024
    monitor 2 off
    # A Wine desktop that is up takes no notice of what changed while no program of it was running.
    wineserver -k || true
    wineserver -w || true
    # Shown as they load: seamless, a page that never loads (Wine's control renders none) never shows its browser.
    printf '[Set]\r\nPlayMusic=0\r\nKeyboardPress=1\r\nWebShowStatus=0\r\n[Web]\r\nhttp://127.0.0.1:9/=1\r\n[websaver]\r\nScreens=%s\r\nSeamless=0\r\n' \
        "$1" >"$work/Screens.002"
    # The probe's lines go straight to the file (no pipe that would hold them back), each as it is printed.
    : >"$work/places"
    timeout 90 wine "$bin/ShowScreensHost.exe" "$(winepath -w "$work/Screens.scr")" >"$work/places" 2>/dev/null &
    local probe=$!
    for _ in $(seq 300); do [ "$(wc -l <"$work/places")" -ge 1 ] && break; sleep 0.1; done
    monitor 2 2048
    local places
    wait "$probe" || { echo "$1: $(tr -d '\r' <"$work/places")"; status=1; return; }
    places="$(tr -d '\r' <"$work/places")"
    local expected
    expected="$(printf '%s\n%s' "$2" "$3")"
    if [ "$places" != "$expected" ]; then
        printf '%s: the browsers lie at\n%s\ninstead of\n%s\n' "$1" "$places" "$expected"
        status=1
    fi
}
check primary "0,0 1024x768" "0,0 1024x768"
check separate "0,0 1024x768; 1024,0 1024x768" "0,0 1024x768; 1024,0 1024x768; 2048,0 1024x768"
check mirror "0,0 1024x768; 1024,0 1024x768" "0,0 1024x768; 1024,0 1024x768; 2048,0 1024x768"
check span "0,0 2048x768" "0,0 3072x768"
[ "$status" -eq 0 ] && echo PASS
exit "$status"
