#!/usr/bin/env bash
# The music's figures, whole-process: run after scripts/build. Makes a 3-minute MP3 with lame.
set -euo pipefail
cd "$(dirname "$0")/.."
probe=build/bin/music_probe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/start-sound-server

python3 - "$work/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    frames = bytearray()
    for i in range(44100 * 180):
        s = int(6000 * math.sin(2 * math.pi * (220 + (i // 44100) % 7 * 55) * i / 44100))
        frames += struct.pack("<hh", s, s)
    w.writeframes(bytes(frames))
PY
lame --quiet -b 192 "$work/tone.wav" "$work/three-minutes.mp3"

echo "== Decoding 3 minutes to PCM: the component against mpg123 -s"
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }
hyperfine --warmup 1 --runs 10 -N \
    "$probe decode $work/three-minutes.mp3 $work/component.pcm" \
    "sh -c 'mpg123 -q -s $work/three-minutes.mp3 > $work/mpg123.pcm'"
cmp "$work/component.pcm" "$work/mpg123.pcm" && echo "The PCM files are byte-identical."

echo "== Playing to the default output for 30 seconds"
"$probe" play "$work/three-minutes.mp3" 30

echo "== How late the end of a track is noticed"
head -c 400000 "$work/three-minutes.mp3" > "$work/short.mp3"
for _ in 1 2 3; do "$probe" end-latency "$work/short.mp3"; done

echo "== How long a stop takes, right after the start and later"
"$probe" stop-latency "$work/three-minutes.mp3"

echo "== 1,000 cycles of StreamName, Open, Play, Stop, Close"
"$probe" cycles "$work/short.mp3" 1000
# Under valgrind the silent output, so that only our own code and the decoder's are looked at.
WEBSAVER_AUDIO_OUTPUT=dummy valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=9 -q \
    "$probe" cycles "$work/short.mp3" 100 && echo "valgrind: no definite leaks"
