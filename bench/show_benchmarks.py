#!/usr/bin/env python3
"""Whole-process figures of the web show, under a private Xvfb with pages from a web server on 127.0.0.1:
start to the first page's document complete and the memory then (the show and its hack mode against the
barest QWebEngineView programs, each checked for the page on the screen), CPU while a static page is shown,
memory after 50 and after 500 page changes, and the time from a key press to the process gone.
Besides: --sound, start to the first page on a machine without a sound server, music off against music on;
--lock, the start and the memory of a show that asks for the password (its pages in a process of their own)
against one that does not.
--seamless, the seamless page change against showing each page as it loads: the colours that the middle of the
screen shows between two pages that load in 300 ms (sampled every 4 ms), and the process tree's memory over
1,000 page changes (100 with --quick).
--screens (as root: Xorg's dummy driver with two monitors), the process tree's memory with a page of its own on
each monitor (Screens=separate) against the page on the primary monitor alone, without and with the lock.
--pages-from, start to the first page of a list kept at an address that does not answer, from its kept copy,
against the same page in [Web]; and the process tree's memory over reloads: a page with Reload=5 for a few
minutes, and one page asked again as soon as it has loaded 1,000 times (100 with --quick), which takes the same
way through the page change as a reload does.
--locker, a show that asks for the password under the locker against the show's own lock (Locker=0): start to
the first page; the locker's own memory; and the time from a child's death (SIGKILL) to its new start, for the
authenticator and for a saver, and for a saver to its page loaded again.
--chromium, the show on the system's Chromium (Engine=chromium) against the show on QtWebEngine, side by side:
start to the first page on the screen (its colour in the middle of the screen), the process tree's memory
(PSS) then, CPU while a still page shows, frames a second on the screen and CPU while a page animates every
frame, and the Chromium show's memory over 1,000 page changes (100 with --quick).
Run after scripts/build: bench/show_benchmarks.py [--quick] [--start (the first figures only)] [--sound]
[--lock] [--seamless] [--screens] [--pages-from] [--chromium] [--locker]"""
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
QUICK = "--quick" in sys.argv
START_ONLY = "--start" in sys.argv
NIGHT = int(sys.argv[sys.argv.index("--night") + 1]) if "--night" in sys.argv else 0
SOUND = "--sound" in sys.argv
LOCK = "--lock" in sys.argv
SEAMLESS = "--seamless" in sys.argv
SCREENS = "--screens" in sys.argv
PAGES_FROM = "--pages-from" in sys.argv
CHROMIUM = "--chromium" in sys.argv
LOCKER = "--locker" in sys.argv
# How the server answers for the list of pages: "ok" with the list, "hang" never.
LIST_ANSWER = {"mode": "ok"}
DUMMY_XORG = os.path.join(ROOT, "tests", "support", "dummy-xorg.conf")
SLOW_PAGES = {"/slow-red": "cc0000", "/slow-green": "00cc00"}

# A page of a night-long show: an image and a script, as dashboards have.
NIGHT_PAGE = ("<title>Night %s</title><body style='background:#123;color:#fff'>"
              "<img src='/image-%s.svg' width=400 height=300>"
              "<script>document.body.append(' ' + Date.now()); fetch('/loaded')</script></body>")
IMAGE = ("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>"
         "<rect width='400' height='300' fill='#%s'/></svg>")
EVENTS = []
EVENTS_LOCK = threading.Lock()

PAGE = ("<title>Static</title><body style='background:#246;color:#fff;font:40px sans-serif'"
        " onload=\"fetch('/loaded')\">A static page</body>")
PAGE_COLOUR = "224466"
# A page whose colour changes at every frame it draws, so that each frame on the screen is a change.
ANIMATION = ("<title>Animation</title><body style='margin:0;height:100vh'><script>let i = 0;"
             "function frame() { i = (i + 1) % 200; document.body.style.background = 'rgb(' + i + ',' + (200 - i) +"
             " ',90)'; requestAnimationFrame(frame); } frame(); fetch('/loaded');</script></body>")
