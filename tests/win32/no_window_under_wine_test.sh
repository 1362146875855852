#!/usr/bin/env bash
# websaver.scr /c and /s where no window can be made (a Wine prefix whose only display driver has no display):
# each says why on standard error and ends with status 1, never with a crash.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
bin="$1"
use_wine_prefix_of_its_own
mkdir -p "$WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
wineserver -k || true

cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nPlayMusic=0\r\n[Web]\r\nabout:blank=1\r\n' >"$work/Ocean.002"
for mode in /c /s; do
    status=0
    errors="$(cd "$work" && timeout 60 wine Ocean.scr "$mode" 2>&1 >/dev/null)" || status=$?
    [ "$status" -eq 1 ] || { echo "$mode ended with status $status: $errors"; exit 1; }
    grep -q '^websaver: .*cannot be created' <<<"$errors" || { echo "$mode said: $errors"; exit 1; }
done
