// The page: wires the board, the side panel, the settings and the buttons
// to one game against the engine in its worker, kept across reloads.
import './style.css'
import { Chess } from 'chess.js'
import { Engine } from './engine/engine.js'
import { Game, kingInCheck } from './game/game.js'
import { DEFAULT_TIME_CONTROL, TIME_CONTROLS, describeTimeControl, timeControl } from './game/clock.js'
import { DEFAULT_LEVEL, LEVELS, describeLevel } from './game/levels.js'
import { chooseColour } from './game/colour.js'
import { browserStorage } from './game/storage.js'
import { plyLabel, readPosition } from './game/position.js'
import { BoardView } from './ui/board.js'
import { PanelView } from './ui/panel.js'
import { Sounds, soundOfMove } from './ui/sound.js'

const $ = (id) => document.getElementById(id)
const COLOUR_NAMES = { w: 'White', b: 'Black', random: 'either colour, at random' }

// What goes wrong with keeping the game, in words under the buttons.
const KEPT_NOTES = {
  failed: 'This browser keeps nothing for this page (its storage is off or full): a reload would lose this game.',
  taken: 'This game is no longer kept for a reload: Vidro was played in another tab, whose game is kept now. A new game here is kept again.',
}
const storage = browserStorage(globalThis.localStorage, {
  onTrouble: (trouble) => {
    $('kept-note').textContent = KEPT_NOTES[trouble] ?? ''
  },
})
const settings = { colour: 'w', timeControl: DEFAULT_TIME_CONTROL, level: DEFAULT_LEVEL, muted: false, ...storage.loadSettings() }
const colourChoice = $('colour')
const timeChoice = $('time-control')
const levelChoice = $('level')
for (const tc of TIME_CONTROLS) timeChoice.add(new Option(describeTimeControl(tc), tc.id))
for (const level of LEVELS) levelChoice.add(new Option(describeLevel(level), String(level.level)))
colourChoice.value = settings.colour
timeChoice.value = timeControl(settings.timeControl).id
levelChoice.value = String(settings.level)
const sounds = new Sounds(settings.muted)

let game = null
const engine = new Engine({
  onLine: (text) => game.engineLine(text),
  onStop: (text, log, details) => game.engineStopped(text, log, details),
})
const board = new BoardView($('board'), {
  legalMoves: (square) => game.legalMoves(square),
  onMove: (move) => game.personMove(move),
  say: (text) => {
    $('board-say').textContent = text
  },
})
const panel = new PanelView({ onStep: (ply) => step(ply) })

// ------------------------------------------- stepping through the moves

// The game as it stands (live) and the ply on the board when the person
// looks back (null: the live position).
const live = { position: null, allowed: null, history: [] }
let shownPly = null

function step(ply) {
  const last = live.history.length
  const target = Math.max(0, Math.min(ply, last))
  if (target === last) {
    shownPly = null
    board.show(live.position)
    board.allowMoves(live.allowed)
  } else {
    shownPly = target
    const fen = target === 0 ? game.startFen : live.history[target - 1].after
    board.show({ fen, lastMove: live.history[target - 1] ?? null, check: kingInCheck(new Chess(fen)) })
    board.allowMoves(null)
  }
  panel.moves(live.history, shownPly ?? last, game.startFen)
  showStepNote()
  refreshButtons()
}
const currentPly = () => shownPly ?? live.history.length

// The note under the moves that says which earlier position the board
// shows; none on the live game.
function showStepNote() {
  const move = live.history[shownPly - 1]
  const looking = shownPly === 0 ? 'the starting position' : `the position after ${plyLabel(game.startFen, shownPly)} ${move?.san}`
  $('step-note').textContent = shownPly === null ? '' : `Looking at ${looking}: › or the right arrow goes on; the game waits at its last move.`
}

// ------------------------------------------------------------ the view

