// One game between the person and the engine: the rules (chess.js), the
// clocks, the level, and the xboard conversation with the engine. The view
// shows what it is told; nothing here touches the page. The game in
// progress is kept in storage after every change, so that a reload resumes
// it (resume()).
import { Chess } from 'chess.js'
import { GameClock, isTimed, pgnTimeControl, timeControl as timeControlById } from './clock.js'
import { DEFAULT_LEVEL, engineClockFor, levelOf } from './levels.js'
import { claimHolds, drawByRule, lossOnTime } from './results.js'
import { centiseconds, coordinateMove, parseEngineLine } from '../engine/xboard.js'
import { INITIAL_FEN, pliesBefore, readPosition } from './position.js'

const ENGINE_NAME = 'Vidro 0.25'
const CLOCK_TICK_MS = 100
// Timed games are kept every this many ticks as the clock runs.
const SAVE_EVERY_TICKS = 10
// An engine that dies is reported at once (its worker says so); the
// watchdog is for one alive but silent. The engine stops thinking once it
// has used nine tenths of the clock it was sent (its time guard); an engine
// silent for longer than that and this grace (a fresh engine's start
// included) is taken for gone. Under a time control the watchdog waits no
// longer than this share of Vidro's own clock, so that a fresh engine still
// has time for the move.
const ENGINE_GUARD_SHARE = 0.9
export const WATCHDOG_GRACE_MS = 5_000
export const WATCHDOG_CLOCK_SHARE = 0.95
export const SAVED_VERSION = 1

const other = (colour) => (colour === 'w' ? 'b' : 'w')

// The square of the king in check in chess's position, or null.
export function kingInCheck(chess) {
  if (!chess.inCheck()) return null
  return chess.board().flat().find((p) => p?.type === 'k' && p.color === chess.turn()).square
}

