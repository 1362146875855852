# Sourced by the Windows build's tests and benchmarks that run programs under Wine.

# start_xvfb FOLDER SIZE: an Xvfb of the caller's own on a free display, of SIZE (such as 1024x768); sets
# DISPLAY, and XVFB_PID for the caller's clean-up. FOLDER takes the display's number.
start_xvfb() {
    exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$1/display")"
}

# boot_wine_prefix: makes and boots $WINEPREFIX without a display, under a Wine server that stays up, so
# that Wine's own start-up is not part of what the caller measures or waits for, and Wine's service
# processes do not start later, inheriting a caller's output and keeping it waiting. Windows made without
# a display go to Wine's null driver; desktops made on an X display (wine explorer /desktop=...) take the
# X11 driver. A desktop's driver is chosen when it starts, so the server starts again after the setting.
boot_wine_prefix() {
    mkdir -p "$WINEPREFIX"
    (
        unset DISPLAY WAYLAND_DISPLAY
        # Booted without a display, the prefix offers no download of Mono and Gecko, which this machine
        # cannot reach; without Gecko the WebBrowser control loads pages but renders nothing.
        wine cmd /c exit >/dev/null 2>&1 || true
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1
        wineserver -k || true
        wineserver -p
        wine cmd /c exit >/dev/null 2>&1 || true
    )
}

# use_wine_prefix_of_its_own: a folder of the caller's own in $work, removed at exit with the Wine server
# stopped, holding a Wine prefix of its own, not yet made; no display.
use_wine_prefix_of_its_own() {
    work="$(mktemp -d)"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all
    unset DISPLAY WAYLAND_DISPLAY
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
}

# prepare_start_benchmark: for the start benchmarks, a folder of their own in $work (removed at exit) with a
# Wine prefix booted there, an Xvfb of 1024x768 and the virtual desktop "bench" made once, so that each run
# measures the saver alone. Wine traces one call, the saver's first of its own (the instance lock's
# CreateMutexA, at the start of main), when run with WINEDEBUG=+timestamp,+relay; its trace times are
# seconds of CLOCK_MONOTONIC_RAW, to the millisecond.
prepare_start_benchmark() {
    work="$(mktemp -d)"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all
    trap 'wineserver -k 2>/dev/null || true; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$work"' EXIT
    boot_wine_prefix
    wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d kernel32.CreateMutexA /f >/dev/null 2>&1
    start_xvfb "$work" 1024x768
    wine explorer /desktop=bench,1024x768 cmd /c exit >/dev/null 2>&1 || true
}
