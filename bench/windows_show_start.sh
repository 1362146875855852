#!/usr/bin/env bash
# websaver.scr /s under Wine on Xvfb: the time to the show's first Navigate2, read from Wine's timestamped
# trace. Two figures per run: from the start of the program's main (Wine's start of a process and of its
# system libraries left out, which a Windows system does far faster) and from the command. The first page
# is asked at the show's first 100 ms tick, as its rules say. Run after scripts/build-windows; RUNS sets
# the number of runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/win32/wine_display.sh
bin=build-windows/bin
runs="${RUNS:-5}"
prepare_start_benchmark
cp "$bin/websaver.scr" "$work/Show.scr"
# Nothing listens on port 9: the figure ends at the call, before any network.
printf '[Set]\r\nPlayMusic=0\r\nWebInterval=30\r\n[Web]\r\nhttp://127.0.0.1:9/a=1\r\n' >"$work/Show.002"

trace_time() { grep -m1 "$1" "$work/trace" | cut -d: -f1; }
for run in $(seq "$runs"); do
    command_time="$(python3 -c 'import time; print("%.3f" % time.clock_gettime(time.CLOCK_MONOTONIC_RAW))')"
    (cd "$work" && WINEDEBUG=+timestamp,+relay,+ieframe exec wine explorer /desktop=bench,1024x768 Show.scr /s) \
        2>"$work/trace" >/dev/null &
    show=$!
    for _ in $(seq 300); do grep -q "WebBrowser_Navigate2" "$work/trace" 2>/dev/null && break; sleep 0.02; done
    main="$(trace_time 'Call KERNEL32.CreateMutexA')"
    navigated="$(trace_time WebBrowser_Navigate2)"
    python3 -c "print('run $run: first Navigate2 %.0f ms after main began, %.0f ms after the command'
                      % (($navigated - $main) * 1000, ($navigated - $command_time) * 1000))"
    kill "$show" 2>/dev/null || true
    WINEDEBUG=-all wine taskkill /f /im Show.scr >/dev/null 2>&1 || true
    sleep 1
done
