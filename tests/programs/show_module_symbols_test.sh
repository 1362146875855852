#!/usr/bin/env bash
# The show module exports its entry points alone (the show, its browsers where the show began on Chromium,
# and the browser process of a locked show)
# and holds no copy of the core: the program and the module
# share one core, so that the process keeps one X connection, one random generator, one diagnostics switch.
set -euo pipefail
module="$1"
exported=$(nm -D --defined-only "$module" | c++filt | awk '$2 ~ /^[TDBVW]$/ { $1 = ""; $2 = ""; print }' |
    grep -v -E '^  (_edata|_end|__bss_start|_init|_fini|typeinfo.*)$' || true)
if [ "$exported" != "$(printf '  RunPageBrowser\n  RunWebShow\n  WebShowBrowsers')" ]; then
    echo "the show module exports more than its entry points:" >&2
    echo "$exported" >&2
    exit 1
fi
if nm -C --defined-only "$module" | grep -q -E ' websaver::(SharedDisplay|SaverRandom|DiagnosticsEnabled)\('; then
    echo "the show module holds its own copy of the core" >&2
    exit 1
fi
echo "the show module exports RunWebShow, WebShowBrowsers and RunPageBrowser alone and shares the program's core"
