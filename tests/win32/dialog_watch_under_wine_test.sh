#!/usr/bin/env bash
# The show's watch for the page's dialog boxes, under Wine on Xvfb, in a desktop of its own (the prefix's
# default one may have been made without a display): DialogWatchHost.exe writes its verdict into a file.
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
timeout 60 wine explorer /desktop=websaver-dialogs,800x600 "$bin/DialogWatchHost.exe" "$work/result" \
    >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -s "$work/result" ] && break; sleep 0.1; done
result="$(tr -d '\r' <"$work/result" 2>/dev/null || echo "no result")"
[ "$result" = "PASS" ] || { echo "$result"; exit 1; }
