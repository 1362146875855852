#!/usr/bin/env bash
# The show in a Wayland session: sway 1.7's headless backend with two outputs, as a user made for the test
# (sway refuses root), the page from a web server on 127.0.0.1, each output's pixels read with grim. The show
# covers the outputs as Screens= says (also one made and one disabled while it runs), a key, a pointer move or
# the compositor switching away ends it, standard error stays quiet, an X server that is reachable too is
# left alone, and with the password set the page shows and the session's locker (logind, stood in for on a
# bus of the test's own) is asked to lock as the show ends. The idle watcher starts a saver at idle there and
# under X. The preview, which needs X, says so.
#
# sway_show_test.sh SAVER_FOLDER FAKE_LOGIND VIRTUAL_POINTER FAKE_MUTTER_IDLE_MONITOR
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
for tool in sway swaymsg grim wtype dbus-daemon Xvfb xdotool convert; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
bin="$1"
fake_logind="$2"
virtual_pointer="$3"
fake_idle_monitor="$4"

user=websaver-wl-test
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    pkill -u "$user" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 0.5
    pkill -9 -u "$user" 2>/dev/null || true
    userdel -r "$user" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
userdel -r "$user" >/dev/null 2>&1 || true
useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
runtime="$work/runtime"
mkdir -m 700 "$runtime"
chown "$user" "$runtime"

python3 "$source_dir/tests/integration/log_server.py" "$work/requests.log" >"$work/port" &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
page="http://127.0.0.1:$(head -1 "$work/port")/a"
red="srgb(204,0,0)"

cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 resolution 800x600 position 0 0
output HEADLESS-2 resolution 800x600 position 800 0
default_border none
EOF
chmod 644 "$work/sway.conf"
runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=2 sway -c "$work/sway.conf" \
    >"$work/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -S "$runtime/wayland-1" ] && ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1 && break; sleep 0.1; done
[ -S "$runtime/wayland-1" ] || { echo "sway did not start: $(cat "$work/sway.log")"; exit 1; }
swaysock=$(ls "$runtime"/sway-ipc.*.sock)

# A command in the Wayland session, as its user.
session() {
    runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 \
        XDG_SESSION_TYPE=wayland SWAYSOCK="$swaysock" "$@"
}
# The colour at the middle of an output.
colour() {
    session grim -o "$1" - 2>/dev/null | convert png:- -format '%[pixel:p{400,300}]' info: 2>/dev/null || true
}
# Waits up to 30 seconds for the output to show the colour.
shows() {
    for _ in $(seq 1 150); do [ "$(colour "$1")" = "$2" ] && return 0; sleep 0.2; done
    return 1
}
ended() {
    for _ in $(seq 1 50); do kill -0 "$show" 2>/dev/null || return 0; sleep 0.2; done
    return 1
}

saver="$work/saver"
mkdir "$saver"
cp "$bin"/websaver "$bin"/lib*.so "$virtual_pointer" "$fake_logind" "$fake_idle_monitor" "$saver/"
mv "$saver/websaver" "$saver/Saver"
chown -R "$user" "$saver"
status=0
fail() {
    echo "$1"
    status=1
}

# The saver's settings: its page on the screens as the mode given says, on the engine given (auto by default).
write_settings() {
    printf '[Set]\r\nWebShowStatus=0\r\nPlayMusic=0\r\nWebInterval=30\r\nKeyboardPress=1\r\nMouseMove=1\r\nMousePress=1\r\n[Web]\r\n%s=1\r\n[websaver]\r\nScreens=%s\r\nEngine=%s\r\n' \
        "$page" "$1" "${ENGINE:-auto}" >"$saver/Saver.002"
    chown "$user" "$saver/Saver.002"
}
# Starts the show in the mode given, with the environment given after it.
start_show() {
    local mode="$1"
    shift
    write_settings "$mode"
    : >"$work/stderr"
    chmod 666 "$work/stderr"
    session env "$@" WEBSAVER_AUDIO_OUTPUT=dummy "$saver/Saver" /s 2>"$work/stderr" &
    show=$!
}
stop_show() {
    pkill -u "$user" -f "$saver/Saver /s" 2>/dev/null || true
    wait "$show" 2>/dev/null || true
}
quiet() {
    if [ -s "$work/stderr" ]; then
        fail "$1: standard error was not quiet: $(head -5 "$work/stderr")"
    fi
}

