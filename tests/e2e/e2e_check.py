#!/usr/bin/env python3
"""Checks for the end-to-end test, from outside the player.

  e2e_check.py tones RAW RATE MARK_BYTES   what the sound server's monitor heard
  e2e_check.py sounding RAW RATE           the end of a recording holds sound
  e2e_check.py silent RAW RATE FROM TO     a recording is silent between two sizes in bytes
  e2e_check.py same A B                    two screen grabs (raw rgb24) show the same picture
  e2e_check.py drawn A                     a screen grab shows a picture, not one flat colour
  e2e_check.py box A WIDTH RRGGBB,...      where a grab differs from a flat desktop
  e2e_check.py quiet RAW RATE              a recording (as for tones) heard nothing
  e2e_check.py heard RAW RATE              a recording heard the two tones in order, each
                                           at least HEARD_S long in all (a loaded machine's Wine
                                           drops some of the sound), and its last half second
                                           is silent

tones: RAW is mono s16le at RATE recorded from the null sink's monitor; MARK_BYTES is the size
the recording had when the set ended (logind received Suspend, or the set was stopped). It
prints the tones heard, in order, and fails unless they are 440 Hz then 660 Hz, each about as
long as its file, with the set's end after the end of the second and nothing heard after it. A
tone cut by a pause of up to ten seconds counts as one, by its sounding time.
sounding: the last fifth of a second of the recording is not silent.
silent: nothing is heard from a fifth of a second after FROM to TO (the grace covers the
recording's lag behind the player).
same: fails when more than a few colour values differ clearly, so a shown text or picture
counts and a slightly different decoding of the same picture does not.
box: prints "X Y WIDTH HEIGHT" of the smallest rectangle holding every pixel of a grab WIDTH
pixels wide that has none of the desktop's colours, or "none".
"""
import array
import math
import sys

FRAME_S = 0.04
PITCHES = (440, 660, 880)
EXPECTED = [440, 660]
TONE_S = 3.0
SHADE_TOLERANCE = 48  # of 255, per colour channel
SILENCE_RMS = 300  # of 32767; the tones are recorded at about a third of full scale
HEARD_S = 0.25
MIN_RUN_FRAMES = 3  # shorter runs are the edges of a tone or a glitch of the output
JOIN_S = 10.0  # a tone that goes on within this after a silence (a pause) is the same tone
GRACE_S = 0.2


