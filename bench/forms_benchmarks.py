#!/usr/bin/env python3
"""Whole-process figures of the configuration dialog (/c) and the preview (/p) under a private Xvfb:
start to the window on screen, resident memory of /c, and whether the web engine was loaded. Run after
scripts/build: bench/forms_benchmarks.py"""
import ctypes
import os
import shutil
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
X11 = ctypes.CDLL("libX11.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = ctypes.c_ulong
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XCreateSimpleWindow.restype = ctypes.c_ulong
X11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
X11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
X11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


def children_of(display, window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    X11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
    return count.value


def main():
    work = tempfile.mkdtemp()
    os.chmod(work, 0o700)
    # Xvfb picks a free display and names it only once it accepts clients.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display_name = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, DISPLAY=display_name, XDG_RUNTIME_DIR=work, HOME=work, QT_QPA_PLATFORM="xcb")
    saver = os.path.join(work, "Bench.scr")
    os.symlink(os.path.join(ROOT, "build", "bin", "websaver"), saver)
    with open(os.path.join(work, "Bench.002"), "w", newline="") as f:
        f.write("[Set]\r\nScrName=Bench\r\n")
    display = X11.XOpenDisplay(display_name.encode())
    try:
        dialog_times, memory, engine = [], [], []
        for _ in range(7):
            begin = time.monotonic()
            process = subprocess.Popen([saver, "/c"], env=env, stderr=subprocess.DEVNULL)
            while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Web Saver Setting - Bench$"],
                                 env=env, stdout=subprocess.DEVNULL).returncode != 0:
                pass
            dialog_times.append(time.monotonic() - begin)
            time.sleep(0.3)
            status = open("/proc/%d/status" % process.pid).read()
            memory.append(int(status.split("VmRSS:")[1].split()[0]) / 1024)
            engine.append("WebEngine" in open("/proc/%d/maps" % process.pid).read())
            process.kill()
            process.wait()
        print("/c: start to the dialog on screen, median %.0f ms (min %.0f, max %.0f); resident %.1f MB; web engine"
              " loaded: %s" % (1000 * statistics.median(dialog_times), 1000 * min(dialog_times),
                               1000 * max(dialog_times), statistics.median(memory), any(engine)))

        preview_times, engine = [], []
        root = X11.XDefaultRootWindow(display)
        for _ in range(7):
            host = X11.XCreateSimpleWindow(display, root, 10, 10, 152, 112, 0, 0, 0xFFFFFF)
            X11.XMapWindow(display, host)
            X11.XSync(display, 0)
            begin = time.monotonic()
            process = subprocess.Popen([saver, "/p", str(host)], env=env, stderr=subprocess.DEVNULL)
            while children_of(display, host) == 0:
                time.sleep(0.002)
            preview_times.append(time.monotonic() - begin)
            engine.append("WebEngine" in open("/proc/%d/maps" % process.pid).read())
            X11.XDestroyWindow(display, host)
            X11.XSync(display, 0)
            process.wait(timeout=10)
        print("/p: start to the window inside the host, median %.0f ms (min %.0f, max %.0f); web engine loaded: %s"
              % (1000 * statistics.median(preview_times), 1000 * min(preview_times), 1000 * max(preview_times),
                 any(engine)))
    finally:
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
