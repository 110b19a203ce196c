// The page's logic without a browser: the game against a stand-in for the
// engine's worker (the xboard lines it sends, with both clocks before each
// engine move, and what it makes of the engine's answers), the clocks, the
// results in words, the levels, the score, the watchdog, take-back and a
// resumed game; and the engine's channel against a stand-in worker.
//
//   node --test tests/web/game.test.mjs    (web/node_modules installed)
import { beforeEach, mock, test } from 'node:test'
import assert from 'node:assert/strict'
import { Chess } from '../../web/node_modules/chess.js/dist/esm/chess.js'
import { Game, WATCHDOG_CLOCK_SHARE, WATCHDOG_GRACE_MS } from '../../web/src/game/game.js'
import { GameClock, formatClock, timeControl } from '../../web/src/game/clock.js'
import { LEVELS, engineClockFor } from '../../web/src/game/levels.js'
import { claimHolds, describeResult, drawByRule, reasonInWords, resultHeadline } from '../../web/src/game/results.js'
import { describeScore, mateDistance } from '../../web/src/engine/xboard.js'
import { chooseColour } from '../../web/src/game/colour.js'
import { Engine } from '../../web/src/engine/engine.js'

// The worker's stand-in: records what the game sends.
class RecordingEngine {
  constructor() {
    this.sent = []
    this.running = false
    this.starts = 0
    this.log = ''
  }
  start() {
    this.running = true
    this.starts += 1
    return true
  }
  send(line) {
    this.sent.push(line)
  }
  terminate() {
    this.running = false
  }
}

// The page's stand-in: keeps the last of everything it is shown.
function recordingView() {
  const view = { shown: {} }
  for (const name of ['newGame', 'position', 'allowMoves', 'moves', 'clocks', 'status', 'score', 'result', 'problem']) {
    view[name] = (...args) => {
      view.shown[name] = args
    }
  }
  return view
}

function memoryStorage() {
  return { kept: null, save(game) { this.kept = JSON.parse(JSON.stringify(game)) } }
}

let engine, view, game, time, storage
beforeEach(() => {
  mock.timers.reset()
  mock.timers.enable({ apis: ['setInterval'] })
  engine = new RecordingEngine()
  view = recordingView()
  storage = memoryStorage()
  time = 0
  game = new Game({ engine, view, now: () => time, storage })
})

// Level 8 thinks on the engine's whole clock under a time control.
const start = (colour, tc = '40/1', level = 8) => game.start({ colour, timeControl: timeControl(tc), level })
const play = (from, to, promotion) => game.personMove({ from, to, promotion })
const sentSince = (count) => engine.sent.slice(count)
const sans = () => view.shown.moves[0].map((m) => m.san)
const coordinates = (text) => text.split(' ')
// Plays moves alternately for the person (White here) and the engine.
function playLine(moves) {
  for (const [index, move] of coordinates(moves).entries()) {
    if (index % 2 === 0) play(move.slice(0, 2), move.slice(2, 4), move[4])
    else game.engineLine(`move ${move}`)
  }
}

test('the person plays White: each move goes after both clocks in centiseconds, the engine\'s first', () => {
  start('w')
  assert.deepEqual(engine.sent, ['xboard', 'new', 'level 40 1 0'])
  time = 2_000
  assert.equal(play('e2', 'e4'), true)
  assert.deepEqual(sentSince(3), ['time 6000', 'otim 5800', 'e2e4'])
  time = 3_500
  game.engineLine('Branch factor = 20')
  game.engineLine('Value = -15 (ply = 6)')
  assert.deepEqual(view.shown.score, [{ kind: 'score', value: -15, depth: 6 }, 'b'])
  game.engineLine('move e7e5')
  assert.deepEqual(sans(), ['e4', 'e5'])
  assert.deepEqual(view.shown.allowMoves, ['w'])
  time = 4_000
  play('g1', 'f3')
  assert.deepEqual(sentSince(6), ['time 5850', 'otim 5750', 'g1f3'])
})

test('the engine plays White: it opens the game on go, with the clocks', () => {
  start('b', '40/5')
  assert.deepEqual(engine.sent, ['xboard', 'new', 'level 40 5 0', 'time 30000', 'otim 30000', 'go'])
  assert.deepEqual(view.shown.allowMoves, [null])
  game.engineLine('move e2e4')
  assert.deepEqual(view.shown.allowMoves, ['b'])
})

test('the clock of the side to move runs, and only it', () => {
  start('w')
  time = 1_000
  mock.timers.tick(100)
  assert.equal(view.shown.clocks[0].running, 'w')
  play('e2', 'e4')
  assert.equal(view.shown.clocks[0].running, 'b')
  time = 4_000
  mock.timers.tick(100)
  assert.deepEqual(view.shown.clocks[0], { w: 59_000, b: 57_000, running: 'b' })
  game.engineLine('move e7e5')
  time = 5_000
  mock.timers.tick(100)
  assert.deepEqual(view.shown.clocks[0], { w: 58_000, b: 57_000, running: 'w' })
})

test('each side gets the period\'s time again after its 40th move, not before, and only that side', () => {
  for (const colour of ['w', 'b']) {
    const clock = new GameClock(timeControl('40/1'), () => 0)
    const other = colour === 'w' ? 'b' : 'w'
    for (let move = 1; move <= 39; move++) clock.moveMade(colour)
    assert.equal(clock.remaining(colour), 60_000, `${colour} after 39 moves`)
    clock.moveMade(colour)
    assert.equal(clock.remaining(colour), 120_000, `${colour} after 40 moves`)
    assert.equal(clock.remaining(other), 60_000, `${other} while ${colour} made 40 moves`)
    clock.moveTakenBack(colour)
    assert.equal(clock.remaining(colour), 60_000, `${colour}'s 40th move taken back`)
  }
})

