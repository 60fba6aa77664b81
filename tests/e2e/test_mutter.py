"""End to end on GNOME's compositor: the installed program under a headless
mutter on Wayland, driven through mutter's remote-desktop interface (the
keys and pointer of a real seat), its controls read through the
accessibility bus and mutter's own account of its windows from its debug
log."""

import os
import re
import time
import unittest

import pyatspi
from gi.repository import Gio, GLib

from desktop import Program, extents, has_state, wait_for, walk

BINARY = os.environ['QUORIN_PRIME']
LOG = os.environ['MUTTER_LOG']

KEYSYMS = {'Return': 0xff0d, 'Escape': 0xff1b, 'Tab': 0xff09, 'F4': 0xffc1, 'F10': 0xffc7, 'End': 0xff57,
           'Left': 0xff51,
           'ctrl': 0xffe3, 'alt': 0xffe9, 'shift': 0xffe1, 'super': 0xffeb}
BUTTON_LEFT = 0x110  # evdev's BTN_LEFT
# Where the maximized main window's contents begin on the screen: below the
# title bar the toolkit draws there, inside its border.
MAIN_CONTENT = (3, 30)


class Seat:
    """A remote-desktop session: mutter's virtual keyboard and pointer."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.session = self._call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop',
                                  'CreateSession', None)[0]
        self._session('Start')
        # The virtual keyboard comes with its first key: made now, before the
        # program starts, the seat has a keyboard when the program binds it.
        self._keysym(KEYSYMS['shift'], True)
        self._keysym(KEYSYMS['shift'], False)
        # The pointer too, in the top-left corner, where a far move leaves
        # it wherever it was; from there it moves by relative steps, which
        # the seat keeps count of.
        self.pointer = (10000, 10000)
        self._move(-10000, -10000)
        time.sleep(0.2)

    def _call(self, path, interface, method, arguments):
        return self.bus.call_sync('org.gnome.Mutter.RemoteDesktop', path, interface, method, arguments, None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def _session(self, method, arguments=None):
        return self._call(self.session, 'org.gnome.Mutter.RemoteDesktop.Session', method, arguments)

    def _keysym(self, keysym, pressed):
        self._session('NotifyKeyboardKeysym', GLib.Variant('(ub)', (keysym, pressed)))

    def key(self, name, *modifiers):
        """A key by its X name ('Return', 'F10') or character, with modifiers held."""
        keysym = KEYSYMS.get(name) or ord(name)
        for modifier in modifiers:
            self._keysym(KEYSYMS[modifier], True)
        self._keysym(keysym, True)
        self._keysym(keysym, False)
        for modifier in reversed(modifiers):
            self._keysym(KEYSYMS[modifier], False)
        time.sleep(0.03)

    def type_text(self, text):
        for character in text:
            self.key(character)

    def _button(self, pressed):
        self._session('NotifyPointerButton', GLib.Variant('(ib)', (BUTTON_LEFT, pressed)))
        time.sleep(0.05)

    def _move(self, dx, dy):
        self._session('NotifyPointerMotionRelative', GLib.Variant('(dd)', (float(dx), float(dy))))
        self.pointer = (self.pointer[0] + dx, self.pointer[1] + dy)
        time.sleep(0.05)

    def point_at(self, x, y):
        """The pointer to (x, y) of the screen. Moved there in one step, it
        may be taken to be over the window that was there a frame before
        (a window just opened): one more small motion settles that."""
        self._move(x - self.pointer[0] + 1, y - self.pointer[1])
        time.sleep(0.1)
        self._move(-1, 0)

    def click_at(self, x, y):
        self.point_at(x, y)
        self._button(True)
        self._button(False)

    def drag(self, start, by):
        self.point_at(*start)
        self._button(True)
        for _ in range(10):
            self._move(by[0] / 10, by[1] / 10)
        self._button(False)

    def stop(self):
        self._session('Stop')


class MutterLog:
    """mutter's debug log since the test began."""

    def __init__(self):
        self.start = os.path.getsize(LOG)

    def text(self):
        with open(LOG, 'rb') as log:
            log.seek(self.start)
            return log.read().decode(errors='replace')

    def mark(self):
        return len(self.text())

    def find(self, pattern, since=0, whole=False):
        """The first group of the first line since `since` that matches, or
        with `whole` the log from that line on; None where none does."""
        text = self.text()[since:]
        found = re.search(pattern, text, re.MULTILINE)
        if not found:
            return None
        return text[found.start():] if whole else (found.group(1) if found.groups() else found.group(0))


