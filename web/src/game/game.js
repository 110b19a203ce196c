// One game between the person and the engine: the rules (chess.js), the
// clocks, and the xboard conversation with the engine. The view shows what
// it is told; nothing here touches the page.
import { Chess } from 'chess.js'
import { GameClock, pgnTimeControl } from './clock.js'
import { claimHolds, drawByRule, lossOnTime } from './results.js'
import { centiseconds, coordinateMove, parseEngineLine } from '../engine/xboard.js'

const ENGINE_NAME = 'Vidro 0.25'
const CLOCK_TICK_MS = 100

const other = (colour) => (colour === 'w' ? 'b' : 'w')

export class Game {
  // now: the clocks' time source in milliseconds.
  constructor({ engine, view, now = () => performance.now() }) {
    this.engine = engine
    this.view = view
    this.now = now
    this.chess = new Chess()
    this.phase = 'idle' // person | engine | over | failed
    this.personColour = 'w'
    this.clock = null
    this.timer = null
    this.result = null
    // The engine is searching: it reads nothing until it has answered.
    this.engineThinking = false
  }

  get engineColour() {
    return other(this.personColour)
  }

  // ------------------------------------------------------------ starting

  start({ colour, timeControl }) {
    // A thinking engine would answer the old game first (it may still be
    // thinking after a game that ended on the clock): it starts afresh.
    if (this.engineThinking) this.engine.terminate()
    this.engineThinking = false
    if (!this.engine.running) {
      if (!this.engine.start()) return
      this.engine.send('xboard')
    }
    this.personColour = colour
    this.timeControl = timeControl
    this.chess = new Chess()
    this.result = null
    this.clock = new GameClock(timeControl, this.now)
    this.setHeaders()
    this.engine.send('new')
    this.engine.send(`level ${timeControl.moves} ${timeControl.minutes} 0`)
    this.view.newGame(colour, timeControl)
    this.show()
    if (colour === 'w') {
      this.personToMove()
    } else {
      this.sendClocks()
      this.engine.send('go')
      this.engineToMove()
    }
    clearInterval(this.timer)
    this.timer = setInterval(() => this.tick(), CLOCK_TICK_MS)
  }

  setHeaders() {
    const [white, black] = this.personColour === 'w' ? ['You', ENGINE_NAME] : [ENGINE_NAME, 'You']
    const date = new Date().toISOString().slice(0, 10).replaceAll('-', '.')
    this.chess.setHeader('Event', 'Casual game')
    this.chess.setHeader('Site', 'Vidro in the browser')
    this.chess.setHeader('Date', date)
    this.chess.setHeader('White', white)
    this.chess.setHeader('Black', black)
    this.chess.setHeader('TimeControl', pgnTimeControl(this.timeControl))
  }

  // --------------------------------------------------------------- turns

  personToMove() {
    this.phase = 'person'
    this.clock.start(this.personColour)
    this.view.status('Your move')
    this.view.allowMoves(this.personColour)
  }

  engineToMove() {
    this.phase = 'engine'
    this.engineThinking = true
    this.clock.start(this.engineColour)
    this.view.status('Vidro is thinking…')
    this.view.allowMoves(null)
  }

  // The legal moves of the person from square, for the board.
  legalMoves(square) {
    if (this.phase !== 'person') return []
    return this.chess.moves({ square, verbose: true })
  }

  // A move of the person from the board; false when the rules forbid it,
  // and then nothing is sent.
  personMove({ from, to, promotion }) {
    if (this.phase !== 'person') return false
    let move
    try {
      move = this.chess.move({ from, to, promotion })
    } catch {
      return false
    }
    this.clock.moveMade(this.personColour)
    this.show(move)
    const draw = drawByRule(this.chess)
    if (draw) {
      // The engine records the move without answering it, then the result.
      this.engine.send('force')
      this.engine.send(coordinateMove(move))
      this.finish(draw, { tellEngine: true })
      return true
    }
    this.sendClocks()
    this.engine.send(coordinateMove(move))
    this.engineToMove()
    return true
  }