// A game of 80 plies and more without a capture that ends it, a mate or a
// repetition: the first legal move that keeps it going, from a fixed order.
function longGame(plies) {
  const chess = new Chess()
  const moves = []
  while (moves.length < plies) {
    const next = chess.moves({ verbose: true }).find((m) => {
      chess.move(m)
      const going = !chess.isGameOver() && !chess.isThreefoldRepetition()
      chess.undo()
      return going
    })
    chess.move(next)
    moves.push(`${next.from}${next.to}${next.promotion ?? ''}`)
  }
  return moves
}

test('in a game, each side\'s own 40th move adds a period to its own clock, whichever side the person has', () => {
  const moves = longGame(82)
  for (const person of ['w', 'b']) {
    start(person)
    const left = (colour) => game.clock.remaining(colour)
    for (const [ply, move] of moves.entries()) {
      const mover = ply % 2 === 0 ? 'w' : 'b'
      const before = left(mover)
      const waiting = left(mover === 'w' ? 'b' : 'w')
      time += 500
      if (mover === person) play(move.slice(0, 2), move.slice(2, 4), move[4])
      else game.engineLine(`move ${move}`)
      assert.equal(view.shown.problem, undefined, `ply ${ply + 1}`)
      const gained = left(mover) - (before - 500)
      const moveNumber = Math.floor(ply / 2) + 1
      assert.equal(gained, moveNumber % 40 === 0 ? 60_000 : 0, `${mover}'s move ${moveNumber}, the person playing ${person}`)
      assert.equal(left(mover === 'w' ? 'b' : 'w'), waiting, `the waiting clock ran at ply ${ply + 1}`)
    }
  }
})

test('clock faces: minutes and seconds, tenths under ten seconds, nothing without a clock', () => {
  const table = [
    [30 * 60_000, '30:00'], [61_000, '1:01'], [10_000, '0:10'], [9_999, '0:09.9'], [9_000, '0:09.0'],
    [5_050, '0:05.0'], [99, '0:00.0'], [0, '0:00.0'], [-400, '0:00.0'], [Infinity, ''],
  ]
  for (const [ms, face] of table) assert.equal(formatClock(ms), face, `${ms} ms`)
})

test('without a clock nothing runs out, the engine thinks on its level, and the PGN says so', () => {
  game.start({ colour: 'w', timeControl: timeControl('none'), level: 1 })
  assert.deepEqual(engine.sent, ['xboard', 'new'])
  play('e2', 'e4')
  // Level 1: 10 ms a move, as a clock the engine shares out in 37ths at ply 1.
  assert.deepEqual(sentSince(2), ['time 37', 'otim 37', 'e2e4'])
  time = 10 * 3_600_000
  game.engineLine('move e7e5')
  mock.timers.tick(100)
  assert.equal(view.shown.result, undefined)
  assert.match(game.pgn(), /\[TimeControl "-"\]/)
})

test('levels: the time sent grows with the level, is capped by the engine\'s clock, and the best level uses the clock', () => {
  const sent = LEVELS.map((level) => engineClockFor(level.level, 0, Infinity))
  for (let i = 1; i < sent.length; i++) assert.ok(sent[i] > sent[i - 1], `level ${i + 1} thinks longer than level ${i}`)
  assert.ok(LEVELS.length >= 6)
  assert.equal(engineClockFor(1, 0, 60_000), 10 * 37)
  assert.equal(engineClockFor(7, 0, 60_000), 60_000)
  assert.equal(engineClockFor(8, 0, 60_000), 60_000)
  assert.equal(engineClockFor(8, 0, Infinity), 15_000 * 37)
  // Late in the game the engine shares its clock in tenths.
  assert.equal(engineClockFor(3, 120, Infinity), 150 * 10)
  // A level chosen during a game counts from the engine's next move.
  game.start({ colour: 'w', timeControl: timeControl('none'), level: 2 })
  game.setLevel(5)
  play('e2', 'e4')
  assert.deepEqual(engine.sent.slice(-3, -1), ['time 3700', 'otim 3700'])
})

test('PGN tags: the players by colour with Vidro\'s level, the time control, the result', () => {
  const table = [
    ['w', '40/1', 8, 'You', 'Vidro 0.25 (level 8)', '40/60'],
    ['b', '40/5', 3, 'Vidro 0.25 (level 3)', 'You', '40/300'],
    ['w', 'none', 1, 'You', 'Vidro 0.25 (level 1)', '-'],
  ]
  const tag = (pgn, name) => new RegExp(`\\[${name} "([^"]*)"\\]`).exec(pgn)?.[1]
  for (const [colour, tc, level, white, black, control] of table) {
    start(colour, tc, level)
    const pgn = game.pgn()
    assert.deepEqual([tag(pgn, 'White'), tag(pgn, 'Black'), tag(pgn, 'TimeControl')], [white, black, control])
  }
  // A level chosen in the game is named too, and kept for a reload.
  game.setLevel(6)
  assert.equal(tag(game.pgn(), 'White'), 'You')
  assert.equal(tag(game.pgn(), 'Black'), 'Vidro 0.25 (level 1, then 6)')
  const kept = storage.kept
  game = new Game({ engine: new RecordingEngine(), view, now: () => time, storage })
  game.resume(kept)
  assert.equal(tag(game.pgn(), 'Black'), 'Vidro 0.25 (level 1, then 6)')
  game.resign()
  assert.match(game.pgn(), /\[Result "0-1"\]/)
})

test('a move the rules forbid is refused and not sent; so is one out of turn', () => {
  start('w')
  const count = engine.sent.length
  assert.equal(play('e2', 'e5'), false)
  assert.equal(play('e7', 'e5'), false)
  play('e2', 'e4')
  assert.equal(play('d2', 'd4'), false)
  assert.deepEqual(sentSince(count), ['time 6000', 'otim 6000', 'e2e4'])
})

