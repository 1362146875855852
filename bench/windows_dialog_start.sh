#!/usr/bin/env bash
# websaver.scr /c under Wine on Xvfb: the time to the dialog's dark title strip on screen, watched every few
# milliseconds at one pixel. Two figures per run: from the start of the program's main, read from Wine's
# timestamped trace (Wine's start of a process and of its system libraries left out, which a Windows
# system does far faster), and from the command. Run after scripts/build-windows; RUNS sets the number of
# runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/win32/wine_display.sh
bin=build-windows/bin
runs="${RUNS:-5}"
prepare_start_benchmark
cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nScrName=Ocean\r\n' >"$work/Ocean.002"

# The dialog is centred on the work area; its title strip is the dark grey 72,72,72.
python3 - "$work" "$runs" <<'PY'
import ctypes, ctypes.util, os, subprocess, sys, time
work, runs = sys.argv[1], int(sys.argv[2])
x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(ctypes.c_void_p(display))
def pixel(x, y):
    image = x11.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, 2)
    return x11.XGetPixel(image, 0, 0) if image else 0
# Wine's trace times are seconds of the same clock.
def now():
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
def main_began(trace):
    for line in open(trace, errors="replace"):
        if "Call KERNEL32.CreateMutexA" in line:
            return float(line.split(":")[0])
    return None
for run in range(1, runs + 1):
    trace = os.path.join(work, "trace")
    start = now()
    dialog = subprocess.Popen(["wine", "explorer", "/desktop=bench,1024x768", "Ocean.scr", "/c"], cwd=work,
                              stdout=subprocess.DEVNULL, stderr=open(trace, "w"),
                              env=dict(os.environ, WINEDEBUG="+timestamp,+relay"))
    shown = None
    while now() - start < 20:
        if pixel(391, 223) == 0x484848:
            shown = now()
            break
        time.sleep(0.005)
    main = main_began(trace)
    if shown and main:
        print("run %d: dialog on screen %.0f ms after main began, %.0f ms after the command"
              % (run, (shown - main) * 1000, (shown - start) * 1000), flush=True)
    else:
        print("run %d: no dialog within 20 s" % run, flush=True)
    # Closed with OK once it takes keys, so that the next run starts alone.
    time.sleep(2)
    subprocess.run(["xdotool", "key", "Return"])
    try:
        dialog.wait(timeout=20)
    except subprocess.TimeoutExpired:
        dialog.kill()
    time.sleep(1)
PY
