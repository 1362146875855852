#!/usr/bin/env bash
# websaver.scr /c under Wine on Xvfb, driven by real key presses: Esc leaves the dialog open, Enter saves
# the 79 keys and closes it, and a read-only settings file stays as it was, with a message that says so.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
bin="$1"
work="$(mktemp -d)"
cleanup() {
    [ -n "${dialog:-}" ] && kill "$dialog" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 1024x768

# Starts the dialog in a desktop of its own (the prefix's default one may have been made without a
# display) and waits until it takes keys.
open_dialog() {
    (cd "$work" && exec wine explorer /desktop=websaver-dialog,1024x768 Ocean.scr /c) >/dev/null 2>&1 &
    dialog=$!
    sleep 5
}
ended_within() {
    for _ in $(seq $(($1 * 10))); do kill -0 "$dialog" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}

cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nScrName=Deep Blue\r\nWebInterval=25\r\n' >"$work/original.002"
cp "$work/original.002" "$work/Ocean.002"
open_dialog
xdotool key Escape
if ended_within 2; then echo "Esc closed the dialog"; exit 1; fi
xdotool key Return
ended_within 10 || { echo "Enter did not close the dialog"; exit 1; }
dialog=""
keys="$(grep -c '=' "$work/Ocean.002")"
[ "$keys" -eq 79 ] || { echo "the save wrote $keys keys"; cat "$work/Ocean.002"; exit 1; }
grep -q '^WebInterval=25' "$work/Ocean.002" || { echo "the interval was not kept"; exit 1; }

cp "$work/original.002" "$work/Ocean.002"
# The system's read-only attribute; Wine run as root would otherwise find the file writable.
(cd "$work" && wine attrib +r Ocean.002) >/dev/null 2>&1
open_dialog
xdotool key Return
# The save that failed says so in a box of its own, which waits for OK; then the dialog closes.
if ended_within 3; then echo "the failed save closed the dialog without a word"; exit 1; fi
box="$(xdotool search --name '^Error$' | head -1)"
[ -n "$box" ] || { echo "no message for the failed save"; exit 1; }
xdotool key Return
ended_within 10 || { echo "the dialog did not close after the message"; exit 1; }
dialog=""
cmp -s "$work/Ocean.002" "$work/original.002" || { echo "the read-only settings file changed"; exit 1; }