const view = {
  newGame(colour, tc) {
    board.orient(colour)
    panel.newGame(colour, tc)
    $('move-error').textContent = ''
    refreshButtons()
  },
  position(state) {
    live.position = state
    if (state.lastMove && state.by) {
      sounds.play(soundOfMove(state.lastMove, state))
      if (state.by === 'engine') {
        panel.announce(`Vidro plays ${state.lastMove.san}${state.mate ? ', checkmate' : state.check ? ', check' : ''}.`)
      }
    }
    // A move comes in: the board goes back to the game.
    shownPly = null
    board.show(state)
  },
  allowMoves(colour) {
    live.allowed = colour
    if (shownPly === null) board.allowMoves(colour)
    refreshButtons()
  },
  // Always called after position, which has brought the board back to the
  // game.
  moves(history) {
    live.history = history
    panel.moves(history, currentPly(), game.startFen)
    showStepNote()
    refreshButtons()
  },
  clocks: (clocks) => panel.clocks(clocks),
  status(text) {
    panel.status(text)
  },
  score: (line, engineColour) => panel.score(line, engineColour),
  result(result, personColour, options) {
    panel.result(result, personColour, options)
    if (!options?.resumed && !live.position?.mate) sounds.play('end')
    refreshButtons()
  },
  problem(problem) {
    panel.problem(problem)
    refreshButtons()
  },
}
game = new Game({ engine, view, storage })

function refreshButtons() {
  if (!game) return
  // Nothing to resign before the game's first move.
  $('resign').disabled = !game.inProgress || live.history.length === 0
  $('take-back').disabled = !game.canTakeBack
  $('step-first').disabled = $('step-back').disabled = currentPly() === 0
  $('step-last').disabled = $('step-forward').disabled = shownPly === null
  $('play-from-here').hidden = shownPly === null
  $('move-input').disabled = !game.inProgress
}

// ------------------------------------------------------------- actions

// Asks a yes-or-no question in the page's own dialog.
function confirmAction(text) {
  const dialog = $('confirm')
  $('confirm-text').textContent = text
  dialog.showModal()
  return new Promise((resolve) => {
    const answer = (yes) => () => {
      dialog.close()
      $('confirm-yes').onclick = $('confirm-no').onclick = dialog.oncancel = null
      resolve(yes)
    }
    $('confirm-yes').onclick = answer(true)
    $('confirm-no').onclick = answer(false)
    dialog.oncancel = answer(false)
    $('confirm-no').focus()
  })
}

const gameHasMoves = () => game.inProgress && live.history.length > 0

// A new game with the settings as chosen, from fen (the initial position
// unless given).
function startNewGame(fen = undefined) {
  settings.colour = colourChoice.value
  settings.timeControl = timeChoice.value
  settings.level = Number(levelChoice.value)
  storage.saveSettings(settings)
  $('settings-note').textContent = ''
  $('fen-error').textContent = ''
  storage.claim()
  game.start({ colour: chooseColour(settings.colour), timeControl: timeControl(settings.timeControl), level: settings.level, fen })
}

// A game from a position: a FEN typed or pasted, or the position shown
// while stepping through a game; refused in words where Vidro could not
// play from it.
async function newGameFrom(text) {
  const { fen, problem } = readPosition(text)
  if (problem) {
    $('fen-error').textContent = problem
    return
  }
  if (gameHasMoves() && !(await confirmAction('Give up the game in progress and play a new one from this position?'))) return
  startNewGame(fen)
}

async function newGame() {
  if (gameHasMoves() && !(await confirmAction('Give up the game in progress and start a new one?'))) return
  startNewGame()
}

async function resign() {
  if (!game.inProgress) return
  if (await confirmAction('Resign this game?')) game.resign()
}

