#!/usr/bin/env node
// Protocol soak: drives the engine in xboard mode through pipes for many whole
// games against an opponent that plays random legal moves from a fixed seed.
// chess.js, not the engine's own generator, judges every "move ..." line and
// every result line. Between the commands the engine is made to answer an
// unknown word; its "Error (unknown command): ..." reply marks the end of
// everything it printed for the lines before, so silence can be checked too.
//
//   node soak.mjs VIDRO [--deps DIR] [--work DIR] [--games N] [--seed S] [--crlf] [--uci]
//
// --uci: VIDRO is vidro-uci, and the games are played in UCI (uci-soak.mjs).
// --slack MS: what the UCI games allow beyond each time limit, for a system
// that takes long to start a program (Wine: about half a second), which
// vidro-uci does when it replaces an engine whose search it cut short.
// --deps is the folder whose node_modules holds chess.js (default: this
// script's folder). --crlf is for a Windows build: lines end in "\r\n" both
// ways, in the protocol and in log.debug, as a Windows program's text files
// and pipes have them, and a line of the engine's that ends in a bare "\n"
// fails the soak. Exit status: 0 passed, 1 failed, 77 skipped (chess.js is
// not installed).

import { spawn } from 'node:child_process';
import { uciSoak } from './uci-soak.mjs';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));

// ------------------------------------------------------------ arguments

function parseArgs(argv) {
  const opts = { exe: null, deps: here, work: null, games: 160, seed: 20240611, cap: 240, crlf: false, uci: false, slack: 0 };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--deps') opts.deps = value();
    else if (a === '--work') opts.work = value();
    else if (a === '--games') opts.games = Number(value());
    else if (a === '--seed') opts.seed = Number(value());
    else if (a === '--cap') opts.cap = Number(value());
    else if (a === '--crlf') opts.crlf = true;
    else if (a === '--uci') opts.uci = true;
    else if (a === '--slack') opts.slack = Number(value());
    else if (!opts.exe) opts.exe = a;
    else throw new Error(`unexpected argument ${a}`);
  }
  if (!opts.exe) throw new Error('usage: soak.mjs VIDRO [--deps DIR] [--work DIR] [--games N] [--seed S] [--crlf]');
  if (!(opts.games >= 20)) throw new Error('--games must be at least 20');
  opts.exe = path.resolve(opts.exe);
  opts.work = path.resolve(opts.work ?? path.join(process.cwd(), 'soak-work'));
  return opts;
}

let opts;
try {
  opts = parseArgs(process.argv.slice(2));
} catch (e) {
  console.error(`soak: ${e.message}`);
  process.exit(2);
}

let Chess;
try {
  ({ Chess } = createRequire(path.join(path.resolve(opts.deps), 'package.json'))('chess.js'));
} catch (e) {
  console.log(`soak: skipped, chess.js is not installed under ${opts.deps} (${e.code ?? e.message})`);
  process.exit(SKIP);
}

// ------------------------------------------------------------ random numbers

