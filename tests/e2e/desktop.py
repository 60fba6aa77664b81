"""The program on a real X desktop, driven as a user drives it.

Input goes through the X server (xdotool's XTest events); what the program
shows is read through the accessibility bus (AT-SPI), where every control
is found by its accessible name and role.
"""

import os
import re
import resource
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 15.0
WINDOW_ROLES = (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG)


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls `condition` until it returns something true; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while True:
        # The bus's change signals keep the client's cached states current.
        while context.iteration(False):
            pass
        try:
            result = condition()
        except Exception:  # the tree changes under a query while windows open
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.05)


def xdotool(*arguments):
    subprocess.run(['xdotool', *arguments], check=True)


def key(*keys, delay=30):
    """Presses keys as xdotool names them: 'Tab', 'alt+p', 'ctrl+v'."""
    xdotool('key', '--delay', str(delay), *keys)


def type_text(text, delay=30):
    xdotool('type', '--delay', str(delay), text)


def walk(root):
    """Every accessible object below `root`, the root included."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        try:
            stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
        except Exception:
            pass


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return node.name


def has_state(node, state):
    return node.getState().contains(state)


# The program's display scale, for places the program draws at its own
# sizes (a child window's title bar buttons).
scale = 1.0


def extents(node):
    """A control's rectangle in screen pixels, as a screen reader gets it: x, y, width, height."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(node):
    x, y, width, height = extents(node)
    return x + width // 2, y + height // 2


def click(node, button=1):
    x, y = centre(node)
    xdotool('mousemove', str(x), str(y), 'click', str(button))


def x_window(title):
    """The mapped X window titled `title`, as its id (the window the program made, inside the manager's frame)."""
    found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^%s$' % re.escape(title)],
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def x_property(window, name):
    """A window property as xprop prints its value: '0x3, 0x24, ...' or 'ATOM_A, ATOM_B'; '' when unset."""
    line = subprocess.run(['xprop', '-id', window, '-notype', name], capture_output=True, text=True).stdout
    return line.split(' = ', 1)[1].strip() if ' = ' in line else ''


def x_geometry(window):
    """Where the window is on the screen and its size, in the screen's pixels: x, y, width, height."""
    info = subprocess.run(['xwininfo', '-id', window], capture_output=True, text=True, check=True).stdout
    fields = dict(line.strip().split(':', 1) for line in info.splitlines() if ':' in line)
    return tuple(int(fields[key]) for key in ('Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height'))


class Program:
    """The installed program, started with the accessibility bridge on."""

    def __init__(self, binary, factor=None, platform='xcb', address_space=None):
        """`address_space` limits it as ulimit -v does, in bytes."""
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM=platform)
        global scale
        scale = float(factor) if factor else 1.0
        if factor:
            environment['QT_SCALE_FACTOR'] = factor
        limit = None
        if address_space:
            def limit():
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([binary], env=environment, stderr=self.stderr, preexec_fn=limit)
        self.app = wait_for(self._find_app, 'the program on the accessibility bus')
        self.main = wait_for(lambda: self.window('Quorin Prime 1.1.5'), 'the main window')

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, title):
        """A top-level window, or a child window inside the main one, by title."""
        for node in walk(self.app):
            if node.getRole() in WINDOW_ROLES and node.name == title and has_state(node, pyatspi.STATE_SHOWING):
                return node
        return None

    def find(self, name, role=None, within=None, showing=True):
        """The control named `name` (its accessible name), waiting for it."""
        def look():
            for node in walk(within or self.app):
                if node.name == name and (role is None or node.getRole() == role) \
                        and (not showing or has_state(node, pyatspi.STATE_SHOWING)):
                    return node
            return None
        return wait_for(look, '%r' % name)

    def find_text(self, text, within=None):
        """A showing label that reads `text`, read afresh rather than from the cached name."""
        def look():
            for node in walk(within or self.app):
                if node.getRole() == pyatspi.ROLE_LABEL and has_state(node, pyatspi.STATE_SHOWING) \
                        and text_of(node) == text:
                    return node
            return None
        return wait_for(look, 'a label reading %r' % text)

    def display(self, name, within=None):
        """The label showing a value, named `name`, not its caption that reads `name`."""
        def look():
            for node in walk(within or self.app):
                if node.getRole() == pyatspi.ROLE_LABEL and node.name == name and text_of(node) != name \
                        and has_state(node, pyatspi.STATE_SHOWING):
                    return node
            return None
        return wait_for(look, 'the display %r' % name)

    def focused(self):
        for node in walk(self.app):
            if has_state(node, pyatspi.STATE_FOCUSED) and node.getRole() not in WINDOW_ROLES:
                return node
        return None

    def wait_focused(self, name):
        return wait_for(lambda: (self.focused() or None) and self.focused().name == name and self.focused(),
                        'the focus on %r' % name)

    def wait_text(self, node, expected):
        wait_for(lambda: text_of(node) == expected, '%r to read %r (it reads %r)' % (node.name, expected, text_of(node)))

    def press_toolbar(self, caption):
        click(self.find(caption, pyatspi.ROLE_PUSH_BUTTON, within=self.main))

    def wait_end(self, timeout=TIMEOUT):
        status = self.process.wait(timeout)
        self.stderr.seek(0)
        return status, self.stderr.read().decode(errors='replace')

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