# Each output as the mode says; the other outputs black.
for mode in separate mirror primary span; do
    start_show "$mode"
    shows HEADLESS-1 "$red" || fail "$mode: no page on the first output ($(colour HEADLESS-1))"
    second="$red"
    [ "$mode" = primary ] && second="srgb(0,0,0)"
    shows HEADLESS-2 "$second" || fail "$mode: the second output shows $(colour HEADLESS-2), not $second"
    stop_show
    quiet "$mode"
done

# On the system's Chromium, run with its sandbox as the session's user, the show draws the frames in its native
# windows on each output.
if command -v chromium >/dev/null; then
    ENGINE=chromium start_show separate WEBSAVER_DEBUG=1
    shows HEADLESS-1 "$red" || fail "chromium: no page on the first output ($(colour HEADLESS-1))"
    shows HEADLESS-2 "$red" || fail "chromium: no page on the second output ($(colour HEADLESS-2))"
    grep -q "runs on QtWebEngine" "$work/stderr" && fail "chromium: the show fell back: $(cat "$work/stderr")"
    stop_show
fi

# An output made during the show gets its page; one disabled leaves the show going; a key ends it.
start_show separate
shows HEADLESS-1 "$red" || fail "no page before the outputs changed"
session swaymsg create_output >/dev/null
shows HEADLESS-3 "$red" || fail "the output made during the show shows $(colour HEADLESS-3)"
session swaymsg output HEADLESS-2 disable >/dev/null
sleep 2
kill -0 "$show" 2>/dev/null || fail "the show ended as an output went"
session wtype x
ended || fail "a key did not end the show"
stop_show
quiet "outputs changed"
session swaymsg output HEADLESS-2 enable >/dev/null
session swaymsg output HEADLESS-3 unplug >/dev/null 2>&1 || true

# A pointer move ends it, and so does the compositor switching to another workspace.
start_show primary
shows HEADLESS-1 "$red" || fail "no page before the pointer moved"
session "$saver/VirtualPointer" 20 20 8
ended || fail "pointer moves did not end the show"
stop_show
start_show primary
shows HEADLESS-1 "$red" || fail "no page before the workspace changed"
session swaymsg workspace number 9 >/dev/null
ended || fail "switching to another workspace did not end the show"
stop_show
session swaymsg workspace number 1 >/dev/null

# An X server reachable too is not where the show goes.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -ac 3>"$work/xdisplay" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/xdisplay" ] && break; sleep 0.1; done
start_show primary DISPLAY=":$(head -1 "$work/xdisplay")"
shows HEADLESS-1 "$red" || fail "with an X server reachable too, the show was not on the Wayland output"
stop_show

