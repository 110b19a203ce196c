// The soak's UCI mode (soak.mjs --uci): whole games through vidro-uci against
// the random mover, as a UCI interface plays them. Half the games start
// from a position of an opening book (openings.epd beside this file, well
// known openings), as engine testers start them. Every position goes out
// whole ("position startpos moves ...", "position fen F moves ...", now and
// then the FEN of the position itself, as analysis windows send it); the engine
// is asked with every kind of "go" a GUI uses: the clocks of a game,
// movetime, depth, analysis ended by "stop", with "isready" in between.
// chess.js judges every bestmove; the info lines must have the UCI form and
// the last one must carry the move played; a move must come inside the
// clock it was asked with, and "stop" must be answered at once.

import fs from 'node:fs';

const MOVE = '[a-h][1-8][a-h][1-8][qrbn]?';
// The book's positions: the four fields of each EPD record, with the
// fifty-move count and the move number a FEN has.
const BOOK = fs.readFileSync(new URL('./openings.epd', import.meta.url), 'utf8')
  .split('\n').filter((line) => line.trim() !== '')
  .map((line) => `${line.split(' ').slice(0, 4).join(' ')} 0 1`);
const INFO = new RegExp(`^info depth (\\d+) score (cp -?\\d+|mate -?\\d+) time \\d+ nodes 0 pv (${MOVE})$`);
const INITIAL_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// "stop" is to be answered within 100 ms; the soak allows 500 so that a
// loaded two-core machine passes, and reports the longest it saw.
const STOP_LIMIT_MS = 500;

