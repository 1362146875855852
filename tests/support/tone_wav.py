#!/usr/bin/env python3
"""Writes a sine tone as a 16-bit stereo WAV file at 44.1 kHz: tone_wav.py PATH SECONDS FREQUENCY."""
import math
import struct
import sys
import wave

path, seconds, frequency = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
with wave.open(path, "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(44100)
    frames = bytearray()
    for i in range(int(44100 * seconds)):
        sample = int(8000 * math.sin(2 * math.pi * frequency * i / 44100))
        frames += struct.pack("<hh", sample, sample)
    out.writeframes(bytes(frames))