test('typed moves: coordinates in either case, SAN with the piece letter in either case where it says one move, promotions without a letter to a queen', () => {
  // The position after 1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 e6: White to
  // move, its pawn on b7 takes on a8 or c8, its bishop on f1 gives check
  // on b5.
  const table = [
    ['nf3', 'Nf3'], ['NF3', null], ['g1f3', 'Nf3'], ['G1F3', 'Nf3'], ['g1-f3', 'Nf3'],
    ['bb5+', 'Bb5+'], ['Bb5', 'Bb5+'], ['b4', 'b4'], ['b2b4', 'b4'],
    ['b7a8', 'bxa8=Q'], ['B7A8N', 'bxa8=N'], ['bxa8', 'bxa8=Q'], ['bxc8', 'bxc8=Q'], ['bxc8n', 'bxc8=N'], ['bxc8=r', 'bxc8=R'],
    ['qh5', 'Qh5'], ['ke2', 'Ke2'], ['nc3', 'Nc3'], ['xyz', null], ['e2e5', null],
  ]
  for (const [typed, san] of table) {
    start('w')
    playLine('e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 e7e6')
    const why = game.typedMove(typed)
    if (san === null) {
      assert.match(why ?? '', /not a legal move/, typed)
    } else {
      assert.equal(why, null, `${typed}: ${why}`)
      assert.equal(sans().at(-1), san, typed)
    }
  }
  // bxc4 may be the pawn's or the bishop's: asked, not played.
  start('w')
  playLine('b2b3 b8c6 e2e3 c6a5 f1e2 a5c4')
  const asked = game.typedMove('bxc4')
  assert.match(asked ?? '', /could be (bxc4 or Bxc4|Bxc4 or bxc4)/)
  assert.equal(sans().length, 6)
  assert.equal(game.typedMove('Bxc4'), null)
  assert.equal(sans().at(-1), 'Bxc4')
})

test('typed moves: coordinates or SAN; anything else is refused in words', () => {
  start('w')
  assert.equal(game.typedMove('e2e4'), null)
  game.engineLine('move e7e5')
  assert.equal(game.typedMove('Nf3'), null)
  game.engineLine('move b8c6')
  assert.match(game.typedMove('e4e5'), /not a legal move/)
  assert.match(game.typedMove('Qh8'), /not a legal move/)
  assert.equal(game.typedMove(' Bb5 '), null)
  assert.match(game.typedMove('Nf6'), /Wait for Vidro/)
  assert.deepEqual(sans(), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5'])
})

test('a promotion goes to the engine with its piece letter, by the board or typed', () => {
  for (const [how, piece] of [['board', 'n'], ['board', 'q'], ['typed b7a8n', 'n'], ['typed bxa8=Q', 'q']]) {
    start('w')
    playLine('a2a4 h7h6 a4a5 h6h5 a5a6 h5h4 a6b7 h4h3')
    if (how === 'board') play('b7', 'a8', piece)
    else assert.equal(game.typedMove(how.split(' ')[1]), null)
    assert.equal(engine.sent.at(-1), `b7a8${piece}`, how)
    assert.equal(sans().at(-1), `bxa8=${piece.toUpperCase()}`, how)
  }
})

test('lines the page cannot use end the game with a report in words, and the next game has a new engine', () => {
  const answers = [
    'Illegal move: e2e4',
    'Error (unknown command): e2e4',
    'ERROR, NO LEGAL MOVE FOUND!',
    'move e7e4',
    '1-0 {White mates}',
    '1/2-1/2 {50 move rule}',
  ]
  for (const answer of answers) {
    start('w')
    play('e2', 'e4')
    view.shown.problem = undefined
    game.engineLine(answer)
    assert.ok(view.shown.problem, `no report of "${answer}"`)
    const { text, details } = view.shown.problem[0]
    assert.match(text, /^Vidro [a-z ]+[^"]*\.$/, `"${text}" is not in words`)
    assert.ok(details.includes(answer.split(' ')[0]) || details.includes('e7e4'), `the details of "${answer}" hide it: ${details}`)
    assert.equal(engine.running, false, `the engine that said "${answer}" is kept`)
    assert.deepEqual(view.shown.allowMoves, [null])
  }
  start('w')
  assert.equal(engine.starts, answers.length + 1)
})

test('a move of the engine when the person is to move is a problem', () => {
  start('w')
  game.engineLine('move e7e5')
  assert.match(view.shown.problem[0].text, /not its turn/)
})

test('an engine that stops is reported with its log, and play starts again from the position', () => {
  start('w', '40/5')
  playLine('e2e4 e7e5 g1f3')
  game.engineStopped('Vidro stopped unexpectedly.', 'xboard\nnew\n', 'The engine exited with status 0.')
  assert.deepEqual(view.shown.problem, [{ text: 'Vidro stopped unexpectedly.', log: 'xboard\nnew\n', details: 'The engine exited with status 0.' }])
  const count = engine.sent.length
  game.restart()
  assert.equal(engine.starts, 2)
  assert.deepEqual(sentSince(count), ['xboard', 'new', 'level 40 5 0', 'force', 'e2e4', 'e7e5', 'g1f3', 'time 30000', 'otim 30000', 'go'])
  game.engineLine('move b8c6')
  assert.deepEqual(sans(), ['e4', 'e5', 'Nf3', 'Nc6'])
})

test('the watchdog: an engine silent past nine tenths of its clock and the grace is reported; before, it is not', () => {
  game.start({ colour: 'w', timeControl: timeControl('none'), level: 5 })
  play('e2', 'e4')
  const budget = 1_000 * 37 * 0.9 + WATCHDOG_GRACE_MS
  time = budget - 100
  mock.timers.tick(100)
  assert.equal(view.shown.problem, undefined)
  time = budget + 100
  mock.timers.tick(100)
  assert.equal(view.shown.problem[0].text, 'Vidro has stopped answering.')
  assert.equal(engine.running, false)
  // Once more from the position, with the person's move replayed.
  const count = engine.sent.length
  game.restart()
  assert.deepEqual(sentSince(count), ['xboard', 'new', 'force', 'e2e4', 'time 3700', 'otim 3700', 'go'])
})

test('the watchdog waits no longer than Vidro\'s own clock can spare: the fresh engine still has time for the move', () => {
  // Level 8 at 40 moves in a minute: the engine is sent its whole clock, and
  // its guard alone would let it think for 54 s of its 60.
  start('w', '40/1', 8)
  time = 1_000
  play('e2', 'e4')
  const spare = 60_000 * WATCHDOG_CLOCK_SHARE
  assert.ok(spare < 60_000 * 0.9 + WATCHDOG_GRACE_MS)
  time = 1_000 + spare - 100
  mock.timers.tick(100)
  assert.equal(view.shown.problem, undefined)
  time = 1_000 + spare + 100
  mock.timers.tick(100)
  assert.equal(view.shown.problem[0].text, 'Vidro has stopped answering.')
  const left = view.shown.clocks[0].b
  assert.ok(left > 2_000, `Vidro's clock shows ${left} ms when the silence is reported`)
  game.restart()
  assert.deepEqual(sentSince(engine.sent.lastIndexOf('e2e4')), ['e2e4', `time ${Math.floor(left / 10)}`, 'otim 5900', 'go'])
})

test('the watchdog leaves a person who thinks alone', () => {
  start('w', 'none')
  time = 3_600_000
  mock.timers.tick(100)
  assert.equal(view.shown.problem, undefined)
})

test('the engine\'s mate is the result, in the PGN too', () => {
  start('w')
  playLine('f2f3 e7e5 g2g4 d8h4')
  game.engineLine('0-1 {Black mates}')
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '0-1', reason: 'Black mates' }, 'w'])
  assert.equal(view.shown.position[0].mate, true)
  assert.equal(view.shown.position[0].check, 'e1')
  assert.match(game.pgn(), /\[Result "0-1"\][\s\S]*2\. g4 Qh4#.*0-1$/)
  assert.equal(view.shown.problem, undefined)
  // The person's mate: the engine's result line ends the thinking it began
  // on the person's move, and the next game goes on with the same engine.
  start('w')
  playLine('e2e4 f7f6 d2d4 g7g5 d1h5')
  game.engineLine('1-0 {White mates}')
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '1-0', reason: 'White mates' }, 'w'])
  start('w')
  assert.equal(engine.starts, 1)
})

