"""End to end: the installed program on an X server with a window manager,
driven by real input events and read through the accessibility bus."""

import os
import resource
import signal
import subprocess
import time
import unittest
from unittest import mock

import pyatspi

import desktop
from desktop import (Program, centre, click, extents, has_state, key, text_of, type_text, wait_for, walk, x_geometry,
                     x_property, x_window)

BINARY = os.environ['QUORIN_PRIME']

PUSH = pyatspi.ROLE_PUSH_BUTTON
TEXT = pyatspi.ROLE_TEXT
LABEL = pyatspi.ROLE_LABEL


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(BINARY)
        self.addCleanup(self.program.kill)

    def end_with_exit(self):
        self.program.press_toolbar('Exit')
        status, stderr = self.program.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')

    def euclid(self):
        return self.program.window('Euclid')


class SmokeTest(DesktopTest):
    def test_every_window_then_exit(self):
        p = self.program
        euclid = wait_for(self.euclid, 'Euclid')
        p.wait_focused('Number to factorize')
        type_text('999999999')
        key('Return')
        p.wait_text(p.find('Result', LABEL, within=euclid), '3 ^ 4  ,  37 ^ 1 , 333667 ^ 1')

        p.press_toolbar('List')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        click(p.find('Clear / Enter', PUSH, within=eratosthenes))
        entry = p.wait_focused('Lower endpoint to list from')
        type_text('214748264')
        key('alt+o')
        # OK closes the entry; act on what it listed only then.
        wait_for(lambda: not has_state(entry, pyatspi.STATE_SHOWING), 'the entry to close')
        lower = p.display('Lower Endpoint', within=eratosthenes)
        p.wait_text(lower, '214748264')
        click(p.find('Next interval', PUSH, within=eratosthenes))
        p.find_text('<<<<<<', within=eratosthenes)
        p.wait_text(lower, '214748264')
        click(p.find('Previous interval', PUSH, within=eratosthenes))
        p.wait_text(lower, '214748164')

        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        # The whole range takes seconds: long enough to cancel mid-count.
        type_text('1')
        key('Tab')
        type_text('214749263')
        key('alt+p')
        status = p.find('Status', LABEL, within=gauss)
        primes = p.display('Primes', within=gauss)
        p.wait_text(status, 'Counting')
        wait_for(lambda: text_of(primes) not in ('', '0'), 'the count to grow')
        click(p.find('Cancel', PUSH, within=gauss))
        p.wait_text(status, '')
        p.wait_text(primes, '')
        p.wait_text(p.find('Lower Endpoint', TEXT, within=gauss), '')
        type_text('1')
        key('Tab')
        type_text('1000000')
        key('alt+p')
        p.wait_text(status, 'Done')
        self.assertEqual(text_of(primes), '78498')
        self.assertEqual(text_of(p.display('Pairs of Twin Primes', within=gauss)), '8169')

        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        key('Escape')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        self.end_with_exit()


