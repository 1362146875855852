#!/usr/bin/env bash
# websaver.scr /s under Wine on Xvfb: from the start of the command to the first page's request at a web
# server on 127.0.0.1 (the show's first Navigate2), Wine's start of the program in an existing desktop
# included. Run after scripts/build-windows; RUNS sets the number of runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/win32/wine_display.sh
bin=build-windows/bin
runs="${RUNS:-5}"
work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
boot_wine_prefix

start_xvfb "$work" 1024x768
python3 -u - "$work/requests" >"$work/port" <<'PY' &
import http.server, sys, time
log = open(sys.argv[1], "a", buffering=1)
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        log.write("%.6f\n" % time.time())
        self.send_response(200); self.send_header("Content-Length", "0"); self.end_headers()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
PY
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
cp "$bin/websaver.scr" "$work/Show.scr"
printf '[Set]\r\nPlayMusic=0\r\nWebInterval=30\r\n[Web]\r\nhttp://127.0.0.1:%s/a=1\r\n' "$(cat "$work/port")" >"$work/Show.002"
# The desktop is made once, so that each run measures the saver alone.
wine explorer /desktop=bench,1024x768 cmd /c exit >/dev/null 2>&1 || true

for run in $(seq "$runs"); do
    : >"$work/requests"
    start="$(date +%s.%N)"
    (cd "$work" && exec wine explorer /desktop=bench,1024x768 Show.scr /s) >/dev/null 2>&1 &
    show=$!
    for _ in $(seq 200); do [ -s "$work/requests" ] && break; sleep 0.01; done
    first="$(head -1 "$work/requests")"
    printf 'run %d: first request after %.0f ms\n' "$run" "$(python3 -c "print(($first - $start) * 1000)")"
    kill "$show" 2>/dev/null || true
    wine taskkill /f /im Show.scr >/dev/null 2>&1 || true
    sleep 1
done
