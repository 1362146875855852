#!/usr/bin/env bash
# Builds the .deb, installs it with its dependencies, runs the installed hack under Xvfb and a saver made
# by copying the installed program, then removes the package. It changes the system, so it runs only as
# root (CI); anywhere else it is skipped.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
cd "$(dirname "$0")/../.."
# A websaver that was installed before is the machine's own: the test would replace it and remove it after.
if dpkg-query -W -f='${Status}' websaver 2>/dev/null | grep -q "install ok installed"; then
    echo "websaver $(dpkg-query -W -f='${Version}' websaver) is installed on this machine; the test would replace it: skipped"
    exit 77
fi

deb=$(scripts/package | tail -1)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
trap 'dpkg -r websaver >/dev/null 2>&1 || true' EXIT

test -x /usr/bin/websaver
# Qt's Wayland plug-in, which no library of the program names.
dpkg-query -W -f='${Depends}' websaver | grep -q "qt6-wayland"
dpkg-deb -f "$deb" Recommends | grep -q "chromium"
test -x /usr/bin/websaver-inspect
test -x /usr/bin/websaver-make
test -x /usr/bin/websaver-idle
# The locker, where the program looks for it, holds no library of Qt's, the web engine's or the media's.
test -x /usr/libexec/websaver/websaver-locker
if ldd /usr/libexec/websaver/websaver-locker | grep -Eq "Qt|mpg123|pam|curl"; then
    echo "the locker links more than xcb:" >&2
    ldd /usr/libexec/websaver/websaver-locker >&2
    exit 1
fi
/usr/bin/websaver-make list /usr/libexec/xscreensaver/websaver-demo | grep -q "^/usr/share/websaver/demo/welcome.html$"
test -f /usr/lib/*/websaver/libmpegdll.so
test -f /usr/lib/*/websaver/libwebsaver-core.so
test -f /usr/lib/*/websaver/libwebsaver-show.so
test -f /usr/share/websaver/readme.txt
test -L /usr/libexec/xscreensaver/websaver-demo
test -f /usr/share/xscreensaver/config/websaver-demo.xml
test -f /usr/share/doc/websaver/copyright
for page in websaver websaver-make websaver-inspect websaver-idle; do
    zcat "/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH NAME"
done
/usr/bin/websaver-inspect /usr/libexec/xscreensaver/websaver-demo | grep -q '^/usr/share/websaver/demo/welcome.html$'
/usr/bin/websaver-inspect /usr/libexec/xscreensaver/websaver-demo | grep -q '^InstallFolder=/usr/share/websaver/$'
# The demo plays music, and every entry of its lists is found.
/usr/bin/websaver-inspect /usr/libexec/xscreensaver/websaver-demo | grep -q '^/usr/share/websaver/demo/chime.mp3$'
if /usr/bin/websaver-inspect -v /usr/libexec/xscreensaver/websaver-demo 2>&1 >/dev/null | grep dropped; then
    echo "the installed demo drops entries of its lists" >&2
    exit 1
fi

work=$(mktemp -d)
chmod 700 "$work"
# Xvfb picks a free display and writes its number only once it accepts clients.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"; dpkg -r websaver >/dev/null 2>&1 || true' EXIT
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")

run_for_a_while() {
    DISPLAY=$display XDG_RUNTIME_DIR=$work HOME=$work WEBSAVER_AUDIO_OUTPUT=dummy "$@" &
    local saver=$!
    sleep 5
    if ! kill -0 $saver 2>/dev/null; then
        local status=0
        wait $saver || status=$?
        echo "$* ended by itself within 5 s, exit status $status" >&2
        return 1
    fi
    kill -TERM $saver
    wait $saver
}

# The installed hack, as xscreensaver starts it.
run_for_a_while /usr/libexec/xscreensaver/websaver-demo -root
# A saver made by copying the program finds the decoder library and the show where they are installed.
cp /usr/bin/websaver "$work/Copied"
printf '[Web]\r\n/usr/share/websaver/sample/sample.html=1\r\n' > "$work/Copied.002"
run_for_a_while "$work/Copied" -root

# xscreensaver itself runs the installed hack, one show per monitor.
tests/hosts/xscreensaver_test.sh --installed /usr/libexec/xscreensaver/websaver-demo

dpkg -r websaver >/dev/null
test ! -e /usr/bin/websaver
echo "the package installs, runs and goes"
