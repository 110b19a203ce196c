// The board: cm-chessboard with moves by dragging or clicking, the legal
// targets of the piece taken up shown as dots, the last move marked, the
// king in check or mated marked, and a dialog for the piece a pawn
// promotes to. A move the rules forbid is put back at once; only legal
// moves reach onMove. The board's picture carries the position in words.
// The board takes the keyboard's focus too: the arrow keys move a focus
// square, Enter or Space picks a piece up and puts it down, Escape drops
// the choice.
import { Chessboard, COLOR, FEN, INPUT_EVENT_TYPE } from 'cm-chessboard/src/Chessboard.js'
import { MARKER_TYPE, Markers } from 'cm-chessboard/src/extensions/markers/Markers.js'
import { PROMOTION_DIALOG_RESULT_TYPE, PromotionDialog } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js'
import 'cm-chessboard/assets/chessboard.css'
import 'cm-chessboard/assets/extensions/markers/markers.css'
import 'cm-chessboard/assets/extensions/promotion-dialog/promotion-dialog.css'
import piecesUrl from 'cm-chessboard/assets/pieces/standard.svg?url'
import markersUrl from 'cm-chessboard/assets/extensions/markers/markers.svg?url'

const colourOf = { w: COLOR.white, b: COLOR.black }
const CHECK = { class: 'marker-check', slice: 'markerSquare' }
const CURSOR = { class: 'marker-cursor', slice: 'markerFrame' }
const PICKED = { class: 'marker-picked', slice: 'markerFrame' }
const FILES = 'abcdefgh'
const MATE = { class: 'marker-mate', slice: 'markerSquare' }
const PIECE_NAMES = { k: 'king', q: 'queen', r: 'rook', b: 'bishop', n: 'knight', p: 'pawn' }

// The pieces of a FEN's placement: square ("e1") to its letter, as the FEN
// writes it (upper case White), from a8 along the ranks to h1.
function piecesOf(fen) {
  const pieces = new Map()
  fen.split(' ')[0].split('/').forEach((row, index) => {
    let file = 0
    for (const char of row) {
      if (/\d/.test(char)) {
        file += Number(char)
        continue
      }
      pieces.set(`${FILES[file]}${8 - index}`, char)
      file += 1
    }
  })
  return pieces
}

const isWhite = (letter) => letter === letter.toUpperCase()

// The position of a FEN in words, for the board's text alternative:
// "White: king e1, queen d1, …. Black: …. White to move."
export function describePosition(fen) {
  const turn = fen.split(' ')[1]
  const pieces = { w: [], b: [] }
  for (const [square, letter] of piecesOf(fen)) pieces[isWhite(letter) ? 'w' : 'b'].push({ type: letter.toLowerCase(), square })
  const order = 'kqrbnp'
  const side = (colour) => pieces[colour]
    .sort((a, b) => order.indexOf(a.type) - order.indexOf(b.type))
    .map((p) => `${PIECE_NAMES[p.type]} ${p.square}`).join(', ')
  return `Chessboard. White: ${side('w')}. Black: ${side('b')}. ${turn === 'w' ? 'White' : 'Black'} to move.`
}

// What stands on square in a FEN, in words: "white knight", or "empty".
function pieceOn(fen, square) {
  const letter = piecesOf(fen).get(square)
  return letter ? `${isWhite(letter) ? 'white' : 'black'} ${PIECE_NAMES[letter.toLowerCase()]}` : 'empty'
}

export class BoardView {
  // legalMoves(square): chess.js's verbose moves from square;
  // onMove({from, to, promotion}): a legal move made on the board;
  // say(text): words for a screen reader (the focus square).
  constructor(element, { legalMoves, onMove, say }) {
    this.element = element
    this.legalMoves = legalMoves
    this.onMove = onMove
    this.say = say
    this.fen = FEN.start
    this.allowed = null
    this.cursor = 'e2'
    this.picked = null
    this.board = new Chessboard(element, {
      position: FEN.start,
      assetsUrl: './',
      style: { pieces: { file: piecesUrl }, animationDuration: 150 },
      extensions: [
        { class: Markers, props: { sprite: markersUrl, autoMarkers: null } },
        { class: PromotionDialog },
      ],
    })
    this.svg = element.querySelector('svg')
    this.svg.setAttribute('aria-label', describePosition(`${FEN.start} w`))
    element.tabIndex = 0
    element.setAttribute('role', 'application')
    element.setAttribute('aria-roledescription', 'chessboard')
    element.setAttribute('aria-label', 'Board: the arrow keys move over the squares, Enter picks a piece up and puts it down')
    element.addEventListener('keydown', (event) => this.key(event))
    element.addEventListener('focus', () => this.showCursor())
    element.addEventListener('blur', () => this.board.removeMarkers(CURSOR))
  }

