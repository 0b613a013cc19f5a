#!/usr/bin/env python3
"""Finds the sounds in a recording of a sound server's monitor (raw s16le, stereo, 44100 Hz).

    bench/sound_check.py REC.raw [--hf]

Prints each burst of sound: start, length and peak. A burst is a run of 5 ms windows
louder than -60 dBFS, with gaps under 40 ms bridged. --hf looks at the sample-to-sample
difference instead, which keeps key clicks and drops most of the music under them.
"""
import array
import math
import sys

RATE, WIN = 44100, 220  # 5 ms


def main():
    path = sys.argv[1]
    hf = '--hf' in sys.argv
    data = array.array('h')
    with open(path, 'rb') as f:
        data.frombytes(f.read())
    frames = len(data) // 2
    levels = []
    prev = 0
    for start in range(0, frames - WIN, WIN):
        peak = 0
        for i in range(start, start + WIN):
            s = max(abs(data[2 * i]), abs(data[2 * i + 1])) if not hf else abs(data[2 * i] - prev)
            prev = data[2 * i]
            if s > peak:
                peak = s
        levels.append(peak)
    threshold = 32768 * 10 ** (-60 / 20) if not hf else 32768 * 10 ** (-30 / 20)
    bursts, cur = [], None
    for i, p in enumerate(levels):
        if p > threshold:
            if cur and i - cur[1] <= 8:
                cur[1] = i
                cur[2] = max(cur[2], p)
            else:
                if cur:
                    bursts.append(cur)
                cur = [i, i, p]
    if cur:
        bursts.append(cur)
    print('%s: %.1f s recorded, %d bursts' % (path, frames / RATE, len(bursts)))
    for b in bursts:
        start = b[0] * WIN / RATE
        length = (b[1] - b[0] + 1) * WIN / RATE
        print('  at %8.3f s  length %.3f s  peak %.1f dBFS' % (start, length, 20 * math.log10(b[2] / 32768)))


if __name__ == '__main__':
    main()