export async function uciSoak({ engine, rng, Chess, Failure, games, cap, slack = 0 }) {
  const stats = {
    games: 0, engineMoves: 0, longestStopMs: 0, mostOverMs: -Infinity, kinds: {}, results: {},
  };
  const moveText = (m) => m.from + m.to + (m.promotion ?? '');
  let chess = null;
  const fail = (message) => {
    throw new Failure(`${message}\n  position: ${chess ? chess.fen() : '-'}`);
  };

  // The lines up to one that matches want; only lines that match allowed
  // may come first.
  const until = async (want, timeoutMs, what, allowed = /^info /) => {
    const seen = [];
    for (;;) {
      const line = await engine.nextLine(timeoutMs);
      if (want.test(line)) return { line, seen };
      if (!allowed.test(line)) fail(`${what}: unexpected line "${line}"`);
      seen.push(line);
    }
  };

  // The answer to a "uci" sent earlier may come first.
  const ready = async (what) => {
    engine.send('isready');
    await until(/^readyok$/, 30000, what, /^(info |id |uciok$)/);
  };

  engine.send('uci');
  const hello = await until(/^uciok$/, 30000, 'uci', /^(id |info string )/);
  if (!hello.seen.includes('id name Vidro 0.25')) fail(`no "id name Vidro 0.25" before uciok: ${JSON.stringify(hello.seen)}`);
  await ready('start-up');

  // One engine move: the position, a go of some kind, the checks.
  const engineMove = async (clocks) => {
    engine.send(positionCommand());
    const white = chess.turn() === 'w';
    const r = rng.next();
    let kind;
    let limitMs = 120000;
    const sent = Date.now();
    let answer;
    if (r < 0.6) {
      kind = 'clock';
      engine.send(`go wtime ${clocks.w} btime ${clocks.b} winc 0 binc 0`);
      limitMs = white ? clocks.w : clocks.b;
      answer = await until(/^bestmove /, limitMs + 5000, 'go wtime');
    } else if (r < 0.72) {
      kind = 'movetime';
      const ms = 20 + rng.int(200);
      engine.send(`go movetime ${ms}`);
      limitMs = ms;
      answer = await until(/^bestmove /, ms + 5000, 'go movetime');
    } else if (r < 0.84) {
      kind = 'depth';
      engine.send(`go depth ${2 + rng.int(4)}`);
      answer = await until(/^bestmove /, 120000, 'go depth');
    } else {
      kind = 'infinite';
      engine.send('go infinite');
      await new Promise((resolve) => setTimeout(resolve, 10 + rng.int(150)));
      // readyok comes at once while the front analyses, before any bestmove.
      engine.send('isready');
      const readyAt = await until(/^(readyok|bestmove .*)$/, 5000, 'isready during analysis');
      if (readyAt.line !== 'readyok') fail(`analysis answered "${readyAt.line}" before stop`);
      const stopAt = Date.now();
      engine.send('stop');
      answer = await until(/^bestmove /, 5000, 'stop');
      answer.seen = [...readyAt.seen, ...answer.seen];
      const latency = Date.now() - stopAt;
      stats.longestStopMs = Math.max(stats.longestStopMs, latency);
      if (latency > STOP_LIMIT_MS + slack) fail(`stop was answered after ${latency} ms`);
    }
    const took = Date.now() - sent;
    stats.kinds[kind] = (stats.kinds[kind] ?? 0) + 1;
    if (kind === 'clock' || kind === 'movetime') stats.mostOverMs = Math.max(stats.mostOverMs, took - limitMs);
    if ((kind === 'clock' || kind === 'movetime') && took > limitMs + slack)
      fail(`${kind}: the move came after ${took} ms, the limit was ${limitMs} ms`);
    let last = null;
    for (const line of answer.seen) {
      if (line.startsWith('info string')) continue;
      const m = INFO.exec(line);
      if (!m) fail(`malformed info line "${line}"`);
      last = m[3];
    }
    const best = answer.line.slice('bestmove '.length);
    const legal = chess.moves({ verbose: true });
    const chosen = legal.find((mv) => moveText(mv) === best);
    if (!chosen) fail(`bestmove "${best}" is not legal (legal: ${legal.map(moveText).join(' ')})`);
    if (last !== best) fail(`the last info line's move is ${last}, bestmove ${best}`);
    chess.move({ from: chosen.from, to: chosen.to, promotion: chosen.promotion });
    stats.engineMoves += 1;
    return took;
  };

  // The game's start: a book position or the initial one.
  let startFen = null;
  const positionCommand = () => {
    const moves = chess.history({ verbose: true }).map(moveText);
    const withMoves = (start) => `position ${start}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
    if (rng.chance(0.1)) return `position fen ${chess.fen()}`;
    if (startFen) return withMoves(`fen ${startFen}`);
    return withMoves(rng.chance(0.1) ? `fen ${INITIAL_FEN}` : 'startpos');
  };

  for (let g = 0; g < games; ++g) {
    startFen = rng.chance(0.5) ? rng.pick(BOOK) : null;
    chess = startFen ? new Chess(startFen) : new Chess();
    engine.send('ucinewgame');
    if (rng.chance(0.3)) engine.send('uci');
    if (rng.chance(0.2)) engine.send('this is not a command');
    await ready(`game ${g + 1}`);
    const engineColour = g % 2 === 0 ? 'w' : 'b';
    // A game's clocks: a few seconds a side, the engine's charged with what
    // it used, as a GUI's would be.
    const clocks = { w: 2000 + rng.int(8000), b: 2000 + rng.int(8000) };
    let plies = 0;
    while (!chess.isGameOver() && plies < cap) {
      if (chess.turn() === engineColour) {
        const took = await engineMove(clocks);
        clocks[engineColour] = Math.max(200, clocks[engineColour] - took);
      } else {
        const legal = chess.moves({ verbose: true });
        chess.move(rng.pick(legal));
      }
      plies += 1;
    }
    // A finished game has no move for the engine.
    if (chess.isCheckmate() || chess.isStalemate()) {
      engine.send(positionCommand());
      engine.send('go depth 3');
      const { line } = await until(/^bestmove /, 30000, 'go in a finished game');
      if (line !== 'bestmove 0000') fail(`a finished game was answered with "${line}"`);
    }
    const result = chess.isCheckmate()
      ? chess.turn() === engineColour ? 'engine mated' : 'engine mates'
      : chess.isGameOver() ? 'drawn' : 'adjudicated at the cap';
    stats.results[result] = (stats.results[result] ?? 0) + 1;
    stats.games += 1;
  }
  engine.send('quit');
  return stats;
}
