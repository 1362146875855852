#!/usr/bin/env python3
"""The show in a Wayland session against the same show under X11, side by side on one machine: the time from
the start to the first page's load event (sway 1.7's headless backend with one 1280x720 output, as a user made
for the run, against Xvfb of the same size), each run checked for the page on the screen; and the idle
watcher's memory and CPU time while it waits through a quiet minute (30 seconds with --quick).
Run as root after scripts/build: bench/wayland_benchmarks.py [--quick] [--runs N]"""
import http.server
import os
import pwd
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
QUICK = "--quick" in sys.argv
RUNS = int(sys.argv[sys.argv.index("--runs") + 1]) if "--runs" in sys.argv else (3 if QUICK else 7)
USER = "websaver-wl-bench"
PAGE = ("<title>Static</title><body style='background:#246;color:#fff;font:40px sans-serif'"
        " onload=\"fetch('/loaded')\">A static page</body>")
PAGE_COLOUR = "srgb(34,68,102)"
LOADED = []


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/loaded":
            LOADED.append(time.monotonic())
        body = PAGE.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def as_user(environment, command, **options):
    return subprocess.Popen(["runuser", "-u", USER, "--", "env", "-i"] +
                            [f"{key}={value}" for key, value in environment.items()] + command, **options)


def wait_until(condition, limit):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return False


def colour_of(command):
    shot = subprocess.run(command, capture_output=True).stdout
    return subprocess.run(["convert", "png:-", "-format", "%[pixel:p{640,360}]", "info:"], input=shot,
                          capture_output=True).stdout.decode()


def first_page(environment, saver, screenshot):
    """Seconds from the start to the page's load event, or None where the page did not come to the screen."""
    count = len(LOADED)
    started = time.monotonic()
    show = as_user(environment, [saver, "/s"], stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        if not wait_until(lambda: len(LOADED) > count, 60):
            return None
        seconds = LOADED[count] - started
        if not wait_until(lambda: colour_of(screenshot) == PAGE_COLOUR, 20):
            return None
        return seconds
    finally:
        subprocess.run(["pkill", "-u", USER, "-f", saver + " /s"])
        show.wait()
        time.sleep(0.5)


def process_figures(pid):
    with open(f"/proc/{pid}/status") as status:
        resident = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:")) / 1024
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return resident, (int(fields[11]) + int(fields[12])) / ticks


def main():
    if os.geteuid() != 0:
        sys.exit("bench/wayland_benchmarks.py runs sway as a user of its own, which needs root")
    subprocess.run(["userdel", "-r", USER], stderr=subprocess.DEVNULL)
    subprocess.run(["useradd", "--create-home", USER], check=True)
    home = pwd.getpwnam(USER).pw_dir
    work = tempfile.mkdtemp()
    os.chmod(work, 0o755)
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    shutil.chown(runtime, USER)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    processes = []
    try:
        saver_folder = os.path.join(work, "saver")
        os.mkdir(saver_folder)
        for name in os.listdir(BIN):
            if name == "websaver" or name.endswith(".so"):
                shutil.copy(os.path.join(BIN, name), saver_folder)
        saver = os.path.join(saver_folder, "Bench")
        os.rename(os.path.join(saver_folder, "websaver"), saver)
        with open(saver + ".002", "w", newline="") as settings:
            settings.write("[Set]\r\nWebShowStatus=0\r\nPlayMusic=0\r\nWebInterval=60\r\n[Web]\r\n"
                           f"http://127.0.0.1:{server.server_port}/=1\r\n")
        subprocess.run(["chown", "-R", USER, saver_folder], check=True)

        config = os.path.join(work, "sway.conf")
        with open(config, "w") as file:
            file.write("output HEADLESS-1 resolution 1280x720 position 0 0\ndefault_border none\n")
        os.chmod(config, 0o644)
        base = {"PATH": os.environ["PATH"], "HOME": home, "XDG_RUNTIME_DIR": runtime,
                "WEBSAVER_AUDIO_OUTPUT": "dummy"}
        processes.append(as_user(dict(base, WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                                      WLR_HEADLESS_OUTPUTS="1"), ["sway", "-c", config],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_until(lambda: os.path.exists(os.path.join(runtime, "wayland-1")), 10):
            sys.exit("sway did not start")
        wayland = dict(base, WAYLAND_DISPLAY="wayland-1", XDG_SESSION_TYPE="wayland")
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                                 "-ac"], pass_fds=[write], stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write)
        display = ":" + os.read(read, 16).decode().strip()
        x11 = dict(base, DISPLAY=display)

        grim = ["runuser", "-u", USER, "--", "env", f"XDG_RUNTIME_DIR={runtime}", "WAYLAND_DISPLAY=wayland-1", "grim",
                "-o", "HEADLESS-1", "-"]
        xshot = ["import", "-display", display, "-window", "root", "png:-"]
        times = {"Wayland": [], "X11": []}
        for _ in range(RUNS):
            for name, environment, shot in (("Wayland", wayland, grim), ("X11", x11, xshot)):
                seconds = first_page(environment, saver, shot)
                if seconds is None:
                    sys.exit(f"{name}: the page did not come to the screen")
                times[name].append(seconds)
        wayland_median = statistics.median(times["Wayland"])
        x11_median = statistics.median(times["X11"])
        print(f"first page, {RUNS} runs side by side: Wayland {wayland_median:.3f} s, X11 {x11_median:.3f} s "
              f"(x{wayland_median / x11_median:.2f})")

        watcher = as_user(wayland, [os.path.join(BIN, "websaver-idle"), "86400", saver],
                          stderr=subprocess.DEVNULL)
        processes.append(watcher)
        time.sleep(2)
        pid = int(subprocess.run(["pgrep", "-u", USER, "-f", "websaver-idle 86400"], capture_output=True,
                                 text=True).stdout.split()[0])
        resident, cpu_before = process_figures(pid)
        quiet = 30 if QUICK else 60
        time.sleep(quiet)
        resident, cpu_after = process_figures(pid)
        print(f"idle watcher while it waits: {resident:.1f} MB resident, {cpu_after - cpu_before:.3f} s of CPU "
              f"in {quiet} s")
    finally:
        for process in processes:
            process.terminate()
        subprocess.run(["pkill", "-u", USER])
        time.sleep(0.5)
        subprocess.run(["pkill", "-9", "-u", USER])
        subprocess.run(["userdel", "-r", USER], stderr=subprocess.DEVNULL)
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
