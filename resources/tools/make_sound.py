#!/usr/bin/env python3
"""Writes resources/sounds/sound1.wav, the capture sound: a short, soft two-note chime (16-bit mono PCM)."""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
NOTES = [(0.000, 1318.5), (0.045, 1975.5)]  # E6, then B6
LENGTH = 0.22  # seconds
VOLUME = 0.28


def sample(t: float) -> float:
    value = 0.0
    for start, freq in NOTES:
        if t < start:
            continue
        u = t - start
        attack = min(1.0, u / 0.004)
        decay = math.exp(-u * 22.0)
        value += attack * decay * (math.sin(2 * math.pi * freq * u) + 0.25 * math.sin(4 * math.pi * freq * u))
    return value


def main() -> None:
    out = Path(__file__).resolve().parent.parent / "sounds" / "sound1.wav"
    out.parent.mkdir(parents=True, exist_ok=True)
    frames = bytearray()
    count = int(RATE * LENGTH)
    for i in range(count):
        t = i / RATE
        fade = min(1.0, (count - i) / (RATE * 0.02))  # no click at the end
        v = max(-1.0, min(1.0, sample(t) * VOLUME * fade))
        frames += struct.pack("<h", int(v * 32767))
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
