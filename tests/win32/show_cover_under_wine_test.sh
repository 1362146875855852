#!/usr/bin/env bash
# websaver.scr /s started from a program that has the foreground, on Wine's display-less driver:
# ShowCoverHost.exe checks the cover's place, its topmost state, the foreground taken and given back.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY

cp "$bin/websaver.scr" "$work/Cover.scr"
printf '[Set]\r\nPlayMusic=0\r\nKeyboardPress=1\r\nWebShowStatus=1\r\n' >"$work/Cover.002"
timeout 60 wine "$bin/ShowCoverHost.exe" "$(winepath -w "$work/Cover.scr")" | tr -d '\r'
