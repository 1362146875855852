#!/usr/bin/env bash
# xscreensaver 6, the host that Linux users run, with a saver as its hack on two monitors (Xorg's dummy
# driver): one show per monitor, each page shown, no hack started again; "xscreensaver-command
# -deactivate" ends every show at once, a closing message set or not, and leaves nothing behind.
# xscreensaver refuses to run hacks as root, so the daemon runs as a user made for the test; making a user
# and starting Xorg need root, so anywhere else the test is skipped.
#
# xscreensaver_test.sh SAVER_FOLDER: a folder holding the program, its libraries, the show module and
# websaver-make (a build's bin/); the program is copied into a saver in a folder whose name has a blank, and
# websaver-make installs it. xscreensaver_test.sh --installed HACK: the installed hack as it is.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
command -v xscreensaver >/dev/null && command -v Xorg >/dev/null || { echo "no xscreensaver or Xorg: skipped"; exit 77; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

user=websaver-xs-test
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    pkill -u "$user" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 0.5
    userdel -r "$user" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
userdel -r "$user" >/dev/null 2>&1 || true
useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)

# The page comes from a web server on 127.0.0.1 that logs each request.
python3 "$source_dir/tests/integration/log_server.py" "$work/requests.log" >"$work/port" &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
page="http://127.0.0.1:$(head -1 "$work/port")/a"

if [ "${1:-}" = "--installed" ]; then
    hack="$2"
    make_tool=/usr/bin/websaver-make
    # The installed saver's own settings stay as they are: its pages are local files, not asked of the
    # server.
    page_pattern=''
else
    # A folder with a blank, which websaver-make writes quoted for the shell that xscreensaver runs it through.
    saver="$work/My Savers"
    mkdir -p "$saver"
    cp "$1"/websaver "$1"/lib*.so "$saver/"
    mv "$saver/websaver" "$saver/Ocean"
    printf '[Set]\r\nWebShowStatus=0\r\nPlayMusic=0\r\nnagText=Thank you$$for watching\r\n[Web]\r\n%s=1\r\n' \
        "$page" >"$saver/Ocean.002"
    chmod -R a+rX "$work"
    hack="$saver/Ocean"
    make_tool="$1/websaver-make"
    page_pattern=' /a$'
fi

# Xorg with the dummy driver and two monitors side by side.
Xorg -displayfd 3 -config "$(realpath "$(dirname "$0")/../support/dummy-xorg.conf")" -ac -noreset -nolisten tcp -logfile "$work/xorg.log" \
    3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0
xrandr --addmode DUMMY1 1024x768
xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || { echo "the dummy driver gave no second monitor" >&2; exit 1; }

cat >"$home/.xscreensaver" <<CONF
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
timeout:	0:30:00
programs:		\\

CONF
HOME="$home" "$make_tool" install "$hack" >/dev/null
chown "$user" "$home/.xscreensaver"
as_user() {
    su "$user" -s /bin/sh -c "cd; DISPLAY=$DISPLAY PATH=/usr/local/bin:/usr/bin:/bin WEBSAVER_AUDIO_OUTPUT=dummy $*"
}
as_user "xscreensaver -no-splash -verbose >'$home/xscreensaver.log' 2>&1 &"
for _ in $(seq 1 50); do as_user "xscreensaver-command -time" >/dev/null 2>&1 && break; sleep 0.1; done
as_user "xscreensaver-command -select 1" >/dev/null

hacks() { pgrep -u "$user" -f -- "^$hack --root" | wc -l; }
for _ in $(seq 1 200); do [ "$(hacks)" -ge 2 ] && break; sleep 0.1; done
if [ -n "$page_pattern" ]; then
    for _ in $(seq 1 200); do [ "$(grep -c -- "$page_pattern" "$work/requests.log" 2>/dev/null || true)" -ge 2 ] && break; sleep 0.1; done
fi
sleep 5
started=$(grep -c 'forked ".*--root"' "$home/xscreensaver.log" || true)
running=$(hacks)
shown=2
[ -z "$page_pattern" ] || shown=$(grep -c -- "$page_pattern" "$work/requests.log" || true)
echo "hacks running: $running, started: $started, pages requested: $shown"
[ "$running" -eq 2 ] || { echo "expected one show per monitor" >&2; tail -30 "$home/xscreensaver.log" >&2; exit 1; }
[ "$started" -eq 2 ] || { echo "xscreensaver started the hack again" >&2; tail -30 "$home/xscreensaver.log" >&2; exit 1; }
[ "$shown" -ge 2 ] || { echo "the shows did not ask for their page" >&2; exit 1; }

as_user "xscreensaver-command -deactivate" >/dev/null
for _ in $(seq 1 50); do [ "$(hacks)" -eq 0 ] && break; sleep 0.1; done
[ "$(hacks)" -eq 0 ] || { echo "a show outlived the deactivation" >&2; exit 1; }
# What the shows started ends with them; processes that have ended but wait to be reaped do not count.
leftovers() { ps -u "$user" -o stat=,pid=,args= | awk '$1 !~ /^Z/' | grep -v -E 'xscreensaver( |$)|xscreensaver-(gfx|systemd)' || true; }
for _ in $(seq 1 30); do [ -z "$(leftovers)" ] && break; sleep 0.1; done
[ -z "$(leftovers)" ] || { echo "left behind: $(leftovers)" >&2; exit 1; }
echo "xscreensaver ran one show per monitor and ended them all"