function settingChanged(what) {
  const note = $('settings-note')
  if (what === 'level') {
    settings.level = Number(levelChoice.value)
    storage.saveSettings(settings)
    game.setLevel(settings.level)
    note.textContent = game.inProgress ? `Vidro plays at level ${settings.level} from its next move.` : ''
    return
  }
  if (!game.inProgress) {
    note.textContent = 'This takes effect with the next new game.'
    return
  }
  note.textContent = what === 'colour'
    ? `You will play ${COLOUR_NAMES[colourChoice.value]} from the next new game.`
    : `The clock "${describeTimeControl(timeControl(timeChoice.value))}" starts with the next new game.`
}

async function copy(text, what) {
  const note = $('copied')
  try {
    await navigator.clipboard.writeText(text)
    note.textContent = `${what} copied.`
  } catch {
    note.textContent = `The browser did not allow copying. The ${what}: ${text}`
  }
}

function downloadPgn() {
  const link = document.createElement('a')
  link.href = URL.createObjectURL(new Blob([`${game.pgn()}\n`], { type: 'application/x-chess-pgn' }))
  link.download = 'vidro-game.pgn'
  link.click()
  URL.revokeObjectURL(link.href)
}

function toggleSound() {
  sounds.muted = !sounds.muted
  settings.muted = sounds.muted
  storage.saveSettings(settings)
  showSound()
}
function showSound() {
  const button = $('sound')
  button.textContent = sounds.muted ? 'Sound off' : 'Sound on'
  button.setAttribute('aria-pressed', String(!sounds.muted))
}

$('new-game').addEventListener('click', newGame)
$('problem-new-game').addEventListener('click', () => startNewGame())
$('problem-restart').addEventListener('click', () => game.restart())
$('rematch').addEventListener('click', () => startNewGame(game.startFen))
$('resign').addEventListener('click', resign)
$('take-back').addEventListener('click', () => game.takeBack())
$('flip').addEventListener('click', () => {
  board.flip()
  panel.place($('clock-bottom').dataset.colour === 'w' ? 'b' : 'w')
  game.showClocks()
})
$('download-pgn').addEventListener('click', downloadPgn)
$('copy-pgn').addEventListener('click', () => copy(game.pgn(), 'PGN'))
$('copy-fen').addEventListener('click', () => copy(game.fen(), 'FEN'))
$('sound').addEventListener('click', toggleSound)
$('step-first').addEventListener('click', () => step(0))
$('step-back').addEventListener('click', () => step(currentPly() - 1))
$('step-forward').addEventListener('click', () => step(currentPly() + 1))
$('step-last').addEventListener('click', () => step(live.history.length))
$('play-from-here').addEventListener('click', () => newGameFrom(shownPly === 0 ? game.startFen : live.history[shownPly - 1].after))
$('fen-entry').addEventListener('submit', (event) => {
  event.preventDefault()
  newGameFrom($('fen-input').value)
})
colourChoice.addEventListener('change', () => settingChanged('colour'))
timeChoice.addEventListener('change', () => settingChanged('time control'))
levelChoice.addEventListener('change', () => settingChanged('level'))
$('move-entry').addEventListener('submit', (event) => {
  event.preventDefault()
  const input = $('move-input')
  if (shownPly !== null) step(live.history.length)
  const why = game.typedMove(input.value)
  $('move-error').textContent = why ?? ''
  if (why === null) input.value = ''
})
// The arrow keys step through the moves, unless a field or the board has them.
document.addEventListener('keydown', (event) => {
  if (event.target.closest('input, select, textarea, dialog, #board') || event.altKey || event.ctrlKey || event.metaKey) return
  const targets = { ArrowLeft: currentPly() - 1, ArrowRight: currentPly() + 1, Home: 0, End: live.history.length }
  if (!(event.key in targets)) return
  event.preventDefault()
  step(targets[event.key])
})
showSound()

// A game kept by an earlier visit goes on; else a new one starts.
const saved = storage.load()
if (!(saved && game.resume(saved))) {
  startNewGame()
} else {
  // The settings of the game resumed.
  levelChoice.value = String(game.level)
  timeChoice.value = game.timeControl.id
}