test('a king in check is marked, and the mark goes with the check', () => {
  start('w')
  playLine('e2e4 f7f6 d2d4 g7g5')
  play('d1', 'h5')
  assert.deepEqual([view.shown.position[0].check, view.shown.position[0].mate], ['e8', true])
  start('w')
  playLine('e2e4 d7d5 f1b5')
  assert.equal(view.shown.position[0].check, 'e8')
  game.engineLine('move c7c6')
  assert.equal(view.shown.position[0].check, null)
})

test('a threefold repetition by the person: force, the move, then the result; by the engine: the result', () => {
  start('w')
  const count = engine.sent.length
  playLine('g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8')
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '1/2-1/2', reason: 'Draw by repetition' }, 'w'])
  assert.deepEqual(engine.sent.slice(-1), ['result 1/2-1/2 {Draw by repetition}'])
  assert.ok(!sentSince(count).includes('force'))
  // The person repeats: the engine must record the move without answering.
  start('b')
  playEngineFirst('g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8')
  assert.deepEqual(engine.sent.slice(-3), ['force', 'f6g8', 'result 1/2-1/2 {Draw by repetition}'])
  assert.equal(play('g1', 'f3'), false)
})

// Plays moves alternately for the engine (White) and the person.
function playEngineFirst(moves) {
  for (const [index, move] of coordinates(moves).entries()) {
    if (index % 2 === 0) game.engineLine(`move ${move}`)
    else play(move.slice(0, 2), move.slice(2, 4), move[4])
  }
}

test('results and their words, for each ending, seen from either side', () => {
  const table = [
    [{ result: '1-0', reason: 'White mates' }, 'w', 'You win', /1-0 \(White mates\): you win/],
    [{ result: '1-0', reason: 'White mates' }, 'b', 'Vidro wins', /Vidro wins/],
    [{ result: '0-1', reason: 'Black mates' }, 'b', 'You win', /you win/],
    [{ result: '1/2-1/2', reason: 'Stalemate' }, 'w', 'Draw', /a draw/],
    [{ result: '1/2-1/2', reason: '50 move rule' }, 'b', 'Draw', /a draw/],
    [{ result: '1/2-1/2', reason: 'Draw by repetition' }, 'w', 'Draw', /a draw/],
    [{ result: '1/2-1/2', reason: 'Insufficient material' }, 'w', 'Draw', /a draw/],
    [{ result: '0-1', reason: 'White loses on time' }, 'w', 'Vidro wins', /Vidro wins/],
    [{ result: '1-0', reason: 'Black loses on time' }, 'w', 'You win', /you win/],
    [{ result: '0-1', reason: 'White resigns' }, 'w', 'Vidro wins', /Vidro wins/],
    [{ result: '1-0', reason: 'Black resigns' }, 'b', 'Vidro wins', /Vidro wins/],
  ]
  for (const [result, colour, headline, line] of table) {
    assert.equal(resultHeadline(result, colour), headline, `${result.reason} for ${colour}`)
    assert.match(describeResult(result, colour), line)
    assert.match(reasonInWords(result), /^[A-Z].*\.$/)
    assert.notEqual(reasonInWords(result), `${result.reason}.`, `${result.reason} has no words of its own`)
  }
})