// mulberry32: small, fast, and the same sequence for the same seed everywhere.
function makeRng(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

// ------------------------------------------------------------ the engine process

class Failure extends Error {}

class EngineProcess {
  constructor(exe, cwd, crlf) {
    this.crlf = crlf;
    this.bareLineEnds = []; // with crlf: the first lines that ended in "\n" alone
    this.transcript = [];
    this.lines = [];
    this.waiter = null;
    this.partial = '';
    this.stderr = '';
    this.exit = null;
    this.child = spawn(exe, [], { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.child.stdout.setEncoding('latin1');
    this.child.stderr.setEncoding('latin1');
    this.child.stdout.on('data', (chunk) => this.onData(chunk));
    this.child.stderr.on('data', (chunk) => {
      this.stderr += chunk;
    });
    this.child.stdin.on('error', () => {}); // a dead engine shows up as its exit
    this.exited = new Promise((resolve) => {
      this.child.on('exit', (code, signal) => {
        this.exit = { code, signal };
        this.wake();
        resolve(this.exit);
      });
      this.child.on('error', (err) => {
        this.exit = { code: null, signal: null, error: err.message };
        this.wake();
        resolve(this.exit);
      });
    });
  }

  onData(chunk) {
    const parts = (this.partial + chunk).split('\n');
    this.partial = parts.pop();
    for (let line of parts) {
      if (this.crlf && line.endsWith('\r')) line = line.slice(0, -1);
      else if (this.crlf && this.bareLineEnds.length < 3) this.bareLineEnds.push(line);
      this.transcript.push(`< ${line}`);
      this.lines.push(line);
    }
    if (parts.length) this.wake();
  }

  wake() {
    if (this.waiter) {
      const w = this.waiter;
      this.waiter = null;
      w();
    }
  }

  send(line) {
    if (this.exit) throw new Failure(`engine is gone (${describeExit(this.exit)}) before "${line}"`);
    this.transcript.push(`> ${line}`);
    this.child.stdin.write(`${line}${this.crlf ? '\r\n' : '\n'}`);
  }

  async nextLine(timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (this.lines.length === 0) {
      if (this.exit) throw new Failure(`engine exited unexpectedly (${describeExit(this.exit)})`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Failure(`no answer from the engine within ${timeoutMs / 1000} s`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiter = () => {
          clearTimeout(timer);
          resolve();
        };
      });
    }
    return this.lines.shift();
  }

  // The last n lines sent and received, without the search's progress
  // lines and the markers.
  tail(n) {
    const meaningful = this.transcript.filter(
      (l) => !l.includes('soak-sync ') && !(l.startsWith('< ') && isProgress(l.slice(2))),
    );
    return meaningful.slice(-n).map((l) => `    ${l}`).join('\n');
  }
}

function describeExit(exit) {
  if (exit.error) return exit.error;
  return exit.signal ? `signal ${exit.signal}` : `status ${exit.code}`;
}

// Lines the search prints while it thinks; they carry no protocol meaning.
const PROGRESS = [
  /^Branch factor = -?\d+$/,
  /^R-alpha$/,
  /^R-beta$/,
  /^Value = -?\d+ \(ply = \d+\)$/,
  /^time_per_move = -?\d+$/,
  /^time_elapsed = -?\d+$/,
  /^$/,
];
const isProgress = (line) => PROGRESS.some((re) => re.test(line));

// ------------------------------------------------------------ chess facts

const VALUE = { p: 100, n: 300, b: 300, r: 500, q: 900, k: 10000 };
const other = (c) => (c === 'w' ? 'b' : 'w');

// Material of colour minus that of the other side, the engine's own measure.
function materialFor(chess, colour) {
  let score = 0;
  for (const row of chess.board())
    for (const sq of row) if (sq) score += (sq.color === colour ? 1 : -1) * VALUE[sq.type];
  return score;
}

const halfmoveClock = (chess) => Number(chess.fen().split(' ')[4]);
const moveText = (m) => m.from + m.to + (m.promotion ?? '');
const mateText = (mated) => (mated === 'b' ? '1-0 {White mates}' : '0-1 {Black mates}');
const STALEMATE_TEXT = '1/2-1/2 {Stalemate}';
const FIFTY_TEXT = '1/2-1/2 {50 move rule}';

// How the game stands after a move, in the engine's order of tests: the
// fifty-move counter first, then mate and stalemate. Repetition and
// insufficient material do not end a game for the engine.
function gameEnd(chess) {
  if (halfmoveClock(chess) >= 100) return 'fifty';
  if (chess.isCheckmate()) return 'mate';
  if (chess.isStalemate()) return 'stalemate';
  return null;
}

// ------------------------------------------------------------ the soak

const HUMAN = 1;
const COMPUTER = 2;

class Soak {
  constructor(engine, rng) {
    this.engine = engine;
    this.rng = rng;
    this.syncCount = 0;
    this.totals = { games: 0, wins: 0, losses: 0, draws: 0, adjudicated: 0, engineMoves: 0 };
    this.drawOffers = { accepted: 0, declined: 0 };
    this.illegalTried = 0;
    this.fenStarts = 0;
    this.longestForce = 0;
    this.longestGame = 0;
    this.endings = new Map(); // result text and who moved last -> count
    this.declinedFifty = { engine: 0, opponent: 0 };
    this.unannounced = [];
    this.lastMover = null;
  }

  // A mate or stalemate on the board that the engine did not announce. The
  // engine announces every one, also when the fifty-move count has run out
  // and it would otherwise play on; this catches one it missed, and the
  // game ends as a GUI would end it.
  boardEnded() {
    if (this.over || this.chess.moves().length) return !!this.over;
    const mate = this.chess.isCheckmate();
    const text = mate ? mateText(this.chess.turn()) : STALEMATE_TEXT;
    this.over = { text, kind: mate ? (this.lastMover === 'engine' ? 'win' : 'loss') : 'draw' };
    this.unannounced.push(`${text} after the ${this.lastMover}'s move (${this.chess.fen()})`);
    return true;
  }

  sawEnding(who, text) {
    const key = `"${text}" after the ${who}'s move`;
    this.endings.set(key, (this.endings.get(key) ?? 0) + 1);
  }

  fail(message) {
    throw new Failure(`${message}\n  position: ${this.chess ? this.chess.fen() : '-'}`);
  }

  // Sends a marker the engine does not know and returns the meaningful lines
  // printed before its answer to it.
  async sync(timeoutMs = 120000) {
    const marker = `soak-sync ${++this.syncCount}`;
    this.engine.send(marker);
    const got = [];
    for (;;) {
      const line = await this.engine.nextLine(timeoutMs);
      if (line === `Error (unknown command): ${marker}`) return got;
      if (!isProgress(line)) got.push(line);
    }
  }

  expectLines(got, want, what) {
    if (got.length !== want.length || got.some((l, i) => l !== want[i]))
      this.fail(`${what}: expected ${JSON.stringify(want)}, engine printed ${JSON.stringify(got)}`);
  }

  // --- the engine's state as the protocol defines it

  newGame() {
    this.engine.send('new');
    this.chess = new Chess();
    this.started = true;
    this.whitePlayer = HUMAN;
    this.blackPlayer = COMPUTER;
    this.over = null;
    this.plies = 0;
  }

  engineColour() {
    return this.whitePlayer !== COMPUTER ? 'b' : 'w';
  }

  // The clock figures a GUI sends before the engine is to move, in
  // centiseconds: mostly a fifth of a second so that the engine answers
  // fast, now and then nothing left, a negative clock after a flag fell,
  // ten or thirty seconds, or figures past the clock's range.
  sendClocks() {
    const r = this.rng.next();
    let own = 20;
    let opp = 20;
    if (r < 0.05) own = 0;
    else if (r < 0.08) own = -5;
    else if (r < 0.1) own = 1;
    else if (r < 0.115) own = 1000;
    else if (r < 0.12) own = 3000;
    else if (r < 0.14) opp = 2147483647;
    else if (r < 0.16) {
      // These must leave a working engine; the real figure follows.
      this.engine.send('time 99999999999999999999');
      this.engine.send(`otim ${this.rng.pick(['4294967296', '-99999999999', '250000000'])}`);
    }
    this.engine.send(`time ${own}`);
    this.engine.send(`otim ${opp}`);
  }

  // The engine has printed a move as the first line of got: check it, make
  // it, and check what follows against the position it leaves.
  takeEngineMove(got, what) {
    const first = got[0];
    const m = /^move (\S+)$/.exec(first ?? '');
    if (!m) this.fail(`${what}: expected the engine's "move ..." line, engine printed ${JSON.stringify(got)}`);
    const text = m[1];
    const mover = this.chess.turn();
    const legal = this.chess.moves({ verbose: true });
    const chosen = legal.find((mv) => moveText(mv) === text);
    if (!chosen) this.fail(`${what}: engine played the illegal move "${text}" (legal: ${legal.map(moveText).join(' ')})`);
    this.chess.move({ from: chosen.from, to: chosen.to, promotion: chosen.promotion });
    this.plies += 1;
    this.totals.engineMoves += 1;
    this.lastMover = 'engine';

    const want = [];
    const end = gameEnd(this.chess);
    if (end === 'fifty') {
      if (materialFor(this.chess, mover) > 0 && this.chess.moves().length > 0) {
        this.started = true; // plays on when ahead
        this.declinedFifty.engine += 1;
      } else if (materialFor(this.chess, mover) > 0) {
        // Ahead, but the opponent has no move: the mate or stalemate stands.
        const text = this.chess.isCheckmate() ? mateText(this.chess.turn()) : STALEMATE_TEXT;
        want.push(text);
        this.over = { text, kind: this.chess.isCheckmate() ? 'win' : 'draw' };
      } else {
        want.push(FIFTY_TEXT);
        this.over = { text: FIFTY_TEXT, kind: 'draw' };
      }
    } else if (end === 'mate') {
      want.push(mateText(this.chess.turn()));
      this.over = { text: mateText(this.chess.turn()), kind: 'win' };
    } else if (end === 'stalemate') {
      want.push(STALEMATE_TEXT);
      this.over = { text: STALEMATE_TEXT, kind: 'draw' };
    }
    if (this.over) this.sawEnding('engine', this.over.text);
    this.expectLines(got.slice(1), want, `after the engine's move ${text}`);
  }

  // One move of the opponent (or of either side in force mode), with what
  // the engine must answer.
  async humanMove(mv) {
    if (this.started) this.sendClocks();
    const text = moveText(mv);
    this.engine.send(text);
    this.chess.move({ from: mv.from, to: mv.to, promotion: mv.promotion });
    this.plies += 1;
    this.lastMover = 'opponent';

    const side = this.chess.turn();
    const end = gameEnd(this.chess);
    let replies = false;
    const want = [];
    const wasStarted = this.started;
    if (end === null) replies = this.started;
    else {
      this.started = false;
      if (end === 'fifty') {
        if (materialFor(this.chess, side) > 0 && this.chess.moves().length > 0) {
          // The replying side is ahead: it declines, and in a game in
          // progress plays on; in force mode nothing more happens.
          if (wasStarted) {
            this.started = true;
            replies = true;
            this.declinedFifty.opponent += 1;
          }
        } else if (materialFor(this.chess, side) > 0) {
          // Ahead, but without a move: the mate or stalemate stands.
          const text = this.chess.isCheckmate() ? mateText(side) : STALEMATE_TEXT;
          want.push(text);
          this.over = { text, kind: this.chess.isCheckmate() ? 'loss' : 'draw' };
        } else {
          want.push(FIFTY_TEXT);
          this.over = { text: FIFTY_TEXT, kind: 'draw' };
        }
      } else if (end === 'mate') {
        want.push(mateText(side));
        this.over = { text: mateText(side), kind: 'loss' };
      } else {
        want.push(STALEMATE_TEXT);
        this.over = { text: STALEMATE_TEXT, kind: 'draw' };
      }
    }
    if (this.over) this.sawEnding('opponent', this.over.text);
    const got = await this.sync();
    if (replies) this.takeEngineMove(got, `reply to ${text}`);
    else this.expectLines(got, want, `after the move ${text}`);
    return replies;
  }

  // clocks: the centiseconds [own, opp] to send, instead of random figures.
  async go(clocks = null) {
    if (this.chess.turn() === 'w') {
      this.whitePlayer = COMPUTER;
      this.blackPlayer = HUMAN;
    } else {
      this.blackPlayer = COMPUTER;
      this.whitePlayer = HUMAN;
    }
    this.started = true;
    if (clocks) {
      this.engine.send(`time ${clocks[0]}`);
      this.engine.send(`otim ${clocks[1]}`);
    } else this.sendClocks();
    this.engine.send('go');
    this.takeEngineMove(await this.sync(), '"go"');
  }

  async command(line, want = []) {
    this.engine.send(line);
    this.expectLines(await this.sync(), want, `"${line}"`);
  }

  async force() {
    this.started = false;
    await this.command('force');
  }

  // "white": White to move, the engine plays Black; "black" the other way.
  async colourCommand() {
    if (this.chess.turn() === 'w') {
      this.whitePlayer = HUMAN;
      this.blackPlayer = COMPUTER;
      await this.command('white');
    } else {
      this.whitePlayer = COMPUTER;
      this.blackPlayer = HUMAN;
      await this.command('black');
    }
  }

  async offerDraw() {
    const ahead = materialFor(this.chess, this.engineColour());
    if (ahead <= 0) this.drawOffers.accepted += 1;
    else this.drawOffers.declined += 1;
    await this.command('draw', ahead <= 0 ? ['offer draw'] : []);
  }

  // A well-formed move text that is not legal here must be refused and
  // change nothing.
  async illegalMove() {
    const files = 'abcdefgh';
    const legal = new Set(this.chess.moves({ verbose: true }).map((m) => m.from + m.to));
    for (let tries = 0; tries < 200; ++tries) {
      const from = files[this.rng.int(8)] + (1 + this.rng.int(8));
      const to = files[this.rng.int(8)] + (1 + this.rng.int(8));
      const piece = this.chess.get(from);
      // A pawn text to the last rank without a letter is a format error, not
      // an illegal move; leave those out.
      if (piece && piece.type === 'p' && (to[1] === '8' || to[1] === '1')) continue;
      if (from === to || legal.has(from + to)) continue;
      this.illegalTried += 1;
      await this.command(from + to, [`Illegal move: ${from}${to}`]);
      return;
    }
  }

  // A random move for the side to move; in force mode one that neither
  // mates nor stalemates, and one that resets the fifty-move counter when it
  // is running out, so that the game goes on. For a long game (calm) it
  // captures only when it must until then: random captures soon leave bare
  // kings and pieces, with no pawn move or capture left to reset the
  // counter, and the fifty-move rule would end the game early.
  randomMove({ keepGoing = false, calm = false } = {}) {
    const moves = this.chess.moves({ verbose: true });
    if (!keepGoing) return this.rng.pick(moves);
    const clock = halfmoveClock(this.chess);
    const resets = moves.filter((m) => m.piece === 'p' || m.captured);
    const quietMoves = calm ? moves.filter((m) => !m.captured) : [];
    let pool = clock >= 90 && resets.length ? resets : quietMoves.length ? quietMoves : moves;
    const quiet = pool.filter((m) => {
      this.chess.move({ from: m.from, to: m.to, promotion: m.promotion });
      const ends = this.chess.isCheckmate() || this.chess.isStalemate();
      this.chess.undo();
      return !ends;
    });
    if (quiet.length) pool = quiet;
    return this.rng.pick(pool);
  }

  // --- games

  finish(kind) {
    this.longestGame = Math.max(this.longestGame, this.plies);
    this.totals.games += 1;
    if (kind === 'win') this.totals.wins += 1;
    else if (kind === 'loss') this.totals.losses += 1;
    else if (kind === 'draw') this.totals.draws += 1;
    else this.totals.adjudicated += 1;
  }

  async endGame() {
    if (this.over) {
      await this.command(`result ${this.over.text}`);
      this.finish(this.over.kind);
    } else {
      await this.command('result 1/2-1/2 {adjudicated}');
      this.finish('adjudicated');
    }
    this.started = false;
  }

  // A game against the random opponent. The schedule of the special
  // commands is drawn from the seed.
  async playGame(index, cap) {
    this.newGame();
    if (this.rng.chance(0.3)) await this.command('random');
    if (this.rng.chance(0.3)) await this.command('level 40 5 0');
    if (this.rng.chance(0.3)) await this.command('hard');
    // Equal material at the start: the engine accepts a draw offer.
    if (index % 4 === 1) await this.offerDraw();

    const engineWhite = index % 2 === 0;
    if (engineWhite) await this.go();
    const drawAt = 10 + this.rng.int(60);
    const forceAt = 6 + this.rng.int(40);
    const colourAt = 4 + this.rng.int(60);
    const illegalAt = 2 + this.rng.int(50);

    const done = new Set();
    const due = (what, at) => this.plies >= at && !done.has(what) && done.add(what);
    while (!this.boardEnded() && this.plies < cap) {
      if (due('draw', drawAt)) await this.offerDraw();
      if (due('illegal', illegalAt)) await this.illegalMove();
      if (due('colour', colourAt)) await this.colourCommand();
      if (due('force', forceAt)) {
        await this.forceInterlude();
        continue;
      }
      await this.humanMove(this.randomMove());
    }
    await this.endGame();
  }

  // Mid-game: "force", a few moves for both sides, then the engine takes a
  // side again by "go", or after "white"/"black" and one more move.
  async forceInterlude() {
    await this.force();
    const moves = 1 + this.rng.int(6);
    for (let i = 0; i < moves && !this.boardEnded() && !this.started; ++i)
      await this.humanMove(this.randomMove({ keepGoing: true }));
    if (this.over || this.started) return;
    if (this.rng.chance(0.5)) {
      await this.colourCommand();
      await this.humanMove(this.randomMove({ keepGoing: true }));
      if (this.over || this.started) return;
    }
    await this.go();
  }

  // A game from a position set up with setboard: one that random play from
  // the initial position reached, its castling rights and en passant square
  // as chess.js writes them, now and then with a fifty-move count near its
  // end. The engine then plays whichever side is to move, as from a game
  // that got there by moves. The move number stays 1, so that the history
  // grows as the soak's count of half-moves says.
  async fenGame(cap) {
    this.newGame();
    await this.force();
    const reach = new Chess();
    const plies = 1 + this.rng.int(60);
    for (let i = 0; i < plies; ++i) {
      const going = reach.moves({ verbose: true }).filter((m) => {
        reach.move(m);
        const ends = reach.moves().length === 0;
        reach.undo();
        return !ends;
      });
      if (!going.length) break;
      reach.move(this.rng.pick(going));
    }
    const fields = reach.fen().split(' ');
    if (this.rng.chance(0.3)) fields[4] = String(90 + this.rng.int(10));
    fields[5] = '1';
    const fen = fields.join(' ');
    this.chess = new Chess(fen);
    await this.command(`setboard ${fen}`);
    this.fenStarts += 1;
    await this.go();
    while (!this.boardEnded() && this.plies < cap) await this.humanMove(this.randomMove());
    await this.endGame();
  }

  // One game played in force mode past 300 half-moves, both sides random,
  // then "go": the history has grown several times by then.
  async longForceGame(plies, cap) {
    this.newGame();
    await this.force();
    while (this.plies < plies && !this.boardEnded() && !this.started)
      await this.humanMove(this.randomMove({ keepGoing: true, calm: true }));
    if (this.plies < plies)
      this.fail(`the force-mode game stopped after ${this.plies} half-moves (${this.over ? this.over.text : 'the engine took over'})`);
    this.longestForce = this.plies;
    await this.offerDraw();
    await this.go();
    while (!this.boardEnded() && this.plies < cap) await this.humanMove(this.randomMove());
    await this.endGame();
  }
}

// ------------------------------------------------------------ set pieces

// Endings that the random games seldom reach, played in force mode: a mate
// and a stalemate given by the opponent's move, the fifty-move rule reached
// by the opponent's move with equal material (claimed) and with the side to
// move ahead (declined; the engine plays on after "go"), and by
// the engine's own move, claimed when level and declined when ahead.
// Knights out and back: plies half-moves that neither capture nor move a
// pawn, the first pair of moves for the side to move.
const shuffle = (plies, first = ['g1f3', 'f3g1'], second = ['g8f6', 'f6g8']) =>
  Array.from({ length: plies }, (_, i) => (i % 2 === 0 ? first : second)[Math.floor(i / 2) % 2]);

const SET_PIECES = [
  {
    name: "scholar's mate",
    moves: ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6', 'h5f7'],
    colourBeforeLast: true,
    expect: (s) => s.over?.text === '1-0 {White mates}',
  },
  {
    name: 'stalemate in ten moves',
    moves: 'e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 b8c8 f7g6 c8e6'.split(' '),
    expect: (s) => s.over?.text === STALEMATE_TEXT,
  },
  {
    name: 'fifty moves, material equal',
    moves: shuffle(100),
    expect: (s) => s.over?.text === FIFTY_TEXT,
  },
  // After ...c5 the check Bb5+ has no pawn answer, so the engine's reply is
  // the hundredth half-move without a capture or a pawn move. Played three
  // times: the engine picks among equal moves at random.
  ...[1, 2, 3].map((n) => ({
    name: `fifty moves, the engine's reply to a check the hundredth (${n})`,
    moves: ['e2e4', 'd7d6', 'g1f3', 'c7c5', ...shuffle(98, ['f3g1', 'g1f3']), 'f1b5'],
    goAfter: true,
    expect: (s) => s.over?.text === FIFTY_TEXT && s.totals.engineMoves === 1,
  })),
  {
    name: "fifty moves, the engine's reply the hundredth, a pawn up",
    moves: ['e2e4', 'd7d5', 'b1c3', 'd5e4', 'g1f3', 'c7c5', ...shuffle(98, ['f3g1', 'g1f3']), 'f1b5'],
    goAfter: true,
    expect: (s) => !s.over && s.started && s.totals.engineMoves === 1,
  },
  // In force mode the side a pawn up declines the draw without a move; "go"
  // then makes it play on.
  {
    name: 'fifty moves, the side to move a pawn up',
    moves: ['e2e4', 'd7d5', 'e4d5', 'c7c6', ...shuffle(100, ['g1f3', 'f3g1'], ['g8h6', 'h6g8'])],
    goAfter: true,
    expect: (s) => !s.over && s.started && s.totals.engineMoves === 1,
  },
  // Black a pawn up, White's king open to Qh4 as in the fool's mate; after
  // the opponent's hundredth quiet half-move "go" hands the move to the
  // engine, which mates with a quiet move that the fifty-move test hides
  // from its announcement. Seeing the mate takes a search of three plies,
  // so the engine is given the time for it.
  {
    name: 'a mate by the engine after fifty moves, a pawn up',
    moves: ['b2b4', 'e7e5', 'f2f3', 'f8b4', 'g2g4', ...shuffle(100, ['b8c6', 'c6b8'], ['g1h3', 'h3g1'])],
    goAfter: true,
    goClocks: [300, 300],
    expect: (s) => s.over?.text === '0-1 {Black mates}' && s.unannounced.length === 0 && s.totals.engineMoves === 1,
  },
];

Soak.prototype.setPiece = async function (piece, cap) {
  this.newGame();
  await this.force();
  const before = this.totals.engineMoves;
  const unannouncedBefore = this.unannounced.length;
  const check = new Chess();
  for (const text of piece.moves) {
    const mv = check.moves({ verbose: true }).find((m) => moveText(m) === text);
    if (!mv) throw new Error(`set piece "${piece.name}": ${text} is not legal in ${check.fen()}`);
    check.move(mv);
  }
  for (const [i, text] of piece.moves.entries()) {
    if (this.over || this.started) this.fail(`${piece.name}: the game ended or the engine moved before ${text}`);
    if (piece.colourBeforeLast && i === piece.moves.length - 1) await this.colourCommand();
    await this.humanMove(this.chess.moves({ verbose: true }).find((m) => moveText(m) === text));
  }
  if (piece.goAfter) await this.go(piece.goClocks);
  this.boardEnded();
  const probe = {
    over: this.over,
    started: this.started,
    unannounced: this.unannounced.slice(unannouncedBefore),
    totals: { engineMoves: this.totals.engineMoves - before },
  };
  if (!piece.expect(probe)) this.fail(`${piece.name}: the game does not stand as the set piece means it to`);
  while (!this.boardEnded() && this.plies < cap) {
    if (!this.started) await this.go();
    else await this.humanMove(this.randomMove());
  }
  await this.endGame();
};

// ------------------------------------------------------------ main

// Games from positions set up with setboard, after the others.
const FEN_GAMES = 24;

async function main() {
  if (!fs.existsSync(opts.exe)) {
    console.error(`soak: no engine at ${opts.exe}`);
    return 1;
  }
  fs.rmSync(opts.work, { recursive: true, force: true });
  fs.mkdirSync(opts.work, { recursive: true });
  if (opts.uci) return mainUci();

  const rng = makeRng(opts.seed);
  const engine = new EngineProcess(opts.exe, opts.work, opts.crlf);
  const soak = new Soak(engine, rng);
  const started = Date.now();
  const longAt = Math.floor(opts.games / 2);
  let passed = 0;
  const failures = [];

  // A failed game is recorded and the next one starts from "new", as long as
  // the engine is alive and answers.
  const play = async (label, game) => {
    try {
      await game();
      passed += 1;
    } catch (e) {
      if (!(e instanceof Failure)) throw e;
      failures.push(`${label}: ${e.message}\n  last protocol lines:\n${engine.tail(30)}`);
      if (engine.exit) throw e;
      await soak.sync();
    }
  };

  const fatal = await watched(engine, async () => {
    engine.send('xboard');
    soak.expectLines(await soak.sync(), ['This is Vidro v. 0.25 RK', "Type 'help' for a list of commands."], 'start-up');
    // The set pieces come first: their engine moves are then the first
    // random draws of the engine's fixed seed, so they play the same in
    // every run.
    for (const piece of SET_PIECES) await play(`set piece "${piece.name}"`, () => soak.setPiece(piece, opts.cap));
    for (let g = 0; g < opts.games; ++g) {
      if (g === longAt) await play(`game ${g + 1} (force mode)`, () => soak.longForceGame(360, 440));
      else await play(`game ${g + 1}`, () => soak.playGame(g, opts.cap));
    }
    for (let g = 0; g < FEN_GAMES; ++g) await play(`game ${g + 1} from a FEN`, () => soak.fenGame(opts.cap));
    engine.send('quit');
    // The console's one prompt comes before the xboard command.
    await expectCleanQuit(engine, 'engine', engine.stderr.replace(/^>/, ''));
    // The history starts with room for 100 entries at index 6 and grows by
    // 100 whenever fewer than 50 stay free, so the longest game alone fixes
    // how often the log says it grew.
    const longest = soak.longestGame;
    const growths = longest >= 45 ? Math.floor((longest - 45) / 100) + 1 : 0;
    const logged = fs.readFileSync(path.join(opts.work, 'log.debug'), 'latin1').split(opts.crlf ? '\r\n' : '\n')
      .filter((l) => l === 'Increasing size of game history.').length;
    if (logged !== growths)
      throw new Failure(`the longest game had ${longest} half-moves, so the history should have grown ${growths} times; log.debug says ${logged}`);
  });

  const t = soak.totals;
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  console.log(
    `draw offers: ${soak.drawOffers.accepted} accepted, ${soak.drawOffers.declined} declined; ` +
      `illegal moves refused: ${soak.illegalTried}; force-mode game: ${soak.longestForce} half-moves; ` +
      `longest game: ${soak.longestGame} half-moves; games from a FEN: ${soak.fenStarts}; ${seconds} s`,
  );
  const endings = [...soak.endings].sort().map(([k, n]) => `${n} ${k}`);
  console.log(`results announced: ${endings.join(', ') || 'none'}`);
  console.log(
    `fifty-move draws declined by the engine ahead: ${soak.declinedFifty.engine} after its own move, ` +
      `${soak.declinedFifty.opponent} after the opponent's`,
  );
  console.log(
    `soak: ${t.games} games, ${t.wins} engine wins, ${t.losses} losses, ${t.draws} draws, ` +
      `${t.adjudicated} adjudicated, ${t.engineMoves} engine moves checked`,
  );
  for (const u of soak.unannounced) console.log(`FAILED, the engine did not announce ${u}`);
  for (const f of failures) console.log(`FAILED ${f}`);
  if (fatal) console.log(`FAILED, the soak stopped: ${fatal}`);
  console.log(`full transcript: ${path.join(opts.work, 'transcript.txt')}`);
  const failed = failures.length + soak.unannounced.length + (fatal && !failures.length ? 1 : 0);
  console.log(`soak: ${passed} passed, ${failed} failed`);
  return failed || fatal ? 1 : 0;
}

// Runs one whole soak on engine. Returns null, or the Failure that stopped
// it with the last protocol lines; either way the transcript is written and
// a program still running is ended.
async function watched(engine, run) {
  try {
    await run();
    return null;
  } catch (e) {
    if (!(e instanceof Failure)) throw e;
    return `${e.message}\n  last protocol lines:\n${engine.tail(30)}`;
  } finally {
    fs.writeFileSync(path.join(opts.work, 'transcript.txt'), engine.transcript.join('\n') + '\n');
    if (!engine.exit) engine.child.kill();
  }
}

// After "quit" the program must end within 10 s with status 0, every line
// it wrote must have had the line ends asked for, and standard error (as
// given, less what the program may write there) must be empty. name says
// which program in the failure.
async function expectCleanQuit(engine, name, stderr) {
  let timer;
  const exit = await Promise.race([engine.exited, new Promise((r) => (timer = setTimeout(() => r(null), 10000)))]);
  clearTimeout(timer);
  if (!exit) throw new Failure(`${name} still running 10 s after "quit"`);
  if (exit.code !== 0) throw new Failure(`${name} ended with ${describeExit(exit)} after "quit"`);
  if (engine.bareLineEnds.length)
    throw new Failure(`lines ended in a bare "\\n", not "\\r\\n": ${JSON.stringify(engine.bareLineEnds)}`);
  if (stderr.trim()) throw new Failure(`${name} wrote to standard error: ${JSON.stringify(stderr.slice(0, 500))}`);
}

// The UCI games through vidro-uci: one run, stopped by the first failure.
async function mainUci() {
  const engine = new EngineProcess(opts.exe, opts.work, opts.crlf);
  const started = Date.now();
  let stats = null;
  const failure = await watched(engine, async () => {
    stats = await uciSoak({
      engine, rng: makeRng(opts.seed), Chess, Failure, games: opts.games, cap: opts.cap, slack: opts.slack,
    });
    await expectCleanQuit(engine, 'vidro-uci', engine.stderr);
  });
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  if (stats) {
    const kinds = Object.entries(stats.kinds).map(([k, n]) => `${n} ${k}`).join(', ');
    const results = Object.entries(stats.results).sort().map(([k, n]) => `${n} ${k}`).join(', ');
    console.log(`uci soak: searches asked: ${kinds}; longest answer to stop ${stats.longestStopMs} ms; ` +
      `timed moves at most ${stats.mostOverMs} ms past their limit (negative: inside it), slack ${opts.slack} ms; ${seconds} s`);
    // The games stop at the first illegal or late move, so once they are
    // over every move checked was legal and in time.
    console.log(`uci soak: ${stats.games} games (${results}), ${stats.engineMoves} engine moves checked, ` +
      'every one legal and in time');
  }
  console.log(`full transcript: ${path.join(opts.work, 'transcript.txt')}`);
  if (failure) console.log(`FAILED, the UCI soak stopped: ${failure}`);
  console.log(`uci soak: ${failure ? 'FAILED' : 'passed'}`);
  return failure ? 1 : 0;
}

process.exitCode = await main();
