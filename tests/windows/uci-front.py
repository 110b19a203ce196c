#!/usr/bin/env python3
"""vidro-uci.exe under Wine as a GUI sees it: a long game handed over in
time, an engine killed between two moves replaced in time, and quit obeyed
with no engine left behind.

The game is 200 half-moves that the Linux engine plays against itself at its
shortest search (an empty clock), so every move is legal. The GUI's clock is
the bound for each answer, with SLACK seconds for a loaded machine; the
measured times are printed.

    uci-front.py PREFIX VIDRO_UCI_EXE LINUX_VIDRO WORK

Exit status 0 passed, 1 failed, 77 skipped (no wine or no program).
"""
import os
import shutil
import subprocess
import sys
import threading
import time

NAME = 'windows_uci_front'
START = 120.0  # seconds for the first answer: a first start of Wine is slow
SLACK = 0.25
PLIES = 200


def skip(why):
    print(f'{NAME}: skipped, {why}')
    sys.exit(77)


def game_of(vidro, plies):
    """The moves of a game the Linux engine plays against itself."""
    script = 'xboard\nnew\n' + 'time 0\notim 0\ngo\n' * plies + 'quit\n'
    work = os.path.join(os.environ.get('TMPDIR', '/tmp'), f'{NAME}-{os.getpid()}')
    os.makedirs(work, exist_ok=True)
    out = subprocess.run([vidro], input=script, capture_output=True, text=True, cwd=work, timeout=300).stdout
    shutil.rmtree(work, ignore_errors=True)
    moves = []
    for line in out.splitlines():
        if line.startswith('move '):
            moves.append(line[5:])
        elif line.startswith(('1-0', '0-1', '1/2-1/2 {Stalemate}', 'ERROR')):
            break
    return moves


class Front:
    """vidro-uci.exe under Wine with pipes, its lines collected by a thread."""

    def __init__(self, prefix, exe, work):
        env = dict(os.environ, WINEPREFIX=prefix, WINEARCH='win64', WINEDEBUG='-all',
                   WINEDLLOVERRIDES='mscoree,mshtml=')
        self.proc = subprocess.Popen(['wine', exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, cwd=work, env=env, text=True, bufsize=1)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(line.rstrip('\r\n'))
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def send(self, text):
        self.proc.stdin.write(text + '\n')
        self.proc.stdin.flush()

    def wait_for(self, prefix, seconds):
        """The first new line beginning with prefix, or None by the deadline."""
        deadline = time.monotonic() + seconds
        with self.cond:
            while True:
                while self.lines:
                    line = self.lines.pop(0)
                    if line is None:
                        return None
                    if line.startswith(prefix):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or not self.cond.wait(left):
                    return None


def engines(work):
    """The Linux processes of the front's vidro.exe: Wine starts them apart
    from the front, so they are known by the working folder the front gave
    them (other tests may run engines of their own in the same Wine)."""
    found = []
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open(f'/proc/{pid}/cmdline', 'rb') as f:
                cmd = f.read().replace(b'\0', b' ').decode('latin1').lower()
            here = os.path.realpath(f'/proc/{pid}/cwd')
        except OSError:
            continue
        if 'vidro.exe' in cmd and 'vidro-uci' not in cmd and here == os.path.realpath(work):
            found.append(int(pid))
    return found


def alive(pids):
    """Those of pids that still run vidro.exe."""
    left = []
    for pid in pids:
        try:
            with open(f'/proc/{pid}/cmdline', 'rb') as f:
                if b'vidro.exe' in f.read().lower():
                    left.append(pid)
        except OSError:
            pass
    return left


def main():
    if len(sys.argv) != 5:
        print('usage: uci-front.py PREFIX VIDRO_UCI_EXE LINUX_VIDRO WORK')
        return 1
    prefix, exe, vidro, work = sys.argv[1:]
    if shutil.which('wine') is None:
        skip('wine not found; as root: apt-get install wine wine64')
    if not os.path.isfile(exe):
        skip(f'{exe} was not built (windows_build says why)')
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    moves = game_of(vidro, PLIES)
    if len(moves) < 100:
        print(f'{NAME}: FAILED, the Linux engine played only {len(moves)} half-moves')
        return 1
    position = 'position startpos moves ' + ' '.join(moves)
    failed = 0

    front = Front(prefix, exe, work)
    front.send('uci')
    if front.wait_for('uciok', START) is None:
        print(f'{NAME}: FAILED, no uciok')
        return 1
    front.send('isready')
    if front.wait_for('readyok', START) is None:
        print(f'{NAME}: FAILED, no readyok')
        return 1

    def timed_go(clock_ms, what):
        nonlocal failed
        front.send(position)
        sent = time.monotonic()
        front.send(f'go wtime {clock_ms} btime {clock_ms}')
        answer = front.wait_for('bestmove', clock_ms / 1000 + SLACK + 30)
        took = (time.monotonic() - sent) * 1000
        ok = answer is not None and answer != 'bestmove 0000' and took <= clock_ms + SLACK * 1000
        print(f'{NAME}: {what}: {answer} after {took:.0f} ms on a {clock_ms} ms clock {"ok" if ok else "FAILED"}')
        if not ok:
            failed += 1

    timed_go(1000, f'{len(moves)} half-moves handed over')

    # The engine dies between two moves: the next go finds a fresh one.
    victims = engines(work)
    if not victims:
        print(f'{NAME}: FAILED, no engine process of the front was found')
        failed += 1
    for pid in victims:
        os.kill(pid, 9)
    time.sleep(0.5)
    timed_go(1000, 'after the engine was killed')

    running = engines(work)
    front.send('quit')
    sent = time.monotonic()
    try:
        status = front.proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        front.proc.kill()
        status = None
    took = (time.monotonic() - sent) * 1000
    time.sleep(1)
    left = alive(running)
    ok = status == 0 and bool(running) and not left
    print(f'{NAME}: quit: status {status} after {took:.0f} ms, engines left {len(left)} {"ok" if ok else "FAILED"}')
    if not ok:
        failed += 1
        for pid in left:
            os.kill(pid, 9)
    print(f'{NAME}: {3 - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
