#!/usr/bin/env bash
# websaver.scr /s under Wine on Xvfb: the time to the show's first page asked for, read from Wine's timestamped
# trace. Two figures per run: from the start of the program's main (Wine's start of a process and of its
# system libraries left out, which a Windows system does far faster) and from the command. The first page
# is asked at the show's first 100 ms tick, as its rules say. ENGINE chooses the show's browser: webbrowser
# (the WebBrowser control, to its first Navigate2; the default), webview2 (a WebView2 runtime of the tests'
# own, named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, to its first navigation) or webview2-silent (a runtime that
# never answers, to the WebBrowser control's first Navigate2: the cost of the fallback). Run after
# scripts/build-windows -DWEBSAVER_BUILD_TESTS=ON (which builds the tests' runtime); RUNS sets the number of
# runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/win32/wine_display.sh
bin=build-windows/bin
runs="${RUNS:-5}"
engine="${ENGINE:-webbrowser}"
prepare_start_benchmark
cp "$bin/websaver.scr" "$work/Show.scr"
# Nothing listens on port 9: the figure ends at the call, before any network.
printf '[Set]\r\nPlayMusic=0\r\nWebInterval=30\r\n[Web]\r\nhttp://127.0.0.1:9/a=1\r\n' >"$work/Show.002"
mark=WebBrowser_Navigate2
if [ "$engine" != webbrowser ]; then
    mkdir -p "$work/runtime/EBWebView/x64"
    cp "$bin/libFakeWebView2Runtime.dll" "$work/runtime/EBWebView/x64/EmbeddedBrowserWebView.dll"
    export WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="$(winepath -w "$work/runtime")"
    # The tests' runtime writes each call of the show's with the time of the trace's clock.
    export WEBSAVER_FAKE_WEBVIEW2_LOG="$work/runtime.log"
    [ "$engine" = webview2 ] && mark='navigate http://127.0.0.1:9/a'
    [ "$engine" = webview2-silent ] && export WEBSAVER_FAKE_WEBVIEW2=silent
fi

trace_time() { grep -m1 "$1" "$work/trace" | cut -d: -f1; }
asked_time() {
    if [ "$mark" = WebBrowser_Navigate2 ]; then
        trace_time "$mark"
    else
        grep -m1 "$mark" "$work/runtime.log" | cut -d' ' -f1
    fi
}
for run in $(seq "$runs"); do
    rm -f "$work/runtime.log"
    command_time="$(python3 -c 'import time; print("%.3f" % time.clock_gettime(time.CLOCK_MONOTONIC_RAW))')"
    (cd "$work" && WINEDEBUG=+timestamp,+relay,+ieframe exec wine explorer /desktop=bench,1024x768 Show.scr /s) \
        2>"$work/trace" >/dev/null &
    show=$!
    for _ in $(seq 600); do [ -n "$(asked_time 2>/dev/null)" ] && break; sleep 0.02; done
    main="$(trace_time 'Call KERNEL32.CreateMutexA')"
    asked="$(asked_time)"
    python3 -c "print('$engine run $run: first page asked for %.0f ms after main began, %.0f ms after the command'
                      % (($asked - $main) * 1000, ($asked - $command_time) * 1000))"
    kill "$show" 2>/dev/null || true
    WINEDEBUG=-all wine taskkill /f /im Show.scr >/dev/null 2>&1 || true
    sleep 1
done
