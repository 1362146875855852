#!/usr/bin/env bash
# websaver.scr /p inside another program's window, under Wine on Xvfb: PreviewHost.exe makes the window,
# starts the preview into it, checks where it lies, destroys the window and waits for the preview to end.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
cleanup() {
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nPlayMusic=0\r\n' >"$work/Ocean.002"
# A desktop of its own: the prefix's default one may have been made without a display.
timeout 60 wine explorer /desktop=websaver-preview,800x600 "$bin/PreviewHost.exe" "$work/Ocean.scr" \
    "$work/result" >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -s "$work/result" ] && break; sleep 0.1; done
result="$(tr -d '\r' <"$work/result" 2>/dev/null || echo "no result")"
[ "$result" = "PASS" ] || { echo "$result"; exit 1; }
