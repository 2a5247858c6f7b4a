#!/usr/bin/env python3
"""Time from a click on the Play picture to the first sample at a PulseAudio null sink.

Starts a private PulseAudio daemon (null sink, a client kept connected) on the display that
bench/startup/startup.sh's Xvfb helper gives, then for each run launches the player on a folder of
one tone, clicks Play (cold: the first Open of the run loads the media module), waits for the
sound, clicks Stop, clicks Play again (warm) and waits again. Prints every run and the medians.

Usage (from the source root): scripts/with-xvfb.sh bench/startup/click_to_sound.py [build] [runs]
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


def start_sound_server(work):
    pulse = os.path.join(work, "pulse")
    os.mkdir(pulse, 0o700)
    with open(os.path.join(pulse, "server.pa"), "w") as script:
        script.write("load-module module-null-sink sink_name=bench\n"
                     f"load-module module-native-protocol-unix auth-anonymous=1 socket={pulse}/native\n")
    env = dict(os.environ, HOME=pulse, XDG_RUNTIME_DIR=pulse, PULSE_RUNTIME_PATH=pulse,
               PULSE_STATE_PATH=pulse)
    server = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                               "--use-pid-file=no", "-F", f"{pulse}/server.pa"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait(lambda: os.path.exists(f"{pulse}/native"), 20, "PulseAudio")
    os.environ["PULSE_SERVER"] = f"unix:{pulse}/native"
    # At the sink's own 44.1 kHz: a client at another rate would move the sink to that rate.
    keepalive = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                  "/dev/zero"])
    return [keepalive, server]


class Monitor:
    """Reads the sink's monitor as it plays; Loud() tells when the first sound arrived."""

    def __init__(self):
        self.recorder = subprocess.Popen(["parec", "-d", "bench.monitor", "--raw", "--format=s16le",
                                          "--channels=1", "--rate=48000", "--latency-msec=5"],
                                         stdout=subprocess.PIPE)
        os.set_blocking(self.recorder.stdout.fileno(), False)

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
    work = tempfile.mkdtemp()
    helpers = []
    try:
        helpers = start_sound_server(work)
        folder = os.path.join(work, "tones")
        os.mkdir(folder)
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2",
                        f"{folder}/tone.mp3"], check=True)
        clicker = Clicker()
        monitor = Monitor()
        helpers.insert(0, monitor.recorder)
        colds, warms = [], []
        for run in range(1, RUNS + 1):
            cold, warm = one_run(folder, monitor, clicker)
            colds.append(cold)
            warms.append(warm)
            print(f"run {run}: click to sound cold {cold:6.1f} ms, warm {warm:6.1f} ms", flush=True)
        print(f"median click to sound: cold {statistics.median(colds):.1f} ms (goal 200), "
              f"warm {statistics.median(warms):.1f} ms (goal 100)")
    finally:
        for process in helpers:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
