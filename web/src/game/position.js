// A position to start a game from, given as a FEN: read with chess.js, and
// refused in words when Vidro could not play from it, for the reasons the
// engine itself refuses one (it then answers setboard with "tellusererror
// Illegal position"), or when there is no game left to play in it.
import { Chess, validateFen } from 'chess.js'

export const INITIAL_FEN = new Chess().fen()

const COLOURS = { w: 'White', b: 'Black' }
// Castling right, and the king's and the rook's home squares.
const CASTLING = { K: ['e1', 'h1', 'w'], Q: ['e1', 'a1', 'w'], k: ['e8', 'h8', 'b'], q: ['e8', 'a8', 'b'] }

// The FEN of a text, its half-move clock and move number filled in when
// they are missing (as the engine reads one), or null for no FEN at all.
function completed(text) {
  const fields = text.trim().split(/\s+/)
  if (fields.length === 4) fields.push('0', '1')
  else if (fields.length === 5) fields.push('1')
  return fields.length === 6 ? fields.join(' ') : null
}

const reason = (text) => text.replace(/^Invalid FEN: /, '').replace(/\.$/, '')

// {fen} of a position Vidro plays from, or {problem} in words.
export function readPosition(text) {
  const fen = completed(text)
  if (fen === null) return { problem: 'This is not a FEN: it has six fields (the pieces, the side to move, castling, en passant, and two counts), the last two may be left out.' }
  const valid = validateFen(fen)
  if (!valid.ok) return { problem: `Vidro cannot play from this position: ${reason(valid.error)}.` }
  const chess = new Chess(fen)
  const [, turn, castling, enPassant] = fen.split(' ')
  const pieces = chess.board().flat().filter(Boolean)
  for (const colour of ['w', 'b']) {
    const own = pieces.filter((p) => p.color === colour)
    if (own.length > 16) return { problem: `Vidro cannot play from this position: ${COLOURS[colour]} has more than sixteen pieces.` }
    if (own.filter((p) => p.type === 'p').length > 8) return { problem: `Vidro cannot play from this position: ${COLOURS[colour]} has more than eight pawns.` }
  }
  const on = (square) => chess.get(square)
  for (const right of castling.replace('-', '')) {
    const [king, rook, colour] = CASTLING[right]
    if (on(king)?.type !== 'k' || on(king)?.color !== colour || on(rook)?.type !== 'r' || on(rook)?.color !== colour) {
      return { problem: `Vidro cannot play from this position: ${COLOURS[colour]} may castle (${right}) without its king and rook on ${king} and ${rook}.` }
    }
  }
  if (enPassant !== '-') {
    // The pawn that has just stepped two squares stands in front of the
    // square it passed, and the square it came from is empty.
    const file = enPassant[0]
    const [passedRank, pawnRank, fromRank, mover] = turn === 'w' ? [6, 5, 7, 'b'] : [3, 4, 2, 'w']
    const pawn = on(`${file}${pawnRank}`)
    if (Number(enPassant[1]) !== passedRank || pawn?.type !== 'p' || pawn?.color !== mover
      || on(`${file}${passedRank}`) || on(`${file}${fromRank}`)) {
      return { problem: `Vidro cannot play from this position: no pawn can just have passed ${enPassant}.` }
    }
  }
  const waiting = turn === 'w' ? 'b' : 'w'
  const swapped = new Chess(fen.replace(/ [wb] (\S+) \S+ /, ` ${waiting} $1 - `), { skipValidation: true })
  if (swapped.inCheck()) return { problem: `Vidro cannot play from this position: ${COLOURS[waiting]} is in check with ${COLOURS[turn]} to move.` }
  if (chess.isCheckmate()) return { problem: 'There is no game to play from this position: it is checkmate.' }
  if (chess.isStalemate()) return { problem: 'There is no game to play from this position: it is stalemate.' }
  return { fen: chess.fen() }
}

// The plies a game from the initial position has made when it stands at
// the position start, as its side to move and move number tell.
export function pliesBefore(start) {
  const [, turn, , , , number] = start.split(' ')
  return (Number(number) - 1) * 2 + (turn === 'b' ? 1 : 0)
}

// The move number of ply (1: the first move made from the position start)
// and whether White made it.
export function plyName(start, ply) {
  const index = pliesBefore(start) + ply - 1
  return { number: Math.floor(index / 2) + 1, white: index % 2 === 0 }
}

// "12." before White's move, "12…" before Black's.
export function plyLabel(start, ply) {
  const { number, white } = plyName(start, ply)
  return `${number}${white ? '.' : '…'}`
}
