#!/usr/bin/env python3
"""Time from a click on the Play picture to the first sample at a PulseAudio null sink.

Runs on the display and the sound server (its null sink "null") that support/support.sh starts:
for each run it launches the player on a folder of one tone, clicks Play (cold: the first Open
of the run loads the media module), waits for the sound, clicks Stop, clicks Play again (warm)
and waits again. Prints every run and the medians.

Usage (from the source root):
    scripts/with-servers.sh --sound bench/startup/click_to_sound.py [build] [runs]
"""
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 7
PLAY = (43, 56)  # the Play picture, in the window's client area
STOP = (114, 57)  # the Stop picture


def wait(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit(f"timed out waiting for {what}")
        time.sleep(0.002)


def need_servers():
    """Leaves when the display or the sound server that the script runs beside is missing."""
    if not os.environ.get("DISPLAY") or not os.environ.get("PULSE_SERVER"):
        raise SystemExit("no display or sound server: run this under scripts/with-servers.sh --sound")


class Monitor:
    """Reads the sink's monitor as it plays; Loud() tells when the first sound arrived."""

    def __init__(self):
        self.recorder = subprocess.Popen(["parec", "-d", "null.monitor", "--raw", "--format=s16le",
                                          "--channels=1", "--rate=44100", "--latency-msec=5"],
                                         stdout=subprocess.PIPE)
        os.set_blocking(self.recorder.stdout.fileno(), False)
        # The recorder's stream takes most of a second to deliver its first samples, which the
        # first click would otherwise count as the player's.
        wait(lambda: self.recorder.stdout.read(65536), 10, "the recorder's first samples")

    def drain(self):
        """Reads what is there; returns True when any of it is louder than silence."""
        loud = False
        while True:
            chunk = self.recorder.stdout.read(65536)
            if not chunk:
                return loud
            samples = memoryview(chunk).cast("h") if len(chunk) % 2 == 0 else []
            loud = loud or any(abs(s) > 300 for s in samples)

    def close(self):
        self.recorder.kill()
        self.recorder.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def move_to(window, point):
    # xdotool's --sync waits for a move, so the pointer first leaves where it may already be.
    xdotool("mousemove", "--sync", "0", "0")
    xdotool("mousemove", "--window", window, "--sync", str(point[0]), str(point[1]))


class Clicker:
    """Clicks through the X server's test extension from this process: starting a program to
    click would count its own start-up as the player's."""

    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                    ctypes.c_ulong]
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("cannot open the display")

    def click(self):
        for pressed in (1, 0):
            self.xtest.XTestFakeButtonEvent(self.display, 1, pressed, 0)
        self.xlib.XFlush(self.display)


def time_to_sound(window, point, monitor, clicker):
    move_to(window, point)
    monitor.drain()
    start = time.monotonic()
    clicker.click()
    wait(monitor.drain, 10, "the sound")
    return (time.monotonic() - start) * 1000


def launch_player(build, folder):
    """Starts the player of build on folder; returns it and its window once the window shows."""
    player = subprocess.Popen([os.path.join(build, "src", "Player"), folder],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = ""
    deadline = time.monotonic() + 20
    while not window:
        if time.monotonic() > deadline or player.poll() is not None:
            player.kill()
            raise SystemExit("the player's window did not show")
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(player.pid)],
                                capture_output=True, text=True).stdout.split("\n")[0]
    return player, window


def one_run(folder, monitor, clicker):
    player, window = launch_player(BUILD, folder)
    try:
        time.sleep(0.5)  # the file list fills
        cold = time_to_sound(window, PLAY, monitor, clicker)
        move_to(window, STOP)
        clicker.click()
        time.sleep(0.5)
        monitor.drain()
        warm = time_to_sound(window, PLAY, monitor, clicker)
        return cold, warm
    finally:
        player.kill()
        player.wait()


def main():
    need_servers()
    work = tempfile.mkdtemp()
    monitor = None
    try:
        folder = os.path.join(work, "tones")
        os.mkdir(folder)
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2",
                        f"{folder}/tone.mp3"], check=True)
        clicker = Clicker()
        monitor = Monitor()
        colds, warms = [], []
        for run in range(1, RUNS + 1):
            cold, warm = one_run(folder, monitor, clicker)
            colds.append(cold)
            warms.append(warm)
            print(f"run {run}: click to sound cold {cold:6.1f} ms, warm {warm:6.1f} ms", flush=True)
        print(f"median click to sound: cold {statistics.median(colds):.1f} ms (goal 200), "
              f"warm {statistics.median(warms):.1f} ms (goal 100)")
    finally:
        if monitor:
            monitor.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
