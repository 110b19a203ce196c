// The two game clocks under a time control of a number of moves in a number
// of minutes: each side starts with the minutes, and gets them again after
// each period of moves it completes. Only the clock of the side to move runs.
// An untimed game has clocks that never run down.

export const UNTIMED = { id: 'none', moves: 0, minutes: 0 }
export const TIME_CONTROLS = [
  UNTIMED,
  { id: '40/1', moves: 40, minutes: 1 },
  { id: '40/2', moves: 40, minutes: 2 },
  { id: '40/5', moves: 40, minutes: 5 },
  { id: '40/10', moves: 40, minutes: 10 },
  { id: '40/30', moves: 40, minutes: 30 },
]
export const DEFAULT_TIME_CONTROL = UNTIMED.id

export const isTimed = (tc) => tc.moves > 0

export function timeControl(id) {
  return TIME_CONTROLS.find((tc) => tc.id === id) ?? timeControl(DEFAULT_TIME_CONTROL)
}

export function describeTimeControl(tc) {
  if (!isTimed(tc)) return 'No clock'
  const { moves, minutes } = tc
  return `${moves} moves in ${minutes} minute${minutes === 1 ? '' : 's'}`
}

// The PGN TimeControl tag: moves/seconds, or "-" for a game without a clock.
export function pgnTimeControl(tc) {
  return isTimed(tc) ? `${tc.moves}/${tc.minutes * 60}` : '-'
}

export class GameClock {
  constructor(tc, now = () => performance.now()) {
    this.timed = isTimed(tc)
    this.periodMoves = tc.moves
    this.periodMs = tc.minutes * 60_000
    this.now = now
    this.left = { w: this.periodMs, b: this.periodMs }
    this.moves = { w: 0, b: 0 }
    this.running = null
    this.since = 0
  }

  // Milliseconds left on colour's clock, counting the running time
  // (Infinity without a clock).
  remaining(colour) {
    if (!this.timed) return Infinity
    const running = this.running === colour ? this.now() - this.since : 0
    return this.left[colour] - running
  }

  start(colour) {
    this.stop()
    this.running = colour
    this.since = this.now()
  }

  stop() {
    if (this.running === null) return
    this.left[this.running] = this.remaining(this.running)
    this.running = null
  }

  // colour has made a move: its clock stops, and a completed period of moves
  // adds the period's time.
  moveMade(colour) {
    if (this.running === colour) this.stop()
    this.moves[colour] += 1
    if (this.timed && this.moves[colour] % this.periodMoves === 0) this.left[colour] += this.periodMs
  }

  // colour's last move is taken back: the period's time it brought goes too
  // (the time it took is not given back).
  moveTakenBack(colour) {
    if (this.moves[colour] === 0) return
    if (this.timed && this.moves[colour] % this.periodMoves === 0) this.left[colour] -= this.periodMs
    this.moves[colour] -= 1
  }

  // The colour whose flag has fallen, or null.
  flagFallen() {
    return this.timed && this.running !== null && this.remaining(this.running) <= 0 ? this.running : null
  }

  // What a reload needs to go on: the time left and the moves counted.
  saved() {
    return { left: { w: this.remaining('w'), b: this.remaining('b') }, moves: { ...this.moves } }
  }

  restore({ left, moves }) {
    this.stop()
    if (this.timed) this.left = { w: left.w, b: left.b }
    this.moves = { w: moves.w, b: moves.b }
  }
}

// m:ss, with tenths under ten seconds; nothing for a clock that does not run.
export function formatClock(ms) {
  if (ms === Infinity) return ''
  const clamped = Math.max(0, ms)
  if (clamped < 10_000) return `0:0${(Math.floor(clamped / 100) / 10).toFixed(1)}`
  const seconds = Math.floor(clamped / 1000)
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`
}
