"""Orca, the screen reader blind users of the GNOME and most Linux desktops
run, listening to the program as it listens to any application.

Its speech goes to speech-dispatcher's dummy module, which says nothing; its
debug log, written a line at a time, records every utterance ("SPEECH
OUTPUT") with the time it was spoken.
"""

import os
import re
import subprocess
import time

SPEECH_DISPATCHER_SETTINGS = '''AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
'''

# Orca as installed, its debug log opened line-buffered: a file Orca opens
# itself holds lines back in blocks until it closes.
_LAUNCHER = """
import builtins, runpy, sys
log = sys.argv[1]
opened = builtins.open
def line_buffered(file, mode='r', *arguments, **keywords):
    if file == log and 'w' in mode:
        return opened(file, mode, 1)
    return opened(file, mode, *arguments, **keywords)
builtins.open = line_buffered
sys.argv = ['orca', '--replace', '--debug-file', log]
runpy.run_path('/usr/bin/orca', run_name='__main__')
"""

_UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)$")
# What follows the quoted text: the voice, or an empty list.
_TAIL = re.compile(r"'(\s*\{[^{}]*\}|\s*\[\])?\s*$")


def normal(text):
    """Blanks as a listener hears them: runs of them are one pause."""
    return ' '.join(text.split())


class Utterance:
    def __init__(self, seconds, text):
        self.seconds = seconds  # since midnight, as the log stamps it
        self.text = text

    def __repr__(self):
        return repr(self.text)


class Orca:
    def __init__(self, work):
        """Starts Orca with settings of its own under `work` (a fresh home)."""
        home = os.path.join(work, 'orca-home')
        config = os.path.join(home, '.config')
        os.makedirs(os.path.join(config, 'speech-dispatcher'), exist_ok=True)
        with open(os.path.join(config, 'speech-dispatcher', 'speechd.conf'), 'w') as settings:
            settings.write(SPEECH_DISPATCHER_SETTINGS)
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config,
                           XDG_DATA_HOME=os.path.join(home, '.local', 'share'))
        self.log_path = os.path.join(work, 'orca.log')
        self._output = open(os.path.join(work, 'orca.out'), 'wb')
        self.process = subprocess.Popen(['/usr/bin/python3', '-c', _LAUNCHER, self.log_path],
                                        stdout=self._output, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        env=environment, start_new_session=True)
        self.wait_heard(['Screen reader on.'], since=0, timeout=30)

    def log(self):
        try:
            with open(self.log_path, 'rb') as log:
                return log.read().decode(errors='replace')
        except FileNotFoundError:
            return ''


    def utterances(self):
        """Everything Orca has said, in order."""
        spoken = []
        lines = self.log().split('\n')
        for i, line in enumerate(lines):
            found = _UTTERANCE.match(line)
            if not found:
                continue
            hours, minutes, seconds, text = found.groups()
            # A line break inside an utterance continues on indented lines.
            j = i + 1
            while not _TAIL.search(text) and j < len(lines) and lines[j].startswith(' ' * 18):
                text += '\n' + lines[j][18:]
                j += 1
            text = _TAIL.sub('', text)
            spoken.append(Utterance(int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))
        return spoken

    def mark(self):
        """A place in what was said, for heard_since."""
        return len(self.utterances())

    def heard_since(self, mark):
        return self.utterances()[mark:]

    def wait_heard(self, phrases, since, timeout=20):
        """Waits until each of `phrases` was heard, in this order, after
        `since`; returns the utterances since then. Blanks count as one."""
        deadline = time.monotonic() + timeout
        while True:
            heard = self.heard_since(since)
            said = ' | '.join(normal(u.text) for u in heard)
            position = 0
            for phrase in phrases:
                found = said.find(normal(phrase), position)
                if found < 0:
                    break
                position = found + len(normal(phrase))
            else:
                return heard
            if time.monotonic() > deadline:
                raise AssertionError('Orca did not say %r; it said %r' % (phrases, [u.text for u in heard]))
            time.sleep(0.05)

    def deluges(self):
        """How often Orca's event queue overflowed and dropped what it was told."""
        return self.log().count('DELUGE')

    def stop(self):
        # Orca and what it starts (speech-dispatcher's client) lead a group of their own.
        for signal_number in (15, 9):
            try:
                os.killpg(self.process.pid, signal_number)
            except ProcessLookupError:
                break
            try:
                self.process.wait(5)
                break
            except subprocess.TimeoutExpired:
                pass
        self._output.close()