SCREEN = (1280, 720)


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with EVENTS_LOCK:
            EVENTS.append((time.monotonic(), self.path))
        if self.path in SLOW_PAGES:
            # A white page with a line of text at once, its colour 300 ms later.
            head = b"<title>Slow</title><p>loading</p>"
            rest = ("<body style='background:#%s'>" % SLOW_PAGES[self.path]).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(head) + len(rest)))
            self.end_headers()
            self.wfile.write(head)
            self.wfile.flush()
            time.sleep(0.3)
            self.wfile.write(rest)
            return
        kind = "text/html"
        if self.path == "/list":
            while LIST_ANSWER["mode"] == "hang":
                time.sleep(0.1)
            body = "http://127.0.0.1:%d/page-start\n" % self.server.server_address[1]
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body.encode())
            return
        if self.path.startswith("/animation"):
            body = ANIMATION
        elif self.path.startswith("/night-"):
            body = NIGHT_PAGE % (self.path[7:], self.path[7:])
        elif self.path.startswith("/image-"):
            body, kind = IMAGE % ("%06x" % (hash(self.path) & 0xFFFFFF)), "image/svg+xml"
        else:
            body = PAGE if self.path.startswith("/page") else "ok"
        body = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def events_since(start, path=None):
    with EVENTS_LOCK:
        return [e for e in EVENTS if e[0] >= start and (path is None or e[1].startswith(path))]


def wait_for(start, path, count=1, limit=60):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        found = events_since(start, path)
        if len(found) >= count:
            return found[count - 1][0]
        time.sleep(0.005)
    raise RuntimeError("no %s request" % path)


def group_processes(group):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getpgid(int(entry)) == group:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def cpu_seconds(group):
    total = 0
    for pid in group_processes(group):
        try:
            fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def open_descriptors(group):
    total = 0
    for pid in group_processes(group):
        try:
            total += len(os.listdir("/proc/%d/fd" % pid))
        except OSError:
            pass
    return total


def resident_megabytes(group):
    total = 0
    for pid in group_processes(group):
        try:
            for line in open("/proc/%d/status" % pid):
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def proportional_megabytes(group):
    """The tree's memory with each shared page counted once in all (PSS), which a sum of resident sizes is not."""
    total = 0
    for pid in group_processes(group):
        try:
            for line in open("/proc/%d/smaps_rollup" % pid):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def page_on_screen(env):
    """Whether the middle of the screen shows the page's background, as a user would see it."""
    pixel = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (SCREEN[0] // 2, SCREEN[1] // 2),
                            "-depth", "8", "-format", "%[hex:p{0,0}]", "info:-"],
                           env=env, capture_output=True, text=True).stdout.strip()
    return pixel.lower() == PAGE_COLOUR


