#!/usr/bin/env python3
"""Writes the Standard MIDI Files that the media tests and the benches play.

make-midi.py OUTPUT_DIR: the small fixtures of the tests. Each holds notes whose length
depends on a tempo change, so a player that ignores the tempo map gets the length wrong.
make-midi.py --song SECONDS PATH: the benches' song of that length, which keeps a synthesizer
busy as music does.
"""
import struct
import sys


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (delta_ticks, raw bytes) pairs; the end-of-track event is appended."""
    body = b"".join(vlq(delta) + data for delta, data in events)
    body += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def tempo(us_per_quarter):
    return b"\xff\x51\x03" + us_per_quarter.to_bytes(3, "big")


def header(fmt, ntracks, division):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, ntracks, division)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def song(seconds):
    """Piano chords, a bass line, strings held through each bar and a drum kit, at 120 bpm."""
    quarter = 480
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    events = [(0, b"\xc0\x00"), (0, b"\xc1\x21"), (0, b"\xc2\x30")]
    for beat in range(seconds * 2):
        at = beat * quarter
        chord = chords[(beat // 4) % 4]
        for key in chord:
            events += [(at, bytes([0x90, key, 70])), (at + 400, bytes([0x80, key, 0]))]
        bass = chord[0] - 24
        events += [(at, bytes([0x91, bass, 90])), (at + 300, bytes([0x81, bass, 0]))]
        if beat % 4 == 0:
            high = chord[2] + 12
            events += [(at, bytes([0x92, high, 60])), (at + 4 * quarter - 10, bytes([0x82, high, 0]))]
        events += [(at, bytes([0x99, 38 if beat % 2 else 36, 100])), (at, b"\x99\x2a\x46"),
                   (at + quarter // 2, b"\x99\x2a\x3c")]
    events.sort(key=lambda event: event[0])
    timed, now = [(0, tempo(500000))], 0
    for tick, data in events:
        timed.append((tick - now, data))
        now = tick
    return header(0, 1, quarter) + track(timed)


def main():
    if sys.argv[1] == "--song":
        write(sys.argv[3], song(int(sys.argv[2])))
        return
    out = sys.argv[1]
    # Format 1: tempo map in its own track. 480 ticks at 120 bpm (0.5 s), then 480 ticks at
    # 60 bpm (1.0 s): 1.5 s in all. Flute (program 73), D5 = 587.33 Hz.
    conductor = track([(0, tempo(500000)), (480, tempo(1000000))])
    note = track([(0, b"\xc0\x49"), (0, b"\x90\x4a\x64"), (960, b"\x80\x4a\x40")])
    write(f"{out}/tone.mid", header(1, 2, 480) + conductor + note)
    # Format 0: 96 ticks per quarter, 0.25 s at 240 bpm then 0.75 s at 80 bpm: 1.0 s.
    # Flute, E5 = 659.26 Hz.
    single = track([(0, tempo(250000)), (0, b"\xc0\x49"), (0, b"\x90\x4c\x64"),
                    (96, tempo(750000)), (96, b"\x80\x4c\x40")])
    write(f"{out}/tone.midi", header(0, 1, 96) + single)
    # Format 0, 120 bpm, 480 ticks per quarter: a short note every 0.25 s from 0.25 s on, 0.1 s
    # long, eight in all, on a piano; ends at 2.25 s. After a seek the next onset shows where it
    # landed.
    events = [(0, tempo(500000)), (0, b"\xc0\x00")]
    for i in range(8):
        events.append((240 if i == 0 else 144, bytes([0x90, 60 + 2 * i, 0x64])))
        events.append((96, bytes([0x80, 60 + 2 * i, 0x40])))
    events.append((144, tempo(500000)))
    write(f"{out}/notes.mid", header(0, 1, 480) + track(events))
    # Format 1 whose first track declares a length of 0xFFFFFFF0, as broken writers leave it;
    # the two tracks after it hold the song: A4 (440 Hz) for 1 s, then E5 (659.26 Hz) for 1 s,
    # at 120 bpm and 480 ticks per quarter.
    conductor = track([(0, tempo(500000))])
    absurd = b"MTrk" + struct.pack(">I", 0xFFFFFFF0) + conductor[8:]
    low = track([(0, b"\xc0\x49"), (0, b"\x90\x45\x64"), (960, b"\x80\x45\x40")])
    high = track([(0, b"\xc1\x49"), (960, b"\x91\x4c\x64"), (960, b"\x81\x4c\x40")])
    write(f"{out}/absurd-track.mid", header(1, 3, 480) + absurd + low + high)


if __name__ == "__main__":
    main()
