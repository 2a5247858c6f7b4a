#!/usr/bin/env python3
"""Resident memory of the player before a MIDI set, right after it, and after a minute at rest.

The SoundFont that MIDI needs is large; it must be let go once no player uses it, so that a
player left open after one MIDI set costs what it cost before. On the display and the sound
server that support/support.sh starts, launches the player on a folder of one MIDI file, clicks
Play, lets it sound for a few seconds, clicks Stop, then waits a minute.

Usage (from the source root):
    scripts/with-servers.sh --sound bench/startup/midi_rest.py [build] [rest-s]
"""
import os
import shutil
import sys
import tempfile
import time

from click_to_sound import PLAY, STOP, Monitor, launch_player, move_to, need_servers, wait, xdotool

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
REST = int(sys.argv[2]) if len(sys.argv) > 2 else 65
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise SystemExit("the player has no resident size")


def main():
    need_servers()
    work = tempfile.mkdtemp()
    helpers = []
    try:
        folder = os.path.join(work, "midi")
        os.mkdir(folder)
        shutil.copy(os.path.join(ROOT, "tests", "fixtures", "notes.mid"), folder)
        monitor = Monitor()
        helpers.insert(0, monitor.recorder)
        player, window = launch_player(BUILD, folder)
        helpers.insert(0, player)
        time.sleep(1)  # the file list fills, the first paint settles
        before = resident_mib(player.pid)
        move_to(window, PLAY)
        monitor.drain()
        xdotool("click", "1")
        wait(monitor.drain, 10, "the MIDI sound")
        time.sleep(3)
        during = resident_mib(player.pid)
        move_to(window, STOP)
        xdotool("click", "1")
        time.sleep(REST)
        after = resident_mib(player.pid)
        print(f"resident: before the MIDI set {before:.1f} MiB, while it played {during:.1f} MiB, "
              f"{REST} s after Stop {after:.1f} MiB; growth {after - before:+.1f} MiB (goal within 5)")
    finally:
        for process in helpers:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
