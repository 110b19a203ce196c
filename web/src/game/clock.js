// The two game clocks under a time control of a number of moves in a number
// of minutes: each side starts with the minutes, and gets them again after
// each period of moves it completes. Only the clock of the side to move runs.

export const TIME_CONTROLS = [
  { id: '40/1', moves: 40, minutes: 1 },
  { id: '40/2', moves: 40, minutes: 2 },
  { id: '40/5', moves: 40, minutes: 5 },
  { id: '40/10', moves: 40, minutes: 10 },
  { id: '40/30', moves: 40, minutes: 30 },
]
export const DEFAULT_TIME_CONTROL = '40/5'

export function timeControl(id) {
  return TIME_CONTROLS.find((tc) => tc.id === id) ?? timeControl(DEFAULT_TIME_CONTROL)
}

export function describeTimeControl({ moves, minutes }) {
  return `${moves} moves in ${minutes} minute${minutes === 1 ? '' : 's'}`
}

// The PGN TimeControl tag: moves/seconds.
export function pgnTimeControl({ moves, minutes }) {
  return `${moves}/${minutes * 60}`
}

export class GameClock {
  constructor({ moves, minutes }, now = () => performance.now()) {
    this.periodMoves = moves
    this.periodMs = minutes * 60_000
    this.now = now
    this.left = { w: this.periodMs, b: this.periodMs }
    this.moves = { w: 0, b: 0 }
    this.running = null
    this.since = 0
  }

  // Milliseconds left on colour's clock, counting the running time.
  remaining(colour) {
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
    if (this.moves[colour] % this.periodMoves === 0) this.left[colour] += this.periodMs
  }

  // The colour whose flag has fallen, or null.
  flagFallen() {
    return this.running !== null && this.remaining(this.running) <= 0 ? this.running : null
  }
}

// m:ss, with tenths under ten seconds.
export function formatClock(ms) {
  const clamped = Math.max(0, ms)
  if (clamped < 10_000) return `0:0${(Math.floor(clamped / 100) / 10).toFixed(1)}`
  const seconds = Math.floor(clamped / 1000)
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`
}
