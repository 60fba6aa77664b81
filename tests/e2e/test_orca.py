"""End to end with the screen reader itself: Orca listens to the installed
program on an X server with a window manager while a user walks it by
keyboard alone; each step must be heard as Orca speaks it."""

import datetime
import os
import tempfile
import time
import unittest

import desktop
from desktop import Program, wait_for
from screenreader import Orca, normal

BINARY = os.environ['QUORIN_PRIME']

# A fast typist's pace, as Orca echoes each key.
PACE = 120


def key(*keys):
    desktop.key(*keys, delay=PACE)


def type_text(text):
    desktop.type_text(text, delay=PACE)


class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.orca = Orca(self.work)
        self.addCleanup(self.orca.stop)
        self.program = Program(BINARY)
        self.addCleanup(self.program.kill)
        self.orca.wait_heard(['Number to factorize'], since=0)

    def step(self, act, *phrases, timeout=20):
        """Acts, then waits until Orca has said each of `phrases`, in order."""
        mark = self.orca.mark()
        act()
        return self.orca.wait_heard(phrases, since=mark, timeout=timeout)

    def end(self):
        key('ctrl+q')
        status, stderr = self.program.wait_end()
        self.assertEqual(status, 0)
        self.assertEqual(stderr, '')
        self.assertEqual(self.orca.deluges(), 0)

    def test_keyboard_walk(self):
        """From start-up to Ctrl+Q: every result, message and count is heard
        without the focus moving to it."""
        listing = ('2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97',
                   'Statistics [ 2 to 97 ] Count: 25 Number of Pairs: 8')
        steps = [
            ('a factorization', lambda: (type_text('360'), key('Return')),
             ['Clear push button', 'The prime factors of 360 2 ^ 3 , 3 ^ 2 , 5 ^ 1']),
            ('Tab round into the entry, read whole', lambda: key('Tab'), ['Number to factorize text', '360.']),
            ('a rejected entry', lambda: (key('alt+c'), type_text('1'), key('Return')),
             ['Input integers greater than 1.']),
            ('a refused key', lambda: (key('Tab'), type_text('x')), ['Input']),
            ('a tenth digit', lambda: (key('alt+c'), type_text('1234567890')), ['Maximum 9 digits.']),
            ('a prime', lambda: (key('alt+c'), type_text('999999937'), key('Return')),
             ['999999937 is a prime number.']),
            ('the prime list', lambda: key('ctrl+2'), ['Eratosthenes', 'List of Primes text']),
            ('its listing', lambda: key('alt+l'), listing),
            # Alt+L left the focus on List, as a click does.
            ('the first interval and its hint', lambda: key('Tab', 'Tab', 'space'),
             ['Previous interval push button', 'Next interval push button', '>>>>>>']),
            ('the pair option, its group once', lambda: key('shift+Tab', 'shift+Tab', 'shift+Tab'),
             ['Disjoined Pairs panel', 'F.', 'selected radio button']),
            ('the prime count', lambda: key('ctrl+3'), ['Gauss', 'Lower Endpoint text']),
            ('a count of 1 to 30000000',
             lambda: (type_text('1'), key('Tab'), type_text('30000000'), key('alt+p')),
             ['Counting', 'Done: Primes 1857859, Pairs of Twin Primes 152891']),
            ('the counts of equal endpoints',
             lambda: (key('alt+c'), type_text('7'), key('Tab'), type_text('7'), key('alt+p')),
             ['Primes 1, Pairs of Twin Primes 0']),
            ('Ctrl+Tab to the factorization, its control last', lambda: key('ctrl+Tab'), ['Euclid', 'Clear push button']),
            ('Ctrl+F6 to the list, its control last', lambda: key('ctrl+F6'), ['Eratosthenes', 'F.']),
        ]
        for name, act, phrases in steps:
            with self.subTest(step=name):
                heard = self.step(act, *phrases)
                if name.startswith('the pair option'):
                    said = ' '.join(u.text for u in heard)
                    self.assertEqual(said.count('Disjoined Pairs'), 1, said)
                if name.startswith('Tab round'):
                    self.assertNotIn('frame', ' '.join(u.text for u in heard))
                if name.startswith('Ctrl+'):
                    time.sleep(0.5)
                    self.assertNotIn('frame', self.orca.utterances()[-1].text)
        self.end()

    def test_keys_heard_at_once_during_a_whole_range_count(self):
        """A whole-range count tells its counts now and then; Orca echoes a
        key and the focus it moves within half a second; stopping is heard."""
        key('ctrl+3')
        self.orca.wait_heard(['Lower Endpoint text'], since=0)
        counting = self.orca.mark()
        self.step(lambda: (type_text('1'), key('Tab'), type_text('214749263'), key('alt+p')),
                  'Cancel push button', 'Counting', timeout=30)
        # The keys come straight after "Counting": however fast the machine,
        # the count is still running while they are echoed.
        for move, to in (('Tab', 'Quit'), ('shift+Tab', 'Cancel'), ('Tab', 'Quit')):
            now = datetime.datetime.now()
            sent = now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6
            heard = self.step(lambda: key(move), to + ' push button')
            focus = [u for u in heard if to + ' push button' in u.text][0]
            self.assertLess(focus.seconds - sent, 0.5, heard)
            time.sleep(0.2)
        # Access keys in the other calculators while the count runs put the
        # focus on no toolbar button, not even for a moment.
        mark = self.orca.mark()
        self.step(lambda: key('ctrl+2'), 'Eratosthenes', 'List of Primes')
        self.step(lambda: key('alt+l'), 'List push button', '2 3 5 7')
        self.step(lambda: key('ctrl+1'), 'Euclid')
        key('alt+c')  # its focus goes to Clear and back to the entry it was in
        time.sleep(0.5)
        said = [u.text for u in self.orca.heard_since(mark)]
        self.assertFalse([text for text in said if 'Factorization' in text], said)
        # Its counts now and then, never more often than every 2 seconds,
        # and the final counts.
        heard = self.orca.wait_heard(['Counting: Primes', 'Done: Primes 11849125, Pairs of Twin Primes 866435'],
                                     since=counting, timeout=120)
        progress = [u.seconds for u in heard if 'Counting: Primes' in u.text]
        self.assertTrue(all(later - earlier >= 2.0 for earlier, later in zip(progress, progress[1:])), heard)
        # Stopping a count is heard as such: a fresh one, cancelled.
        self.step(lambda: key('ctrl+3'), 'Gauss')
        key('alt+c')
        self.step(lambda: (type_text('1'), key('Tab'), type_text('214749263'), key('alt+p')), 'Counting')
        self.step(lambda: key('alt+c'), 'Stopped', timeout=5)
        self.end()

    def test_flat_review_reads_the_results(self):
        """Orca's review of the screen reads what the labels show."""
        self.step(lambda: (type_text('360'), key('Return')), 'The prime factors of 360')
        # The keypad's 7: the line above, from the focus at the buttons.
        self.step(lambda: key('KP_7'), normal('2 ^ 3  ,  3 ^ 2  ,  5 ^ 1'))
        self.step(lambda: key('KP_7'), 'The prime factors of 360')
        self.end()


if __name__ == '__main__':
    unittest.main()
