#!/usr/bin/env python3
"""Launches a program on the display and prints "MICROSECONDS KIB": the time from launch until the
X server maps its first top-level window, and its resident size half a second later. The map is
an event this process is sent, so the figure carries no polling step.

Usage: bench/startup/shown.py PROGRAM [ARGUMENT...]
"""
import ctypes
import select
import subprocess
import sys
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit("the program has no resident size")


def main():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XDefaultRootWindow", "XConnectionNumber", "XPending", "XFlush"):
        getattr(xlib, name).argtypes = [ctypes.c_void_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the display")
    # Windows mapped as children of the root: every top-level window, with no window manager.
    xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    xlib.XFlush(display)
    connection = xlib.XConnectionNumber(display)
    event = (ctypes.c_long * 24)()  # XEvent: the type first, override_redirect seventh

    start = time.monotonic_ns()
    program = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = start + 20 * 10**9
        while True:
            while xlib.XPending(display):
                xlib.XNextEvent(display, event)
                if event[0] & 0xFFFFFFFF == MAP_NOTIFY and not event[6] & 0xFFFFFFFF:
                    shown = time.monotonic_ns()
                    time.sleep(0.5)  # the first paint and the folder listing settle
                    print((shown - start) // 1000, resident_kib(program.pid))
                    return
            if program.poll() is not None:
                raise SystemExit(f"{sys.argv[1]} ended before its window showed")
            if time.monotonic_ns() > deadline:
                raise SystemExit(f"{sys.argv[1]}: no window after 20 s")
            select.select([connection], [], [], 0.05)
    finally:
        program.kill()
        program.wait()


if __name__ == "__main__":
    main()
