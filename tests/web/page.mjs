// How the browser tests read the page and act on it as a person does:
// what its DOM shows, and clicks on the board's squares.

// What the page shows, read from its DOM.
export function readPage(page) {
  return page.evaluate(() => {
    const clock = (id) => {
      const face = document.getElementById(id)
      return { colour: face.dataset.colour, time: face.querySelector('.time').textContent, running: face.classList.contains('running') }
    }
    const status = document.getElementById('status')
    return {
      status: status.textContent,
      state: status.dataset.state,
      problem: document.getElementById('problem').hidden ? null : document.querySelector('#problem .text').textContent,
      moves: [...document.querySelectorAll('#moves .san')].map((cell) => cell.textContent),
      fen: document.getElementById('board').dataset.fen,
      pieces: document.querySelectorAll('#board .pieces g[data-piece]').length,
      clocks: [clock('clock-top'), clock('clock-bottom')],
    }
  })
}

const seconds = (time) => {
  const [minutes, rest] = time.split(':')
  return Number(minutes) * 60 + Number(rest)
}
// The seconds left on colour's clock, as shown.
export const clockOf = (shown, colour) => seconds(shown.clocks.find((c) => c.colour === colour).time)

// Waits until the move list has grown past ply or the game is no longer on.
export async function waitForPly(page, ply, timeout) {
  await page.waitForFunction(
    (count) => document.querySelectorAll('#moves .san').length > count
      || document.getElementById('status').dataset.state !== 'playing',
    ply, { timeout, polling: 50 })
  return readPage(page)
}

// Where each square is on the screen, for clicks with the mouse as a
// person makes them (the board turns round for a game with Black).
export function squareCentres(page) {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#board rect[data-square]')].map((rect) => {
    const box = rect.getBoundingClientRect()
    return [rect.dataset.square, { x: box.x + box.width / 2, y: box.y + box.height / 2 }]
  })))
}

export async function clickMove(page, centres, move) {
  for (const square of [move.from, move.to]) await page.mouse.click(centres[square].x, centres[square].y)
  if (move.promotion) await page.click(`#board .promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`)
}