test('the engine\'s claims are checked against the position: mates, stalemate, the fifty-move rule at ply 100', () => {
  const table = [
    ['rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3', '0-1', 'Black mates', true],
    ['rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3', '1-0', 'White mates', false],
    ['rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2', '0-1', 'Black mates', false],
    ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', '1/2-1/2', 'Stalemate', true],
    ['7k/8/6K1/8/8/8/8/5Q2 b - - 0 1', '1/2-1/2', 'Stalemate', false],
    ['7k/8/6K1/8/8/8/8/5R2 b - - 100 90', '1/2-1/2', '50 move rule', true],
    ['7k/8/6K1/8/8/8/8/5R2 b - - 99 90', '1/2-1/2', '50 move rule', false],
  ]
  for (const [fen, result, reason, holds] of table) {
    assert.equal(claimHolds({ result, reason }, new Chess(fen)), holds, `${result} {${reason}} in ${fen}`)
  }
})

test('the draws the page itself finds: bare kings and other material that cannot mate, and repetition', () => {
  const table = [
    ['8/8/4k3/8/8/3K4/8/8 w - - 0 60', 'Insufficient material'],
    ['8/8/4k3/8/8/3K4/5N2/8 b - - 0 60', 'Insufficient material'],
    ['8/8/4k3/8/8/3K4/5B2/8 b - - 0 60', 'Insufficient material'],
    ['8/8/4k3/8/8/3K4/5R2/8 b - - 0 60', null],
    ['8/8/4k3/8/8/3K4/5P2/8 b - - 0 60', null],
  ]
  for (const [fen, reason] of table) assert.equal(drawByRule(new Chess(fen))?.reason ?? null, reason, fen)
})

test('the score: in words from Vidro\'s side, as a figure from White\'s, and the mate distance', () => {
  const table = [
    [{ value: 999906, depth: 8 }, 'b', 1, 'Vidro sees a mate in 1'],
    [{ value: -999906, depth: 8 }, 'w', -1, 'Vidro sees that you can mate in 1'],
    [{ value: 999899 + 8 - 3, depth: 8 }, 'w', 2, 'Vidro sees a mate in 2'],
    [{ value: 999899 + 9 - 5, depth: 9 }, 'w', 3, 'Vidro sees a mate in 3'],
    // Mated: the person's mate comes an even number of plies away.
    [{ value: -(999899 + 8 - 2), depth: 8 }, 'b', -1, 'Vidro sees that you can mate in 1'],
    [{ value: -(999899 + 7 - 4), depth: 7 }, 'w', -2, 'Vidro sees that you can mate in 2'],
    [{ value: 200, depth: 6 }, 'w', null, 'Vidro thinks it is 2 pawns ahead (White +2.00)'],
    [{ value: 150, depth: 6 }, 'b', null, 'Vidro thinks it is 1.5 pawns ahead (White -1.50)'],
    [{ value: -911, depth: 6 }, 'b', null, 'Vidro thinks you are 9.1 pawns ahead (White +9.11)'],
    [{ value: 10, depth: 6 }, 'w', null, 'Vidro thinks the game is even (White +0.10)'],
  ]
  for (const [line, engineColour, mate, words] of table) {
    assert.equal(mateDistance(line), mate, JSON.stringify(line))
    assert.equal(describeScore(line, engineColour), words)
  }
})

test('the fallen flag of either side loses the game; the engine\'s late move is of no use', () => {
  start('w')
  play('e2', 'e4')
  time = 60_100
  mock.timers.tick(100)
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '1-0', reason: 'Black loses on time' }, 'w'])
  assert.equal(engine.sent.at(-1), 'result 1-0 {Black loses on time}')
  game.engineLine('move e7e5')
  assert.equal(view.shown.problem, undefined)
  assert.deepEqual(sans(), ['e4'])
  start('w')
  time += 60_100
  mock.timers.tick(100)
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '0-1', reason: 'White loses on time' }, 'w'])
})

test('after a flag fell while the engine thought, the next game has a new engine', () => {
  start('w')
  play('e2', 'e4')
  time = 60_100
  mock.timers.tick(100)
  start('w')
  assert.equal(engine.starts, 2)
})

test('a new game while the engine thinks starts a new engine; otherwise the engine is asked for one', () => {
  start('b')
  start('w')
  assert.equal(engine.starts, 2)
  assert.deepEqual(engine.sent.slice(-3), ['xboard', 'new', 'level 40 1 0'])
  start('w')
  assert.equal(engine.starts, 2)
  assert.deepEqual(engine.sent.slice(-2), ['new', 'level 40 1 0'])
})

test('the person resigns: the engine is told, the game is over, and resigning again does nothing', () => {
  start('b')
  game.engineLine('move e2e4')
  assert.equal(game.inProgress, true)
  game.resign()
  assert.deepEqual(view.shown.result.slice(0, 2), [{ result: '1-0', reason: 'Black resigns' }, 'b'])
  assert.equal(engine.sent.at(-1), 'result 1-0 {Black resigns}')
  assert.equal(game.inProgress, false)
  const count = engine.sent.length
  game.resign()
  assert.equal(engine.sent.length, count)
  assert.equal(play('e7', 'e5'), false)
})

test('take-back: the last move pair goes, the engine is set up anew with new, force and the moves', () => {
  start('w', '40/5')
  assert.equal(game.canTakeBack, false)
  playLine('e2e4 e7e5 g1f3 b8c6')
  const count = engine.sent.length
  assert.equal(game.takeBack(), true)
  assert.deepEqual(sentSince(count), ['new', 'level 40 5 0', 'force', 'e2e4', 'e7e5'])
  assert.deepEqual(sans(), ['e4', 'e5'])
  assert.deepEqual(view.shown.allowMoves, ['w'])
  // The engine, in force mode, answers the next move when told to go.
  play('d2', 'd4')
  assert.deepEqual(engine.sent.slice(-4), ['time 30000', 'otim 30000', 'd2d4', 'go'])
  // While the engine thinks: the person's move goes, and so does the engine.
  assert.equal(game.takeBack(), true)
  assert.equal(engine.starts, 2)
  assert.deepEqual(engine.sent.slice(-6), ['xboard', 'new', 'level 40 5 0', 'force', 'e2e4', 'e7e5'])
  assert.deepEqual(sans(), ['e4', 'e5'])
})