class KeyboardTest(DesktopTest):
    def tab_to(self, name, most):
        """Presses Tab until the control named `name` has the focus."""
        for _ in range(most):
            if self.program.focused() and self.program.focused().name == name:
                break
            key('Tab')
            time.sleep(0.1)
        self.program.wait_focused(name)

    def tab_round(self, start, steps):
        self.program.wait_focused(start)
        seen = []
        for _ in range(steps):
            before = self.program.focused()
            key('Tab')
            wait_for(lambda: self.program.focused() is not None and self.program.focused() != before, 'the focus to move')
            seen.append(self.program.focused().name)
        return seen

    def test_key_filter_with_x_key_events(self):
        p = self.program
        entry = p.find('Number to factorize', TEXT)
        type_text('1a2')
        key('ctrl+v', 'ctrl+c', 'space')
        p.wait_text(entry, '12')
        p.find('Input  ', LABEL, within=self.euclid())
        # Characters beyond the basic plane, format and private-use ones and
        # full-width digits, typed as X keys, are refused as any non-digit.
        type_text('3\U0001F600\u200b\u200d\u200f\u202e\ue000\uff154')
        p.wait_text(entry, '1234')

    def test_tab_orders(self):
        p = self.program
        self.assertEqual(self.tab_round('Number to factorize', 4), ['Quit', 'Clear', 'Perform', 'Number to factorize'])
        p.press_toolbar('Count')
        wait_for(lambda: p.window('Gauss '), 'Gauss')
        self.assertEqual(self.tab_round('Lower Endpoint', 6),
                         ['Upper Endpoint', 'Perform', 'Cancel', 'Quit', 'Disjoined Pairs: F', 'Lower Endpoint'])
        p.press_toolbar('List')
        wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        self.assertEqual(self.tab_round('List of Primes', 8),
                         ['List', 'Next interval', 'Previous interval', 'Clear / Enter', 'Interval of 100', 'Quit',
                          'F', 'List of Primes'])

    def test_tab_into_the_entry_after_a_result_adds_digits(self):
        p = self.program
        p.wait_focused('Number to factorize')
        type_text('12')
        key('Return')
        result = p.find('Result', LABEL, within=self.euclid())
        p.wait_text(result, '2 ^ 2  ,  3 ^ 1')
        self.tab_to('Number to factorize', 4)
        type_text('3')
        key('Return')
        p.wait_text(result, '3 ^ 1 , 41 ^ 1')

    def test_access_keys_and_option_arrows(self):
        p = self.program
        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        type_text('1')
        key('Tab')
        type_text('100')
        key('alt+p')
        p.wait_text(p.find('Status', LABEL, within=gauss), 'Done')
        self.assertEqual(text_of(p.display('Primes', within=gauss)), '25')
        key('alt+c')
        p.wait_text(p.find('Lower Endpoint', TEXT, within=gauss), '')
        key('alt+q')
        wait_for(lambda: not p.window('Gauss '), 'Gauss to close')

        p.press_toolbar('List')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        key('alt+l')
        statistics = p.find('Statistics', LABEL, within=eratosthenes)
        wait_for(lambda: text_of(statistics) != '', 'a listing')
        option = p.find('Interval of 100', pyatspi.ROLE_RADIO_BUTTON, within=eratosthenes)
        self.tab_to('Interval of 100', 8)
        key('Right')
        wide = p.find('Interval of 1000', pyatspi.ROLE_RADIO_BUTTON, within=eratosthenes)
        wait_for(lambda: has_state(wide, pyatspi.STATE_CHECKED), 'the wider interval to be selected')
        self.assertFalse(has_state(option, pyatspi.STATE_CHECKED))
        wait_for(lambda: text_of(statistics) == '', 'the results to clear')

    def test_enter_presses_the_focused_button_and_keypad_enter_is_enter(self):
        p = self.program
        p.wait_focused('Number to factorize')
        type_text('12')
        key('KP_Enter')
        entry = p.find('Number to factorize', TEXT)
        p.wait_text(p.find('Result', LABEL, within=self.euclid()), '2 ^ 2  ,  3 ^ 1')
        p.wait_focused('Clear')
        key('Return')
        p.wait_text(entry, '')
        p.wait_focused('Number to factorize')

        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        p.wait_focused('OK')
        key('KP_Enter')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')

    def test_arrow_key_in_the_count_options_leaves_the_focus_in_the_entry(self):
        p = self.program
        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        type_text('5')
        self.tab_to('Disjoined Pairs: F', 6)
        key('Left')
        lower = p.find('Lower Endpoint', TEXT, within=gauss)
        p.wait_text(lower, '')
        p.wait_focused('Lower Endpoint')
        type_text('7')
        p.wait_text(lower, '7')
        self.assertTrue(has_state(p.find('Disjoined Pairs: T', pyatspi.ROLE_RADIO_BUTTON, within=gauss),
                                  pyatspi.STATE_CHECKED))

    def test_access_keys_act_at_once(self):
        """Keys typed straight after an access key land where its handler
        put the focus; after OK the focus is on its button, as after a click."""
        p = self.program
        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        type_text('5')
        lower = p.find('Lower Endpoint', TEXT, within=gauss)
        for typed, shown in (('7', '7'), ('999999999', '214749263')):
            with self.subTest(typed=typed):
                key('alt+c')
                type_text(typed)
                p.wait_text(lower, shown)
        p.press_toolbar('List')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        p.wait_focused('List of Primes')
        key('alt+c')
        type_text('101')
        key('alt+o')
        p.wait_text(p.display('Lower Endpoint', within=eratosthenes), '101')
        p.wait_focused('Clear / Enter')

    def test_windows_come_back_with_the_focus_where_it_was_left(self):
        p = self.program
        p.wait_focused('Number to factorize')
        key('Tab')
        p.wait_focused('Quit')
        p.press_toolbar('Count')
        wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        self.tab_to('Quit', 6)
        p.press_toolbar('List')
        wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        p.wait_focused('List of Primes')
        self.tab_to('Next interval', 4)
        # The list, the factorization, the count, the list again: each
        # comes back with its focus, however it is brought forward.
        left = {'Euclid': 'Quit', 'Gauss ': 'Quit', 'Eratosthenes': 'Next interval'}
        # (The list is the largest: its title stays in sight over the others.)
        ways = [('ctrl+Tab', 'Euclid'), ('ctrl+Tab', 'Gauss '), ('ctrl+F6', 'Eratosthenes'),
                ('toolbar', 'Euclid'), ('title', 'Eratosthenes'), ('ctrl+shift+Tab', 'Gauss ')]
        for way, title in ways:
            with self.subTest(way=way, window=title):
                if way == 'toolbar':
                    p.press_toolbar({'Euclid': 'Factorization', 'Gauss ': 'Count', 'Eratosthenes': 'List'}[title])
                elif way == 'title':
                    x, y, width, _ = extents(p.window(title))
                    desktop.xdotool('mousemove', str(x + width // 2), str(y + int(8 * desktop.scale)), 'click', '1')
                else:
                    key(way)
                wait_for(lambda: has_state(p.window(title), pyatspi.STATE_ACTIVE)
                         or any(has_state(n, pyatspi.STATE_FOCUSED) for n in walk(p.window(title))), title)
                focused = p.wait_focused(left[title])
                self.assertTrue(any(node == focused for node in walk(p.window(title))))
                type_text('8')  # lands on the button, in no entry
        time.sleep(0.3)
        for title, entry in (('Euclid', 'Number to factorize'), ('Gauss ', 'Lower Endpoint')):
            self.assertEqual(text_of(p.find(entry, TEXT, within=p.window(title))), '')


class MouseTest(DesktopTest):
    def entries(self):
        """Every entry box, each window opened in front when its turn comes,
        the list's opened for entry."""
        p = self.program
        yield self.euclid(), 'Number to factorize'
        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        yield gauss, 'Lower Endpoint'
        yield gauss, 'Upper Endpoint'
        p.press_toolbar('List')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        click(p.find('Clear / Enter', PUSH, within=eratosthenes))
        yield eratosthenes, 'Lower endpoint to list from'

    def test_pastes_bypass_the_key_filter(self):
        p = self.program
        # A blank would never pass the key filter; pasted, it stands.
        for window, name in self.entries():
            # Middle click pastes the X primary selection.
            entry = p.find(name, TEXT, within=window)
            subprocess.run(['xclip', '-selection', 'primary'], input=b' 12', stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            click(entry, button=2)
            p.wait_text(entry, ' 12')
            key('End', 'BackSpace', 'BackSpace', 'BackSpace')
            p.wait_text(entry, '')
            # The entry's context menu pastes the clipboard. A popup menu is not
            # in the accessibility tree; its access key is.
            subprocess.run(['xclip', '-selection', 'clipboard'], input=b' 34', stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True)
            click(entry, button=3)
            time.sleep(0.5)
            key('p')
            p.wait_text(entry, ' 34')

    def test_a_paste_from_a_hung_owner_gives_up(self):
        """A paste waits for the selection's owner for 2 s at most, and the
        program goes on meanwhile: keys land, and it ends on a request."""
        p = self.program
        entry = p.find('Number to factorize', TEXT)
        owner = subprocess.Popen(['xclip', '-selection', 'primary', '-i', '-quiet'], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        owner.stdin.write(b'12345')
        owner.stdin.close()
        time.sleep(0.5)  # it owns the selection now
        owner.send_signal(signal.SIGSTOP)
        self.addCleanup(owner.send_signal, signal.SIGCONT)
        started = time.monotonic()
        click(entry, button=2)
        type_text('7')
        p.wait_text(entry, '7')
        self.assertLess(time.monotonic() - started, 1.5)
        time.sleep(2.5)
        self.assertEqual(text_of(entry), '7')  # given up, nothing pasted late
        owner.send_signal(signal.SIGCONT)
        p.process.terminate()
        status, _ = p.wait_end(timeout=2)
        self.assertEqual(status, 0)

    def test_a_large_paste_short_of_memory_fails_quietly(self):
        """Short of memory, the toolkit's read of a 1 MB paste throws: the
        paste fails and the program goes on."""
        p = self.program
        entry = p.find('Number to factorize', TEXT)
        subprocess.run(['xclip', '-selection', 'primary'], input=b'7' * (1 << 20), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        # As ulimit -v would have it, leaving it a few megabytes more than
        # it has now.
        with open('/proc/%d/status' % p.process.pid) as status:
            size = next(int(line.split()[1]) for line in status if line.startswith('VmSize:')) * 1024
        _, hard = resource.prlimit(p.process.pid, resource.RLIMIT_AS)
        resource.prlimit(p.process.pid, resource.RLIMIT_AS, (size + (2 << 20), hard))
        click(entry, button=2)
        time.sleep(2)
        self.assertIsNone(p.process.poll(), 'the program ended')
        resource.prlimit(p.process.pid, resource.RLIMIT_AS, (hard, hard))
        self.assertEqual(text_of(entry), '')
        key('ctrl+q')
        status, _ = p.wait_end()
        self.assertEqual(status, 0)

    def test_a_pasted_non_number_is_answered(self):
        p = self.program
        entry = p.find('Number to factorize', TEXT)
        subprocess.run(['xclip', '-selection', 'primary'], input=b'12abc', stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        click(entry, button=2)
        p.wait_text(entry, '12abc')
        key('Return')
        p.wait_text(p.find('Status', LABEL, within=self.euclid()), 'Input integers greater than 1.')

    def test_tool_tips_on_the_list(self):
        p = self.program
        p.press_toolbar('List')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        key('alt+l')
        for name in ('Primes', 'Twin-prime pairs', 'Statistics'):
            label = p.display(name, within=eratosthenes)
            wait_for(lambda: text_of(label) != '', 'a listing')
            x, y = centre(label)
            subprocess.run(['xdotool', 'mousemove', str(x), str(y)], check=True)
            subprocess.run(['xdotool', 'mousemove', str(x + 3), str(y)], check=True)
            wait_for(lambda: any(n.getRole() == pyatspi.ROLE_TOOL_TIP and '100' in n.name and
                                 has_state(n, pyatspi.STATE_SHOWING) for n in walk(p.app)),
                     'the tool tip with the interval over ' + name)
            subprocess.run(['xdotool', 'mousemove', '5', '5'], check=True)
            wait_for(lambda: not any(n.getRole() == pyatspi.ROLE_TOOL_TIP and has_state(n, pyatspi.STATE_SHOWING)
                                     for n in walk(p.app)), 'the tool tip to go')


class WindowsTest(DesktopTest):
    def test_minimized_child_window_is_restored(self):
        p = self.program
        euclid = wait_for(self.euclid, 'Euclid')
        x, y, width, height = extents(euclid)
        # The title bar's minimize button stands left of its close button.
        title = round(11 * desktop.scale)
        subprocess.run(['xdotool', 'mousemove', str(x + width - round(34 * desktop.scale)), str(y + title),
                        'click', '1'], check=True)
        wait_for(lambda: extents(euclid)[3] < height / 2, 'Euclid to be minimized')
        self.assertTrue(has_state(euclid, pyatspi.STATE_SHOWING))
        self.assertGreater(extents(euclid)[2], 100)  # a readable title bar
        mx, my, mwidth, _ = extents(euclid)
        subprocess.run(['xdotool', 'mousemove', str(mx + mwidth // 2), str(my + title), 'click', '--repeat', '2',
                        '--delay', '80', '1'], check=True)
        wait_for(lambda: extents(euclid)[3] == height, 'Euclid to be restored')


    def test_about_outlives_the_main_window(self):
        p = self.program
        p.press_toolbar('About')
        about = wait_for(lambda: p.window('Author and Version'), 'About')
        # The window manager closes the main window, as its close box does.
        click(p.find('Toolbar', pyatspi.ROLE_TOOL_BAR))
        key('alt+F4')
        wait_for(lambda: not p.window('Quorin Prime 1.1.5'), 'the main window to close')
        time.sleep(0.5)
        self.assertIsNone(p.process.poll())
        click(p.find('OK', PUSH, within=about))
        status, stderr = p.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')

    def test_about_stays_up_when_asked_to_minimize(self):
        # A fixed dialog cannot be minimized: the window manager refuses a
        # request to, as from a task bar, and About goes on showing, the one
        # window that "About" brings to the front.
        p = self.program
        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        window = wait_for(lambda: x_window('Author and Version'), 'the About window on the X server')
        subprocess.run(['xdotool', 'windowminimize', window], check=True)
        time.sleep(0.5)
        self.assertEqual(x_window('Author and Version'), window)
        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        self.assertEqual(x_window('Author and Version'), window)
        self.end_with_exit()


# _MOTIF_WM_HINTS: flags, functions, decorations. What a fixed dialog with a
# close box only must not ask for, in each field.
MWM_FUNCTIONS = {'all': 0x1, 'resize': 0x2, 'minimize': 0x8, 'maximize': 0x10}
MWM_DECORATIONS = {'all': 0x1, 'resize handles': 0x4, 'minimize': 0x20, 'maximize': 0x40}
# What openbox lets the user do with the window, as it announces it.
NOT_ALLOWED = ('_NET_WM_ACTION_MINIMIZE', '_NET_WM_ACTION_MAXIMIZE_HORZ', '_NET_WM_ACTION_MAXIMIZE_VERT',
               '_NET_WM_ACTION_RESIZE', '_NET_WM_ACTION_FULLSCREEN')


class AboutTitleBarTest(DesktopTest):
    """About is a fixed dialog: its title bar holds a close box only, and the
    window manager offers no way to minimize, maximize or resize it."""

    def test_a_close_box_only(self):
        p = self.program
        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        window = wait_for(lambda: x_window('Author and Version'), 'the About window on the X server')
        wait_for(lambda: x_property(window, '_NET_WM_ALLOWED_ACTIONS'), 'the window manager to take it on')
        hints = [int(value, 16) for value in x_property(window, '_MOTIF_WM_HINTS').split(', ')]
        flags, functions, decorations = hints[:3]
        allowed = x_property(window, '_NET_WM_ALLOWED_ACTIONS').split(', ')
        for field, value, unwanted in (('functions', functions, MWM_FUNCTIONS),
                                       ('decorations', decorations, MWM_DECORATIONS)):
            for what, bit in unwanted.items():
                with self.subTest(hint=field, asks_for=what):
                    self.assertEqual(value & bit, 0)
        with self.subTest(hint='flags'):
            self.assertEqual(flags & 0x3, 0x3)  # both fields are meant
            self.assertTrue(functions & 0x20 and decorations & 0x8)  # close, and a title bar
        for action in NOT_ALLOWED:
            with self.subTest(window_manager_allows=action):
                self.assertNotIn(action, allowed)
        with self.subTest(window_manager_allows='_NET_WM_ACTION_CLOSE'):
            self.assertIn('_NET_WM_ACTION_CLOSE', allowed)

        # Where openbox's minimize button would stand, two buttons left of the
        # close box (its theme does not scale), the title bar does nothing.
        x, y, width, _ = x_geometry(window)
        _, right, top, _ = (int(value) for value in x_property(window, '_NET_FRAME_EXTENTS').split(', '))
        subprocess.run(['xdotool', 'mousemove', str(x + width + right - 43), str(y - top + 10), 'click', '1'],
                       check=True)
        time.sleep(0.5)
        with self.subTest(title_bar='a click left of the close box'):
            state = subprocess.run(['xprop', '-id', window, 'WM_STATE'], capture_output=True, text=True).stdout
            self.assertIn('window state: Normal', state)
            self.assertNotIn('_NET_WM_STATE_HIDDEN', x_property(window, '_NET_WM_STATE'))
        self.end_with_exit()


HIGHLIGHT = (48, 140, 198)      # Fusion's highlight, the count window's frames
INACTIVE_BORDER = (244, 247, 252)
DARK_LINE = (64, 64, 64)
LIGHT_LINE = (227, 227, 227)    # the 3-D light of the sunken boxes
# Points on each line and box edge, in the window's own pixels, away from
# the labels that cover parts of them.
COUNT_LINES = [
    (HIGHLIGHT, [(20, 18), (250, 18), (3, 40), (3, 70), (20, 102), (250, 102), (280, 40), (280, 90),
                 (20, 111), (250, 111), (3, 130), (3, 160), (20, 168), (250, 168), (273, 130), (273, 160)]),
    (INACTIVE_BORDER, [(50, 210), (100, 195), (0, 195)]),
]
LIST_LINES = [
    (DARK_LINE, [(100, 357), (500, 357), (3, 200), (3, 230), (100, 186), (200, 186), (100, 360), (300, 360), (3, 372)]),
    (LIGHT_LINE, [(100, 240), (200, 240), (222, 200), (222, 230), (351, 372), (100, 384), (300, 384)]),
]


def screenshot():
    """The root window's pixels as rows of (r, g, b)."""
    ppm = subprocess.run(['import', '-window', 'root', '-depth', '8', 'ppm:-'], check=True, capture_output=True).stdout
    header = ppm.split(maxsplit=4)
    width, height = int(header[1]), int(header[2])
    data = header[4]
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]


class ScaleTest(DesktopTest):
    """At a fractional display scale every line and box edge shows, in its
    colour, where the window has it; an opaque label covers a box edge."""

    FACTOR = 1.5

    def setUp(self):
        self.program = Program(BINARY, factor=str(self.FACTOR))
        self.addCleanup(self.program.kill)

    def check(self, title, lines):
        p = self.program
        window = wait_for(lambda: p.window(title), title)
        form = wait_for(lambda: next(n for n in walk(window) if n.getRole() == pyatspi.ROLE_FILLER), 'the form')
        time.sleep(0.5)  # the window manager and the first paint
        x0, y0, _, _ = extents(form)
        pixels = screenshot()

        def near(point, colour):
            cx, cy = x0 + round(point[0] * self.FACTOR), y0 + round(point[1] * self.FACTOR)
            return any(pixels[y][x] == colour for y in range(cy - 2, cy + 3) for x in range(cx - 2, cx + 3))

        missing = [(colour, point) for colour, points in lines for point in points if not near(point, colour)]
        self.assertEqual(missing, [], 'lines not shown in ' + title)
        return near

    def test_lines_and_boxes_show(self):
        p = self.program
        p.press_toolbar('Count')
        near = self.check('Gauss ', COUNT_LINES)
        # "Disjoined Pairs" stands over the box's top edge.
        self.assertFalse(near((40, 176), INACTIVE_BORDER))
        p.press_toolbar('List')
        self.check('Eratosthenes', LIST_LINES)


PANEL_DARK = (159, 159, 159)   # a sunken label border's top and left
PANEL_LIGHT = (255, 255, 255)  # its bottom and right
CAPTION_BLUE = (0, 0, 128)


class BordersAndCaptions:
    """At the scale FACTOR, from the screen's pixels: the prime list's title
    label shows all four edges of its border, and its "F" option's caption
    ends inside the option, short of its last pixels."""

    FACTOR = None

    def setUp(self):
        self.program = Program(BINARY, factor=self.FACTOR)
        self.addCleanup(self.program.kill)

    def test_title_border_and_option_caption(self):
        p = self.program
        p.press_toolbar('List')
        window = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        title = p.find_text('List of Primes', within=window)
        option = p.find('F', pyatspi.ROLE_RADIO_BUTTON, within=window)
        time.sleep(0.5)  # the window manager and the first paint
        pixels = screenshot()

        # Each edge is a whole row or column of its colour, within a pixel
        # of where the label's rectangle puts it.
        x, y, width, height = extents(title)
        inset = 4
        def row(at):
            return [pixels[at][i] for i in range(x + inset, x + width - inset)]
        def column(at):
            return [pixels[i][at] for i in range(y + inset, y + height - inset)]
        edges = {
            'top': (PANEL_DARK, [row(at) for at in (y - 1, y, y + 1)]),
            'bottom': (PANEL_LIGHT, [row(at) for at in (y + height - 2, y + height - 1, y + height)]),
            'left': (PANEL_DARK, [column(at) for at in (x - 1, x, x + 1)]),
            'right': (PANEL_LIGHT, [column(at) for at in (x + width - 2, x + width - 1, x + width)]),
        }
        missing = [side for side, (colour, lines) in edges.items()
                   if not any(all(pixel == colour for pixel in line) for line in lines)]
        self.assertEqual(missing, [], 'border edges not shown')

        # The caption's strokes stop at least a pixel short of the option's
        # right edge: a cut caption runs up to it.
        x, y, width, height = extents(option)
        def ink(pixel):
            return all(abs(a - b) <= 48 for a, b in zip(pixel, CAPTION_BLUE))
        rightmost = max((i for i in range(x + width // 2, x + width + 3) for j in range(y, y + height) if ink(pixels[j][i])),
                        default=None)
        self.assertIsNotNone(rightmost, 'no "F" on the screen')
        self.assertLessEqual(rightmost, x + width - 3, '"F" reaches the edge of its option')


class BordersAndCaptionsAt1(BordersAndCaptions, DesktopTest):
    FACTOR = '1'


class BordersAndCaptionsAt125(BordersAndCaptions, DesktopTest):
    FACTOR = '1.25'


class BordersAndCaptionsAt15(BordersAndCaptions, DesktopTest):
    FACTOR = '1.5'


class BordersAndCaptionsAt175(BordersAndCaptions, DesktopTest):
    FACTOR = '1.75'


class BordersAndCaptionsAt2(BordersAndCaptions, DesktopTest):
    FACTOR = '2'

# What a screen reader finds, and where: the toolbar button that opens the
# window (None: open from the start), the window's title, the object's name
# and role, which of its x, y, width and height within its window grow with
# the display scale ('' for a window of its own, compared with the X
# server's), and whether it is a leaf the reader finds at its centre.
EXTENT_ROWS = [
    (None, 'Quorin Prime 1.1.5', 'Quorin Prime 1.1.5', pyatspi.ROLE_FRAME, '', False),
    (None, 'Quorin Prime 1.1.5', 'Toolbar', pyatspi.ROLE_TOOL_BAR, 'xyh', False),  # as wide as the window
    (None, 'Quorin Prime 1.1.5', 'Count', PUSH, 'xywh', True),
    (None, 'Euclid', 'Number to factorize', TEXT, 'xywh', True),
    ('List', 'Eratosthenes', 'Eratosthenes', pyatspi.ROLE_FRAME, 'wh', False),  # centred in the main window
    ('List', 'Eratosthenes', '', pyatspi.ROLE_FILLER, 'wh', False),
    ('List', 'Eratosthenes', 'Statistics', LABEL, 'xywh', True),
    ('List', 'Eratosthenes', 'List', PUSH, 'xywh', True),
    ('List', 'Eratosthenes', 'Interval of 100', pyatspi.ROLE_RADIO_BUTTON, 'xywh', True),
    ('List', 'Eratosthenes', 'Disjoined Pairs', pyatspi.ROLE_PANEL, 'xywh', False),
    ('About', 'Author and Version', 'Author and Version', pyatspi.ROLE_DIALOG, '', False),
    ('About', 'Author and Version', 'OK', PUSH, 'xywh', True),
]
TOP_LEVELS = ('Quorin Prime 1.1.5', 'Author and Version')


class ScreenPixelsTest(DesktopTest):
    """A screen reader's or magnifier's highlight lands on the control: at
    any display scale every object reports its rectangle in the screen's
    pixels, where the X server has the windows, and is found there."""

    def measure(self, factor):
        """Each row's rectangle: on the screen for a window of its own, else
        within its window (its form for a child window's controls)."""
        p = self.program
        found = {}
        opened = set()
        for opener, title, name, role, scaled, leaf in EXTENT_ROWS:
            if opener and opener not in opened:
                p.press_toolbar(opener)
                opened.add(opener)
            window = wait_for(lambda: p.window(title), title)
            node = window if name == title else p.find(name, role, within=window)
            box = extents(node)
            row = (factor, title, name)
            if not scaled:
                x_window_id = wait_for(lambda: x_window(title), 'the X window ' + title)
                found[row] = box, x_geometry(x_window_id)
            else:
                form = next(n for n in walk(window) if n.getRole() == pyatspi.ROLE_FILLER) \
                    if title not in TOP_LEVELS else window
                origin = extents(form) if node not in (window, form) else box
                found[row] = (box[0] - origin[0], box[1] - origin[1], box[2], box[3]), None
            if leaf:
                x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
                at = window.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
                with self.subTest(factor=factor, found_at_its_centre=name):
                    self.assertIsNotNone(at)
                    self.assertEqual((at.name, at.getRole()), (name, role))
        return found

    def test_extents_are_screen_pixels(self):
        plain = self.measure('1')
        self.program.kill()
        self.program = Program(BINARY, factor='1.5')
        self.addCleanup(self.program.kill)
        scaled_boxes = self.measure('1.5')
        for opener, title, name, role, scaled, leaf in EXTENT_ROWS:
            for factor, found in (('1', plain), ('1.5', scaled_boxes)):
                box, x_box = found[(factor, title, name)]
                if x_box:
                    # Qt's units, rounded on the way from the screen and back, move an edge a pixel at most.
                    with self.subTest(factor=factor, window=title):
                        self.assertLessEqual(max(abs(a - b) for a, b in zip(box, x_box)), 1,
                                             '%r reported, %r on the X server' % (box, x_box))
            if scaled:
                box, _ = scaled_boxes[('1.5', title, name)]
                box_at_1, _ = plain[('1', title, name)]
                with self.subTest(object=name or 'the form of ' + title):
                    for i, coordinate in enumerate('xywh'):
                        if coordinate in scaled:
                            self.assertLessEqual(abs(box[i] - box_at_1[i] * 1.5), 2,
                                                 '%s: %r at scale 1.5, %r at 1' % (coordinate, box, box_at_1))


class ScreenReaderTest(DesktopTest):
    def test_no_nameless_focusable_control(self):
        p = self.program
        for caption, title in (('List', 'Eratosthenes'), ('Count', 'Gauss '), ('About', 'Author and Version')):
            p.press_toolbar(caption)
            wait_for(lambda: p.window(title), title)
        nameless = [node.getRoleName() for node in walk(p.app)
                    if has_state(node, pyatspi.STATE_FOCUSABLE) and not node.name.strip()]
        self.assertEqual(nameless, [])

    def test_results_are_announced(self):
        p = self.program
        events = []

        def heard(event):
            if event.source and event.source.name in ('Result', 'Status', 'Primes'):
                events.append((event.source.name, event.any_data))

        pyatspi.Registry.registerEventListener(heard, 'object:text-changed:insert')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'object:text-changed:insert')
        p.wait_focused('Number to factorize')
        type_text('12')
        key('Return')
        wait_for(lambda: ('Result', '2 ^ 2  ,  3 ^ 1') in events, 'the result to be announced')

        # And the end of a count, with its final figure.
        p.press_toolbar('Count')
        wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        type_text('1')
        key('Tab')
        type_text('1000')
        key('alt+p')
        wait_for(lambda: ('Status', 'Done') in events and ('Primes', '168') in events, 'the count\'s end to be announced')


class KeyboardOnlyTest(DesktopTest):
    """From start-up to Exit with the keyboard alone, as a keyboard or
    screen-reader user goes, each step's focus read from the accessibility
    bus and heard as the focus events a screen reader announces."""

    def setUp(self):
        super().setUp()
        self.heard = []

        def heard(event):
            if event.detail1 == 1 and event.source is not None:
                self.heard.append(event.source.name)

        pyatspi.Registry.registerEventListener(heard, 'object:state-changed:focused')
        self.addCleanup(pyatspi.Registry.deregisterEventListener, heard, 'object:state-changed:focused')

    def focus_on(self, name):
        node = self.program.wait_focused(name)
        wait_for(lambda: name in self.heard, 'the focus on %r to be announced' % name)
        self.heard.clear()
        return node

    def test_toolbar_buttons_as_a_screen_reader_finds_them(self):
        p = self.program
        toolbar = p.find('Toolbar', pyatspi.ROLE_TOOL_BAR, within=p.main)
        keys = {'Factorization': 'Ctrl+1', 'List': 'Ctrl+2', 'Count': 'Ctrl+3', 'About': 'Ctrl+4', 'Exit': 'Ctrl+Q'}
        for name, binding in keys.items():
            button = p.find(name, PUSH, within=toolbar)
            action = button.queryAction()
            with self.subTest(button=name):
                self.assertEqual(action.getName(0), 'Press')
                self.assertEqual(action.getKeyBinding(0), binding)
        # Its press action works.
        p.find('About', PUSH, within=toolbar).queryAction().doAction(0)
        about = wait_for(lambda: p.window('Author and Version'), 'About')
        self.focus_on('OK')
        key('Escape')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        self.assertIsNotNone(about)

    def test_start_to_exit(self):
        p = self.program
        p.wait_focused('Number to factorize')
        # F10, the arrows and Enter: the count.
        key('F10')
        self.focus_on('Factorization')
        key('Right', 'Right')
        self.focus_on('Count')
        key('Return')
        wait_for(lambda: p.window('Gauss '), 'Gauss')
        self.focus_on('Lower Endpoint')
        type_text('1')
        key('Tab')
        type_text('1000')
        key('alt+p')
        p.wait_text(p.display('Primes', within=p.window('Gauss ')), '168')
        # The list by its button's key.
        key('ctrl+2')
        wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        self.focus_on('List of Primes')
        # Between the calculators: after the last opened comes the first.
        key('ctrl+Tab')
        self.focus_on('Number to factorize')
        type_text('12')
        key('Return')
        p.wait_text(p.find('Result', LABEL, within=self.euclid()), '2 ^ 2  ,  3 ^ 1')
        key('ctrl+shift+Tab')
        self.focus_on('List of Primes')
        key('ctrl+F6')
        self.focus_on('Clear')
        # Alt alone, End, Left, the keypad's Enter: About; Esc closes it and
        # the focus is back where it was.
        key('alt')
        self.focus_on('Factorization')
        key('End', 'Left')
        self.focus_on('About')
        key('KP_Enter')
        wait_for(lambda: p.window('Author and Version'), 'About')
        self.focus_on('OK')
        key('Escape')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        self.focus_on('Clear')
        # F10 and Esc leave everything as it was.
        key('F10')
        self.focus_on('Factorization')
        key('Escape')
        self.focus_on('Clear')
        key('ctrl+q')
        status, stderr = p.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')


class BareXServerTest(unittest.TestCase):
    """On an X server without a window manager, which nothing maximizes a
    window on, the frame takes the whole screen itself, the factorization
    window inside it."""

    SIZE = (1024, 768)  # not the other server's, so that no mix-up passes

    def setUp(self):
        ready, announce = os.pipe()
        server = subprocess.Popen(['Xvfb', '-displayfd', str(announce), '-screen', '0', '%dx%dx24' % self.SIZE,
                                   '-nolisten', 'tcp'], pass_fds=(announce,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(announce)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        # The server writes its number once it is ready; a failed one closes the pipe.
        with os.fdopen(ready) as numbers:
            number = numbers.readline().strip()
        self.assertTrue(number, 'Xvfb did not start')
        # The program, xdotool and everything started from here use that server.
        environment = mock.patch.dict(os.environ, DISPLAY=':' + number)
        environment.start()
        self.addCleanup(environment.stop)
        self.program = Program(BINARY)
        self.addCleanup(self.program.kill)

    def test_keys_after_about_and_a_prompt_end(self):
        """Without a window manager to give it back, the keyboard returns to
        the main window when About closes; the program ends at once."""
        p = self.program
        p.wait_focused('Number to factorize')
        key('ctrl+4')
        wait_for(lambda: p.window('Author and Version'), 'About')
        p.wait_focused('OK')
        key('Return')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        type_text('12')
        p.wait_text(p.find('Number to factorize', TEXT, within=p.window('Euclid')), '12')
        self.end_promptly(lambda: key('ctrl+q'))

    def test_exit_by_its_button_is_prompt(self):
        p = self.program
        p.wait_focused('Number to factorize')
        self.end_promptly(lambda: p.press_toolbar('Exit'))

    def end_promptly(self, end):
        started = time.monotonic()
        end()
        status, stderr = self.program.wait_end()
        took = time.monotonic() - started
        self.assertEqual((status, stderr), (0, ''))
        self.assertLess(took, 0.3 + 0.1)  # xdotool's own start included

    def test_frame_fills_the_screen(self):
        p = self.program
        wait_for(lambda: extents(p.main) == (0, 0) + self.SIZE,
                 'the main window to fill the screen (it is %r)' % (extents(p.main),))
        euclid = wait_for(lambda: p.window('Euclid'), 'Euclid')
        x, y, width, height = extents(euclid)
        self.assertTrue(x >= 0 and y >= 0 and x + width <= self.SIZE[0] and y + height <= self.SIZE[1],
                        'Euclid at %r is cut' % (extents(euclid),))
        p.wait_focused('Number to factorize')
        type_text('12')
        key('Return')
        p.wait_text(p.find('Result', LABEL, within=euclid), '2 ^ 2  ,  3 ^ 1')
        p.press_toolbar('Exit')
        status, stderr = p.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')


if __name__ == '__main__':
    unittest.main(verbosity=2)


def luminance(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class ThemeTest(unittest.TestCase):
    """Under the gtk3 platform theme, light and dark, the calculators' texts
    stand out from the faces behind them, read from the screen's pixels."""

    def start(self, gtk_theme):
        saved = dict(os.environ)
        # GTK's own accessibility bridge and portals are not the program's.
        os.environ.update(QT_QPA_PLATFORMTHEME='gtk3', GTK_THEME=gtk_theme, NO_AT_BRIDGE='1', GTK_USE_PORTAL='0')
        try:
            self.program = Program(BINARY)
        finally:
            os.environ.clear()
            os.environ.update(saved)
        self.addCleanup(self.program.kill)

    def check_texts(self, controls):
        time.sleep(0.5)  # the last paint
        pixels = screenshot()
        faults = []
        for node, inset, least in controls:
            x, y, width, height = extents(node)
            area = [pixels[row][column] for row in range(y + inset, y + height - inset)
                    for column in range(x + inset, x + width - inset)]
            counts = {}
            for pixel in area:
                counts[pixel] = counts.get(pixel, 0) + 1
            face = max(counts, key=counts.get)
            ratio = max(contrast(pixel, face) for pixel in area)
            if ratio < least:
                faults.append('%s: %.2f on %s' % (node.name, ratio, face))
        self.assertEqual(faults, [])

    def check_theme(self, gtk_theme):
        self.start(gtk_theme)
        p = self.program
        euclid = wait_for(lambda: p.window('Euclid'), 'Euclid')
        p.wait_focused('Number to factorize')
        type_text('999999999')
        key('Return')
        result = p.find('Result', LABEL, within=euclid)
        p.wait_text(result, '3 ^ 4  ,  37 ^ 1 , 333667 ^ 1')
        self.check_texts([(p.find('Number to factorize', TEXT, within=euclid), 1, 4.5), (result, 1, 4.5),
                          (p.find('Status', LABEL, within=euclid), 1, 4.5),
                          (p.find('Perform', PUSH, within=euclid), 4, 2.0),
                          (p.find('Clear', PUSH, within=euclid), 4, 4.5),
                          (p.find('Quit', PUSH, within=euclid), 4, 4.5)])
        p.press_toolbar('Count')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        self.check_texts([(p.find(name, PUSH, within=gauss), 4, 4.5) for name in ('Perform', 'Cancel', 'Quit')])
        p.press_toolbar('Exit')
        self.assertEqual(p.wait_end()[0], 0)

    def test_adwaita(self):
        self.check_theme('Adwaita')

    def test_adwaita_dark(self):
        self.check_theme('Adwaita:dark')


class ShortOfMemoryTest(unittest.TestCase):
    """With little address space (ulimit -v), on the desktop with the
    accessibility bus, the program either starts and ends on a termination
    request with status 0, or says in its one line that it cannot start and
    ends with status 1, at once: it never hangs, crashes or ignores the
    request. Where each limit falls differs between machines; every limit
    must end one of those two ways."""

    LIMITS_MB = (90, 100, 105, 110, 120, 140, 160, 170, 180, 200, 250, 300)

    def test_starts_or_says_why_not(self):
        import resource
        for megabytes in self.LIMITS_MB:
            with self.subTest(limit='%d MB' % megabytes):
                limit = megabytes * 1024 * 1024
                program = subprocess.Popen(
                    [BINARY], stderr=subprocess.PIPE, text=True,
                    env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1'),
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.addCleanup(program.kill)
                try:
                    status = program.wait(3)
                except subprocess.TimeoutExpired:
                    # Running: a termination request ends it, at once.
                    program.terminate()
                    try:
                        status = program.wait(3)
                    except subprocess.TimeoutExpired:
                        program.kill()
                        program.wait()
                        self.fail('deaf to SIGTERM at %d MB' % megabytes)
                    self.assertEqual(status, 0, program.stderr.read())
                    continue
                stderr = program.stderr.read()
                self.assertEqual(status, 1, stderr)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, stderr)
                self.assertTrue(lines[0].startswith('quorin-prime: cannot start: '), stderr)
