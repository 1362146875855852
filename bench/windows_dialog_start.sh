#!/usr/bin/env bash
# websaver.scr /c under Wine on Xvfb: from the command to the dialog's dark title strip on screen, watched
# every few milliseconds at one pixel. Wine's start of the program in an existing virtual desktop is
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
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
boot_wine_prefix
start_xvfb "$work" 1024x768
cp "$bin/websaver.scr" "$work/Ocean.scr"
printf '[Set]\r\nScrName=Ocean\r\n' >"$work/Ocean.002"
wine explorer /desktop=bench,1024x768 cmd /c exit >/dev/null 2>&1 || true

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
for run in range(1, runs + 1):
    start = time.monotonic()
    dialog = subprocess.Popen(["wine", "explorer", "/desktop=bench,1024x768", "Ocean.scr", "/c"], cwd=work,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - start < 20:
        if pixel(391, 223) == 0x484848:
            shown = time.monotonic() - start
            break
        time.sleep(0.005)
    print("run %d: dialog on screen after %s" % (run, "%.0f ms" % (shown * 1000) if shown else "more than 20 s"),
          flush=True)
    # Closed with OK once it takes keys, so that the next run starts alone.
    time.sleep(2)
    subprocess.run(["xdotool", "key", "Return"])
    try:
        dialog.wait(timeout=20)
    except subprocess.TimeoutExpired:
        dialog.kill()
    time.sleep(1)
PY
