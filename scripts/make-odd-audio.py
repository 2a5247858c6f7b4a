#!/usr/bin/env python3
"""Writes the audio files that no ready tool makes: files of a known container whose coding
the player cannot decode, and a GSM 6.10 AIFF-C built around frames that ffmpeg encoded.

Usage:
  make-odd-audio.py gsm-aifc RAW.gsm OUT      AIFF-C around raw GSM 6.10 frames (8000 Hz mono)
  make-odd-audio.py dwvw OUT                  AIFF-C whose compression is DWVW
  make-odd-audio.py pcm36 OUT                 AIFF of 36-bit samples
  make-odd-audio.py free-format IN.mp3 OUT    IN (48 kHz CBR, no tags, no Xing frame) with every
                                              frame's bit rate index set to 0, "free format"
  make-odd-audio.py free-format-info IN.mp3 OUT   the same, IN starting with a LAME Info frame,
                                              which stays as it is
"""
import math
import struct
import sys


def extended80(value):
    exponent = int(math.floor(math.log2(value)))
    return struct.pack(">HQ", 16383 + exponent, int(value * 2 ** (63 - exponent)))


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def aiff(frames, bits, data, compression=None, name=b""):
    """Mono 8000 Hz; frames is the COMM count (blocks, for a compressed kind)."""
    comm = struct.pack(">hIh", 1, frames, bits) + extended80(8000)
    body = b"AIFF"
    if compression:
        comm += compression + bytes([len(name)]) + name + (b"" if len(name) % 2 else b"\0")
        body = b"AIFC" + chunk(b"FVER", struct.pack(">I", 0xA2805140))
    body += chunk(b"COMM", comm) + chunk(b"SSND", struct.pack(">II", 0, 0) + data)
    return b"FORM" + struct.pack(">I", len(body)) + body


def noise(size):
    return bytes((i * 7919 + (i >> 3)) & 0xFF for i in range(size))


def free_format(mp3, kept=0):
    """Every frame from the kept-th on in free format."""
    data = bytearray(mp3)
    at = 0
    frame = 0
    while at + 4 <= len(data):
        if data[at] != 0xFF or data[at + 1] & 0xE0 != 0xE0:
            sys.exit(f"no frame at {at}")
        bitrate = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)[data[at + 2] >> 4]
        if frame >= kept:
            data[at + 2] &= 0x0F
        at += 144 * bitrate * 1000 // 48000
        frame += 1
    return bytes(data)


def main():
    kind = sys.argv[1]
    if kind == "gsm-aifc":
        frames = open(sys.argv[2], "rb").read()
        out, data = sys.argv[3], aiff(len(frames) // 33, 16, frames, b"GSM ", b"GSM 6.10")
    elif kind == "dwvw":
        out, data = sys.argv[2], aiff(4000, 16, noise(4000), b"DWVW", b"DWVW")
    elif kind == "pcm36":
        out, data = sys.argv[2], aiff(800, 36, noise(3600))
    elif kind == "free-format":
        out, data = sys.argv[3], free_format(open(sys.argv[2], "rb").read())
    elif kind == "free-format-info":
        out, data = sys.argv[3], free_format(open(sys.argv[2], "rb").read(), kept=1)
    else:
        sys.exit(__doc__)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