# Without Qt's Wayland plug-in (hidden in a mount namespace of the test's own, where its platforms folder holds
# only the X one) the show says so in one line and goes through XWayland, here an X server reachable too; with
# no X server it ends with 1 after that line, rather than aborting.
platforms=$(ls -d /usr/lib/*/qt6/plugins/platforms | head -1)
mkdir "$work/platforms"
cp "$platforms/libqxcb.so" "$work/platforms/"
without_wayland_plugin() {
    unshare -m sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$work/platforms" "$platforms" \
        runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 \
        XDG_SESSION_TYPE=wayland WEBSAVER_AUDIO_OUTPUT=dummy "$@" "$saver/Saver" /s
}
write_settings primary
xdisplay=":$(head -1 "$work/xdisplay")"
without_wayland_plugin DISPLAY="$xdisplay" 2>"$work/stderr" &
show=$!
on_x=""
for _ in $(seq 1 150); do
    on_x=$(DISPLAY="$xdisplay" import -window root -crop 1x1+320+240 -format '%[pixel:p{0,0}]' info: 2>/dev/null || true)
    [ "$on_x" = "$red" ] && break
    sleep 0.2
done
[ "$on_x" = "$red" ] || fail "without Qt's Wayland plug-in the page did not come through XWayland ($on_x)"
grep -q "Wayland platform plug-in is missing" "$work/stderr" || fail "the missing plug-in was not named: $(cat "$work/stderr")"
kill "$show" 2>/dev/null || true
pkill -u "$user" -f "$saver/Saver /s" 2>/dev/null || true
wait "$show" 2>/dev/null || true
plugin_status=0
without_wayland_plugin 2>"$work/stderr" || plugin_status=$?
[ "$plugin_status" -eq 1 ] || fail "without the plug-in and an X server the show ended with $plugin_status, not 1"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "nothing can be shown" "$work/stderr" ||
    fail "without the plug-in and an X server the show did not say why in one line: $(cat "$work/stderr")"

# With the password set, the page shows (no black lock), and the session's locker is asked as the show ends.
mkdir -p "$home/.config/orvindale"
printf '[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n' >"$home/.config/orvindale/registry.ini"
chown -R "$user" "$home/.config"
runuser -u "$user" -- dbus-daemon --session --address="unix:path=$runtime/system_bus" --nofork --nopidfile \
    >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -S "$runtime/system_bus" ] && break; sleep 0.1; done
start_logind() {
    : >"$work/logind.log"
    runuser -u "$user" -- env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus" "$saver/FakeLogind" "$@" \
        >"$work/logind.log" &
    logind=$!
    pids+=($logind)
    for _ in $(seq 1 50); do grep -q ready "$work/logind.log" 2>/dev/null && break; sleep 0.1; done
}
start_logind
start_show primary DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus"
shows HEADLESS-1 "$red" || fail "with the password set, the page did not show ($(colour HEADLESS-1))"
grep -q Lock "$work/logind.log" && fail "the session was locked before the show ended"
session wtype x
ended || fail "with the password set, a key did not end the show"
grep -q Lock "$work/logind.log" || fail "the session's locker was not asked to lock"
stop_show
quiet "password"
# Where no locker takes the session (logind's LockedHint stays false), the show says so plainly as it ends.
kill "$logind" 2>/dev/null || true
wait "$logind" 2>/dev/null || true
start_logind --no-locker
start_show primary DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus"
shows HEADLESS-1 "$red" || fail "without a locker, the page did not show ($(colour HEADLESS-1))"
session wtype x
ended || fail "without a locker, a key did not end the show"
grep -q Lock "$work/logind.log" || fail "without a locker, logind was not asked to lock"
grep -q "the session is not locked" "$work/stderr" ||
    fail "without a locker, the show did not say that the session is not locked: $(head -3 "$work/stderr")"
stop_show

# The idle watcher starts the saver once the session has had no input for the time (sway speaks KDE's idle
# protocol), not while a window inhibits idle, and again after input once the show is over; under an X server
# it reads the X idle time. A stand-in saver notes each start.
printf '#!/bin/sh\ndate +%%s.%%N >>"%s"\n' "$work/starts" >"$saver/Stub"
chmod 755 "$saver/Stub"
: >"$work/starts"
chmod 666 "$work/starts"
rm -f "$home/.config/orvindale/registry.ini"
started() { wc -l <"$work/starts"; }
session "$bin/websaver-idle" 3 "$saver/Stub" 2>"$work/idle.log" &
watcher=$!
sleep 1.5
[ "$(started)" -eq 0 ] || fail "the watcher started the saver before the session was idle"
for _ in $(seq 1 50); do [ "$(started)" -ge 1 ] && break; sleep 0.1; done
[ "$(started)" -eq 1 ] || fail "the watcher did not start the saver after 3 idle seconds ($(started) starts)"
sleep 4
[ "$(started)" -eq 1 ] || fail "the watcher started the saver again without input in between"
session wtype x
for _ in $(seq 1 60); do [ "$(started)" -ge 2 ] && break; sleep 0.1; done
[ "$(started)" -eq 2 ] || fail "the watcher did not start the saver again after input and 3 idle seconds"
# A window that inhibits idle (the saver's own dialog, which sway is told to keep the session awake for).
session wtype x
session "$saver/Saver" /c >/dev/null 2>&1 &
for _ in $(seq 1 50); do session swaymsg -t get_tree | grep -q '"app_id": "Saver"' && break; sleep 0.1; done
session swaymsg '[app_id="Saver"] inhibit_idle open' >/dev/null || fail "sway did not take the inhibitor"
session wtype x
sleep 5
[ "$(started)" -eq 2 ] || fail "the watcher started the saver while a window inhibited idle"
session swaymsg '[app_id="Saver"] kill' >/dev/null
for _ in $(seq 1 60); do [ "$(started)" -ge 3 ] && break; sleep 0.1; done
[ "$(started)" -eq 3 ] || fail "the watcher did not start the saver once the inhibitor had gone"
session "$bin/websaver-idle" 3 "$saver/Stub" 2>/dev/null || fail "a second watcher in the session did not leave quietly"
kill "$watcher" 2>/dev/null || true
pkill -u "$user" -f websaver-idle 2>/dev/null || true
# What runuser says of the watcher's end is not the watcher's.
grep -q websaver "$work/idle.log" && fail "the watcher spoke without being asked: $(cat "$work/idle.log")"

: >"$work/starts"
xdisplay=":$(head -1 "$work/xdisplay")"
env -i PATH="$PATH" DISPLAY="$xdisplay" "$bin/websaver-idle" 2 "$saver/Stub" &
xwatcher=$!
for _ in $(seq 1 40); do [ "$(started)" -ge 1 ] && break; sleep 0.1; done
[ "$(started)" -eq 1 ] || fail "under X the watcher did not start the saver after 2 idle seconds"
DISPLAY="$xdisplay" xdotool mousemove 10 10 mousemove 50 50
for _ in $(seq 1 50); do [ "$(started)" -ge 2 ] && break; sleep 0.1; done
[ "$(started)" -eq 2 ] || fail "under X the watcher did not start the saver again after input"
kill "$xwatcher" 2>/dev/null || true

# A show that asks for the password and goes away by a signal leaves the session to the session's locker: the
# watcher asks logind to lock. The stand-in saver notes its start and kills itself.
printf '#!/bin/sh\ndate +%%s.%%N >>"%s"\nkill -KILL $$\n' "$work/starts" >"$saver/Crash"
chmod 755 "$saver/Crash"
chown "$user" "$saver/Crash"
: >"$work/starts"
printf '[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n' >"$home/.config/orvindale/registry.ini"
chown "$user" "$home/.config/orvindale/registry.ini"
kill "$logind" 2>/dev/null || true
wait "$logind" 2>/dev/null || true
start_logind
session env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system_bus" "$bin/websaver-idle" 2 "$saver/Crash" \
    2>"$work/idle.log" &
for _ in $(seq 1 50); do [ "$(started)" -ge 1 ] && grep -q Lock "$work/logind.log" && break; sleep 0.1; done
[ "$(started)" -ge 1 ] || fail "the watcher did not start the saver that crashes"
grep -q Lock "$work/logind.log" || fail "the watcher did not ask logind to lock after the show went away"
pkill -u "$user" -f websaver-idle 2>/dev/null || true
rm -f "$home/.config/orvindale/registry.ini"

# GNOME's idle monitor, as GNOME's compositor offers no idle protocol: input comes as SIGUSR1 to the stand-in,
# which counts the session as inhibited while a file is there.
: >"$work/starts"
runuser -u "$user" -- dbus-daemon --session --address="unix:path=$runtime/session_bus" --nofork --nopidfile \
    >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -S "$runtime/session_bus" ] && break; sleep 0.1; done
runuser -u "$user" -- env DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session_bus" \
    "$saver/FakeMutterIdleMonitor" "$runtime/inhibited" >"$work/monitor.log" &
pids+=($!)
for _ in $(seq 1 50); do grep -q ready "$work/monitor.log" 2>/dev/null && break; sleep 0.1; done
monitor=$(pgrep -u "$user" -f FakeMutterIdleMonitor)
runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/session_bus" "$bin/websaver-idle" 2 "$saver/Stub" &
for _ in $(seq 1 40); do [ "$(started)" -ge 1 ] && break; sleep 0.1; done
[ "$(started)" -eq 1 ] || fail "on GNOME's idle monitor the watcher did not start the saver after 2 idle seconds"
kill -USR1 "$monitor"
for _ in $(seq 1 40); do [ "$(started)" -ge 2 ] && break; sleep 0.1; done
[ "$(started)" -eq 2 ] || fail "on GNOME's idle monitor the watcher did not start the saver again after input"
touch "$runtime/inhibited"
kill -USR1 "$monitor"
sleep 3.5
[ "$(started)" -eq 2 ] || fail "on GNOME the watcher started the saver while the session manager said idle is inhibited"
rm -f "$runtime/inhibited"
kill -USR1 "$monitor"
for _ in $(seq 1 40); do [ "$(started)" -ge 3 ] && break; sleep 0.1; done
[ "$(started)" -eq 3 ] || fail "on GNOME the watcher did not start the saver once idle was no longer inhibited"
pkill -u "$user" -f websaver-idle 2>/dev/null || true

# The preview needs an X window of an X program.
if session "$saver/Saver" /p 12345 2>"$work/stderr"; then
    fail "the preview ran in a Wayland session"
fi
grep -q "Wayland session" "$work/stderr" || fail "the preview did not say why it did not run: $(cat "$work/stderr")"

[ "$status" -eq 0 ] && echo PASS
exit "$status"
