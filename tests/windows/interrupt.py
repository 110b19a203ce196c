#!/usr/bin/env python3
"""Ctrl-C for the Windows program under Wine: ignored once in xboard mode,
the end of the program at the console, as the interrupt signal is on Linux.

A Windows program gets Ctrl-C only from its console, so the program runs on
a pseudo-terminal, where Wine gives it a console and turns the byte ^C into
the console's Ctrl-C event. Wine redraws the console on the terminal with
escape sequences of its own, so what the program received is read from its
debug log, which in xboard mode records every line.

    interrupt.py PREFIX VIDRO_EXE WORK

Exit status 0 passed, 1 failed, 77 skipped (no wine, no program or no
pseudo-terminal).
"""
import os
import pty
import re
import select
import shutil
import sys
import time

NAME = 'windows_interrupt'
WAIT = 60.0  # seconds for each step; a first start of Wine can be slow


class Session:
    """vidro.exe under Wine on a pseudo-terminal of its own, in folder work."""

    def __init__(self, prefix, exe, work):
        self.work = work
        os.makedirs(work)
        env = dict(os.environ, WINEPREFIX=prefix, WINEARCH='win64', WINEDEBUG='-all',
                   WINEDLLOVERRIDES='mscoree,mshtml=')
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(work)
            os.execvpe('wine', ['wine', exe], env)
        self.screen = b''
        self.status = None

    def send(self, data):
        os.write(self.fd, data)

    def read_for(self, seconds):
        """Collects the terminal's output; False once the program has gone."""
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if ready:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b''
            if not data:
                return False
            self.screen += data
        return True

    def text(self):
        """What the terminal shows, without Wine's escapes and blanks."""
        plain = re.sub(rb'\x1b\[[0-9;?]*[A-Za-z]', b'', self.screen)
        return re.sub(rb'\s', b'', plain)

    def typed(self, line):
        """Types line until the debug log shows that the program took it: Wine
        takes the terminal over only once the program reads, and what is
        typed before may be lost or misread."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            self.send(line + b'\r')
            if self.wait_for(lambda: line in self.log_lines(), 3.0):
                return True
        return False

    def log_lines(self):
        try:
            with open(os.path.join(self.work, 'log.debug'), 'rb') as log:
                return log.read().replace(b'\r\n', b'\n').split(b'\n')
        except FileNotFoundError:
            return []

    def wait_for(self, done, seconds=WAIT):
        deadline = time.monotonic() + seconds
        while not done():
            if time.monotonic() > deadline or not self.read_for(0.1):
                return done()
        return True

    def finish(self):
        """Waits for the program to end; its exit status, None if it would not."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self.read_for(0.1)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return None


def xboard_mode_ignores_it(prefix, exe, work):
    s = Session(prefix, exe, work)
    if not s.typed(b'xboard'):
        return 'the program did not take "xboard"'
    s.send(b'\x03')
    time.sleep(1)  # the event reaches the program on a thread of its own
    s.send(b'force\r')
    if not s.wait_for(lambda: b'force' in s.log_lines()):
        return f'after Ctrl-C the program took no more lines (log: {s.log_lines()})'
    s.send(b'quit\r')
    status = s.finish()
    if status != 0:
        return f'exit status {status} after "quit"'
    return None


# At the console nothing is logged but the separator line of the start, and
# the prompt shows that the program reads; Ctrl-C reaches it also before Wine
# has the terminal.
def console_ends_with_it(prefix, exe, work):
    s = Session(prefix, exe, work)
    if not s.wait_for(lambda: s.text().endswith(b'commands.>')):
        return 'no prompt at the console'
    time.sleep(2)
    s.send(b'\x03')
    time.sleep(1)
    s.send(b'xboard\rquit\r')
    status = s.finish()
    if status is None:
        return 'the program was still running after Ctrl-C and "quit"'
    if b'xboard' in s.log_lines():
        return 'the program went on after Ctrl-C at the console and took "xboard"'
    return None


def main():
    prefix, exe, work = sys.argv[1:4]
    if shutil.which('wine') is None:
        print(f'{NAME}: skipped, wine not found; as root: apt-get install wine wine64')
        return 77
    if not os.path.isfile(exe):
        print(f'{NAME}: skipped, {exe} was not built (windows_build says why)')
        return 77
    try:
        for end in os.openpty():
            os.close(end)
    except OSError as e:
        print(f'{NAME}: skipped, this machine gives no pseudo-terminal ({e})')
        return 77
    shutil.rmtree(work, ignore_errors=True)
    failed = 0
    for case in (xboard_mode_ignores_it, console_ends_with_it):
        problem = case(prefix, exe, os.path.join(work, case.__name__))
        print(f'{NAME}: {case.__name__}: {problem or "passed"}')
        failed += problem is not None
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
