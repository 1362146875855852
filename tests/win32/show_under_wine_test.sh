#!/usr/bin/env bash
# websaver.scr /s under Wine, with the system's WebBrowser control, on Xvfb, against a web server on
# 127.0.0.1 that takes its time to answer, so that no page ever completes or fails: the show must move on
# after WebMaxInterval, go round its list, and end on a key, leaving no process behind.
set -euo pipefail
. "$(dirname "$0")/wine_display.sh"
bin="$1"
work="$(mktemp -d)"
cleanup() {
    [ -n "${show:-}" ] && kill "$show" 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1024x768

python3 -u - "$work/requests" >"$work/port" <<'PY' &
import http.server, sys, time
log = open(sys.argv[1], "a", buffering=1)
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        log.write("%.3f %s\n" % (time.time(), self.path))
        time.sleep(30)
        body = b"<title>page</title><body>page</body>"
        self.send_response(200); self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"

mkdir "$work/saver"
cp "$bin/websaver.scr" "$work/saver/Show.scr"
cp "$bin/mpegdll.dll" "$work/saver/"
# The pages are shown as they load, as the show was made to: seamless, the show would never show the browser of
# a page that has not loaded.
printf '[Set]\r\nWebRandom=0\r\nWebInterval=1\r\nWebMaxInterval=2\r\nPlayMusic=0\r\nKeyboardPress=1\r\n[Web]\r\nhttp://127.0.0.1:%s/a=1\r\nhttp://127.0.0.1:%s/b=1\r\n[websaver]\r\nSeamless=0\r\n' \
    "$port" "$port" >"$work/saver/Show.002"

# A desktop of its own: the prefix's default one may have been made without a display.
(cd "$work/saver" && exec wine explorer /desktop=websaver-test,1024x768 Show.scr /s) >"$work/wine.log" 2>&1 &
show=$!
for _ in $(seq 200); do
    [ "$(wc -l <"$work/requests" 2>/dev/null || echo 0)" -ge 3 ] && break
    sleep 0.1
done
paths="$(awk '{ print $2 }' "$work/requests" | head -3 | tr '\n' ' ')"
if [ "$paths" != "/a /b /a " ]; then
    echo "the pages came as: $paths"
    grep -v "^[0-9a-f]*:fixme:" "$work/wine.log" | tail -20
    exit 1
fi
gap="$(awk 'NR == 1 { first = $1 } NR == 2 { printf "%d", ($1 - first) * 1000 }' "$work/requests")"
[ "$gap" -ge 1500 ] && [ "$gap" -le 4000 ] || { echo "the second page came after $gap ms, not WebMaxInterval"; exit 1; }

xdotool key a
for _ in $(seq 100); do kill -0 "$show" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$show" 2>/dev/null; then
    echo "a key did not end the show"
    exit 1
fi
wait "$show"
show=""