// 110 plies, the last 99 without a capture or a pawn move and with no
// position twice: White, the person, moves to the fifty-move point.
const NINETY_NINE_QUIET = coordinates('e2e4 e7e5 d2d4 d7d5 c2c4 c7c6 b2b3 b7b6 g2g3 g7g6 a2a3 b8a6 b1c3 d8c7 f1e2 c7b7 ' +
  'c3b5 c8d7 d1c2 a6b8 c1b2 b7c7 b2c3 c7d6 c3a5 e8e7 a1d1 d7c8 e1d2 d6c5 d1c1 g8h6 c2d3 b8a6 e2d1 h6g4 d3c2 c8d7 a5c3 ' +
  'a8c8 c1b1 d7e8 c3b2 c8c7 c2d3 f8g7 d1e2 h8g8 b1d1 g4f6 d2e3 e7d8 d1c1 c7e7 c1c2 e7e6 c2c1 d8d7 d3d1 a6b4 e2h5 g7h8 ' +
  'd1e1 g8f8 h5f3 h8g7 b5c3 f8h8 e3e2 f6g4 e1d1 d7c7 c3b1 e6e7 d1e1 g7h6 b2c3 e7e6 c1d1 e6f6 c3b2 g4e3 d1c1 h8g8 f3h5 ' +
  'c7d8 b1d2 h6f8 h5f3 e3c2 g1h3 d8d7 b2c3 f8h6 c3a1 h6e3 d2f1 d7e7 f1d2 g8g7 e2d1 e7f8 f3h5 b4d3 h5f3 f8g8 h3f4 d3b4 ' +
  'f4h5 g8f8')

// Resumed in force mode, the person's move completes the fifty moves: the
// engine, told to go, plays on when it declines the draw, and when it
// claims first the game ends drawn and the next game has a fresh engine.
test('a resumed game reaching the fifty-move point with the person\'s move: the engine is told to go', () => {
  for (const answer of ['move f8g8', '1/2-1/2 {50 move rule}']) {
    engine = new RecordingEngine()
    view = recordingView()
    game = new Game({ engine, view, now: () => time, storage })
    const saved = { version: 1, colour: 'w', timeControl: 'none', level: 1, moves: NINETY_NINE_QUIET, clock: null, result: null }
    assert.equal(game.resume(saved), true)
    play('h5', 'f4')
    assert.deepEqual(engine.sent.slice(-2), ['h5f4', 'go'])
    game.engineLine(answer)
    if (answer.startsWith('move')) {
      assert.equal(sans().length, 112)
      assert.deepEqual(view.shown.allowMoves, ['w'])
    } else {
      assert.deepEqual(view.shown.result[0], { result: '1/2-1/2', reason: '50 move rule' })
      start('w')
      assert.equal(engine.starts, 2, 'the engine still thinking about its go is not kept')
    }
  }
})

test('the game is kept as it goes and resumed after a reload, with a fresh engine on its moves', () => {
  start('b', '40/5', 3)
  time = 1_000
  game.engineLine('move e2e4')
  time = 5_000
  play('c7', 'c5')
  game.engineLine('move g1f3')
  time = 7_000
  mock.timers.tick(1_000)
  const kept = storage.kept
  assert.deepEqual(kept.moves, ['e2e4', 'c7c5', 'g1f3'])
  assert.equal(kept.colour, 'b')
  assert.equal(kept.level, 3)
  assert.equal(kept.timeControl, '40/5')
  // A new page: its engine, its view.
  const engine2 = new RecordingEngine()
  const view2 = recordingView()
  const again = new Game({ engine: engine2, view: view2, now: () => 0, storage: memoryStorage() })
  assert.equal(again.resume(JSON.parse(JSON.stringify(kept))), true)
  assert.deepEqual(engine2.sent, ['xboard', 'new', 'level 40 5 0', 'force', 'e2e4', 'c7c5', 'g1f3'])
  assert.deepEqual(view2.shown.moves[0].map((m) => m.san), ['e4', 'c5', 'Nf3'])
  assert.deepEqual(view2.shown.allowMoves, ['b'])
  assert.equal(again.clock.remaining('b'), 300_000 - 6_000)
  assert.equal(again.clock.remaining('w'), 300_000 - 1_000)
  again.personMove({ from: 'd7', to: 'd6' })
  assert.deepEqual(engine2.sent.slice(-4), [`time ${Math.floor(engineClockFor(3, 4, 299_000) / 10)}`, 'otim 29400', 'd7d6', 'go'])
  // A finished game comes back finished, with no engine.
  again.resign()
  const view3 = recordingView()
  const engine3 = new RecordingEngine()
  const third = new Game({ engine: engine3, view: view3, now: () => 0 })
  assert.equal(third.resume(again.saved()), true)
  assert.deepEqual(view3.shown.result, [{ result: '1-0', reason: 'Black resigns' }, 'b', { resumed: true }])
  assert.equal(engine3.starts, 0)
  // What cannot be a game is not resumed.
  assert.equal(third.resume({ version: 1, moves: ['e2e5'] }), false)
  assert.equal(third.resume(null), false)
})

test('the colour: as chosen, or at random either', () => {
  assert.equal(chooseColour('w', () => 0.9), 'w')
  assert.equal(chooseColour('b', () => 0.1), 'b')
  assert.equal(chooseColour('random', () => 0.1), 'w')
  assert.equal(chooseColour('random', () => 0.9), 'b')
})

// The engine's channel against a stand-in for its worker.
class FakeWorker {
  static last = null
  constructor() {
    this.posted = []
    this.terminated = false
    FakeWorker.last = this
  }
  postMessage(message) {
    this.posted.push(message)
  }
  terminate() {
    this.terminated = true
  }
}

