// What the page makes of the lines the engine prints in xboard mode. The
// engine's search lines (branch factor, time per move, ...) are ignored but
// for the score line it prints before each move.

const MOVE = /^move ([a-h][1-8][a-h][1-8][qrbn]?)$/
const RESULT = /^(1-0|0-1|1\/2-1\/2) \{([^}]*)\}$/
const VALUE = /^Value = (-?\d+) \(ply = (\d+)\)$/
const PROBLEM = /^(illegal move|error)/i
const REFUSED = /^tellusererror Illegal position: (.*)$/

// One of {kind: 'move', move}, {kind: 'result', result, reason},
// {kind: 'score', value, depth}, {kind: 'draw-offer'},
// {kind: 'problem', text}, {kind: 'refused', reason} (a position set up
// that the engine cannot play), or null for a line the page does not need.
export function parseEngineLine(line) {
  const text = line.trim()
  let match
  if ((match = MOVE.exec(text))) return { kind: 'move', move: match[1] }
  if ((match = RESULT.exec(text))) return { kind: 'result', result: match[1], reason: match[2] }
  if ((match = VALUE.exec(text))) return { kind: 'score', value: Number(match[1]), depth: Number(match[2]) }
  if (text === 'offer draw') return { kind: 'draw-offer' }
  if ((match = REFUSED.exec(text))) return { kind: 'refused', reason: match[1] }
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

// The moves to the mate the engine's score announces: positive when the
// engine mates, negative when it is mated, null for a score in pawns. The
// score of a mate found at depth d in p plies is the base plus d - p.
export function mateDistance({ value, depth }) {
  if (Math.abs(value) < MATE_SCORE_BASE) return null
  const plies = Math.max(1, depth - (Math.abs(value) - MATE_SCORE_BASE))
  const moves = Math.ceil(plies / 2)
  return value > 0 ? moves : -moves
}

// The engine's score (from its own side) as White's advantage in pawns.
export function pawnsForWhite({ value }, engineColour) {
  return (engineColour === 'w' ? value : -value) / 100
}

const pawnWords = (pawns) => {
  const rounded = Math.round(pawns * 10) / 10
  return `${rounded} pawn${rounded === 1 ? '' : 's'}`
}

// What the engine thinks of the game, in words, then White's advantage as
// a figure: "Vidro thinks it is 2 pawns ahead (White +2.00)".
export function describeScore(line, engineColour) {
  const mate = mateDistance(line)
  if (mate !== null) {
    return mate > 0 ? `Vidro sees a mate in ${mate}` : `Vidro sees that you can mate in ${-mate}`
  }
  const own = line.value / 100
  const white = pawnsForWhite(line, engineColour)
  const figure = `White ${white > 0 ? '+' : ''}${white.toFixed(2)}`
  if (Math.abs(own) < 0.3) return `Vidro thinks the game is even (${figure})`
  return own > 0
    ? `Vidro thinks it is ${pawnWords(own)} ahead (${figure})`
    : `Vidro thinks you are ${pawnWords(-own)} ahead (${figure})`
}