def screen_point(node, within):
    """Where the centre of `node` is on the screen, for a window at `within`'s
    place there: the toolkit knows windows' places on Wayland no more than
    any client, so the accessibility bus gives places within the window."""
    x, y, width, height = extents(node)
    left, top = within
    return left + x + width // 2, top + y + height // 2


class MutterTest(unittest.TestCase):
    def setUp(self):
        self.seat = Seat()
        self.addCleanup(self.seat.stop)
        self.log = MutterLog()
        self.mark = 0
        self.program = Program(BINARY, platform='wayland')
        self.addCleanup(self.program.kill)
        self.program.wait_focused('Number to factorize')

    def open_about(self):
        """About by its key: its accessible window and mutter's name for it."""
        self.seat.key('4', 'ctrl')
        about = wait_for(lambda: self.program.window('Author and Version'), 'About')
        wait_for(lambda: has_state(about, pyatspi.STATE_ACTIVE), 'About active')
        self.program.wait_focused('OK')
        # The one window of fixed size.
        name = wait_for(lambda: self.log.find(r'Window (W\d+) fullscreen = 0 not resizable, maximizable = 0'), 'mutter taking on About')
        return about, name

    def about_hidden(self, about):
        """mutter hides About: minimized, it is not seen."""
        self.assertTrue(wait_for(lambda: self.log.find(r'Implement showing = 0 for window (W\d+)$', since=self.mark),
                                 'mutter hiding About'))
        wait_for(lambda: not has_state(about, pyatspi.STATE_ACTIVE), 'About inactive')

    def about_back(self):
        """About on the screen and active, its focus where it was."""
        about = wait_for(lambda: self.program.window('Author and Version'), 'About')
        wait_for(lambda: has_state(about, pyatspi.STATE_ACTIVE), 'About active')
        self.program.wait_focused('OK')
        self.assertTrue(self.log.find(r'Implement showing = 1 for window (W\d+)$', since=self.mark))

    def test_about_has_a_close_box_only_and_opens_over_its_owner(self):
        p = self.program
        about, name = self.open_about()
        buttons = sorted(node.name for node in walk(about) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(buttons, ['Close', 'OK'])
        self.assertTrue(self.log.find(r'Constraining %s above W\d+ due to transiency' % name))
        placed = self.log.find(r'Placing window %s$' % name, whole=True)
        x, y, width, height = map(int, re.search(r'info->current is (\d+),(\d+) \+(\d+),(\d+) after '
                                                 r'constrain_partially_onscreen', placed).groups())
        # Within the main window, below its title bar.
        self.assertGreaterEqual(y, 30)
        self.assertLessEqual(x + width, 1600)
        self.assertLessEqual(y + height, 1000)
        # Its title dragged, it moves; its close box closes it.
        self.mark = self.log.mark()
        self.seat.drag((x + 60, y + 15), (150, 100))
        moved = wait_for(lambda: self.log.find(r'info->current is (%d,%d) ' % (x + 150, y + 100), since=self.mark),
                         'About moved')
        self.seat.click_at(*screen_point(p.find('Close', pyatspi.ROLE_PUSH_BUTTON, within=about), (x + 150, y + 100)))
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        p.wait_focused('Number to factorize')

    def test_about_minimized_comes_back_by_its_key_and_its_button(self):
        p = self.program
        about, _ = self.open_about()
        for bring_back in (lambda: self.seat.key('4', 'ctrl'),
                           lambda: self.seat.click_at(*screen_point(
                               p.find('About', pyatspi.ROLE_PUSH_BUTTON, within=p.main), MAIN_CONTENT))):
            self.mark = self.log.mark()
            self.seat.key('h', 'super')  # mutter's key to minimize
            self.about_hidden(about)
            # Minimized it stays, until brought back.
            time.sleep(1)
            self.assertFalse(has_state(about, pyatspi.STATE_ACTIVE))
            self.mark = self.log.mark()
            bring_back()
            self.about_back()

    def test_the_main_window_closed_leaves_about_in_reach(self):
        p = self.program
        about, _ = self.open_about()
        self.mark = self.log.mark()
        self.seat.key('h', 'super')
        self.about_hidden(about)
        self.mark = self.log.mark()
        self.seat.key('F4', 'alt')  # mutter's key to close the focused window, the main one
        wait_for(lambda: not p.window('Quorin Prime 1.1.5'), 'the main window to close')
        self.about_back()
        self.seat.key('Escape')
        status, stderr = p.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')

if __name__ == '__main__':
    unittest.main()
