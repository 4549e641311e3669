#!/usr/bin/env python3
"""Writes circles.wav, the count-down alert of the information window.

Three short beeps of 880 Hz (0.12 s each, 0.08 s apart), 16-bit mono PCM at
22050 Hz, each beep faded in and out over 5 ms so that it does not click.

Usage: make-alert-sound.py OUTPUT.wav
"""
import math
import struct
import sys
import wave

RATE = 22050
FREQUENCY = 880.0
BEEP = 0.12
GAP = 0.08
BEEPS = 3
FADE = 0.005
AMPLITUDE = 0.5 * 32767


def samples():
    out = []
    beep_n = int(BEEP * RATE)
    fade_n = int(FADE * RATE)
    for b in range(BEEPS):
        for i in range(beep_n):
            envelope = min(1.0, i / fade_n, (beep_n - 1 - i) / fade_n)
            out.append(int(AMPLITUDE * envelope * math.sin(2 * math.pi * FREQUENCY * i / RATE)))
        if b + 1 < BEEPS:
            out.extend([0] * int(GAP * RATE))
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = samples()
    with wave.open(sys.argv[1], "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))


if __name__ == "__main__":
    main()
