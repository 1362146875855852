#!/usr/bin/env python3
"""A web server on 127.0.0.1 for the show's tests: it serves a few pages and writes one line per request,
with the time and the path, to the log file named on its command line. It listens on the port given after
the file, or on any free one; it prints its port, then serves until it is stopped."""
import http.server
import sys
import threading
import time

LOG = open(sys.argv[1], "a", buffering=1)
# The list of pages that /list serves, as the test last wrote it beside the log: the text as it stands, or a
# word that makes the answer misbehave (HANG: it never comes; BIG: more than a list may be).
LIST = sys.argv[1] + ".list"
LOCK = threading.Lock()
# How often each path that counts its requests has been asked for.
ASKED = {}
# Seconds that every answer waits, as the test last wrote them beside the log, as a slow server's would.
DELAY = sys.argv[1] + ".delay"

PAGES = {
    "/a": "<title>Page A</title><body style='background:#c00'>A</body>",
    "/b": "<title>Page B</title><body style='background:#0c0'>B</body>",
    "/c": "<title>Page C</title><body style='background:#00c'>C</body>",
    # Red on the left half of the viewport, blue on the right.
    "/halves": "<title>Halves</title><body style='margin:0;height:100vh;"
               "background:linear-gradient(to right,#c00 50%,#00c 50%)'></body>",
    "/media": "<title>Media</title><body><img src='/image.png'><script src='/script.js'></script>"
              "<video src='/video.mp4' autoplay></video><audio src='/sound.mp3' autoplay></audio>"
              "<object data='/object.bin'></object></body>",
    "/answers": "<title>Answers</title><body><script>"
                "fetch('/confirm-' + confirm('Leave?')).then(() => fetch('/prompt-' + prompt('Name?', 'x')));"
                "</script></body>",
    "/choosers": "<title>Choosers</title><body style='margin:0'>"
                 "<input type=file style='position:fixed;left:0;top:0;width:500px;height:700px'>"
                 "<input type=color style='position:fixed;left:520px;top:0;width:500px;height:700px'>"
                 "</body>",
    "/measure": "<title>Measure</title><body style='margin:0;background:#c00'>"
                "<div id='ad' style='position:fixed;left:0;top:0;width:100%;height:100%;background:#00c'></div>"
                "<script>onload = () => setTimeout(() => fetch('/measured?width=' + innerWidth + '&ratio=' +"
                " devicePixelRatio + '&ad=' + (document.getElementById('ad') ? 1 : 0)), 300);</script></body>",
    # Three screens tall: red, then green, then blue, each a screen high.
    "/tall": "<title>Tall</title><body style='margin:0'><div style='height:100vh;background:#c00'></div>"
             "<div style='height:100vh;background:#0c0'></div><div style='height:100vh;background:#00c'></div></body>",
    # Tells the server the engine that shows it.
    "/agent": "<title>Agent</title><body style='background:#c00'>"
              "<script>fetch('/agent-seen?' + encodeURIComponent(navigator.userAgent))</script></body>",
    # Two tones for as long as it shows, each of a pitch that tells the width of the page's screen: one from Web
    # Audio at half the width in hertz, one from an audio element at that plus 150, each at a quarter of full
    # scale so that together they never clip. It tells the server what it plays.
    "/tones": "<title>Tones</title><body style='background:#c00'><script>"
              "const pitch = innerWidth / 2;"
              "const context = new AudioContext(); const oscillator = context.createOscillator();"
              "const gain = context.createGain(); gain.gain.value = 0.25; gain.connect(context.destination);"
              "oscillator.frequency.value = pitch; oscillator.connect(gain); oscillator.start();"
              "const rate = 16000, length = 30 * rate, samples = new Int16Array(length);"
              "for (let i = 0; i < length; i++) samples[i] = 8000 * Math.sin(2 * Math.PI * (pitch + 150) * i / rate);"
              "const header = new DataView(new ArrayBuffer(44)); const text = (at, s) => [...s].forEach("
              "(c, i) => header.setUint8(at + i, c.charCodeAt(0)));"
              "text(0, 'RIFF'); header.setUint32(4, 36 + 2 * length, true); text(8, 'WAVEfmt ');"
              "header.setUint32(16, 16, true); header.setUint16(20, 1, true); header.setUint16(22, 1, true);"
              "header.setUint32(24, rate, true); header.setUint32(28, 2 * rate, true); header.setUint16(32, 2, true);"
              "header.setUint16(34, 16, true); text(36, 'data'); header.setUint32(40, 2 * length, true);"
              "const audio = document.createElement('audio'); audio.loop = true; audio.autoplay = true;"
              "audio.src = URL.createObjectURL(new Blob([header, samples], { type: 'audio/wav' }));"
              "document.body.appendChild(audio);"
              "setTimeout(() => fetch('/tones-playing?width=' + innerWidth + '&context=' + context.state +"
              " '&element=' + !audio.paused), 1000);"
              "</script></body>",
    # One link over the whole page, to a page of the tests' own.
    "/link": "<title>L</title><body style='margin:0'><a href='/clicked-through-the-show' "
             "style='display:block;width:100vw;height:100vh;background:#c00'>x</a></body>",
    # A text field that has the focus and tells the server what it holds.
    "/typing": "<title>T</title><body style='background:#c00'><input autofocus "
               "oninput=\"fetch('/typed?' + encodeURIComponent(this.value))\"></body>",
    "/hang": "<title>Hang</title><body>hang<script>while (true) {}</script></body>",
    "/alerts": "<title>Alerts</title><body><script>for (;;) alert('again');</script></body>",
    "/unload": "<title>Unload</title><body>unload<script>"
               "addEventListener('beforeunload', () => { for (;;) {} });"
               "addEventListener('unload', () => { for (;;) {} });</script></body>",
    "/hostile": "<title>Hostile</title><body><script>"
                "for (let i = 0; i < 50; i++) window.open('/popup-' + i);"
                "alert('alert'); confirm('confirm'); prompt('prompt'); print();"
                "window.onbeforeunload = () => 'leave?';"
                "document.documentElement.requestFullscreen && document.documentElement.requestFullscreen();"
                "navigator.geolocation && navigator.geolocation.getCurrentPosition(() => fetch('/located'));"
                "location.href = 'mailto:someone@example.org';"
                "</script>"
                "<a id='x' href='/download' download>d</a><script>document.getElementById('x').click()</script>"
                "</body>",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        logged = self.path
        if self.path == "/who":
            # The cookies that the browser sent, as the evidence of a kept sign-in.
            logged += "?cookie=" + (self.headers.get("Cookie") or "none").replace(" ", "")
        with LOCK:
            LOG.write("%.3f %s\n" % (time.time(), logged))
        try:
            with open(DELAY) as delay:
                time.sleep(float(delay.read() or 0))
        except (OSError, ValueError):
            pass
        if self.path == "/never":
            # Headers and a little body, then nothing: the page never finishes loading.
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"<title>Never</title><body>loading")
            self.wfile.flush()
            time.sleep(120)
            return
        if self.path.startswith("/slow/"):
            # A white page with a line of text at once, its colour 300 ms later: a browser that shows pages as
            # they load shows the white meanwhile.
            head = b"<title>Slow</title><p>loading</p>"
            body = PAGES.get(self.path[len("/slow"):], "").encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(head) + len(body)))
            self.end_headers()
            self.wfile.write(head)
            self.wfile.flush()
            time.sleep(0.3)
            self.wfile.write(body)
            return
        if self.path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/redirect"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/download":
            body = b"x" * 1000
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Disposition", "attachment; filename=file.bin")
        elif self.path in ("/login", "/login-with-mark"):
            body = b"<title>Signed in</title><body>signed in</body>"
            if self.path == "/login-with-mark":
                # A picture asked for once the page came: by then the browser has taken the cookie.
                body = b"<title>Signed in</title><body>signed in<img src='/signed-in-mark'></body>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            # A session cookie: the kind that a browser forgets when it ends, unless told to keep it.
            self.send_header("Set-Cookie", "session=signed-in; Path=/")
        elif self.path == "/missing":
            body = b"<title>Not found</title><body>not found</body>"
            self.send_response(404)
            self.send_header("Content-Type", "text/html")
        elif self.path in ("/error/500", "/error/404"):
            # Error pages with bodies of colours of their own (yellow, cyan), which must never show.
            colour = "#cc0" if self.path.endswith("500") else "#0cc"
            body = ("<title>Error</title><body style='background:%s'>error</body>" % colour).encode()
            self.send_response(int(self.path[-3:]))
            self.send_header("Content-Type", "text/html")
        elif self.path == "/list":
            try:
                with open(LIST, "rb") as listed:
                    body = listed.read()
            except OSError:
                body = b""
            if body.strip() == b"HANG":
                time.sleep(60)
            if body.strip() == b"BIG":
                page = "http://127.0.0.1:%d/a\n" % self.server.server_address[1]
                body = page.encode() * 60000
            self.send_response(200 if body else 404)
            self.send_header("Content-Type", "text/plain")
        elif self.path == "/flaky":
            # Red at the first request and every odd one after; every even one is an error page in yellow.
            with LOCK:
                ASKED[self.path] = ASKED.get(self.path, 0) + 1
                failing = ASKED[self.path] % 2 == 0
            colour = "#cc0" if failing else "#c00"
            body = ("<title>Flaky</title><body style='background:%s'>flaky</body>" % colour).encode()
            self.send_response(500 if failing else 200)
            self.send_header("Content-Type", "text/html")
        elif self.path == "/auth":
            body = b"no"
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="test"')
        else:
            body = PAGES.get(self.path, "<body>%s</body>" % self.path).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A browser that lets a request go before its answer is no error of the server's.
        pass


server = Server(("127.0.0.1", int(sys.argv[2]) if len(sys.argv) > 2 else 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