  // ------------------------------------------------------------ keyboard

  key(event) {
    const steps = { ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [-1, 0], ArrowRight: [1, 0] }
    if (event.key in steps) {
      // Up is away from the player at the bottom, whichever way the board is turned.
      const turn = this.board.getOrientation() === COLOR.white ? 1 : -1
      const [df, dr] = steps[event.key].map((d) => d * turn)
      const file = Math.min(7, Math.max(0, FILES.indexOf(this.cursor[0]) + df))
      const rank = Math.min(8, Math.max(1, Number(this.cursor[1]) + dr))
      this.cursor = `${FILES[file]}${rank}`
      this.showCursor()
    } else if (event.key === 'Enter' || event.key === ' ') {
      this.pickOrDrop()
    } else if (event.key === 'Escape' && this.picked) {
      this.dropChoice()
      this.say('Move cancelled')
    } else {
      return
    }
    event.preventDefault()
  }

  showCursor() {
    this.board.removeMarkers(CURSOR)
    this.board.addMarker(CURSOR, this.cursor)
    this.say(`${this.cursor}, ${pieceOn(this.fen, this.cursor)}`)
  }

  pickOrDrop() {
    if (!this.allowed) {
      this.say('Not your move')
      return
    }
    if (this.picked === null || this.picked === this.cursor) {
      if (this.picked === this.cursor) {
        this.dropChoice()
        this.say('Move cancelled')
        return
      }
      const moves = this.legalMoves(this.cursor)
      if (moves.length === 0) {
        this.say(`${this.cursor}: no move from here`)
        return
      }
      this.picked = this.cursor
      this.board.addMarker(PICKED, this.cursor)
      for (const move of moves) this.board.addMarker(MARKER_TYPE.dot, move.to)
      this.say(`${pieceOn(this.fen, this.cursor)} on ${this.cursor} picked up`)
      return
    }
    const from = this.picked
    if (this.legalMoves(from).some((move) => move.to === this.cursor)) {
      this.dropChoice()
      this.validate(from, this.cursor)
    } else {
      this.say(`${this.cursor}: not a legal move`)
    }
  }

  dropChoice() {
    this.picked = null
    this.board.removeMarkers(PICKED)
    this.board.removeMarkers(MARKER_TYPE.dot)
  }

  orient(colour) {
    this.cursor = colour === 'w' ? 'e2' : 'e7'
    this.board.setOrientation(colourOf[colour])
  }

  flip() {
    this.board.setOrientation(this.board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white)
  }

  // fen on the board, with the last move and a king in check (or mated)
  // marked.
  async show({ fen, lastMove = null, check = null, mate = false }) {
    this.fen = fen
    for (const type of [MARKER_TYPE.square, CHECK, MATE]) this.board.removeMarkers(type)
    if (lastMove) {
      this.board.addMarker(MARKER_TYPE.square, lastMove.from)
      this.board.addMarker(MARKER_TYPE.square, lastMove.to)
    }
    if (check) this.board.addMarker(mate ? MATE : CHECK, check)
    this.svg.setAttribute('aria-label', describePosition(fen))
    await this.board.setPosition(fen, true)
  }

  allowMoves(colour) {
    this.allowed = colour
    if (this.picked) this.dropChoice()
    this.board.disableMoveInput()
    if (colour) this.board.enableMoveInput((event) => this.input(event), colourOf[colour])
  }

  input(event) {
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        const moves = this.legalMoves(event.squareFrom)
        for (const move of moves) this.board.addMarker(MARKER_TYPE.dot, move.to)
        return moves.length > 0
      }
      case INPUT_EVENT_TYPE.validateMoveInput:
        return this.validate(event.squareFrom, event.squareTo)
      case INPUT_EVENT_TYPE.moveInputCanceled:
      case INPUT_EVENT_TYPE.moveInputFinished:
        this.board.removeMarkers(MARKER_TYPE.dot)
        return true
      default:
        return true
    }
  }

  validate(from, to) {
    const moves = this.legalMoves(from).filter((move) => move.to === to)
    if (moves.length === 0) return false
    if (moves[0].promotion) {
      this.board.showPromotionDialog(to, colourOf[moves[0].color], (choice) => {
        if (choice.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
          this.onMove({ from, to, promotion: choice.piece.charAt(1) })
        } else {
          this.board.setPosition(this.fen, true)
        }
      })
      return true
    }
    // The board finishes its own move first; the game then shows the new
    // position (a castling rook, a pawn taken en passant).
    setTimeout(() => this.onMove({ from, to }))
    return true
  }
}
