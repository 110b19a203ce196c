// Results in words, and the checks of the engine's result claims against
// the rules as chess.js knows them.

const WINNER = { '1-0': 'w', '0-1': 'b' }

// A line for the person: the result, why, and who won.
export function describeResult({ result, reason }, personColour) {
  const winner = WINNER[result]
  const outcome = winner === undefined ? 'a draw' : winner === personColour ? 'you win' : 'Vidro wins'
  return `${result} (${reason}): ${outcome}`
}

// The game-end dialog's title: who won, seen from the person.
export function resultHeadline({ result }, personColour) {
  const winner = WINNER[result]
  if (winner === undefined) return 'Draw'
  return winner === personColour ? 'You win' : 'Vidro wins'
}

const REASONS = {
  'White mates': 'White gives mate.',
  'Black mates': 'Black gives mate.',
  Stalemate: 'Stalemate: the side to move has no legal move and is not in check.',
  '50 move rule': 'Fifty moves each without a capture or a pawn move.',
  'Draw by repetition': 'The same position has come three times.',
  'Insufficient material': 'Neither side has the pieces left to give mate.',
  'White loses on time': "White's time has run out.",
  'Black loses on time': "Black's time has run out.",
  'White resigns': 'White gives the game up.',
  'Black resigns': 'Black gives the game up.',
}

// Why the game ended, as a sentence.
export const reasonInWords = ({ reason }) => REASONS[reason] ?? `${reason}.`

// Whether the position backs the engine's claim: a mate, a stalemate or
// the fifty-move rule (which the engine applies as the halfmove clock
// reaching 100, and claims only when it is not ahead).
export function claimHolds({ result, reason }, chess) {
  if (/mates/.test(reason)) {
    const mated = chess.turn()
    return chess.isCheckmate() && WINNER[result] === (mated === 'w' ? 'b' : 'w')
  }
  if (/stalemate/i.test(reason)) return result === '1/2-1/2' && chess.isStalemate()
  if (/50 move/.test(reason)) return result === '1/2-1/2' && halfmoveClock(chess) >= 100
  return true
}

function halfmoveClock(chess) {
  return Number(chess.fen().split(' ')[4])
}

// The draws the engine does not claim, which the page then ends the game
// with: the threefold repetition and mating material gone.
export function drawByRule(chess) {
  if (chess.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'Draw by repetition' }
  if (chess.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'Insufficient material' }
  return null
}

export function lossOnTime(colour) {
  return colour === 'w'
    ? { result: '0-1', reason: 'White loses on time' }
    : { result: '1-0', reason: 'Black loses on time' }
}
