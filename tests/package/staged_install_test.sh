#!/usr/bin/env bash
# An installation into another prefix through a staging folder, as distributions build packages: every
# file lands under DESTDIR and the prefix, and the demo saver names the prefix, not the build's.
# staged_install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /opt/ws >/dev/null

hacks="$stage/opt/ws/libexec/xscreensaver"
test -x "$stage/opt/ws/bin/websaver"
test -x "$stage/opt/ws/libexec/websaver/websaver-locker"
test -f "$stage"/opt/ws/lib*/websaver/libwebsaver-core.so
test -L "$hacks/websaver-demo"
[ "$(readlink "$hacks/websaver-demo")" = "../../bin/websaver" ] || { echo "the link is $(readlink "$hacks/websaver-demo")" >&2; exit 1; }
[ "$(readlink -f "$hacks/websaver-demo")" = "$stage/opt/ws/bin/websaver" ]
grep -q $'^/opt/ws/share/websaver/demo/welcome.html=1\r$' "$hacks/websaver-demo.002" ||
    { echo "the demo's settings name another folder:" >&2; cat "$hacks/websaver-demo.002" >&2; exit 1; }
if find "$stage" -mindepth 1 -maxdepth 1 ! -name opt | grep -q .; then
    echo "files outside the prefix:" >&2
    find "$stage" -mindepth 1 -maxdepth 2 ! -path "$stage/opt*" >&2
    exit 1
fi
# The staged program finds its own libraries beside it and reads the demo saver.
"$stage/opt/ws/bin/websaver-inspect" "$hacks/websaver-demo" | grep -q '^ScrName=websaver demo$'
echo "staged into /opt/ws under DESTDIR, the demo saver naming /opt/ws"
