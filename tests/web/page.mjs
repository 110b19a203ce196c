// How the browser tests read the page and act on it as a person does:
// what its DOM shows, the board as drawn (which piece picture stands on
// which square of the picture), and clicks on the board's squares.

// The board as drawn, as a FEN placement: each piece picture is put on the
// square whose picture holds its centre.
export function drawnPlacement(page) {
  return page.evaluate(() => {
    const squares = [...document.querySelectorAll('#board rect[data-square]')].map((rect) => ({ square: rect.dataset.square, box: rect.getBoundingClientRect() }))
    const board = {}
    for (const piece of document.querySelectorAll('#board .pieces g[data-piece]')) {
      const box = piece.getBoundingClientRect()
      const [x, y] = [box.x + box.width / 2, box.y + box.height / 2]
      const under = squares.find(({ box: s }) => x >= s.left && x < s.right && y >= s.top && y < s.bottom)
      if (!under) continue
      const [colour, type] = piece.dataset.piece
      // Two pictures on one square (a capture still being drawn) are no position.
      board[under.square] = board[under.square] ? '?' : colour === 'w' ? type.toUpperCase() : type
    }
    const rows = []
    for (let rank = 8; rank >= 1; rank--) {
      let row = ''
      let empty = 0
      for (const file of 'abcdefgh') {
        const piece = board[`${file}${rank}`]
        if (!piece) {
          empty += 1
          continue
        }
        row += (empty || '') + piece
        empty = 0
      }
      rows.push(row + (empty || ''))
    }
    return rows.join('/')
  })
}

// The squares the board marks as a king in check or mated.
export function markedKings(page) {
  return page.evaluate(() => ({
    check: [...document.querySelectorAll('#board .marker-check')].map((m) => m.closest('g[data-square]').dataset.square),
    mate: [...document.querySelectorAll('#board .marker-mate')].map((m) => m.closest('g[data-square]').dataset.square),
  }))
}

// What the page shows, read from its DOM.
export async function readPage(page) {
  const shown = await page.evaluate(() => {
    const clock = (id) => {
      const face = document.getElementById(id)
      return { colour: face.dataset.colour, time: face.querySelector('.time').textContent, running: face.classList.contains('running') }
    }
    const status = document.getElementById('status')
    const dialog = document.getElementById('game-end')
    return {
      status: status.textContent,
      state: status.dataset.state,
      problem: document.getElementById('problem').hidden ? null : document.querySelector('#problem .text').textContent,
      moves: [...document.querySelectorAll('#moves .san')].map((cell) => cell.textContent),
      clocks: [clock('clock-top'), clock('clock-bottom')],
      dialog: dialog.open ? document.getElementById('game-end-title').textContent : null,
    }
  })
  return { ...shown, fen: await drawnPlacement(page) }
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

// Waits until the board as drawn is placement (animations take their time);
// returns what it shows then.
export async function waitForBoard(page, placement, timeout = 3000) {
  const until = Date.now() + timeout
  let drawn = await drawnPlacement(page)
  while (drawn !== placement && Date.now() < until) {
    await page.waitForTimeout(50)
    drawn = await drawnPlacement(page)
  }
  return drawn
}

// Where each square is on the screen, for clicks with the mouse as a
// person makes them (the board turns round for a game with Black).
export function squareCentres(page) {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#board rect[data-square]')].map((rect) => {
    const box = rect.getBoundingClientRect()
    return [rect.dataset.square, { x: box.x + box.width / 2, y: box.y + box.height / 2 }]
  })))
}

// Waits until the board is turned with colour's side at the bottom (a new
// game turns it, and the board redraws in its own time).
export async function waitForOrientation(page, colour, timeout = 3000) {
  const until = Date.now() + timeout
  for (;;) {
    const centres = await squareCentres(page)
    if ((centres.a1.y > centres.a8.y) === (colour === 'w') || Date.now() > until) return
    await page.waitForTimeout(50)
  }
}

// A move by clicks (or taps), and the promotion dialog's piece.
export async function clickMove(page, centres, move, { tap = false } = {}) {
  for (const square of [move.from, move.to]) {
    if (tap) await page.touchscreen.tap(centres[square].x, centres[square].y)
    else await page.mouse.click(centres[square].x, centres[square].y)
  }
  if (move.promotion) await page.click(`#board .promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`)
}

// Answers the page's own yes-or-no dialog, when it asks.
export async function answerConfirm(page, yes = true) {
  if (await page.isVisible('#confirm')) await page.click(yes ? '#confirm-yes' : '#confirm-no')
}

// A person's dice: mulberry32 from seed, the same throws every run; each
// call of the function returned is a throw in [0, 1).
export function dice(seed) {
  let state = Number(seed) >>> 0
  return () => {
    state = (state + 0x6d2b79f5) >>> 0
    let t = state
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

// Whether the result shown, with its reason, fits chess's final position.
export function resultFits(result, reason, chess) {
  const halfmoves = Number(chess.fen().split(' ')[4])
  return {
    'White mates': chess.isCheckmate() && result === '1-0',
    'Black mates': chess.isCheckmate() && result === '0-1',
    Stalemate: chess.isStalemate() && result === '1/2-1/2',
    '50 move rule': halfmoves >= 100 && result === '1/2-1/2',
    'Draw by repetition': chess.isThreefoldRepetition() && result === '1/2-1/2',
    'Insufficient material': chess.isInsufficientMaterial() && result === '1/2-1/2',
  }[reason] === true
}
