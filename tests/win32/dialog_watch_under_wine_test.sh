#!/usr/bin/env bash
# The show's watch for the page's dialog boxes, under Wine on Xvfb, in a desktop of its own (the prefix's
# default one may have been made without a display): DialogWatchHost.exe writes its verdict into a file.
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
timeout 60 wine explorer /desktop=websaver-dialogs,800x600 "$bin/DialogWatchHost.exe" "$work/result" \
    >/dev/null 2>&1 || true
for _ in $(seq 100); do [ -s "$work/result" ] && break; sleep 0.1; done
result="$(tr -d '\r' <"$work/result" 2>/dev/null || echo "no result")"
[ "$result" = "PASS" ] || { echo "$result"; exit 1; }
