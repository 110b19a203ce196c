// Everything on the page beside the board: the clocks, the status line, the
// engine's view of the game, the move list (each move a button that shows
// its position), the result and its dialog, and any problem.
import { formatClock } from '../game/clock.js'
import { describeResult, reasonInWords, resultHeadline } from '../game/results.js'
import { describeScore } from '../engine/xboard.js'
import { INITIAL_FEN, plyLabel, plyName } from '../game/position.js'

const $ = (id) => document.getElementById(id)
const COLOUR_NAMES = { w: 'White', b: 'Black' }

export class PanelView {
  // onStep(ply): a move of the list was chosen (the position after it).
  constructor({ onStep }) {
    this.statusLine = $('status')
    this.scoreLine = $('score')
    this.moveList = $('moves')
    this.problemBox = $('problem')
    this.logLink = $('engine-log')
    this.announcer = $('announce')
    this.endDialog = $('game-end')
    this.clockFaces = { top: $('clock-top'), bottom: $('clock-bottom') }
    this.moveList.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-ply]')
      if (button) onStep(Number(button.dataset.ply))
    })
    $('game-end-close').addEventListener('click', () => this.endDialog.close())
  }

  newGame(personColour, timeControl) {
    this.names = { [personColour]: 'You', [personColour === 'w' ? 'b' : 'w']: 'Vidro' }
    this.timed = timeControl.moves > 0
    this.place(personColour)
    this.problemBox.hidden = true
    this.scoreLine.textContent = ''
    this.statusLine.dataset.state = 'playing'
    if (this.endDialog.open) this.endDialog.close()
  }

  // bottom: the colour whose clock is under the board (as the board is
  // turned).
  place(bottom) {
    this.clockFaces.bottom.dataset.colour = bottom
    this.clockFaces.top.dataset.colour = bottom === 'w' ? 'b' : 'w'
    for (const face of Object.values(this.clockFaces)) {
      const colour = face.dataset.colour
      face.querySelector('.who').textContent = `${this.names[colour]} (${COLOUR_NAMES[colour]})`
      face.classList.toggle('untimed', !this.timed)
    }
  }

  status(text) {
    this.statusLine.textContent = text
  }

  clocks({ w, b, running }) {
    for (const face of Object.values(this.clockFaces)) {
      const colour = face.dataset.colour
      const time = face.querySelector('.time')
      time.textContent = this.timed ? formatClock(colour === 'w' ? w : b) : ''
      time.setAttribute('aria-label', this.timed ? `${COLOUR_NAMES[colour]}'s clock` : 'no clock')
      face.classList.toggle('running', running === colour)
    }
  }

  score(line, engineColour) {
    this.scoreLine.textContent = line ? `${describeScore(line, engineColour)}, depth ${line.depth}` : ''
  }

  // verbose: chess.js's moves of the game; shown: the ply on the board;
  // start: the FEN the game started from, whose move number the list
  // counts from (a game from a position with Black to move starts with
  // "…" in White's place).
  moves(verbose, shown = verbose.length, start = INITIAL_FEN) {
    this.moveList.replaceChildren()
    this.moveList.start = plyName(start, 1).number
    let item = null
    for (const [index, move] of verbose.entries()) {
      const ply = index + 1
      const { white } = plyName(start, ply)
      if (white || item === null) {
        item = document.createElement('li')
        this.moveList.append(item)
        if (!white) {
          const gap = document.createElement('span')
          gap.className = 'gap'
          gap.textContent = '…'
          item.append(gap)
        }
      }
      const button = document.createElement('button')
      button.type = 'button'
      button.className = 'san'
      button.dataset.ply = String(ply)
      button.textContent = move.san
      button.setAttribute('aria-label', `${plyLabel(start, ply)} ${move.san}`)
      if (ply === shown) button.setAttribute('aria-current', 'step')
      item.append(button)
    }
    const current = this.moveList.querySelector('[aria-current]')
    if (current) this.scrollListTo(current)
  }

  // Scrolls the move list, and only it, so that button is in view: the
  // page itself stays where it is (on a phone the board is above the list).
  scrollListTo(button) {
    const list = this.moveList
    const box = button.getBoundingClientRect()
    const view = list.getBoundingClientRect()
    if (box.top < view.top) list.scrollTop -= view.top - box.top
    else if (box.bottom > view.bottom) list.scrollTop += box.bottom - view.bottom
  }

  // Said by the screen reader at once.
  announce(text) {
    this.announcer.textContent = ''
    setTimeout(() => {
      this.announcer.textContent = text
    }, 50)
  }

  result(result, personColour, { resumed = false } = {}) {
    this.statusLine.textContent = describeResult(result, personColour)
    this.statusLine.dataset.state = 'over'
    this.scoreLine.textContent = ''
    const headline = resultHeadline(result, personColour)
    const reason = reasonInWords(result)
    $('game-end-title').textContent = headline
    $('game-end-text').textContent = `${reason} ${result.result}`
    if (resumed) return
    this.announce(`${headline}. ${reason}`)
    if (!this.endDialog.open) this.endDialog.showModal()
  }

  problem({ text, details, log }) {
    this.statusLine.textContent = 'The game has stopped.'
    this.statusLine.dataset.state = 'failed'
    this.problemBox.querySelector('.text').textContent = text
    this.problemBox.querySelector('.details').textContent = details || 'No more is known.'
    this.logLink.hidden = !log
    if (log) this.logLink.href = URL.createObjectURL(new Blob([log], { type: 'text/plain' }))
    $('problem-details').open = false
    this.problemBox.hidden = false
    this.announce(text)
  }
}