def goertzel_power(frame, rate, freq):
    coeff = 2.0 * math.cos(2.0 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for x in frame:
        s1, s2 = x + coeff * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def classify(frame, rate):
    """0 for silence, the pitch of a clean tone, or -1 for any other sound."""
    energy = sum(x * x for x in frame)
    if math.sqrt(energy / len(frame)) < SILENCE_RMS:
        return 0
    powers = sorted((goertzel_power(frame, rate, p), p) for p in PITCHES)
    # A pure tone at a probed pitch holds nearly all the frame's energy in its bin.
    share = powers[-1][0] / (len(frame) / 2 * energy)
    if share < 0.5 or powers[-1][0] < 4 * powers[-2][0]:
        return -1
    return powers[-1][1]


def runs_of(labels):
    runs = []  # [label, first frame, frame count]
    for i, label in enumerate(labels):
        if runs and runs[-1][0] == label:
            runs[-1][2] += 1
        else:
            runs.append([label, i, 1])
    return runs


def tones_heard(samples, rate):
    """Tones as [pitch, start s, end s, sounding s]. Short glitches are dropped, and a tone cut
    by a gap of the output is joined up again; a track played twice in a row sounds twice as
    long."""
    n = int(rate * FRAME_S)
    labels = [classify(samples[i:i + n], rate) for i in range(0, len(samples) - n + 1, n)]
    tones = []
    for label, first, count in runs_of(labels):
        if label <= 0 or count < MIN_RUN_FRAMES:
            continue
        start, end = first * FRAME_S, (first + count) * FRAME_S
        if tones and tones[-1][0] == label and start - tones[-1][2] < JOIN_S:
            tones[-1][2] = end
            tones[-1][3] += count * FRAME_S
        else:
            tones.append([label, start, end, count * FRAME_S])
    return tones, labels


def check_tones(path, rate, mark_bytes):
    samples = load(path)
    seconds = len(samples) / rate
    mark = mark_bytes / 2 / rate
    tones, labels = tones_heard(samples, rate)
    print(f"recorded {seconds:.2f} s; the set ended at {mark:.2f} s")
    for pitch, start, end, sounding in tones:
        print(f"  {pitch} Hz from {start:.2f} s to {end:.2f} s, sounding {sounding:.2f} s")
    faults = []
    if [t[0] for t in tones] != EXPECTED:
        faults.append(f"heard {[t[0] for t in tones]} Hz, expected {EXPECTED} Hz in that order")
    else:
        for pitch, _, _, sounding in tones:
            if not TONE_S - 0.3 <= sounding <= TONE_S + 0.3:
                faults.append(f"{pitch} Hz sounded {sounding:.2f} s, its file {TONE_S} s")
        gap = tones[1][1] - tones[0][2]
        if gap > 1.5:
            faults.append(f"{gap:.2f} s of silence between the tracks")
        # The set ends at the first tick after the end, and the recording lags a little.
        end = tones[1][2]
        if not end - 0.3 <= mark <= end + 2.5:
            faults.append(f"the set ended at {mark:.2f} s, the second track at {end:.2f} s")
    frame_of_mark = int(mark / FRAME_S) + 2
    if any(label != 0 for label in labels[frame_of_mark:]):
        faults.append("sound after the set's end")
    if seconds < mark + 0.5:
        faults.append("the recording stops too soon after the set's end")
    for fault in faults:
        print("FAULT: " + fault)
    return not faults


def load(path, from_bytes=0, to_bytes=None):
    with open(path, "rb") as f:
        if from_bytes:  # a pipe cannot seek, and need not when read from its start
            f.seek(from_bytes)
        data = f.read() if to_bytes is None else f.read(max(to_bytes - from_bytes, 0))
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def check_sounding(path, rate):
    with open(path, "rb") as f:
        f.seek(0, 2)
        size = f.tell()
    tail = load(path, max(size - int(GRACE_S * rate) * 2, 0) // 2 * 2)
    return len(tail) > 0 and classify(tail, rate) != 0


def check_silent(path, rate, from_bytes, to_bytes):
    start = from_bytes // 2 * 2 + int(GRACE_S * rate) * 2
    samples = load(path, start, to_bytes)
    n = int(rate * FRAME_S)
    loud = [i for i in range(0, len(samples) - n + 1, n) if classify(samples[i:i + n], rate) != 0]
    print(f"{len(samples) / rate:.2f} s checked for silence, {len(loud)} frames of sound")
    return len(samples) > 0 and not loud


def check_same(path_a, path_b):
    with open(path_a, "rb") as f:
        a = f.read()
    with open(path_b, "rb") as f:
        b = f.read()
    if len(a) != len(b) or not a:
        print(f"grabs of {len(a)} and {len(b)} bytes")
        return False
    # Small shifts of shade come from decoding the same artwork from another file.
    differing = sum(1 for i in range(len(a)) if abs(a[i] - b[i]) > SHADE_TOLERANCE)
    return differing <= 12


def check_drawn(path):
    """Whether a grab holds a picture: a window not yet painted is one flat colour."""
    with open(path, "rb") as f:
        pixels = f.read()
    colours = {pixels[i:i + 3] for i in range(0, len(pixels) - 2, 3)}
    return len(colours) > 8


def check_box(path, width, colours):
    with open(path, "rb") as f:
        pixels = f.read()
    desktop = {bytes.fromhex(colour) for colour in colours.split(",")}
    bare_rows = {colour * width for colour in desktop}
    stride = width * 3
    left, right, rows = width, -1, []
    for y in range(len(pixels) // stride):
        row = pixels[y * stride:(y + 1) * stride]
        if row in bare_rows:
            continue
        rows.append(y)
        unlike = (x for x in range(width) if row[x * 3:x * 3 + 3] not in desktop)
        unlike_from_right = (
            x for x in reversed(range(width)) if row[x * 3:x * 3 + 3] not in desktop)
        left, right = min(left, next(unlike)), max(right, next(unlike_from_right))
    if not rows:
        print("none")
    else:
        print(left, rows[0], right - left + 1, rows[-1] - rows[0] + 1)
    return True


def check_heard(path, rate):
    samples = load(path)
    tones, labels = tones_heard(samples, rate)
    # A tone broken up by dropped sound is still one tone: runs of one pitch are joined.
    heard = []
    for pitch, _, _, sounding in tones:
        if heard and heard[-1][0] == pitch:
            heard[-1][1] += sounding
        else:
            heard.append([pitch, sounding])
    print(f"heard {[h[0] for h in heard]} Hz, sounding {[round(h[1], 2) for h in heard]} s")
    tail = labels[-int(0.5 / FRAME_S):]
    return ([h[0] for h in heard] == EXPECTED and all(HEARD_S <= h[1] <= TONE_S + 0.3 for h in heard)
            and len(tail) > 0 and not any(tail))


def check_quiet(path, rate):
    samples = load(path)
    _, labels = tones_heard(samples, rate)
    sounding = sum(1 for label in labels if label != 0) * FRAME_S
    print(f"recorded {len(samples) / rate:.2f} s, sound in {sounding:.2f} s of it")
    return len(samples) > 0 and sounding == 0


def main(argv):
    if len(argv) == 5 and argv[1] == "tones":
        return 0 if check_tones(argv[2], int(argv[3]), int(argv[4])) else 1
    if len(argv) == 4 and argv[1] == "sounding":
        return 0 if check_sounding(argv[2], int(argv[3])) else 1
    if len(argv) == 6 and argv[1] == "silent":
        return 0 if check_silent(argv[2], int(argv[3]), int(argv[4]), int(argv[5])) else 1
    if len(argv) == 4 and argv[1] == "same":
        return 0 if check_same(argv[2], argv[3]) else 1
    if len(argv) == 4 and argv[1] == "heard":
        return 0 if check_heard(argv[2], int(argv[3])) else 1
    if len(argv) == 4 and argv[1] == "quiet":
        return 0 if check_quiet(argv[2], int(argv[3])) else 1
    if len(argv) == 3 and argv[1] == "drawn":
        return 0 if check_drawn(argv[2]) else 1
    if len(argv) == 5 and argv[1] == "box":
        return 0 if check_box(argv[2], int(argv[3]), argv[4]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
