// The page's game against a stand-in for the engine's worker: what it sends
// the engine (the xboard lines, with both clocks before each engine move),
// and what it makes of the engine's answers: moves, scores, results, and
// the lines and failures it cannot use, which end the game with a report.
//
//   node --test tests/web/game.test.mjs    (web/node_modules installed)
import { beforeEach, mock, test } from 'node:test'
import assert from 'node:assert/strict'
import { Game } from '../../web/src/game/game.js'
import { timeControl } from '../../web/src/game/clock.js'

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

let engine, view, game, time
beforeEach(() => {
  mock.timers.reset()
  mock.timers.enable({ apis: ['setInterval'] })
  engine = new RecordingEngine()
  view = recordingView()
  time = 0
  game = new Game({ engine, view, now: () => time })
})

const start = (colour, tc = '40/1') => game.start({ colour, timeControl: timeControl(tc) })
const play = (from, to, promotion) => game.personMove({ from, to, promotion })
const sentSince = (count) => engine.sent.slice(count)

test('the person plays White: each move goes after both clocks in centiseconds, the engine\'s first', () => {
  start('w')
  assert.deepEqual(engine.sent, ['xboard', 'new', 'level 40 1 0'])
  time = 2_000
  assert.equal(play('e2', 'e4'), true)
  assert.deepEqual(sentSince(3), ['time 6000', 'otim 5800', 'e2e4'])
  time = 3_500
  game.engineLine('Branch factor = 20')
  game.engineLine('Value = -15 (ply = 6)')
  assert.deepEqual(view.shown.score, [{ kind: 'score', value: -15, depth: 6 }])
  game.engineLine('move e7e5')
  assert.deepEqual(view.shown.moves, [['e4', 'e5']])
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

test('a move the rules forbid is refused and not sent; so is one out of turn', () => {
  start('w')
  const count = engine.sent.length
  assert.equal(play('e2', 'e5'), false)
  assert.equal(play('e7', 'e5'), false)
  play('e2', 'e4')
  assert.equal(play('d2', 'd4'), false)
  assert.deepEqual(sentSince(count), ['time 6000', 'otim 6000', 'e2e4'])
})

test('a promotion goes to the engine with its piece letter', () => {
  start('w')
  for (const [mine, its] of [['a2a4', 'h7h6'], ['a4a5', 'h6h5'], ['a5a6', 'h5h4'], ['a6b7', 'h4h3']]) {
    play(mine.slice(0, 2), mine.slice(2))
    game.engineLine(`move ${its}`)
  }
  play('b7', 'a8', 'n')
  assert.equal(engine.sent.at(-1), 'b7a8n')
  assert.equal(view.shown.moves[0].at(-1), 'bxa8=N')
})

test('lines the page cannot use end the game with a report, and the next game has a new engine', () => {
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
    assert.match(view.shown.problem[0], /Vidro/)
    assert.equal(engine.running, false, `the engine that said "${answer}" is kept`)
    assert.deepEqual(view.shown.allowMoves, [null])
  }
  start('w')
  assert.equal(engine.starts, answers.length + 1)
})

test('a move of the engine when the person is to move is a problem', () => {
  start('w')
  game.engineLine('move e7e5')
  assert.match(view.shown.problem[0], /not its turn/)
})

test('an engine that stops is reported with its log', () => {
  start('w')
  game.engineStopped('The engine stopped (exit status 1).', 'xboard\nnew\n')
  assert.deepEqual(view.shown.problem, ['The engine stopped (exit status 1).', 'xboard\nnew\n'])
})

test('the engine\'s mate is the result, in the PGN too', () => {
  start('w')
  play('f2', 'f3')
  game.engineLine('move e7e5')
  play('g2', 'g4')
  game.engineLine('move d8h4')
  game.engineLine('0-1 {Black mates}')
  assert.deepEqual(view.shown.result, [{ result: '0-1', reason: 'Black mates' }, 'w'])
  assert.match(game.pgn(), /\[Result "0-1"\][\s\S]*2\. g4 Qh4#.*0-1$/)
  assert.equal(view.shown.problem, undefined)
})

test('a threefold repetition ends the game, and the engine is told', () => {
  start('w')
  for (let round = 0; round < 2; round++) {
    play('g1', 'f3')
    game.engineLine('move g8f6')
    play('f3', 'g1')
    game.engineLine('move f6g8')
  }
  assert.deepEqual(view.shown.result, [{ result: '1/2-1/2', reason: 'Draw by repetition' }, 'w'])
  assert.equal(engine.sent.at(-1), 'result 1/2-1/2 {Draw by repetition}')
  assert.equal(play('g1', 'f3'), false)
})

test('a fallen flag loses the game; the engine\'s late move is of no use', () => {
  start('w')
  play('e2', 'e4')
  time = 60_100
  mock.timers.tick(100)
  assert.deepEqual(view.shown.result, [{ result: '1-0', reason: 'Black loses on time' }, 'w'])
  assert.equal(engine.sent.at(-1), 'result 1-0 {Black loses on time}')
  game.engineLine('move e7e5')
  assert.equal(view.shown.problem, undefined)
  assert.deepEqual(view.shown.moves, [['e4']])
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

test('the person resigns: the engine is told, the game is over', () => {
  start('b')
  game.engineLine('move e2e4')
  game.resign()
  assert.deepEqual(view.shown.result, [{ result: '1-0', reason: 'Black resigns' }, 'b'])
  assert.equal(engine.sent.at(-1), 'result 1-0 {Black resigns}')
  assert.equal(play('e7', 'e5'), false)
})