def night(saver, settings, start, stop):
    """A night in an hour: NIGHT page changes, a page a second, each with an image and a script; the
    process tree's memory and open descriptors after a tenth of them and after all."""
    print("== %d page changes of pages with images and scripts, one a second" % NIGHT)
    settings("WebInterval=1\r\nWebRandom=0\r\n", ["/night-%d" % i for i in range(20)])
    begin = time.monotonic()
    process = start([saver, "/s"])
    marks = {}
    for count in (NIGHT // 10, NIGHT):
        wait_for(begin, "/night-", count, limit=10 * NIGHT)
        time.sleep(0.5)
        marks[count] = (resident_megabytes(process.pid), open_descriptors(process.pid))
        print("after %d changes (%.0f s): resident %.0f MB, %d open descriptors"
              % (count, time.monotonic() - begin, marks[count][0], marks[count][1]), flush=True)
    stop(process)
    first, last = marks[NIGHT // 10], marks[NIGHT]
    print("memory ratio %.2f, descriptors %d -> %d" % (last[0] / first[0], first[1], last[1]))


def memory_over_loads(saver, path, loads, start, stop):
    """The process tree's memory sampled every hundredth of the loads after the first tenth: the average, the
    averages of the first and of the last ninth of the samples, and the seconds it took."""
    begin = time.monotonic()
    process = start([saver, "/s"])
    samples = []
    for count in range(loads // 10, loads + 1, loads // 100):
        wait_for(begin, path, count, limit=3600)
        samples.append(resident_megabytes(process.pid))
    stop(process)
    tenth = max(1, len(samples) // 9)
    return (statistics.mean(samples), statistics.mean(samples[:tenth]), statistics.mean(samples[-tenth:]),
            time.monotonic() - begin)


def seamless_figures(work, env, saver, settings, start, stop):
    """Frames of other colours between pages, and memory over page changes, with the change on and off."""
    own = {"off": "[websaver]\r\nSeamless=0\r\n", "on": ""}
    sampler = os.path.join(BIN, "pixel_sampler")
    print("== The middle of the screen between two pages that load in 300 ms, sampled every 4 ms for 10 s")
    for mode in ("off", "on"):
        settings("WebInterval=1\r\nWebRandom=0\r\n", list(SLOW_PAGES), own[mode])
        begin = time.monotonic()
        process = start([saver, "/s"])
        wait_for(begin, "/slow-", 2)
        changes = subprocess.run([sampler, "10"], env=env, capture_output=True, text=True).stdout.split()[1::2]
        stop(process)
        pages = set(SLOW_PAGES.values())
        others = [colour for colour in changes if colour not in pages]
        print("seamless %-3s: %d page colours shown, %d times another colour (%s)"
              % (mode, len(changes) - len(others), len(others), " ".join(sorted(set(others))) or "none"))

    changes = 100 if QUICK else 1000
    print("== The process tree's memory over %d page changes, sampled every %d changes after the first tenth"
          % (changes, changes // 100))
    results = {}
    for mode in ("off", "on"):
        settings("WebInterval=0\r\nWebRandom=0\r\n", ["/page-1", "/page-2", "/page-3"], own[mode])
        average, first, last, took = memory_over_loads(saver, "/page", changes, start, stop)
        results[mode] = average
        print("seamless %-3s: %.0f MB on average (%.0f MB at the start, %.0f MB at the end: %+.1f %%), %.0f s"
              % (mode, average, first, last, 100 * (last / first - 1), took))
    print("seamless on against off: %.2f times the memory" % (results["on"] / results["off"]))


def chromium_figures(env, saver, settings, start, stop):
    """The show on the system's Chromium against the show on QtWebEngine."""
    runs = 3 if QUICK else 7
    sampler = os.path.join(BIN, "pixel_sampler")
    engines = {"qtwebengine": "[websaver]\r\nEngine=qtwebengine\r\n", "chromium": "[websaver]\r\nEngine=chromium\r\n"}
    print("== Start to the first page on the screen, and the process tree's memory (PSS) 3 s later "
          "(median of %d, side by side)" % runs)
    shown = {engine: [] for engine in engines}
    memory = {engine: [] for engine in engines}
    for _ in range(runs):
        for engine, own in engines.items():
            settings("WebInterval=600\r\n", ["/page-start"], own)
            watch = subprocess.Popen([sampler, "20"], env=env, stdout=subprocess.PIPE, text=True)
            process = start([saver, "/s"])
            for line in watch.stdout:
                at, colour = line.split()
                if colour == PAGE_COLOUR:
                    shown[engine].append(int(at) / 1000)
                    break
            watch.kill()
            watch.wait()
            time.sleep(3)
            memory[engine].append(proportional_megabytes(process.pid))
            stop(process)
            time.sleep(0.5)
    base_time, base_memory = statistics.median(shown["qtwebengine"]), statistics.median(memory["qtwebengine"])
    for engine in engines:
        took, held = statistics.median(shown[engine]), statistics.median(memory[engine])
        print("%-12s %.3f s (x%.2f), %.0f MB (x%.2f)" % (engine, took, took / base_time, held, held / base_memory))
    if START_ONLY:
        return

    window = 10 if QUICK else 30
    print("== A still page, then a page that changes its colour at every frame: CPU of the process tree, and "
          "frames a second on the screen (%d s each)" % window)
    for engine, own in engines.items():
        figures = []
        for page in ("/page-still", "/animation"):
            settings("WebInterval=600\r\n", [page], own)
            begin = time.monotonic()
            process = start([saver, "/s"])
            wait_for(begin, "/loaded")
            time.sleep(3)
            before = cpu_seconds(process.pid)
            changes = subprocess.run([sampler, str(window)], env=env, capture_output=True, text=True).stdout
            used = cpu_seconds(process.pid) - before
            stop(process)
            figures.append((100 * used / window, (len(changes.split()) // 2) / window))
        print("%-12s still page %.1f %% of a core; animation %.0f frames a second at %.0f %% of a core"
              % (engine, figures[0][0], figures[1][1], figures[1][0]))

    changes = 100 if QUICK else 1000
    print("== The Chromium show's memory over %d page changes, sampled every %d changes after the first tenth"
          % (changes, changes // 100))
    settings("WebInterval=0\r\nWebRandom=0\r\n", ["/page-1", "/page-2", "/page-3"], engines["chromium"])
    average, first, last, took = memory_over_loads(saver, "/page", changes, start, stop)
    print("%.0f MB on average (%.0f MB at the start, %.0f MB at the end: %+.1f %%), %.0f s"
          % (average, first, last, 100 * (last / first - 1), took))


def pages_from_figures(saver, settings, port, start, stop):
    """Start to the first page of a kept list whose address does not answer, against the page in [Web]; memory
    over reloads."""
    runs = 3 if QUICK else 7
    own = "[websaver]\r\nPagesFrom=http://127.0.0.1:%d/list\r\n" % port
    # One show with the list answering keeps its copy.
    settings("WebInterval=600\r\n", [], own)
    begin = time.monotonic()
    process = start([saver, "/s"])
    wait_for(begin, "/loaded")
    time.sleep(1)
    stop(process)
    LIST_ANSWER["mode"] = "hang"
    print("== Start to the first page: a kept list whose address does not answer against [Web] (median of %d)"
          % runs)
    kinds = {"[Web]": (["/page-start"], ""), "kept list": ([], own)}
    times = {kind: [] for kind in kinds}
    for _ in range(runs):
        for kind, (pages, section) in kinds.items():
            settings("WebInterval=600\r\n", pages, section)
            begin = time.monotonic()
            process = start([saver, "/s"])
            times[kind].append(wait_for(begin, "/loaded") - begin)
            stop(process)
            time.sleep(0.5)
    for kind in kinds:
        print("%-10s %.3f s (min %.3f, max %.3f)" % (kind, statistics.median(times[kind]), min(times[kind]),
                                                   max(times[kind])))
    print("kept list against [Web]: %.3f times" % (statistics.median(times["kept list"]) /
                                                   statistics.median(times["[Web]"])))
    LIST_ANSWER["mode"] = "ok"

    minutes = 2 if QUICK else 5
    print("== The process tree's memory over %d minutes of Reload=5" % minutes)
    settings("WebInterval=30\r\n", ["/page-1"], "[websaver page http://127.0.0.1:%d/page-1]\r\nTime=0\r\n"
             "Reload=5\r\n" % port)
    begin = time.monotonic()
    process = start([saver, "/s"])
    samples = []
    reloads = minutes * 12
    for count in range(2, reloads + 1):
        wait_for(begin, "/page-1", count, limit=60)
        samples.append(resident_megabytes(process.pid))
    stop(process)
    print("Reload=5: %d reloads, %.0f MB after the first, %.0f MB after the last (%+.1f %%)"
          % (reloads, samples[0], samples[-1], 100 * (samples[-1] / samples[0] - 1)))

    changes = 100 if QUICK else 1000
    print("== The process tree's memory over %d loads of one page, each asked as soon as the last has loaded"
          % changes)
    settings("WebInterval=0\r\nWebRandom=0\r\n", ["/page-1"])
    _, first, last, took = memory_over_loads(saver, "/page-1", changes, start, stop)
    print("%d loads: %.0f MB at the start, %.0f MB at the end (%+.1f %%), %.0f s"
          % (changes, first, last, 100 * (last / first - 1), took))


def screens_figures(work, settings, start, stop):
    """Memory of the show on two monitors: a page on each against the page on the primary one alone."""
    runs = 3 if QUICK else 5
    print("== The process tree 3 s after the pages on two monitors (median of %d), Screens=separate against "
          "Screens=primary" % runs)
    registry = os.path.join(work, "config", "orvindale", "registry.ini")
    for lock in (False, True):
        if lock:
            os.makedirs(os.path.dirname(registry), exist_ok=True)
            with open(registry, "w") as f:
                f.write("[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n")
        figures = {}
        for mode in ("primary", "separate"):
            settings("WebInterval=600\r\nWebRandom=0\r\n", ["/page-1", "/page-2"],
                     "[websaver]\r\nScreens=%s\r\n" % mode)
            resident, proportional = [], []
            for _ in range(runs):
                begin = time.monotonic()
                process = start([os.path.join(work, "Bench.scr"), "/s"])
                wait_for(begin, "/loaded", 2 if mode == "separate" else 1)
                time.sleep(3)
                resident.append(resident_megabytes(process.pid))
                proportional.append(proportional_megabytes(process.pid))
                stop(process)
                time.sleep(0.5)
            figures[mode] = (statistics.median(resident), statistics.median(proportional))
        name = "with the lock" if lock else "without the lock"
        print("%-17s primary %.0f MB resident, %.0f MB proportional; separate %.0f MB, %.0f MB: %.2f times "
              "(resident), %.2f times (proportional)"
              % (name, figures["primary"][0], figures["primary"][1], figures["separate"][0],
                 figures["separate"][1], figures["separate"][0] / figures["primary"][0],
                 figures["separate"][1] / figures["primary"][1]))
    os.remove(registry)


def process_memory(pid):
    """One process's resident and proportional memory, in MB."""
    figures = {}
    for line in open("/proc/%d/smaps_rollup" % pid):
        name = line.split(":")[0]
        if name in ("Rss", "Pss"):
            figures[name] = int(line.split()[1]) / 1024
    return figures["Rss"], figures["Pss"]


def child_with(parent, word):
    """The process id of a child of the parent whose command line holds the word; None when there is none."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            ppid = int(open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()[1])
            command = open("/proc/%s/cmdline" % entry, "rb").read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if ppid == parent and word in command:
            return int(entry)
    return None


def wait_for_child(parent, word, other_than=None, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        pid = child_with(parent, word)
        if pid is not None and pid != other_than:
            return pid
        time.sleep(0.002)
    raise RuntimeError("no child with %s" % word)


def locker_figures(work, saver, settings, start, stop):
    """The locker against the show's own lock, and the locker's memory and restarts."""
    runs = 3 if QUICK else 5
    registry = os.path.join(work, "config", "orvindale", "registry.ini")
    os.makedirs(os.path.dirname(registry), exist_ok=True)
    with open(registry, "w") as f:
        f.write("[Control Panel\\desktop]\nScreenSaveUsePassword=dword:00000001\n")
    print("== A show that asks for the password: start to the first page loaded (median of %d)" % runs)
    for own in ("Locker=0", "Locker=1"):
        settings("WebInterval=600\r\n", ["/page-1"], "[websaver]\r\n%s\r\n" % own)
        times = []
        for _ in range(runs):
            begin = time.monotonic()
            process = start([saver, "/s"])
            times.append(wait_for(begin, "/loaded") - begin)
            stop(process)
            time.sleep(0.5)
        print("%s: %.3f s" % ("under the locker" if own == "Locker=1" else "the show's own lock", statistics.median(times)))

    settings("WebInterval=600\r\n", ["/page-1"], "[websaver]\r\nLocker=1\r\n")
    begin = time.monotonic()
    process = start([saver, "/s"])
    wait_for(begin, "/loaded")
    time.sleep(3)
    locker = wait_for_child(process.pid, "websaver-locker")
    resident, proportional = process_memory(locker)
    print("== The locker's own memory: %.1f MB resident, %.1f MB proportional" % (resident, proportional))
    print("== From a child's SIGKILL to its new start (median of %d)" % runs)
    for name, word in (("the authenticator", "--websaver-authenticate"), ("a saver", "--websaver-saver-of-lock")):
        starts, pages = [], []
        for _ in range(runs):
            old = wait_for_child(locker, word)
            killed = time.monotonic()
            os.kill(old, signal.SIGKILL)
            wait_for_child(locker, word, other_than=old)
            starts.append(time.monotonic() - killed)
            if word == "--websaver-saver-of-lock":
                pages.append(wait_for(killed, "/loaded") - killed)
            # A child that ends within a second of its start waits a second before it starts again.
            time.sleep(1.5)
        line = "%s: started anew after %.0f ms" % (name, statistics.median(starts) * 1000)
        if pages:
            line += ", its page loaded again after %.2f s" % statistics.median(pages)
        print(line)
    stop(process)
    os.remove(registry)


def compare_starts(work, env, saver, port, runs, start, stop):
    """Start to the first page's document complete, and the memory 2 s later, of two kinds of show side by
    side: without a sound server, music off and on; or without a password and with one."""
    music = os.path.join(work, "tone.mp3")
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "support", "tone_wav.py"),
                    os.path.join(work, "tone.wav"), "30", "440"], check=True)
    subprocess.run(["lame", "--quiet", os.path.join(work, "tone.wav"), music], check=True)
    registry = os.path.join(env["XDG_CONFIG_HOME"], "orvindale", "registry.ini")

    def prepare(kind):
        with open(os.path.join(work, "Bench.002"), "w", newline="") as f:
            f.write("[Set]\r\nWebShowStatus=0\r\nPlayMusic=%d\r\nKeyboardPress=1\r\nWebInterval=600\r\n"
                    "[Web]\r\nhttp://127.0.0.1:%d/page-start=1\r\n[Music]\r\n%s=1\r\n"
                    % (1 if kind == "music on" else 0, port, music))
        os.makedirs(os.path.dirname(registry), exist_ok=True)
        with open(registry, "w") as f:
            f.write("[Control Panel\\desktop]\nScreenSaveUsePassword=dword:0000000%d\n"
                    % (1 if kind == "password" else 0))

    kinds = ["music off", "music on"] if SOUND else ["no password", "password"]
    if SOUND:
        print("== Start to the first page without a sound server (median of %d, side by side)" % runs)
        env.pop("WEBSAVER_AUDIO_OUTPUT", None)
        env["PULSE_SERVER"] = "unix:/nonexistent"
    else:
        print("== Start to the first page, a show without and with a password (median of %d, side by side)" % runs)
    times = {kind: [] for kind in kinds}
    memory = {kind: [] for kind in kinds}
    for _ in range(runs):
        for kind in kinds:
            prepare(kind)
            begin = time.monotonic()
            process = start([saver, "/s"])
            times[kind].append(wait_for(begin, "/loaded") - begin)
            time.sleep(2)
            memory[kind].append(resident_megabytes(process.pid))
            stop(process)
            time.sleep(0.5)
    for kind in kinds:
        print("%-12s %.3f s (min %.3f, max %.3f), process tree 2 s after the page %.0f MB"
              % (kind, statistics.median(times[kind]), min(times[kind]), max(times[kind]),
                 statistics.median(memory[kind])))


def main():
    work = tempfile.mkdtemp()
    os.chmod(work, 0o700)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    # Xvfb (or Xorg, for two monitors) picks a free display and names it only once it accepts clients.
    if SCREENS:
        xvfb = subprocess.Popen(["Xorg", "-displayfd", "1", "-config", DUMMY_XORG, "-noreset",
                                 "-nolisten", "tcp", "-logfile", os.path.join(work, "xorg.log")],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    else:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten",
                                 "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=work, HOME=work, WEBSAVER_AUDIO_OUTPUT="dummy",
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_CONFIG_DIRS=os.path.join(work, "system"))
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # Chromium refuses its sandbox to root, for both programs
    saver = os.path.join(work, "Bench.scr")
    os.symlink(os.path.join(BIN, "websaver"), saver)

    def settings(lines, pages, own=""):
        with open(os.path.join(work, "Bench.002"), "w", newline="") as f:
            f.write("[Set]\r\nWebShowStatus=0\r\nPlayMusic=0\r\nKeyboardPress=1\r\n" + lines + "[Web]\r\n")
            for page in pages:
                f.write("http://127.0.0.1:%d%s=1\r\n" % (port, page))
            f.write(own)

    def start(command):
        return subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def stop(process):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except OSError:
            pass
        process.wait()

    try:
        if NIGHT:
            night(saver, settings, start, stop)
            return
        if SEAMLESS:
            seamless_figures(work, env, saver, settings, start, stop)
            return
        if PAGES_FROM:
            pages_from_figures(saver, settings, port, start, stop)
            return
        if CHROMIUM:
            chromium_figures(env, saver, settings, start, stop)
            return
        if LOCKER:
            locker_figures(work, saver, settings, start, stop)
            return
        if SCREENS:
            for index, left in enumerate((0, SCREEN[0])):
                output, mode = "DUMMY%d" % index, "%dx%d" % SCREEN
                subprocess.run(["xrandr", "--addmode", output, mode], env=env, stderr=subprocess.DEVNULL)
                subprocess.run(["xrandr", "--output", output, "--mode", mode, "--pos", "%dx0" % left], env=env,
                               check=True)
            screens_figures(work, settings, start, stop)
            return
        runs = 3 if QUICK else 7
        if SOUND or LOCK:
            compare_starts(work, env, saver, port, runs, start, stop)
            return
        print("== Start to the first page's document complete (median of %d, side by side)" % runs)
        settings("WebInterval=600\r\n", ["/page-start"])
        url = "http://127.0.0.1:%d/page-start" % port
        minimal = os.path.join(BIN, "minimal_webview")
        # The yardstick is the barest program that shows the page; a program whose page never reaches the
        # screen does less work than one that paints it, and is reported but not compared against.
        yardstick = "barest program, view given the screen's size"
        commands = {"show": [saver, "/s"], "hack mode (--root)": [saver, "--root"],
                    yardstick: [minimal, "--sized", url],
                    "barest program, view inside a form of that size": [minimal, "--in-form", url],
                    "barest program, showFullScreen": [minimal, url]}
        times = {name: [] for name in commands}
        memory = {name: [] for name in commands}
        shown = {name: True for name in commands}
        for _ in range(runs):
            for name, command in commands.items():
                begin = time.monotonic()
                process = start(command)
                times[name].append(wait_for(begin, "/loaded") - begin)
                time.sleep(2)
                memory[name].append(resident_megabytes(process.pid))
                shown[name] = shown[name] and page_on_screen(env)
                stop(process)
                time.sleep(0.5)
        barest_time = statistics.median(times[yardstick])
        barest_memory = statistics.median(memory[yardstick])
        for name in commands:
            took, held = statistics.median(times[name]), statistics.median(memory[name])
            print("%-48s %.3f s (ratio %.2f), process tree 2 s after the page %.0f MB (ratio %.2f)%s"
                  % (name, took, took / barest_time, held, held / barest_memory,
                     "" if shown[name] else ", PAGE NOT ON THE SCREEN"))

        if START_ONLY:
            return
        print("== CPU while a static page is shown")
        settings("WebInterval=600\r\n", ["/page-static"])
        begin = time.monotonic()
        process = start([saver, "/s"])
        wait_for(begin, "/loaded")
        time.sleep(3)
        window = 10 if QUICK else 30
        before = cpu_seconds(process.pid)
        time.sleep(window)
        used = cpu_seconds(process.pid) - before
        print("%.2f CPU seconds in %d s: %.2f %% of one core (all processes of the show)"
              % (used, window, 100 * used / window))

        print("== Key press to the process gone")
        times = []
        for _ in range(runs):
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "a"], env=env)
            pressed = time.monotonic()
            process.wait(timeout=20)
            times.append(time.monotonic() - pressed)
            begin = time.monotonic()
            process = start([saver, "/s"])
            wait_for(begin, "/loaded")
            time.sleep(1)
        stop(process)
        print("median %.0f ms (min %.0f, max %.0f)" % (1000 * statistics.median(times), 1000 * min(times),
                                                       1000 * max(times)))

        changes = 100 if QUICK else 500
        print("== Memory after 50 and after %d page changes" % changes)
        settings("WebInterval=0\r\nWebRandom=0\r\n", ["/page-1", "/page-2", "/page-3"])
        begin = time.monotonic()
        process = start([saver, "/s"])
        wait_for(begin, "/page", 50, limit=300)
        time.sleep(0.5)
        at50 = resident_megabytes(process.pid)
        wait_for(begin, "/page", changes, limit=1800)
        time.sleep(0.5)
        at_end = resident_megabytes(process.pid)
        stop(process)
        print("resident %.0f MB after 50, %.0f MB after %d: ratio %.2f" % (at50, at_end, changes, at_end / at50))
    finally:
        xvfb.kill()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


main()
