#!/usr/bin/env python3
"""Writes Quillet's four effect sounds and its background music.

    scripts/make-sounds.py [ROOT]

ROOT defaults to the checkout this script belongs to. Written below it:
    resources/sounds/101.wav .. 104.wav   the typing, click and chime sounds
    resources/music/Music.mid             the piece played in a loop
    tests/data/sound/loop.mid             one short note, for the loop tests

Everything is synthesised here from fixed numbers and a fixed-seed noise
generator, so every run writes the same bytes. Standard library only.
"""

import math
import os
import struct
import sys

RATE = 22050


# ---------------------------------------------------------------- noise


class Noise:
    """xorshift32: the same sequence on every machine and Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0  # -1 .. 1


def lowpass(samples, alpha):
    out, y = [], 0.0
    for s in samples:
        y += alpha * (s - y)
        out.append(y)
    return out


def highpass(samples):
    out, prev = [], 0.0
    for s in samples:
        out.append(s - prev)
        prev = s
    return out


# ---------------------------------------------------------------- wave files


def finish(channels, peak, fade_ms):
    """Scales every channel together to `peak` (of full scale) and fades the end out."""
    top = max(abs(s) for ch in channels for s in ch) or 1.0
    n = len(channels[0])
    fade = max(1, int(RATE * fade_ms / 1000))
    out = []
    for ch in channels:
        scaled = [s * peak / top for s in ch]
        for i in range(fade):
            scaled[n - fade + i] *= (fade - 1 - i) / fade
        out.append(scaled)
    return out


def wav_bytes(channels, bits):
    n = len(channels[0])
    nch = len(channels)
    frames = bytearray()
    for i in range(n):
        for ch in channels:
            s = max(-1.0, min(1.0, ch[i]))
            if bits == 8:
                frames.append(max(0, min(255, int(round(128 + s * 127)))))
            else:
                frames += struct.pack('<h', int(round(s * 32767)))
    block = nch * bits // 8
    fmt = struct.pack('<HHIIHH', 1, nch, RATE, RATE * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(frames)) + frames
    if len(frames) % 2:
        body += b'\0'
    return b'RIFF' + struct.pack('<I', len(body)) + body


def frames(seconds):
    return int(round(RATE * seconds))


def sound_101():
    """A crisp tick: 0.08 s, mono, 16-bit."""
    n = frames(0.08)
    noise = Noise(101)
    burst = highpass([noise.next() for _ in range(n)])
    out = []
    for i in range(n):
        t = i / RATE
        s = burst[i] * math.exp(-t / 0.003)
        s += 0.7 * math.sin(2 * math.pi * 3200 * t) * math.exp(-t / 0.010)
        s += 0.35 * math.sin(2 * math.pi * 1750 * t) * math.exp(-t / 0.018)
        out.append(s)
    return wav_bytes(finish([out], 0.45, 5), 16)


def sound_102():
    """A soft typewriter key: 0.17 s, mono, 8-bit; the quietest of the four."""
    n = frames(0.17)
    noise = Noise(102)
    clack = lowpass([noise.next() for _ in range(n)], 0.35)
    release = lowpass([noise.next() for _ in range(n)], 0.25)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.8 * clack[i] * math.exp(-t / 0.006)
        s += 0.6 * math.sin(2 * math.pi * 160 * t) * math.exp(-t / 0.025)
        s += 0.25 * math.sin(2 * math.pi * 620 * t) * math.exp(-t / 0.012)
        if t >= 0.065:
            s += 0.3 * release[i] * math.exp(-(t - 0.065) / 0.008)
        out.append(s)
    return wav_bytes(finish([out], 0.17, 6), 8)


def sound_103():
    """A mouse click with a short soft tail: 0.79 s, stereo, 16-bit, the sides a little apart."""
    n = frames(0.79)
    sides = []
    for side, (seed, detune, delay) in enumerate(((1031, 1.0, 0), (1032, 1.012, 9))):
        noise = Noise(seed)
        click = highpass([noise.next() for _ in range(n)])
        air = lowpass([noise.next() for _ in range(n)], 0.08)
        out = []
        for i in range(n):
            t = (i - delay) / RATE
            if t < 0:
                out.append(0.0)
                continue
            s = click[i] * math.exp(-t / 0.0025)
            s += 0.6 * math.sin(2 * math.pi * 2400 * detune * t) * math.exp(-t / 0.008)
            tail = 0.0
            for f, a, d in ((720, 0.20, 0.16), (1130, 0.12, 0.11), (1870, 0.06, 0.07)):
                tail += a * math.sin(2 * math.pi * f * detune * t + side) * math.exp(-t / d)
            s += tail * min(1.0, t / 0.004)
            s += 0.5 * air[i] * math.exp(-t / 0.05)
            out.append(s)
        sides.append(out)
    return wav_bytes(finish(sides, 0.4, 8), 16)


def sound_104():
    """A gentle three-note chime: 1.94 s, stereo, 16-bit."""
    n = frames(1.94)
    notes = ((0.00, 783.99, (0.85, 0.55)),   # G5
             (0.28, 659.26, (0.70, 0.70)),   # E5
             (0.56, 523.25, (0.55, 0.85)))   # C5
    partials = ((1.0, 1.0, 0.70), (2.0, 0.35, 0.35), (3.01, 0.12, 0.20), (4.2, 0.05, 0.10))
    left, right = [0.0] * n, [0.0] * n
    for start, f, (gl, gr) in notes:
        first = frames(start)
        for i in range(first, n):
            t = (i - first) / RATE
            attack = min(1.0, t / 0.004)
            s = 0.0
            for mult, amp, decay in partials:
                s += amp * math.sin(2 * math.pi * f * mult * t) * math.exp(-t / decay)
            s *= attack
            left[i] += gl * s
            right[i] += gr * s
    return wav_bytes(finish([left, right], 0.45, 12), 16)


# ---------------------------------------------------------------- MIDI files

TPQ = 480


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track_chunk(events, end_tick):
    """events: (tick, order, bytes); note-offs (order 0) go before note-ons at the same tick."""
    data = bytearray()
    now = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        data += varlen(tick - now) + msg
        now = tick
    data += varlen(end_tick - now) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + bytes(data)


def midi_file(fmt, tracks):
    return b'MThd' + struct.pack('>IHHH', 6, fmt, len(tracks), TPQ) + b''.join(tracks)


NOTE_BASE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pitch(name):
    return 12 * (int(name[1:]) + 1) + NOTE_BASE[name[0]]


def note(events, channel, start_beats, beats, key, velocity, legato=0.95):
    on = int(round(start_beats * TPQ))
    off = on + int(round(beats * legato * TPQ))
    events.append((on, 1, bytes((0x90 | channel, key, velocity))))
    events.append((off, 0, bytes((0x80 | channel, key, 0))))


def setup(events, channel, program, volume, pan):
    events.append((0, -1, bytes((0xB0 | channel, 7, volume))))
    events.append((0, -1, bytes((0xB0 | channel, 10, pan))))
    events.append((0, -1, bytes((0xB0 | channel, 91, 40))))
    events.append((0, -1, bytes((0xC0 | channel, program))))


# One chord per bar, C major, 72 beats a minute, four beats a bar.
CHORDS = {
    'C': (48, (60, 64, 67)), 'Am': (45, (57, 60, 64)), 'F': (41, (57, 60, 65)),
    'G': (43, (55, 59, 62)), 'G7': (43, (55, 59, 65)), 'Em': (40, (55, 59, 64)),
    'Dm': (38, (57, 62, 65)),
}
BARS = [
    # A
    ('C', 'E5 1.5 D5 .5 C5 1 G4 1'), ('Am', 'A4 1.5 B4 .5 C5 1 E5 1'),
    ('F', 'F5 1.5 E5 .5 C5 1 A4 1'), ('G', 'G4 2 B4 1 D5 1'),
    ('C', 'E5 1.5 G5 .5 E5 1 C5 1'), ('Em', 'B4 1.5 C5 .5 B4 1 G4 1'),
    ('F', 'A4 1 C5 1 F5 1 E5 1'), ('G', 'D5 3 - 1'),
    # A'
    ('C', 'G5 1.5 E5 .5 C5 1 E5 1'), ('Am', 'C5 1.5 B4 .5 A4 2'),
    ('Dm', 'D5 1 F5 1 A5 1.5 G5 .5'), ('G', 'G5 1 F5 1 D5 2'),
    ('Em', 'E5 1.5 D5 .5 B4 1 G4 1'), ('Am', 'A4 1 C5 1 E5 2'),
    ('F', 'F5 1 E5 1 D5 1 C5 1'), ('G', 'B4 2 D5 1 - 1'),
    # B
    ('F', 'A5 2 G5 1 F5 1'), ('G', 'G5 1.5 F5 .5 D5 2'),
    ('Em', 'E5 1 G5 1 B5 1.5 A5 .5'), ('Am', 'A5 3 E5 1'),
    ('F', 'F5 1.5 A5 .5 C6 1 A5 1'), ('G', 'G5 1.5 F5 .5 D5 1 B4 1'),
    ('Am', 'C5 1 E5 1 A5 1 G5 1'), ('G', 'G5 2 F5 1 D5 1'),
    # A, then home
    ('C', 'E5 1.5 D5 .5 C5 1 G4 1'), ('Am', 'A4 1.5 B4 .5 C5 1 E5 1'),
    ('F', 'F5 1.5 E5 .5 C5 1 A4 1'), ('G', 'G4 1 B4 1 D5 1 F5 1'),
    ('F', 'E5 1.5 F5 .5 A5 1 C6 1'), ('G', 'B5 1.5 A5 .5 G5 1 D5 1'),
    ('G7', 'D5 1.5 E5 .5 F5 1 D5 1'), ('C', 'C5 4'),
]
BEATS_PER_BAR = 4
TEMPO_US = 833333          # 72 beats a minute
REST_BEATS = 2.4           # two seconds of silence after the last chord


def music_mid():
    meta, melody, strings, left = [], [], [], []
    meta.append((0, -2, b'\xff\x03' + varlen(5) + b'Music'))
    meta.append((0, -1, b'\xff\x58\x04\x04\x02\x18\x08'))
    meta.append((0, -1, b'\xff\x51\x03' + TEMPO_US.to_bytes(3, 'big')))
    setup(melody, 0, 0, 88, 60)     # acoustic grand piano, the tune
    setup(strings, 1, 48, 72, 70)   # string ensemble, the chords
    setup(left, 2, 0, 74, 52)       # piano left hand
    last = len(BARS) - 1
    for bar, (chord, tune) in enumerate(BARS):
        start = bar * BEATS_PER_BAR
        root, voicing = CHORDS[chord]
        beat = start
        words = tune.split()
        for name, length in zip(words[::2], words[1::2]):
            length = float(length)
            if name != '-':
                accent = 8 if beat == start else 0
                note(melody, 0, beat, length, pitch(name), 66 + accent, 1.0 if bar == last else 0.95)
            beat += length
        for key in voicing:
            note(strings, 1, start, BEATS_PER_BAR, key, 58, 1.0 if bar == last else 0.98)
        if bar == last:
            for key in (root, root + 7, root + 12):
                note(left, 2, start, BEATS_PER_BAR, key, 52, 1.0)
        else:
            third = 15 if chord in ('Am', 'Em', 'Dm') else 16
            for i, step in enumerate((0, 7, third, 7)):
                note(left, 2, start + i, 1, root + step, 50 - 4 * (i % 2))
    end = int(round((len(BARS) * BEATS_PER_BAR + REST_BEATS) * TPQ))
    return midi_file(1, [track_chunk(meta, end), track_chunk(melody, end),
                         track_chunk(strings, end), track_chunk(left, end)])


def loop_mid():
    """One short note, 0.25 s up to the end of the track (120 beats a minute)."""
    events = [(0, -1, b'\xff\x51\x03' + (500000).to_bytes(3, 'big'))]
    setup(events, 0, 0, 90, 64)
    note(events, 0, 0, 0.4, pitch('C5'), 90, 1.0)
    return midi_file(0, [track_chunk(events, TPQ // 2)])


# ---------------------------------------------------------------- main


def write(root, relative, data):
    path = os.path.join(root, *relative.split('/'))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    for number, make in ((101, sound_101), (102, sound_102), (103, sound_103), (104, sound_104)):
        write(root, 'resources/sounds/%d.wav' % number, make())
    write(root, 'resources/music/Music.mid', music_mid())
    write(root, 'tests/data/sound/loop.mid', loop_mid())


if __name__ == '__main__':
    main()
