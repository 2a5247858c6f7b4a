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
    """The resident size and, of it, the anonymous memory (heap and the like; the rest maps
    files, the program and its libraries), in MiB."""
    sizes = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            fields = line.split()
            if fields[0] in ("Rss:", "Anonymous:"):
                sizes[fields[0]] = int(fields[1]) / 1024
    if "Rss:" not in sizes:
        raise SystemExit("the player has no resident size")
    return sizes["Rss:"], sizes.get("Anonymous:", 0)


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
        print("resident (of it anonymous): before the MIDI set {:.1f} ({:.1f}) MiB, while it played "
              "{:.1f} ({:.1f}) MiB, {} s after Stop {:.1f} ({:.1f}) MiB".format(
                  *before, *during, REST, *after))
        print(f"growth {after[0] - before[0]:+.1f} MiB (goal within 5)")
    finally:
        for process in helpers:
            process.kill()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
