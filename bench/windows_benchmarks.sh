#!/usr/bin/env bash
# Whole-process figures of the Windows build under Wine, after scripts/build-windows
# -DWEBSAVER_BUILD_BENCHMARKS=ON (and scripts/build for the Linux side):
# - websaver-inspect on a saver whose Web section fills the 16,384-byte key buffer plus a folder of 5,000
#   shortcuts, under Wine beside the Linux program;
# - the decoder library decoding a 3-minute MP3 to PCM against mpg123.exe built from the same source, both
#   under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }
windows=build-windows/bin
mpg123_exe="$(scripts/build-mingw-mpg123)/bin/mpg123.exe"
work=$(mktemp -d)
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all
unset DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$WINEPREFIX"
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true

bench/make_load_saver.py "$work/saver" '\'
# The Linux program reads "links\" as "links/"; both run in the saver's folder, where relative entries are
# looked for first.
echo "== websaver-inspect: full key buffer and 5,000 shortcuts, Linux and Windows under Wine"
(cd "$work/saver" && "$OLDPWD/build/bin/websaver-inspect" Bench | grep -c "^http" | sed 's/^/Linux pages: /')
(cd "$work/saver" && wine "$OLDPWD/$windows/websaver-inspect.exe" Bench.scr | grep -c "^http" | sed 's/^/Windows pages: /')
(cd "$work/saver" && hyperfine --warmup 2 --runs 10 -N \
    "$OLDPWD/build/bin/websaver-inspect Bench" \
    "wine $OLDPWD/$windows/websaver-inspect.exe Bench.scr" \
    "wine cmd /c exit")

echo "== Decoding 3 minutes to PCM under Wine: the decoder library against mpg123.exe"
python3 tests/support/tone_wav.py "$work/tone.wav" 180 330
lame --quiet -b 192 "$work/tone.wav" "$work/three-minutes.mp3"
hyperfine --warmup 1 --runs 10 -N \
    "wine $windows/decode_to_pcm.exe $work/three-minutes.mp3 $work/library.pcm" \
    "wine $mpg123_exe -q -O $work/mpg123.pcm $work/three-minutes.mp3"
cmp "$work/library.pcm" "$work/mpg123.pcm" && echo "The PCM files are byte-identical."
