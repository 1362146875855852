#!/usr/bin/env bash
# websaver.scr /p inside another program's window, under Wine on Xvfb: PreviewHost.exe makes the window,
# starts the preview into it, checks where it lies, destroys the window and waits for the preview to end.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
bin="$1"
work="$(mktemp -d)"
cleanup() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 800x600

cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nPlayMusic=0\r\n' >"$work/Ocean.002"
# A desktop of its own: the prefix's default one may have been made without a display.
timeout 60 wine explorer /desktop=websaver-preview,800x600 "$bin/PreviewHost.exe" "$work/Ocean.scr" \
    "$work/result" >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -s "$work/result" ] && break; sleep 0.1; done
result="$(tr -d '\r' <"$work/result" 2>/dev/null || echo "no result")"
[ "$result" = "PASS" ] || { echo "$result"; exit 1; }
