"""End to end on Wayland with a real seat: the installed program under a
headless sway, driven by keys typed through the seat (wtype), its results
read through the accessibility bus and the clipboard."""

import os
import signal
import subprocess
import time
import unittest

import pyatspi

from desktop import Program, text_of, wait_for

BINARY = os.environ['QUORIN_PRIME']
TEXT = pyatspi.ROLE_TEXT
LABEL = pyatspi.ROLE_LABEL


def wtype(*arguments):
    subprocess.run(['wtype', '-d', '30', *arguments], check=True)


def type_text(text):
    wtype(text)


def key(name, *modifiers):
    """A key as wtype names it ('Return', 'F10', 'c'), with modifiers held."""
    held = [part for modifier in modifiers for part in ('-M', modifier)]
    released = [part for modifier in reversed(modifiers) for part in ('-m', modifier)]
    if len(name) == 1:
        wtype(*held, name, *released)
    else:
        wtype(*held, '-k', name, *released)


def clipboard():
    return subprocess.run(['wl-paste', '-n'], capture_output=True, text=True, timeout=10).stdout


class SwayTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(BINARY, platform='wayland')
        self.addCleanup(self.program.kill)
        self.program.wait_focused('Number to factorize')

    def euclid(self):
        return self.program.window('Euclid')

    def end(self, *ending):
        key(*ending)
        status, stderr = self.program.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')

    def test_keyboard_path_and_the_clipboard(self):
        p = self.program
        type_text('360')
        key('Return')
        p.wait_text(p.find('Result', LABEL, within=self.euclid()), '2 ^ 3  ,  3 ^ 2  ,  5 ^ 1')
        key('c', 'ctrl', 'shift')
        wait_for(lambda: clipboard() == 'The prime factors of 360\n2 ^ 3  ,  3 ^ 2  ,  5 ^ 1', 'the results copied')
        # The list by its key, its listing by an access key, then copied.
        key('2', 'ctrl')
        eratosthenes = wait_for(lambda: p.window('Eratosthenes'), 'Eratosthenes')
        key('l', 'alt')
        p.wait_focused('List')
        wait_for(lambda: text_of(p.display('Primes', within=eratosthenes)).strip().startswith('2'), 'the listing')
        key('c', 'ctrl', 'shift')
        wait_for(lambda: clipboard().startswith('2    3    5    7'), 'the listing copied (%r)' % clipboard())
        self.assertIn('Count: 25', clipboard())
        # About through the toolbar as a menu bar: F10, End, Left, Enter.
        key('F10')
        p.wait_focused('Factorization')
        key('End')
        key('Left')
        p.wait_focused('About')
        key('Return')
        wait_for(lambda: p.window('Author and Version'), 'About')
        p.wait_focused('OK')
        key('Escape')
        wait_for(lambda: not p.window('Author and Version'), 'About to close')
        p.wait_focused('List')
        self.assertIsNotNone(eratosthenes)
        self.end('q', 'ctrl')

    def test_a_count_then_exit_from_the_toolbar(self):
        p = self.program
        key('3', 'ctrl')
        gauss = wait_for(lambda: p.window('Gauss '), 'Gauss')
        p.wait_focused('Lower Endpoint')
        type_text('1')
        key('Tab')
        type_text('1000')
        key('p', 'alt')
        p.wait_text(p.display('Primes', within=gauss), '168')
        key('c', 'ctrl', 'shift')
        wait_for(lambda: clipboard() == 'Primes: 168\nPairs of Twin Primes: 35\nInterval from 1 to 1000',
                 'the counts copied (%r)' % clipboard())
        key('F10')
        p.wait_focused('Factorization')
        key('End')
        p.wait_focused('Exit')
        self.end('Return')

    def test_the_screen_shows_the_maximized_main_window(self):
        """What sway puts on its output (grim): the main window over the
        whole of it, its client area dark grey round the factorization."""
        time.sleep(0.5)  # the first frame
        ppm = subprocess.run(['grim', '-t', 'ppm', '-'], check=True, capture_output=True, timeout=10).stdout
        header = ppm.split(maxsplit=4)
        width, height, data = int(header[1]), int(header[2]), header[4]

        def pixel(x, y):
            return tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])

        self.assertEqual((width, height), (1600, 1200))
        for x, y in ((40, height - 40), (width - 40, height - 40), (width - 40, height // 2)):
            self.assertEqual(pixel(x, y), (0x40, 0x40, 0x40), (x, y))
        # The factorization's grey in the middle.
        self.assertEqual(pixel(width // 2, height // 2), (0x80, 0x80, 0x80))

    def test_ended_by_a_signal_with_status_0(self):
        """A termination request, as at logout, also with About open."""
        self.program.kill()  # one program at a time takes the keys
        for number, name in ((signal.SIGTERM, 'SIGTERM'), (signal.SIGINT, 'SIGINT'), (signal.SIGHUP, 'SIGHUP')):
            with self.subTest(signal=name):
                program = Program(BINARY, platform='wayland')
                self.addCleanup(program.kill)
                program.wait_focused('Number to factorize')
                key('4', 'ctrl')
                wait_for(lambda: program.window('Author and Version'), 'About')
                program.process.send_signal(number)
                status, stderr = program.wait_end()
                self.assertEqual(status, 0)
                self.assertEqual(stderr, '')


if __name__ == '__main__':
    unittest.main()