test('the engine\'s worker: lines go to it and come from it; an exit, a crash or a missing file is told once, in words, with the log', () => {
  globalThis.Worker = FakeWorker
  globalThis.WebAssembly ??= {}
  const error = (message) => ({ type: 'error', message, preventDefault() {} })
  // What the worker says, then what the page tells the person and the details.
  const table = [
    [[{ type: 'line', text: 'move e7e5' }, { type: 'exit', code: 0, log: 'xboard\n' }], 'Vidro stopped unexpectedly.', /status 0/],
    [[{ type: 'line', text: '' }, { type: 'abort', reason: 'RuntimeError: unreachable', log: 'new\n' }], 'Vidro stopped unexpectedly.', /unreachable/],
    [[{ type: 'abort', reason: 'CompileError: magic word', log: '' }], 'Vidro could not start in this browser.', /CompileError/],
    [[{ type: 'missing', url: 'assets/vidro.wasm', reason: 'HTTP 404' }], /^Vidro could not start: a file of the page did not come from the server/, /vidro\.wasm.*404/],
    [['error', 'SyntaxError: worker'], 'Vidro could not start in this browser.', /SyntaxError/],
    [[{ type: 'log', log: 'xboard\n' }, 'error', 'RangeError: out of memory'], 'Vidro stopped unexpectedly.', /out of memory/],
  ]
  for (const [messages, words, details] of table) {
    const lines = []
    const stops = []
    const channel = new Engine({ onLine: (text) => lines.push(text), onStop: (...args) => stops.push(args) })
    assert.equal(channel.start(), true)
    const worker = FakeWorker.last
    channel.send('xboard')
    channel.send('new')
    assert.deepEqual(worker.posted, [{ type: 'start' }, { type: 'line', text: 'xboard' }, { type: 'line', text: 'new' }])
    for (let i = 0; i < messages.length; i++) {
      if (messages[i] === 'error') worker.onerror(error(messages[++i]))
      else worker.onmessage({ data: messages[i] })
    }
    worker.onmessage({ data: { type: 'exit', code: 1, log: '' } })
    assert.equal(stops.length, 1, `${words}: told ${stops.length} times`)
    const [text, log, more] = stops[0]
    assert.match(text, words instanceof RegExp ? words : new RegExp(`^${words.replace(/\./g, '\\.')}$`))
    assert.doesNotMatch(text, /wasm|404|Error/)
    const logs = messages.filter((m) => m.log)
    assert.equal(log, logs.at(-1)?.log ?? '')
    assert.match(more, details)
    assert.equal(channel.running, false)
    assert.equal(worker.terminated, true)
    channel.send('go')
    assert.equal(worker.posted.length, 3, 'a line was posted to a stopped engine')
    assert.deepEqual(lines, messages.filter((m) => m.type === 'line').map((m) => m.text))
  }
})

test('the kept game: a storage that fails is told, and so is another tab that keeps its game, which this one then leaves alone until its next new game', async () => {
  const { browserStorage } = await import('../../web/src/game/storage.js')
  const items = new Map()
  let full = false
  const store = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (full) throw new Error('QuotaExceededError')
      items.set(key, value)
    },
  }
  const events = new EventTarget()
  const told = []
  const storage = browserStorage(store, { events, mark: 'this', onTrouble: (trouble) => told.push(trouble) })
  const otherTab = (game) => {
    items.set('vidro.game', JSON.stringify(game))
    events.dispatchEvent(Object.assign(new Event('storage'), { key: 'vidro.game', storageArea: store, newValue: items.get('vidro.game') }))
  }
  storage.save({ moves: ['e2e4'] })
  assert.deepEqual(storage.load(), { moves: ['e2e4'], tab: 'this' })
  full = true
  storage.save({ moves: ['e2e4', 'e7e5'] })
  storage.save({ moves: ['e2e4', 'e7e5', 'g1f3'] })
  full = false
  storage.save({ moves: ['e2e4', 'e7e5', 'g1f3', 'b8c6'] })
  assert.deepEqual(told, ['failed', null])
  // This tab's own write, seen again, is no other tab's.
  otherTab({ moves: ['d2d4'], tab: 'this' })
  otherTab({ moves: ['d2d4'], tab: 'that' })
  assert.deepEqual(told, ['failed', null, 'taken'])
  storage.save({ moves: ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5'] })
  assert.deepEqual(storage.load().moves, ['d2d4'])
  storage.claim()
  storage.save({ moves: [] })
  assert.deepEqual(storage.load(), { moves: [], tab: 'this' })
  assert.deepEqual(told, ['failed', null, 'taken', null])
})

