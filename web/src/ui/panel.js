// Everything on the page beside the board: the clocks, the status line, the
// engine's depth and score, the move list, the result and any problem.
import { formatClock } from '../game/clock.js'
import { describeResult } from '../game/results.js'
import { describeScore } from '../engine/xboard.js'

const $ = (id) => document.getElementById(id)

export class PanelView {
  constructor({ onNewGame }) {
    this.statusLine = $('status')
    this.scoreLine = $('score')
    this.moveList = $('moves')
    this.problemBox = $('problem')
    this.logLink = $('engine-log')
    this.clockFaces = { top: $('clock-top'), bottom: $('clock-bottom') }
    $('problem-new-game').addEventListener('click', onNewGame)
    this.bottomColour = 'w'
  }

  newGame(personColour) {
    this.bottomColour = personColour
    const names = { [personColour]: 'You', [personColour === 'w' ? 'b' : 'w']: 'Vidro' }
    for (const [place, colour] of [['bottom', personColour], ['top', personColour === 'w' ? 'b' : 'w']]) {
      const face = this.clockFaces[place]
      face.dataset.colour = colour
      face.querySelector('.who').textContent = `${names[colour]} (${colour === 'w' ? 'White' : 'Black'})`
    }
    this.problemBox.hidden = true
    this.scoreLine.textContent = ''
    this.statusLine.dataset.state = 'playing'
  }

  status(text) {
    this.statusLine.textContent = text
  }

  clocks({ w, b, running }) {
    for (const face of Object.values(this.clockFaces)) {
      const colour = face.dataset.colour
      face.querySelector('.time').textContent = formatClock(colour === 'w' ? w : b)
      face.classList.toggle('running', running === colour)
    }
  }

  score(line) {
    this.scoreLine.textContent = `Vidro: depth ${line.depth}, ${describeScore(line)}`
  }

  moves(sans) {
    this.moveList.replaceChildren()
    for (let i = 0; i < sans.length; i += 2) {
      const item = document.createElement('li')
      for (const san of sans.slice(i, i + 2)) {
        const cell = document.createElement('span')
        cell.className = 'san'
        cell.textContent = san
        item.append(cell)
      }
      this.moveList.append(item)
    }
    this.moveList.scrollTop = this.moveList.scrollHeight
  }

  result(result, personColour) {
    this.statusLine.textContent = describeResult(result, personColour)
    this.statusLine.dataset.state = 'over'
  }

  problem(text, log) {
    this.statusLine.textContent = 'The game cannot go on.'
    this.statusLine.dataset.state = 'failed'
    this.problemBox.querySelector('.text').textContent = text
    this.logLink.hidden = !log
    if (log) this.logLink.href = URL.createObjectURL(new Blob([log], { type: 'text/plain' }))
    this.problemBox.hidden = false
  }
}