  // The engine's clock as "time", the person's as "otim", before each of
  // its moves, so that the engine thinks on the clock the page shows.
  sendClocks() {
    this.engine.send(`time ${centiseconds(this.clock.remaining(this.engineColour))}`)
    this.engine.send(`otim ${centiseconds(this.clock.remaining(this.personColour))}`)
  }

  // ------------------------------------------------------ engine's lines

  engineLine(text) {
    const line = parseEngineLine(text)
    if (line === null || this.phase === 'idle') return
    if (line.kind === 'move' || line.kind === 'result') this.engineThinking = false
    // After the end of a game (a flag fell while the engine thought) the
    // engine's last words about it are of no use.
    if (this.phase === 'over' || this.phase === 'failed') return
    switch (line.kind) {
      case 'score':
        this.view.score(line)
        break
      case 'move':
        this.engineMove(line.move)
        break
      case 'result':
        this.engineResult(line)
        break
      case 'problem':
        this.fail(`Vidro answered "${line.text}", which the page cannot use.`)
        break
    }
  }

  engineMove(text) {
    if (this.phase !== 'engine') {
      this.fail(`Vidro played ${text} when it was not its turn.`)
      return
    }
    let move
    try {
      move = this.chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] })
    } catch {
      this.fail(`Vidro played ${text}, a move the rules forbid here.`)
      return
    }
    this.clock.moveMade(this.engineColour)
    this.show(move)
    const draw = drawByRule(this.chess)
    if (draw) {
      this.finish(draw, { tellEngine: true })
      return
    }
    this.personToMove()
  }

  engineResult(claim) {
    if (!claimHolds(claim, this.chess)) {
      this.fail(`Vidro claimed "${claim.result} {${claim.reason}}", which the position does not show.`)
      return
    }
    this.finish({ result: claim.result, reason: claim.reason }, { tellEngine: false })
  }

  // Also before the first game: an engine that cannot start.
  engineStopped(text, log) {
    this.fail(text, log)
  }

  // ----------------------------------------------------------- game end

  // The person gives the game up.
  resign() {
    if (this.phase !== 'person' && this.phase !== 'engine') return
    const [result, loser] = this.personColour === 'w' ? ['0-1', 'White'] : ['1-0', 'Black']
    this.finish({ result, reason: `${loser} resigns` }, { tellEngine: true })
  }

  tick() {
    if (this.phase !== 'person' && this.phase !== 'engine') return
    const fallen = this.clock.flagFallen()
    if (fallen) {
      this.finish(lossOnTime(fallen), { tellEngine: true })
      return
    }
    this.showClocks()
  }

  finish(result, { tellEngine }) {
    this.phase = 'over'
    this.result = result
    this.clock.stop()
    this.chess.setHeader('Result', result.result)
    this.chess.setComment(result.reason)
    if (tellEngine) this.engine.send(`result ${result.result} {${result.reason}}`)
    this.showClocks()
    this.view.allowMoves(null)
    this.view.result(result, this.personColour)
  }

  fail(text, log = this.engine.log) {
    this.phase = 'failed'
    if (this.clock) this.clock.stop()
    this.showClocks()
    // A confused engine is not asked for another game: the next starts a new one.
    this.engine.terminate()
    this.view.allowMoves(null)
    this.view.problem(text, log)
  }

  // -------------------------------------------------------------- views

  show(lastMove = null) {
    this.view.position(this.chess.fen(), lastMove)
    this.view.moves(this.chess.history())
    this.showClocks()
  }

  showClocks() {
    if (!this.clock) return
    this.view.clocks({
      w: this.clock.remaining('w'),
      b: this.clock.remaining('b'),
      running: this.clock.running,
    })
  }

  pgn() {
    return this.chess.pgn()
  }
}