test('a position to start from: a FEN Vidro can play, with its counts filled in, or the reason it cannot, in words', async () => {
  const { readPosition } = await import('../../web/src/game/position.js')
  const table = [
    ['4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1'],
    ['4k3/8/8/8/8/8/4P3/4K3 b -  -', '4k3/8/8/8/8/8/4P3/4K3 b - - 0 1'],
    ['  r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 12 40 ', 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 12 40'],
    ['rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3', 'rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3'],
    ['hello', /not a FEN/],
    ['4k3/8/8/8/8/8/8/4K2K w - - 0 1', /cannot play from this position: too many white kings/],
    ['8/8/8/8/8/8/8/4K3 w - - 0 1', /missing black king/],
    ['P3k3/8/8/8/8/8/8/4K3 w - - 0 1', /pawns are on the edge rows/],
    ['4k3/8/8/8/8/8/8/4K3 w K - 0 1', /White may castle \(K\) without its king and rook on e1 and h1/],
    ['r3k3/8/8/8/8/8/8/4K3 w q - 0 1', /^(?!.*cannot)/],
    ['4k3/8/8/8/8/8/8/R3K3 w Q - 0 1', /^(?!.*cannot)/],
    ['r3k3/8/8/8/8/8/8/4K3 w k - 0 1', /Black may castle \(k\)/],
    ['4k3/8/8/8/8/8/8/3K3R w K - 0 1', /White may castle \(K\) without its king and rook on e1 and h1/],
    ['4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1', /^(?!.*cannot)/],
    ['4k3/8/8/8/8/8/8/4K3 w - d6 0 1', /no pawn can just have passed d6/],
    ['4k3/3p4/8/3p4/8/8/8/4K3 w - d6 0 1', /no pawn can just have passed d6/],
    ['4k3/8/8/8/3P4/8/8/4K3 w - d3 0 1', /en-passant|no pawn can just have passed/],
    ['4k3/8/8/8/8/8/8/4KR2 w - - 0 1', /^(?!.*cannot)/],
    ['4k3/8/8/8/8/8/8/4R2K w - - 0 1', /Black is in check with White to move/],
    ['QQQQkQQQ/QQQQQQQQ/8/8/8/8/8/4K3 w - - 0 1', /Black is in check|more than sixteen/],
    ['4k3/8/8/8/8/8/PPPPPPPP/PPPPK3 w - - 0 1', /edge rows|more than eight pawns/],
    ['4k3/8/8/8/PPPPPPPP/P7/8/4K3 w - - 0 1', /White has more than eight pawns/],
    ['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', /no game to play from this position: it is checkmate/],
    ['7k/8/6QK/8/8/8/8/8 b - - 0 1', /no game to play from this position: it is stalemate/],
  ]
  for (const [text, wanted] of table) {
    const { fen, problem } = readPosition(text)
    if (typeof wanted === 'string') {
      assert.equal(problem, undefined, text)
      assert.equal(fen.replace(/ d6 /, ' d6 '), wanted, text)
    } else if (String(wanted).includes('?!')) {
      assert.equal(problem, undefined, `${text}: ${problem}`)
    } else {
      assert.match(problem ?? '', wanted, text)
    }
  }
})

test('a game from a position: the engine gets setboard after force, then the moves; its clock shares count the move number; take-back, a resumed game and the PGN start from it', () => {
  const fen = '4k3/8/8/8/8/8/4P3/4K3 b - - 5 30'
  game.start({ colour: 'w', timeControl: timeControl('none'), level: 5, fen })
  // Black, Vidro, is to move at move 30: ply 59 from the initial position,
  // where the engine shares its clock among 10 moves (level 5: 1 s a move);
  // at move 20, ply 39, among 50 - 45/2 = 28.
  assert.deepEqual(engine.sent, ['xboard', 'new', 'force', `setboard ${fen}`, 'time 1000', 'otim 1000', 'go'])
  game.engineLine('move e8d7')
  assert.deepEqual(sans(), ['Kd7'])
  const count = engine.sent.length
  play('e2', 'e4')
  // Out of force mode since its go, the engine answers the move.
  assert.deepEqual(sentSince(count), ['time 1000', 'otim 1000', 'e2e4'])
  game.engineLine('move d7e6')
  assert.match(game.pgn(), /\[SetUp "1"\][\s\S]*\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 b - - 5 30"\][\s\S]*30\. \.\.\. Kd7 31\. e4 Ke6/)
  const again = engine.sent.length
  game.takeBack()
  assert.deepEqual(sentSince(again), ['new', 'force', `setboard ${fen}`, 'e8d7'])
  assert.deepEqual(sans(), ['Kd7'])
  // A reload goes on from the same position and moves.
  const kept = storage.kept
  assert.equal(kept.fen, fen)
  const fresh = new RecordingEngine()
  game = new Game({ engine: fresh, view, now: () => time, storage })
  assert.equal(game.resume(kept), true)
  assert.deepEqual(fresh.sent, ['xboard', 'new', 'force', `setboard ${fen}`, 'e8d7'])
  assert.equal(view.shown.status[0], 'Your move')
  assert.match(game.pgn(), /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 b - - 5 30"\]/)
  const early = new RecordingEngine()
  new Game({ engine: early, view, now: () => time, storage }).start({ colour: 'w', timeControl: timeControl('none'), level: 5, fen: '4k3/8/8/8/8/8/4P3/4K3 b - - 0 20' })
  assert.deepEqual(early.sent.slice(-3), ['time 2800', 'otim 2800', 'go'])
  // A kept position Vidro cannot play is no game to resume.
  assert.equal(new Game({ engine: new RecordingEngine(), view, now: () => time, storage }).resume({ ...kept, fen: '4k3/8/8/8/8/8/8/4K2K w - - 0 1' }), false)
})

test('a position with the person to move: the engine, in force mode after setboard, is told to go after the move; a refusal is said in words', () => {
  game.start({ colour: 'w', timeControl: timeControl('none'), level: 1, fen: '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1' })
  assert.deepEqual(engine.sent, ['xboard', 'new', 'force', 'setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1'])
  play('e2', 'e4')
  assert.deepEqual(sentSince(4), ['time 37', 'otim 37', 'e2e4', 'go'])
  game.engineLine('tellusererror Illegal position: the side not to move is in check')
  assert.equal(view.shown.problem[0].text, 'Vidro cannot play from this position: the side not to move is in check.')
  assert.equal(engine.running, false)
})

test('a mate or a stalemate by the person\'s move in force mode: the engine, which says so itself, is not told to go', () => {
  // Games resumed, so that the engine is set up in force mode; the person
  // then mates (Qe7) or stalemates (Qg6).
  const table = [
    ['4k3/Q7/4K3/8/8/8/8/8 w - - 0 1', ['a7', 'e7']],
    ['7k/8/5K2/8/8/8/8/6Q1 w - - 0 1', ['g1', 'g6']],
  ]
  for (const [fen, [from, to]] of table) {
    const kept = { version: 1, colour: 'w', timeControl: 'none', level: 1, moves: [], clock: null, result: null, fen }
    const fresh = new RecordingEngine()
    game = new Game({ engine: fresh, view, now: () => time, storage })
    assert.equal(game.resume(kept), true)
    const count = fresh.sent.length
    assert.equal(game.personMove({ from, to }), true)
    assert.deepEqual(fresh.sent.slice(count), ['time 37', 'otim 37', `${from}${to}`], fen)
    assert.ok(game.chess.isCheckmate() || game.chess.isStalemate(), fen)
  }
})