// The legal moves that typed text can mean in chess's position (see
// Game.typedMove): none, one, or more when it is ambiguous.
export function typedMoves(chess, typed) {
  const coordinates = /^([a-h][1-8])-?([a-h][1-8])=?([qrbn])?$/i.exec(typed)
  if (coordinates) {
    const [from, to, piece] = coordinates.slice(1).map((part) => part?.toLowerCase())
    const move = chess.moves({ square: from, verbose: true })
      .find((m) => m.to === to && (!m.promotion || m.promotion === (piece ?? 'q')))
    return move ? [move] : []
  }
  const castling = typed.replace(/^[0o]-[0o]-[0o]([+#]?)$/i, 'O-O-O$1').replace(/^[0o]-[0o]([+#]?)$/i, 'O-O$1')
  // As typed, with a piece letter in capitals, and with "=Q" where a pawn
  // reaches the last rank without a letter; a promotion letter in capitals.
  const spellings = new Set([castling])
  if (/^[nbrqk]/.test(castling)) spellings.add(castling[0].toUpperCase() + castling.slice(1))
  for (const spelling of [...spellings]) {
    const promotion = /^(.*[18])=?([qrbn])([+#]?)$/i.exec(spelling)
    if (promotion) spellings.add(`${promotion[1]}=${promotion[2].toUpperCase()}${promotion[3]}`)
    else if (/^[a-h](x[a-h])?[18][+#]?$/.test(spelling)) spellings.add(spelling.replace(/([18])([+#]?)$/, '$1=Q$2'))
  }
  const found = new Map()
  for (const spelling of spellings) {
    try {
      const move = new Chess(chess.fen()).move(spelling)
      found.set(move.lan, move)
    } catch {
      // Not a move here.
    }
  }
  return [...found.values()]
}

export class Game {
  // now: the clocks' time source in milliseconds; storage: {save(game),
  // clear()} that keeps the game in progress, or null.
  constructor({ engine, view, now = () => performance.now(), storage = null }) {
    this.engine = engine
    this.view = view
    this.now = now
    this.storage = storage
    this.chess = new Chess()
    this.phase = 'idle' // person | engine | over | failed
    this.personColour = 'w'
    // The position the game started from, as a FEN: the initial one unless
    // the person gave another.
    this.startFen = INITIAL_FEN
    this.timeControl = timeControlById()
    this.level = DEFAULT_LEVEL
    // The levels Vidro has played at in this game, for the PGN.
    this.levels = [DEFAULT_LEVEL]
    this.clock = null
    this.timer = null
    this.ticks = 0
    this.result = null
    // The engine is searching: it reads nothing until it has answered.
    this.engineThinking = false
    // The engine is in force mode: it records moves without answering.
    this.forced = false
    // The engine was told to go at the fifty-move point, where it may claim
    // the draw first: after a claim it still thinks about that go.
    this.goAfterClaim = false
    // When the engine, asked for a move, is taken for gone.
    this.askedAt = 0
    this.deadline = null
    this.sentClock = 0
  }

  get engineColour() {
    return other(this.personColour)
  }

  // A game is on: the person or the engine is to move.
  get inProgress() {
    return this.phase === 'person' || this.phase === 'engine'
  }

  // The person's last move, and the engine's answer, can be taken back.
  get canTakeBack() {
    return this.inProgress && this.chess.history({ verbose: true }).some((m) => m.color === this.personColour)
  }

  // ------------------------------------------------------------ starting

  // fen: the position to start from (checked with readPosition), else the
  // initial one.
  start({ colour, timeControl, level = this.level, fen = INITIAL_FEN }) {
    this.personColour = colour
    this.timeControl = timeControl
    this.level = levelOf(level).level
    this.levels = [this.level]
    this.startFen = fen
    this.chess = new Chess(fen)
    this.result = null
    this.clock = new GameClock(timeControl, this.now)
    this.setHeaders(new Date())
    this.phase = 'idle'
    this.view.newGame(colour, timeControl)
    this.show()
    if (!this.connect()) return
    this.play()
    this.startTimer()
  }

  // The game kept by a page before this one: true when it is on the board
  // again (a game in progress goes on with a fresh engine, a finished one
  // is shown with its result).
  resume(saved) {
    if (saved?.version !== SAVED_VERSION || !Array.isArray(saved.moves)) return false
    const startFen = saved.fen ?? INITIAL_FEN
    if (startFen !== INITIAL_FEN && !readPosition(startFen).fen) return false
    const chess = new Chess(startFen)
    try {
      for (const move of saved.moves) chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] })
    } catch {
      return false
    }
    this.personColour = saved.colour === 'b' ? 'b' : 'w'
    this.timeControl = timeControlById(saved.timeControl)
    this.level = levelOf(saved.level).level
    this.levels = Array.isArray(saved.levels) && saved.levels.length > 0 ? saved.levels.map((l) => levelOf(l).level) : [this.level]
    this.chess = chess
    this.startFen = startFen
    this.clock = new GameClock(this.timeControl, this.now)
    if (saved.clock) this.clock.restore(saved.clock)
    this.setHeaders(new Date(saved.date ?? Date.now()))
    this.result = null
    this.phase = 'idle'
    this.view.newGame(this.personColour, this.timeControl)
    this.show()
    if (saved.result) {
      this.finish(saved.result, { tellEngine: false, resumed: true })
      return true
    }
    if (!this.connect()) return true
    this.play()
    this.startTimer()
    return true
  }

  setHeaders(date) {
    this.date = date
    this.setPlayers()
    this.chess.setHeader('Event', 'Casual game')
    this.chess.setHeader('Site', 'Vidro in the browser')
    this.chess.setHeader('Date', date.toISOString().slice(0, 10).replaceAll('-', '.'))
    this.chess.setHeader('TimeControl', pgnTimeControl(this.timeControl))
  }

  // The players' tags: Vidro with the levels it has played at in this game,
  // "Vidro 0.25 (level 4)" or "Vidro 0.25 (level 4, then 6)".
  setPlayers() {
    const engine = `${ENGINE_NAME} (level ${this.levels.join(', then ')})`
    const [white, black] = this.personColour === 'w' ? ['You', engine] : [engine, 'You']
    this.chess.setHeader('White', white)
    this.chess.setHeader('Black', black)
  }

  // Sets the engine up on the game as it stands: a fresh engine when this
  // one is thinking (it would answer the old position first) or gone; then
  // new, the time control and, in force mode, the position the game started
  // from (setboard, unless the initial one) and the moves so far. False when
  // no engine could start (the failure has been reported).
  connect() {
    if (this.engineThinking) this.engine.terminate()
    this.engineThinking = false
    this.goAfterClaim = false
    if (!this.engine.running) {
      if (!this.engine.start()) return false
      this.engine.send('xboard')
    }
    this.engine.send('new')
    if (isTimed(this.timeControl)) this.engine.send(`level ${this.timeControl.moves} ${this.timeControl.minutes} 0`)
    const moves = this.chess.history({ verbose: true })
    const setUp = this.startFen !== INITIAL_FEN
    this.forced = moves.length > 0 || setUp
    if (this.forced) {
      this.engine.send('force')
      if (setUp) this.engine.send(`setboard ${this.startFen}`)
      for (const move of moves) this.engine.send(coordinateMove(move))
    }
    return true
  }

  // The side to move has the turn; the engine is told to move with go.
  play() {
    if (this.chess.turn() === this.personColour) {
      this.personToMove()
      return
    }
    this.sendClocks()
    this.engine.send('go')
    this.forced = false
    this.engineToMove()
  }

  startTimer() {
    clearInterval(this.timer)
    this.timer = setInterval(() => this.tick(), CLOCK_TICK_MS)
    this.save()
  }

  // --------------------------------------------------------------- turns

  personToMove() {
    this.phase = 'person'
    this.deadline = null
    this.clock.start(this.personColour)
    this.showClocks()
    this.view.status('Your move')
    this.view.allowMoves(this.personColour)
  }

  engineToMove() {
    this.phase = 'engine'
    this.engineThinking = true
    this.clock.start(this.engineColour)
    this.showClocks()
    this.askedAt = this.now()
    const spare = this.clock.remaining(this.engineColour) * WATCHDOG_CLOCK_SHARE
    this.deadline = this.askedAt + Math.min(this.sentClock * ENGINE_GUARD_SHARE + WATCHDOG_GRACE_MS, spare)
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
    this.show(move, 'person')
    const draw = drawByRule(this.chess)
    if (draw) {
      // The engine records the move without answering it, then the result.
      if (!this.forced) this.engine.send('force')
      this.forced = true
      this.engine.send(coordinateMove(move))
      this.finish(draw, { tellEngine: true })
      return true
    }
    this.sendClocks()
    this.engine.send(coordinateMove(move))
    // In force mode the engine takes the move and is then told to answer,
    // unless the move gave mate or stalemate: the engine says so by itself.
    // At the fifty-move point it claims the draw by itself when it is not
    // ahead, but plays on only when told to go, as it would have without
    // force mode; so it is told, and a claim may come before it thinks.
    if (this.forced && !this.chess.isCheckmate() && !this.chess.isStalemate()) {
      this.goAfterClaim = this.chess.isDrawByFiftyMoves()
      this.engine.send('go')
      this.forced = false
    }
    this.engineToMove()
    this.save()
    return true
  }

  // A move typed by the person: coordinates in either case (e2e4, E2E4,
  // e7e8q; a promotion without a letter is to a queen) or SAN (Nf3, exd5,
  // O-O, e8=Q), its piece letter in either case where that says one move
  // (nf3; bxc4 may be a pawn's or a bishop's, and is then asked about), a
  // promotion without a letter again to a queen. Returns null when played,
  // or why not, in words.
  typedMove(text) {
    const typed = text.trim()
    if (this.phase !== 'person') return this.inProgress ? 'Wait for Vidro\'s move.' : 'No game is on: start a new game.'
    const moves = typedMoves(this.chess, typed)
    if (moves.length === 0) return `${typed || 'That'} is not a legal move here.`
    if (moves.length > 1) {
      return `${typed} could be ${moves.map((m) => m.san).join(' or ')}: type the piece's letter in capitals for a piece (B), or the pawn's move as it is.`
    }
    const [move] = moves
    this.personMove({ from: move.from, to: move.to, promotion: move.promotion })
    return null
  }

  // The engine's clock as "time" (the level's thinking time, capped by its
  // real clock under a time control), the person's as "otim", before each
  // of its moves.
  sendClocks() {
    const ply = this.enginePly()
    const own = engineClockFor(this.level, ply, this.clock.remaining(this.engineColour))
    const theirs = this.clock.timed ? this.clock.remaining(this.personColour) : own
    this.sentClock = own
    this.engine.send(`time ${centiseconds(own)}`)
    this.engine.send(`otim ${centiseconds(theirs)}`)
  }

  // The plies from the initial position to the move now, as the engine
  // counts them to share its clock: a position set up counts its move
  // number.
  enginePly() {
    return pliesBefore(this.startFen) + this.chess.history().length
  }

  // The level of the engine's next moves.
  setLevel(level) {
    this.level = levelOf(level).level
    if (this.inProgress && this.levels.at(-1) !== this.level) {
      this.levels.push(this.level)
      this.setPlayers()
    }
    this.save()
  }

  // ------------------------------------------------------ engine's lines

  engineLine(text) {
    const line = parseEngineLine(text)
    if (line === null || this.phase === 'idle') return
    // A claim made before a go the engine was sent leaves it thinking (see
    // personMove): only its move ends that.
    if (line.kind === 'move' || (line.kind === 'result' && !this.goAfterClaim)) this.engineThinking = false
    if (line.kind === 'move') this.goAfterClaim = false
    // After the end of a game (a flag fell while the engine thought) the
    // engine's last words about it are of no use.
    if (this.phase === 'over' || this.phase === 'failed') return
    switch (line.kind) {
      case 'score':
        this.view.score(line, this.engineColour)
        break
      case 'move':
        this.engineMove(line.move)
        break
      case 'result':
        this.engineResult(line)
        break
      case 'problem':
        this.fail('Vidro gave an answer the page cannot use.', { details: `The engine answered "${line.text}".` })
        break
      case 'refused':
        this.fail(`Vidro cannot play from this position: ${line.reason}.`, { details: `The engine answered "${text.trim()}".` })
        break
    }
  }

  engineMove(text) {
    if (this.phase !== 'engine') {
      this.fail('Vidro played a move when it was not its turn.', { details: `The engine played ${text}.` })
      return
    }
    let move
    try {
      move = this.chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] })
    } catch {
      this.fail('Vidro played a move the rules forbid here.', { details: `The engine played ${text} in ${this.chess.fen()}.` })
      return
    }
    this.clock.moveMade(this.engineColour)
    this.show(move, 'engine')
    const draw = drawByRule(this.chess)
    if (draw) {
      this.finish(draw, { tellEngine: true })
      return
    }
    this.personToMove()
    this.save()
  }

  engineResult(claim) {
    if (!claimHolds(claim, this.chess)) {
      this.fail('Vidro claimed a result the position does not show.',
        { details: `The engine claimed "${claim.result} {${claim.reason}}" in ${this.chess.fen()}.` })
      return
    }
    this.finish({ result: claim.result, reason: claim.reason }, { tellEngine: false })
  }

  // The engine's worker has stopped or could not start (also before the
  // first move). text is in words, details for the curious.
  engineStopped(text, log, details = '') {
    if (this.phase === 'over') return
    this.fail(text, { log, details })
  }

  // ----------------------------------------------------------- game end

  // The person gives the game up.
  resign() {
    if (!this.inProgress) return
    const [result, loser] = this.personColour === 'w' ? ['0-1', 'White'] : ['1-0', 'Black']
    this.finish({ result, reason: `${loser} resigns` }, { tellEngine: true })
  }

  tick() {
    if (!this.inProgress) return
    const fallen = this.clock.flagFallen()
    if (fallen) {
      this.finish(lossOnTime(fallen), { tellEngine: true })
      return
    }
    if (this.phase === 'engine' && this.deadline !== null && this.now() > this.deadline) {
      const silent = Math.round((this.now() - this.askedAt) / 1000)
      this.fail('Vidro has stopped answering.', {
        details: `The engine was sent a clock of ${(this.sentClock / 1000).toFixed(1)} s for its move and has not answered for ${silent} s.`,
      })
      return
    }
    this.showClocks()
    this.ticks += 1
    if (this.clock.timed && this.ticks % SAVE_EVERY_TICKS === 0) this.save()
  }

  finish(result, { tellEngine, resumed = false }) {
    this.phase = 'over'
    this.result = result
    this.deadline = null
    this.clock.stop()
    this.chess.setHeader('Result', result.result)
    this.chess.setComment(result.reason)
    if (tellEngine) this.engine.send(`result ${result.result} {${result.reason}}`)
    this.showClocks()
    this.view.allowMoves(null)
    this.view.result(result, this.personColour, { resumed })
    this.save()
  }

  // The game cannot go on with this engine; the moves are kept, and
  // restart() goes on from them with a fresh one.
  fail(text, { log = this.engine.log, details = '' } = {}) {
    this.phase = 'failed'
    this.deadline = null
    if (this.clock) this.clock.stop()
    this.showClocks()
    // A confused engine is not asked for another game: the next starts a new one.
    this.engineThinking = false
    this.engine.terminate()
    this.view.allowMoves(null)
    this.view.problem({ text, details, log })
    this.save()
  }

  // "Start again from this position": the moves so far to a fresh engine.
  restart() {
    if (this.phase !== 'failed' || !this.clock) return
    this.engine.terminate()
    this.view.newGame(this.personColour, this.timeControl)
    this.show()
    if (!this.connect()) return
    this.play()
    this.startTimer()
  }

  // Takes back the person's last move and the engine's answer to it (or the
  // search for one): the engine is set up anew on the moves before them.
  takeBack() {
    if (!this.canTakeBack) return false
    for (;;) {
      const move = this.chess.undo()
      this.clock.moveTakenBack(move.color)
      if (move.color === this.personColour) break
    }
    this.clock.stop()
    this.view.score(null, this.engineColour)
    this.show()
    if (!this.connect()) return true
    this.personToMove()
    this.save()
    return true
  }

  // -------------------------------------------------------------- views

  show(lastMove = null, by = null) {
    const chess = this.chess
    this.view.position({ fen: chess.fen(), lastMove, check: kingInCheck(chess), mate: chess.isCheckmate(), by })
    this.view.moves(chess.history({ verbose: true }))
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

  // What a reload needs to resume the game.
  saved() {
    return {
      version: SAVED_VERSION,
      colour: this.personColour,
      timeControl: this.timeControl.id,
      level: this.level,
      levels: this.levels,
      fen: this.startFen === INITIAL_FEN ? undefined : this.startFen,
      moves: this.chess.history({ verbose: true }).map(coordinateMove),
      clock: this.clock?.saved() ?? null,
      result: this.result,
      date: this.date?.toISOString(),
    }
  }

  save() {
    if (this.storage && this.clock) this.storage.save(this.saved())
  }

  pgn() {
    return this.chess.pgn()
  }

  fen() {
    return this.chess.fen()
  }
}
