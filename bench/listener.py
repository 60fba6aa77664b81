"""A stand-in for a screen reader: subscribes to every text and name change
on the accessibility bus and counts what it hears until interrupted."""

import signal

import pyatspi
from gi.repository import GLib

heard = 0


def hear(event):
    global heard
    heard += 1


pyatspi.Registry.registerEventListener(hear, 'object:text-changed', 'object:property-change:accessible-name')
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, pyatspi.Registry.stop)
print('listening', flush=True)
pyatspi.Registry.start()
print('heard %d events' % heard, flush=True)
