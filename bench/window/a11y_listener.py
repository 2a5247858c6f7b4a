#!/usr/bin/env python3
"""Listens to every accessibility event on the desktop's bus, as a screen reader does, so that
programs send them all; prints how many came once it is asked to end (SIGTERM)."""
import signal
import sys

import pyatspi

events = 0


def heard(_event):
    global events
    events += 1


def end(*_):
    print(events, flush=True)
    pyatspi.Registry.stop()
    sys.exit(0)


signal.signal(signal.SIGTERM, end)
pyatspi.Registry.registerEventListener(heard, "object", "window", "focus")
print("listening", flush=True)
pyatspi.Registry.start()
