#!/usr/bin/env bash
# The load of a saver at its limits, whole-process, after scripts/build -DWEBSAVER_BUILD_BENCHMARKS=ON:
# websaver-inspect on a saver whose Web section fills the 16,384-byte key buffer and names a folder of
# 5,000 shortcuts, less websaver-inspect on an empty saver, against a program that only lists that folder
# and reads each file once. All three run side by side in one run, so that the ratio holds on any machine.
# Another build's websaver-inspect may be given as the argument, to compare before and after a change.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }
inspect=$(realpath "${1:-build/bin/websaver-inspect}")
reader=$PWD/build/bin/read_folder_once
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
saver = os.path.join(work, "saver")
os.makedirs(os.path.join(saver, "links"))
lines = ["[Set]", "WebInterval=10", "[Web]", "links/=1"]
used = len("links/") + 2
i = 0
while used < 16384:
    key = "http://example.org/page/%d?q**1" % (100000 + i)
    used += len(key) + 1
    lines.append(key + "=1")
    i += 1
with open(os.path.join(saver, "Bench.002"), "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
for n in range(5000):
    with open(os.path.join(saver, "links", "%d.url" % n), "w", newline="") as out:
        out.write("[InternetShortcut]\r\nURL=http://example.org/%d\r\n" % n)
os.makedirs(os.path.join(work, "empty"))
with open(os.path.join(work, "empty", "Empty.002"), "w", newline="") as out:
    out.write("[Set]\r\nWebInterval=10\r\n")
PY
sync

cd "$work/saver"
echo "Pages loaded: $("$inspect" Bench | grep -c '^http')"
hyperfine -N --warmup 5 --runs 100 --export-json "$work/times.json" \
    -n full "$inspect Bench" -n empty "$inspect ../empty/Empty" -n reader "$reader links"
python3 - "$work/times.json" <<'PY'
import json, sys
times = {r["command"]: r["median"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
load = times["full"] - times["empty"]
print("Medians: load (full less empty): %.1f ms; reading the files alone: %.1f ms; ratio %.2f"
      % (load, times["reader"], load / times["reader"]))
PY
