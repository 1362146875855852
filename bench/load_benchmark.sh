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

bench/make_load_saver.py "$work/saver" /
mkdir "$work/empty"
printf '[Set]\r\nWebInterval=10\r\n' > "$work/empty/Empty.002"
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
