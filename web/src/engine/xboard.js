// What the page makes of the lines the engine prints in xboard mode. The
// engine's search lines (branch factor, time per move, ...) are ignored but
// for the score line it prints before each move.

const MOVE = /^move ([a-h][1-8][a-h][1-8][qrbn]?)$/
const RESULT = /^(1-0|0-1|1\/2-1\/2) \{([^}]*)\}$/
const VALUE = /^Value = (-?\d+) \(ply = (\d+)\)$/
const PROBLEM = /^(illegal move|error)/i

// One of {kind: 'move', move}, {kind: 'result', result, reason},
// {kind: 'score', value, depth}, {kind: 'draw-offer'},
// {kind: 'problem', text}, or null for a line the page does not need.
export function parseEngineLine(line) {
  const text = line.trim()
  let match
  if ((match = MOVE.exec(text))) return { kind: 'move', move: match[1] }
  if ((match = RESULT.exec(text))) return { kind: 'result', result: match[1], reason: match[2] }
  if ((match = VALUE.exec(text))) return { kind: 'score', value: Number(match[1]), depth: Number(match[2]) }
  if (text === 'offer draw') return { kind: 'draw-offer' }
  if (PROBLEM.test(text)) return { kind: 'problem', text }
  return null
}

// A move as the engine writes it: origin, target and the promotion letter.
export function coordinateMove({ from, to, promotion }) {
  return `${from}${to}${promotion ?? ''}`
}

// Centiseconds, as "time" and "otim" give the clocks.
export function centiseconds(milliseconds) {
  return Math.max(0, Math.floor(milliseconds / 10))
}

const MATE_SCORE_BASE = 999899

// The engine's score in words: pawns from its own point of view, or the
// mate its search sees (the score of a mate tells the plies to it).
export function describeScore({ value, depth }) {
  if (Math.abs(value) >= MATE_SCORE_BASE) {
    const plies = Math.max(1, depth - (Math.abs(value) - MATE_SCORE_BASE))
    const moves = Math.ceil(plies / 2)
    return value > 0 ? `mates in ${moves}` : `is mated in ${moves}`
  }
  const pawns = value / 100
  return `${pawns > 0 ? '+' : ''}${pawns.toFixed(2)}`
}
