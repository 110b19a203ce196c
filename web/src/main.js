// The page: wires the board, the side panel and the settings to one game
// against the engine in its worker.
import './style.css'
import { Engine } from './engine/engine.js'
import { Game } from './game/game.js'
import { DEFAULT_TIME_CONTROL, TIME_CONTROLS, describeTimeControl, timeControl } from './game/clock.js'
import { BoardView } from './ui/board.js'
import { PanelView } from './ui/panel.js'

const $ = (id) => document.getElementById(id)

const colourChoice = $('colour')
const timeChoice = $('time-control')
for (const tc of TIME_CONTROLS) timeChoice.add(new Option(describeTimeControl(tc), tc.id, false, tc.id === DEFAULT_TIME_CONTROL))

let game = null
const engine = new Engine({
  onLine: (text) => game.engineLine(text),
  onStop: (text, log) => game.engineStopped(text, log),
})
const board = new BoardView($('board'), {
  legalMoves: (square) => game.legalMoves(square),
  onMove: (move) => game.personMove(move),
})
const panel = new PanelView({ onNewGame: () => newGame() })

// The view the game talks to: the board and the panel together.
const view = {
  newGame(colour) {
    board.orient(colour)
    panel.newGame(colour)
  },
  position: (fen, lastMove) => board.show(fen, lastMove),
  allowMoves: (colour) => board.allowMoves(colour),
  moves: (sans) => panel.moves(sans),
  clocks: (clocks) => panel.clocks(clocks),
  status: (text) => panel.status(text),
  score: (line) => panel.score(line),
  result: (result, personColour) => panel.result(result, personColour),
  problem: (text, log) => panel.problem(text, log),
}
game = new Game({ engine, view })

function newGame() {
  const choice = colourChoice.value
  const colour = choice === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : choice
  game.start({ colour, timeControl: timeControl(timeChoice.value) })
}

function downloadPgn() {
  const link = document.createElement('a')
  link.href = URL.createObjectURL(new Blob([`${game.pgn()}\n`], { type: 'application/x-chess-pgn' }))
  link.download = 'vidro-game.pgn'
  link.click()
  URL.revokeObjectURL(link.href)
}

$('new-game').addEventListener('click', newGame)
$('resign').addEventListener('click', () => game.resign())
$('download-pgn').addEventListener('click', downloadPgn)
newGame()
