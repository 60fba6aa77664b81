"""End to end: the installed program on an X server with a window manager,
driven by real input events and read through the accessibility bus."""

import os
import subprocess
import time
import unittest

import pyatspi

import desktop
from desktop import Program, centre, click, extents, has_state, key, text_of, type_text, wait_for, walk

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
                          'Disjoined Pairs: F', 'List of Primes'])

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

    def test_minimized_about_comes_back(self):
        p = self.program
        p.press_toolbar('About')
        wait_for(lambda: p.window('Author and Version'), 'About')
        ids = subprocess.run(['xdotool', 'search', '--name', 'Author and Version'], capture_output=True,
                             text=True).stdout.split()
        self.assertTrue(ids)
        subprocess.run(['xdotool', 'windowminimize', ids[-1]], check=True)
        def visible():
            found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', 'Author and Version'],
                                   capture_output=True, text=True).stdout.split()
            return bool(found)
        wait_for(lambda: not visible(), 'About to be minimized')
        p.press_toolbar('About')
        wait_for(visible, 'About to come back')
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
