// The page's features in Chromium, each as a person meets it, the board
// read as drawn (which piece picture stands on which square): play by the
// keyboard alone (on the board and in the move field) and step through the
// moves with the arrow keys; a reload
// in the middle of a game, which goes on; take-back; New game, which asks;
// promotion through the dialog (knight and queen); check and mate marked
// on the king, the game-end dialog and Rematch; a level; an engine that
// falls silent, reported in words with its debug log and started again
// from the position; the phone's screen; axe-core's accessibility rules in
// light and dark; and the page opened as a file.
//
//   node features.mjs --dist DIR --deps DIR [--chromium PATH]
import { readFileSync } from 'node:fs'
import { join, resolve } from 'node:path'
import { pathToFileURL } from 'node:url'
import { parseArgs } from 'node:util'
import { finish, launch, prepare, serve, watch } from './browser.mjs'
import { answerConfirm, clickMove, drawnPlacement, markedKings, readPage, squareCentres, waitForBoard, waitForPly } from './page.mjs'

const TEST = 'web_features'
const { values: options } = parseArgs({
  options: { dist: { type: 'string' }, deps: { type: 'string' }, chromium: { type: 'string' } },
})
const { playwright, chessjs, chromium, axePath } = prepare(TEST, options, 'index.html', 'page')
const { Chess } = chessjs

const failures = []
function check(condition, what) {
  if (!condition) failures.push(what)
  return condition
}

const placementOf = (moves) => {
  const chess = new Chess()
  for (const san of moves) chess.move(san)
  return chess.fen().split(' ')[0]
}
const START = placementOf([])
const ready = (page) => page.waitForFunction(() => ['Your move', 'Vidro is thinking…'].includes(document.getElementById('status').textContent)
  || document.getElementById('status').dataset.state !== 'playing', null, { timeout: 20000 })

// A fresh page, optionally with a game kept from an earlier visit.
async function openPage(browser, url, { saved = null, context: contextOptions = {} } = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, ...contextOptions })
  if (saved) await context.addInitScript((game) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('vidro.game', JSON.stringify(game))
      sessionStorage.setItem('seeded', '1')
    }
  }, saved)
  const page = await context.newPage()
  const problems = watch(page, url)
  await page.goto(url)
  await ready(page)
  return { context, page, problems }
}

const savedGame = (moves, more = {}) => ({ version: 1, colour: 'w', timeControl: 'none', level: 1, moves, clock: null, result: null, ...more })

// The person's next move, a legal one chosen by chess.js from the list shown.
async function playSomething(page, index = 0) {
  const shown = await readPage(page)
  const chess = new Chess()
  for (const san of shown.moves) chess.move(san)
  const moves = chess.moves({ verbose: true })
  const move = moves[index % moves.length]
  // As a person does, once the board has drawn the engine's move.
  await waitForBoard(page, chess.fen().split(' ')[0])
  await clickMove(page, await squareCentres(page), move)
  return waitForPly(page, shown.moves.length + 1, 20000)
}

// Presses Tab until the element with id has the focus; whether it did.
async function tabTo(page, id) {
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab')
    if (await page.evaluate((wanted) => document.activeElement?.id === wanted, id)) return true
  }
  return false
}

async function checkKeyboardOnly(browser, url) {
  const { context, page, problems } = await openPage(browser, url)
  // On the board: the focus square starts on e2; up twice is e4.
  check(await tabTo(page, 'board'), 'the board cannot be reached with Tab')
  check(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle) !== 'none', 'the focused board shows no focus ring')
  for (const key of ['Enter', 'ArrowUp', 'ArrowUp']) await page.keyboard.press(key)
  check(/^e4, empty$/.test(await page.textContent('#board-say')), `the focus square is not said: "${await page.textContent('#board-say')}"`)
  await page.keyboard.press('Enter')
  let shown = await waitForPly(page, 1, 20000)
  check(shown.moves[0] === 'e4', `e2e4 by the keys on the board is not played: ${shown.moves}`)
  check(await tabTo(page, 'move-input'), 'the move field cannot be reached with Tab')
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle)
  check(outline !== 'none', 'the focused move field shows no focus ring')
  check(shown.moves.length === 2, `e4 is not answered: ${shown.moves}`)
  await page.waitForFunction(() => /^Vidro plays /.test(document.getElementById('announce').textContent), null, { timeout: 3000 }).catch(() => {})
  const said = await page.textContent('#announce')
  check(said === `Vidro plays ${shown.moves[1]}.` || said.startsWith(`Vidro plays ${shown.moves[1]},`), `the engine's move is not announced: "${said}"`)
  await page.keyboard.type('e2e4')
  await page.keyboard.press('Enter')
  const error = await page.textContent('#move-error')
  check(/not a legal move/.test(error), `an illegal typed move is not refused in words: "${error}"`)
  await page.fill('#move-input', '')
  await page.keyboard.type('d2d4')
  await page.keyboard.press('Enter')
  shown = await waitForPly(page, 3, 20000)
  const moves = shown.moves
  check(await waitForBoard(page, placementOf(moves)) === placementOf(moves), 'the board does not show the typed moves')
  // Out of the field, the arrow keys step through the moves.
  await page.keyboard.press('Tab')
  for (const [key, plies] of [['ArrowLeft', 3], ['ArrowLeft', 2], ['Home', 0], ['ArrowRight', 1], ['End', 4]]) {
    await page.keyboard.press(key)
    const drawn = await waitForBoard(page, placementOf(moves.slice(0, plies)))
    check(drawn === placementOf(moves.slice(0, plies)), `after ${key} the board shows ${drawn}, not the position after ${plies} plies`)
  }
  for (const problem of problems) check(false, `keyboard: ${problem}`)
  await context.close()
}

async function checkReloadTakeBackNewGame(browser, url) {
  const { context, page, problems } = await openPage(browser, url)
  await page.selectOption('#level', '1')
  await playSomething(page, 3)
  let before = await playSomething(page, 5)
  check(before.moves.length === 4, `two moves each are not on the list: ${before.moves}`)
  await page.reload()
  await ready(page)
  let after = await readPage(page)
  check(after.moves.join(' ') === before.moves.join(' '), `after a reload the moves are ${after.moves}, not ${before.moves}`)
  check(await waitForBoard(page, placementOf(before.moves)) === placementOf(before.moves), 'after a reload the board does not show the game')
  after = await playSomething(page, 1)
  check(after.moves.length === 6, `the resumed game does not go on: ${after.moves} ${after.problem ?? ''}`)
  // Take back: the person's last move and the engine's answer go.
  await page.click('#take-back')
  check(await waitForBoard(page, placementOf(after.moves.slice(0, 4))) === placementOf(after.moves.slice(0, 4)),
    'take-back does not put the board back by a move pair')
  const taken = await readPage(page)
  check(taken.moves.join(' ') === after.moves.slice(0, 4).join(' ') && taken.status === 'Your move', `after take-back: ${taken.moves}, "${taken.status}"`)
  after = await playSomething(page, 2)
  check(after.moves.length === 6, `after take-back the engine does not answer: ${after.moves} ${after.problem ?? ''}`)
  // New game asks first; No keeps the game.
  await page.click('#new-game')
  check(await page.isVisible('#confirm'), 'New game does not ask before giving up a game in progress')
  await answerConfirm(page, false)
  check((await readPage(page)).moves.length === 6, 'No to the question gave the game up')
  await page.click('#new-game')
  await answerConfirm(page, true)
  await ready(page)
  check(await waitForBoard(page, START) === START && (await readPage(page)).moves.length === 0, 'Yes to the question did not start a new game')
  // Resign asks too, and is off once the game is over.
  await playSomething(page, 0)
  await page.click('#resign')
  check(await page.isVisible('#confirm'), 'Resign does not ask')
  await answerConfirm(page, false)
  check((await readPage(page)).state === 'playing', 'No to Resign gave the game up')
  await page.click('#resign')
  await answerConfirm(page, true)
  const resigned = await readPage(page)
  check(resigned.dialog === 'Vidro wins' && /0-1 \(White resigns\)/.test(resigned.status), `after Resign: "${resigned.dialog}", "${resigned.status}"`)
  check(await page.isDisabled('#resign'), 'Resign is on after the game')
  for (const problem of problems) check(false, `reload: ${problem}`)
  await context.close()
}

async function checkPromotion(browser, url) {
  const line = ['a2a4', 'h7h6', 'a4a5', 'h6h5', 'a5a6', 'h5h4', 'a6b7', 'h4h3']
  const { context, page, problems } = await openPage(browser, url, { saved: savedGame(line) })
  const sans = (await readPage(page)).moves
  check(sans.length === 8, `the kept game is not resumed: ${sans}`)
  for (const piece of ['n', 'q']) {
    await clickMove(page, await squareCentres(page), { from: 'b7', to: 'a8', promotion: piece, color: 'w' })
    const shown = await waitForPly(page, 8, 20000)
    const wanted = `${piece === 'n' ? 'N' : 'Q'}nbqkbnr`
    const drawn = await waitForBoard(page, placementOf([...shown.moves.slice(0, 9)]))
    check(shown.moves[8] === `bxa8=${piece.toUpperCase()}` && drawn.startsWith(wanted),
      `promotion to ${piece} through the dialog: ${shown.moves[8]}, board ${drawn}`)
    if (piece === 'n') {
      await waitForPly(page, 9, 20000)
      await page.click('#take-back')
      await waitForBoard(page, placementOf(sans))
    }
  }
  for (const problem of problems) check(false, `promotion: ${problem}`)
  await context.close()
}

async function checkCheckMateDialog(browser, url) {
  let { context, page, problems } = await openPage(browser, url, { saved: savedGame(['e2e4', 'd7d5'], { level: 6 }) })
  await clickMove(page, await squareCentres(page), { from: 'f1', to: 'b5' })
  const marked = await page.waitForFunction(() => document.querySelector('#board .marker-check'), null, { timeout: 2000 }).then(() => true, () => false)
  check(marked && (await markedKings(page)).check.join() === 'e8', `the king in check is not marked on e8: ${JSON.stringify(await markedKings(page))}`)
  await context.close();
  ({ context, page, problems } = await openPage(browser, url, { saved: savedGame(['e2e4', 'f7f6', 'd2d4', 'g7g5']) }))
  await clickMove(page, await squareCentres(page), { from: 'd1', to: 'h5' })
  await page.waitForSelector('#game-end[open]', { timeout: 20000 }).catch(() => {})
  const shown = await readPage(page)
  check(shown.dialog === 'You win' && /White gives mate/.test(await page.textContent('#game-end-text')),
    `the mate ends in no dialog that says so: "${shown.dialog}", "${shown.status}"`)
  check((await markedKings(page)).mate.join() === 'e8', 'the mated king is not marked')
  await page.waitForFunction(() => /You win/.test(document.getElementById('announce').textContent), null, { timeout: 3000 }).catch(() => {})
  check(/You win/.test(await page.textContent('#announce')), 'the result is not announced')
  check(await page.isDisabled('#resign'), 'Resign is on after the game')
  await page.click('#rematch')
  await ready(page)
  const again = await readPage(page)
  check(again.moves.length === 0 && again.dialog === null && again.state === 'playing', 'Rematch does not start a new game')
  // Resign comes back with the new game's first move.
  check(await page.isDisabled('#resign'), 'Resign is on before the new game\'s first move')
  await playSomething(page, 0)
  check(!(await page.isDisabled('#resign')), 'Resign is off in a new game after its first move')
  for (const problem of problems) check(false, `mate: ${problem}`)
  await context.close()
}

// The engine's depth after the reply to e4, at a level.
async function depthAt(browser, url, level) {
  const { context, page } = await openPage(browser, url, { saved: savedGame([], { level }) })
  await page.fill('#move-input', 'e4')
  await page.press('#move-input', 'Enter')
  await waitForPly(page, 1, 30000)
  const score = await page.textContent('#score')
  check(/^Vidro (thinks|sees) .*, depth \d+$/.test(score), `the engine's view is not in words: "${score}"`)
  const depth = Number(/depth (\d+)/.exec(score)?.[1])
  const chosen = await page.inputValue('#level')
  await page.selectOption('#level', '3')
  const note = await page.textContent('#settings-note')
  await context.close()
  return { depth, chosen, note }
}

async function checkLevels(browser, url) {
  const low = await depthAt(browser, url, 1)
  const high = await depthAt(browser, url, 6)
  check(low.chosen === '1' && high.chosen === '6', `the kept level is not shown: ${low.chosen}, ${high.chosen}`)
  check(high.depth > low.depth, `level 6 searches no deeper than level 1: depth ${high.depth} against ${low.depth}`)
  check(/level 3 from its next move/.test(low.note), `a level chosen in a game does not say when it counts: "${low.note}"`)
}

// Looking back on the person's turn, then forward to the game: the board
// takes the person's move again.
async function checkBackToTheGame(browser, url) {
  const { context, page } = await openPage(browser, url, { saved: savedGame(['e2e4', 'e7e5'], { level: 1 }) })
  await page.click('#step-back')
  await page.click('#step-forward')
  const shown = await readPage(page)
  check(shown.status === 'Your move' && await page.textContent('#step-note') === '', `back at the game the page says "${shown.status}", "${await page.textContent('#step-note')}"`)
  await clickMove(page, await squareCentres(page), { from: 'g1', to: 'f3' })
  const after = await waitForPly(page, 2, 20000)
  check(after.moves[2] === 'Nf3', `after looking back and forward again, the board does not take a move: ${after.moves}`)
  await context.close()
}

// Looking back while Vidro thinks: its move brings the board back to the
// game, and the note that says an earlier position is shown goes too.
async function checkLookingBackDuringReply(browser, url) {
  await checkBackToTheGame(browser, url)
  const { context, page, problems } = await openPage(browser, url, { saved: savedGame([], { level: 6 }) })
  await page.fill('#move-input', 'e4')
  await page.press('#move-input', 'Enter')
  await page.focus('#new-game')
  await page.keyboard.press('Home')
  const looking = await page.textContent('#step-note')
  check((await readPage(page)).moves.length === 1 && /^Looking at the starting position/.test(looking),
    `Home during Vidro's thinking does not show the starting position: "${looking}"`)
  const shown = await waitForPly(page, 1, 30000)
  check(await waitForBoard(page, placementOf(shown.moves)) === placementOf(shown.moves), 'after Vidro\'s move the board does not show the game')
  const note = await page.textContent('#step-note')
  check(note === '', `the note about an earlier position stays after Vidro's move: "${note}"`)
  for (const problem of problems) check(false, `looking back: ${problem}`)
  await context.close()
}

async function checkSilentEngine(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, acceptDownloads: true })
  // The test keeps the engine's workers, to end one as a crash would.
  await context.addInitScript(() => {
    const Real = Worker
    window.__workers = []
    window.Worker = class extends Real {
      constructor(...args) {
        super(...args)
        window.__workers.push(this)
      }
    }
  })
  const page = await context.newPage()
  await page.goto(url)
  await ready(page)
  await page.selectOption('#level', '2')
  await page.fill('#move-input', 'e4')
  await page.press('#move-input', 'Enter')
  await waitForPly(page, 1, 20000)
  const started = Date.now()
  await page.fill('#move-input', 'd4')
  await page.evaluate(() => {
    document.getElementById('move-entry').requestSubmit()
    window.__workers.at(-1).terminate()
  })
  const told = await page.waitForSelector('#problem:not([hidden])', { timeout: 20000 }).then(() => true, () => false)
  check(told, 'an engine gone silent is never reported')
  if (!told) return context.close()
  // Level 2 sends a clock of 1.5 s: the watchdog speaks after 9/10 of it and
  // 5 s of grace, about 6.3 s; the bound leaves a loaded machine room.
  check((Date.now() - started) / 1000 < 15, 'the silent engine is reported late')
  const text = await page.textContent('#problem .text')
  check(text === 'Vidro has stopped answering.', `the silent engine is reported as "${text}"`)
  check(!(await page.isVisible('#problem .details')), 'the details are shown before they are asked for')
  await page.click('#problem-details summary')
  check(await page.isVisible('#engine-log'), 'the details offer no debug log')
  const log = await page.evaluate(async () => (await fetch(document.getElementById('engine-log').href)).text())
  check(/xboard/.test(log) && /e2e4/.test(log), `the debug log offered does not hold the engine's input: ${log.slice(0, 80)}`)
  await page.click('#problem-restart')
  const shown = await waitForPly(page, 3, 20000)
  check(shown.moves.length === 4 && shown.moves[2] === 'd4', `after "Start again from this position" the game does not go on: ${shown.moves}`)
  await context.close()
}

// An engine that dies, by an error in its worker or by the end of its
// program, is reported in words at once, while the person thinks (no
// watchdog waits then), and a fresh engine goes on from the position.
async function checkEngineDies(browser, url) {
  const ways = [
    ['an error in its worker', () => setTimeout(() => {
      throw new Error('the engine died')
    })],
    ['the end of its program', () => self.onmessage({ data: { type: 'line', text: 'quit' } })],
  ]
  for (const [how, kill] of ways) {
    const { context, page } = await openPage(browser, url, { saved: savedGame(['e2e4', 'e7e5'], { level: 2 }) })
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Your move', null, { timeout: 20000 })
    await page.waitForTimeout(300)
    await page.workers().at(-1).evaluate(kill)
    const told = await page.waitForSelector('#problem:not([hidden])', { timeout: 5000 }).then(() => true, () => false)
    check(told, `an engine dead by ${how} is not reported while the person thinks`)
    if (told) {
      const shown = await readPage(page)
      check(shown.problem === 'Vidro stopped unexpectedly.' && shown.status === 'The game has stopped.',
        `an engine dead by ${how} is reported as "${shown.problem}", "${shown.status}"`)
      await page.click('#problem-restart')
      await ready(page)
      await page.fill('#move-input', 'Nf3')
      await page.press('#move-input', 'Enter')
      const after = await waitForPly(page, 3, 20000)
      check(after.moves.length === 4 && after.moves[2] === 'Nf3', `after the death by ${how}, the fresh engine does not go on: ${after.moves} ${after.problem ?? ''}`)
    }
    await context.close()
  }
}

// The engine's WebAssembly missing from the server: said so, not blamed on
// the browser.
async function checkMissingFile(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } })
  await context.route('**/*.wasm', (route) => route.fulfill({ status: 404, contentType: 'text/plain', body: 'not found' }))
  const page = await context.newPage()
  await page.goto(url)
  const told = await page.waitForSelector('#problem:not([hidden])', { timeout: 20000 }).then(() => true, () => false)
  const text = told ? await page.textContent('#problem .text') : ''
  check(/did not come from the server/.test(text) && !/browser|wasm|404/i.test(text), `a missing engine file is reported as "${text}"`)
  await context.close()
}

// A timed game resumed with 9.5 s on the person's clock: tenths show, and
// the flag falls.
async function checkLowClock(browser, url) {
  const saved = savedGame(['e2e4', 'e7e5'], { timeControl: '40/1', clock: { left: { w: 9_500, b: 50_000 }, moves: { w: 1, b: 1 } } })
  const { context, page, problems } = await openPage(browser, url, { saved })
  const face = await page.textContent('#clock-bottom .time')
  check(/^0:0[89]\.\d$/.test(face), `9.5 s on the clock show as "${face}"`)
  check(await page.textContent('#clock-top .time') === '0:50', 'the waiting clock does not show its 50 s')
  check(await page.evaluate(() => document.getElementById('clock-bottom').classList.contains('running')), 'the person\'s clock does not run')
  await page.waitForSelector('#game-end[open]', { timeout: 20000 }).catch(() => {})
  const shown = await readPage(page)
  check(shown.dialog === 'Vidro wins' && /White loses on time/.test(shown.status), `the person's flag fell unseen: "${shown.status}"`)
  check(shown.clocks.find((c) => c.colour === 'w').time === '0:00.0', 'the fallen flag does not show 0:00.0')
  for (const problem of problems) check(false, `low clock: ${problem}`)
  await context.close()
}

// "Either, at random": with the page's dice fixed, both colours come.
async function checkRandomColour(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } })
  await context.addInitScript(() => {
    let throws = 0
    Math.random = () => [0.1, 0.9][throws++ % 2]
  })
  const page = await context.newPage()
  await page.goto(url)
  await ready(page)
  await page.selectOption('#colour', 'random')
  check(/next new game/.test(await page.textContent('#settings-note')), 'the colour chosen in a game does not say when it counts')
  const colours = new Set()
  for (let game = 0; game < 2; game++) {
    await page.click('#new-game')
    await answerConfirm(page)
    await ready(page)
    colours.add(await page.textContent('#clock-bottom .who'))
  }
  check(colours.has('You (White)') && colours.has('You (Black)'), `at random the person got only ${[...colours]}`)
  // Copy FEN puts the position on the clipboard.
  await context.grantPermissions(['clipboard-read', 'clipboard-write'])
  await page.click('#copy-fen')
  const fen = await page.evaluate(() => navigator.clipboard.readText())
  check(/^[rnbqkpRNBQKP1-8/]+ [wb] /.test(fen), `Copy FEN copied "${fen}"`)
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json())
  check(manifest.icons?.length > 0 && manifest.name === 'Vidro', 'the page has no manifest with an icon')
  await context.close()
}

async function checkPhone(browser, url) {
  const { context, page, problems } = await openPage(browser, url, {
    context: { viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  })
  for (const selector of ['#board', '#clock-top', '#clock-bottom', '#status', '#new-game', '#take-back', '#resign']) {
    const box = await page.locator(selector).boundingBox()
    check(box && box.y >= 0 && box.y + box.height <= 667 && box.x + box.width <= 375,
      `on a 375x667 phone ${selector} is not on the first screen: ${JSON.stringify(box)}`)
  }
  check(await page.evaluate(() => document.documentElement.scrollWidth <= 375), 'the phone page scrolls sideways')
  await clickMove(page, await squareCentres(page), { from: 'e2', to: 'e4' }, { tap: true })
  const shown = await waitForPly(page, 1, 20000)
  check(shown.moves[0] === 'e4' && shown.moves.length === 2, `a tapped move is not played and answered: ${shown.moves}`)
  for (const problem of problems) check(false, `phone: ${problem}`)
  await context.close()
}

// On a phone, upright and sideways, the page does not scroll when a move
// comes: the board and both clocks stay on the screen.
async function checkPhoneScreens(browser, url) {
  const line = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'f8c5', 'c2c3', 'g8f6', 'd2d3', 'd7d6', 'b1d2', 'a7a6']
  for (const [width, height] of [[320, 568], [375, 667], [667, 375]]) {
    const { context, page, problems } = await openPage(browser, url, {
      saved: savedGame(line),
      context: { viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
    })
    for (let move = 0; move < 2; move++) {
      const shown = await readPage(page)
      const chess = new Chess()
      for (const san of shown.moves) chess.move(san)
      await waitForBoard(page, chess.fen().split(' ')[0])
      const choice = chess.moves({ verbose: true }).find((m) => !m.captured && m.piece !== 'k') ?? chess.moves({ verbose: true })[0]
      await clickMove(page, await squareCentres(page), choice, { tap: true })
      await waitForPly(page, shown.moves.length + 1, 20000)
      await page.waitForTimeout(400)
      const scrolled = await page.evaluate(() => window.scrollY)
      check(scrolled === 0, `on a ${width}x${height} phone the page scrolls by ${scrolled} px after a move`)
      for (const selector of ['#board', '#clock-top', '#clock-bottom']) {
        const box = await page.locator(selector).boundingBox()
        check(box && box.y >= 0 && box.y + box.height <= height + 0.5 && box.x >= 0 && box.x + box.width <= width + 0.5,
          `on a ${width}x${height} phone ${selector} is not on the screen after a move: ${JSON.stringify(box)}`)
      }
    }
    for (const problem of problems) check(false, `phone ${width}x${height}: ${problem}`)
    await context.close()
  }
}

// Two tabs of the page: the second resumes the game and keeps it from then
// on; the first says in words that its game is no longer kept, and its
// moves no longer overwrite the second's.
async function checkTwoTabs(browser, url) {
  const { context, page: first } = await openPage(browser, url)
  await first.selectOption('#level', '1')
  await first.fill('#move-input', 'e4')
  await first.press('#move-input', 'Enter')
  const before = await waitForPly(first, 1, 20000)
  const second = await context.newPage()
  await second.goto(url)
  await ready(second)
  check((await readPage(second)).moves.join(' ') === before.moves.join(' '), 'the second tab does not resume the kept game')
  await first.waitForFunction(() => document.getElementById('kept-note').textContent !== '', null, { timeout: 5000 }).catch(() => {})
  const note = await first.textContent('#kept-note')
  check(/no longer kept.*another tab/.test(note), `the first tab does not say that its game is no longer kept: "${note}"`)
  check(await second.textContent('#kept-note') === '', 'the second tab says its game is not kept')
  await first.fill('#move-input', 'd4')
  await first.press('#move-input', 'Enter')
  await waitForPly(first, 3, 20000)
  await second.reload()
  await ready(second)
  const kept = (await readPage(second)).moves
  check(kept.join(' ') === before.moves.join(' '), `the first tab's moves overwrote the second's game: ${kept}`)
  await context.close()
}

// A browser that keeps nothing: the page says a reload would lose the game.
async function checkStorageFails(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } })
  await context.addInitScript(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
    }
  })
  const page = await context.newPage()
  await page.goto(url)
  await ready(page)
  const note = await page.textContent('#kept-note')
  check(/keeps nothing.*reload would lose/.test(note), `a storage that fails is not told: "${note}"`)
  await context.close()
}

// The step note names the ply shown; Resign and Take back are on only when
// they can do something.
async function checkStepNoteAndButtons(browser, url) {
  let { context, page } = await openPage(browser, url, { saved: savedGame([]) })
  check(await page.isDisabled('#resign') && await page.isDisabled('#take-back'), 'Resign or Take back is on before the first move')
  await context.close();
  ({ context, page } = await openPage(browser, url, { saved: savedGame(['e2e4', 'e7e5', 'g1f3', 'b8c6']) }))
  check(!(await page.isDisabled('#resign')) && !(await page.isDisabled('#take-back')), 'Resign or Take back is off in a game with moves')
  for (const [ply, words] of [[3, 'after 2. Nf3'], [2, 'after 1… e5'], [1, 'after 1. e4'], [0, 'the starting position']]) {
    await page.click('#step-back')
    const note = await page.textContent('#step-note')
    check(note.startsWith(`Looking at ${words === 'the starting position' ? words : `the position ${words}`}:`), `at ply ${ply} the step note says "${note}"`)
  }
  await context.close();
  // Vidro opens as White: nothing of the person's to take back yet.
  ({ context, page } = await openPage(browser, url, { saved: savedGame(['e2e4'], { colour: 'b' }) }))
  check(!(await page.isDisabled('#resign')) && await page.isDisabled('#take-back'), 'with only Vidro\'s move played, Take back is on or Resign off')
  await context.close()
}

// A promotion typed without its piece is to a queen.
async function checkTypedPromotion(browser, url) {
  const line = ['a2a4', 'h7h6', 'a4a5', 'h6h5', 'a5a6', 'h5h4', 'a6b7', 'h4h3']
  const { context, page } = await openPage(browser, url, { saved: savedGame(line) })
  for (const typed of ['b7a8', 'bxa8']) {
    await page.fill('#move-input', typed)
    await page.press('#move-input', 'Enter')
    const shown = await waitForPly(page, 8, 20000)
    const drawn = await waitForBoard(page, placementOf(shown.moves.slice(0, 9)))
    check(shown.moves[8] === 'bxa8=Q' && drawn.startsWith('Qnbqkbnr'), `${typed} typed: ${shown.moves[8]}, the board ${drawn}`)
    await waitForPly(page, 9, 20000)
    await page.click('#take-back')
    await waitForBoard(page, placementOf(shown.moves.slice(0, 8)))
  }
  for (const [typed, san] of [['nf3', 'Nf3'], ['G1F3', 'Nf3']]) {
    const shown = await readPage(page)
    await page.fill('#move-input', typed)
    await page.press('#move-input', 'Enter')
    const after = await waitForPly(page, shown.moves.length, 20000)
    check(after.moves[shown.moves.length] === san, `${typed} typed is not played as ${san}: "${await page.textContent('#move-error')}"`)
    await waitForPly(page, shown.moves.length + 1, 20000)
    await page.click('#take-back')
  }
  await context.close()
}

// Flip turns the board and the clocks with it: each clock stays its
// player's, with its time.
async function checkFlipClocks(browser, url) {
  const saved = savedGame(['e2e4', 'e7e5'], { timeControl: '40/5', clock: { left: { w: 200_000, b: 100_000 }, moves: { w: 1, b: 1 } } })
  const { context, page } = await openPage(browser, url, { saved })
  const faces = async () => page.evaluate(() => ['clock-top', 'clock-bottom'].map((id) => {
    const face = document.getElementById(id)
    return `${face.querySelector('.who').textContent} ${face.querySelector('.time').textContent}`
  }))
  const squareY = async (square) => (await squareCentres(page))[square].y
  check((await faces()).join(', ').match(/^Vidro \(Black\) 1:40, You \(White\) 3:(20|19)$/), `before Flip the clocks read ${await faces()}`)
  check(await squareY('a1') > await squareY('a8'), 'White\'s board does not have rank 1 at the bottom')
  await page.click('#flip')
  await page.waitForTimeout(300)
  check((await faces()).join(', ').match(/^You \(White\) 3:(20|19), Vidro \(Black\) 1:40$/), `after Flip the clocks read ${await faces()}`)
  check(await squareY('a1') < await squareY('a8'), 'after Flip rank 1 is not at the top')
  await context.close()
}

// Playing Black, the arrow keys move the board's focus square as the board
// is turned: up is away from the person.
async function checkKeysAsBlack(browser, url) {
  const { context, page } = await openPage(browser, url, { saved: savedGame(['e2e4'], { colour: 'b' }) })
  check(await tabTo(page, 'board'), 'the board cannot be reached with Tab')
  await page.keyboard.press('Enter')
  const picked = await page.textContent('#board-say')
  await page.keyboard.press('ArrowUp')
  const said = await page.textContent('#board-say')
  check(/black pawn on e7 picked up/.test(picked) && /^e6, empty$/.test(said), `as Black, Enter on e7 and up say "${picked}", "${said}"`)
  // Left and right as the board is turned too: from e6, left is f6.
  await page.keyboard.press('ArrowLeft')
  const left = await page.textContent('#board-say')
  await page.keyboard.press('ArrowRight')
  check(/^f6, empty$/.test(left) && /^e6, empty$/.test(await page.textContent('#board-say')), `as Black, left from e6 says "${left}"`)
  await page.keyboard.press('ArrowUp')
  await page.keyboard.press('Enter')
  const shown = await waitForPly(page, 2, 20000)
  check(shown.moves[1] === 'e5', `e7 up twice to e5 by the keys as Black plays ${shown.moves[1]}`)
  await context.close()
}

// The settings of a game come back with a reload: the colour as chosen
// (at random stays at random), the level and the clock of the game.
async function checkSettingsAfterReload(browser, url) {
  const { context, page } = await openPage(browser, url)
  await page.selectOption('#colour', 'random')
  await page.selectOption('#level', '6')
  await page.selectOption('#time-control', '40/5')
  await page.click('#new-game')
  await answerConfirm(page)
  await ready(page)
  await page.selectOption('#level', '3')
  await page.reload()
  await ready(page)
  const shown = [await page.inputValue('#colour'), await page.inputValue('#level'), await page.inputValue('#time-control')]
  check(shown.join(' ') === 'random 3 40/5', `after a reload the settings read ${shown.join(' ')}, not random 3 40/5`)
  await context.close()
}

// A finished game after a reload: its result, the mate marked, no dialog
// thrown up again, nothing to resign or take back, and a new game at once.
async function checkFinishedAfterReload(browser, url) {
  const mate = ['e2e4', 'f7f6', 'd2d4', 'g7g5', 'd1h5']
  const { context, page } = await openPage(browser, url, { saved: savedGame(mate, { result: { result: '1-0', reason: 'White mates' } }) })
  const shown = await readPage(page)
  check(/^1-0 \(White mates\): you win$/.test(shown.status) && shown.dialog === null, `a finished game reloaded shows "${shown.status}", dialog ${shown.dialog}`)
  check((await markedKings(page)).mate.join() === 'e8', 'a finished game reloaded does not mark the mated king')
  check(await page.isDisabled('#resign') && await page.isDisabled('#take-back'), 'a finished game reloaded offers Resign or Take back')
  await page.click('#new-game')
  check(!(await page.isVisible('#confirm')), 'New game after a finished game asks first')
  await ready(page)
  check((await readPage(page)).moves.length === 0, 'New game after a finished game reloaded does not start one')
  await context.close()
}

// A game from a pasted FEN: refused in words where Vidro could not play
// it; else the board is drawn as the FEN says, Vidro plays from it, the
// PGN carries SetUp and FEN, and a reload and Take back go on from it.
async function checkFenStart(browser, url) {
  const { context, page, problems } = await openPage(browser, url, { saved: savedGame([]) })
  await page.click('#from-position summary')
  for (const [fen, words] of [
    ['4k3/8/8/8/8/8/8/4R2K w - - 0 1', /cannot play from this position: Black is in check with White to move/],
    ['4k3/8/8/8/8/8/8/4K3 w K - 0 1', /cannot play from this position: White may castle/],
    ['not a position', /not a FEN/],
  ]) {
    await page.fill('#fen-input', fen)
    await page.press('#fen-input', 'Enter')
    const error = await page.textContent('#fen-error')
    check(words.test(error), `the FEN ${fen} is refused as "${error}"`)
    check(await drawnPlacement(page) === START, `after the refused FEN ${fen} the board is not the game's`)
  }
  // Black to move at move 30: Vidro (Black) moves first.
  const fen = 'r3k2r/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2QK2R b KQkq - 4 30'
  await page.selectOption('#level', '1')
  await page.fill('#fen-input', fen)
  await page.press('#fen-input', 'Enter')
  check(await page.textContent('#fen-error') === '', `the FEN is refused: "${await page.textContent('#fen-error')}"`)
  const chess = new Chess(fen)
  let shown = await waitForPly(page, 0, 20000)
  try {
    chess.move(shown.moves[0])
  } catch {
    check(false, `Vidro's first move from the FEN, ${shown.moves[0]}, is illegal there`)
  }
  check(await waitForBoard(page, chess.fen().split(' ')[0]) === chess.fen().split(' ')[0], 'the board is not the FEN\'s position after Vidro\'s move')
  const label = await page.getAttribute('#moves .san[data-ply="1"]', 'aria-label')
  check(label === `30… ${shown.moves[0]}`, `the first move from the FEN is listed as "${label}"`)
  check(await page.evaluate(() => document.getElementById('moves').start) === 30, 'the move list is not numbered from move 30')
  // The first position of the game is the FEN's.
  await page.click('#step-first')
  check(await waitForBoard(page, fen.split(' ')[0]) === fen.split(' ')[0], 'stepping to the start of a game from a FEN does not show the FEN\'s position')
  await page.click('#step-last')
  const reply = chess.moves({ verbose: true }).find((m) => m.piece === 'p') ?? chess.moves({ verbose: true })[0]
  await clickMove(page, await squareCentres(page), reply)
  chess.move(reply)
  shown = await waitForPly(page, 2, 20000)
  chess.move(shown.moves[2])
  await context.grantPermissions(['clipboard-read', 'clipboard-write'])
  await page.click('#copy-pgn')
  const pgn = await page.evaluate(() => navigator.clipboard.readText())
  const loaded = new Chess()
  try {
    loaded.loadPgn(pgn)
  } catch (error) {
    check(false, `the PGN of a game from a FEN does not load: ${error.message}`)
  }
  check(/\[SetUp "1"\]/.test(pgn) && pgn.includes(`[FEN "${fen}"]`) && loaded.fen() === chess.fen(),
    `the PGN of a game from a FEN lacks SetUp and FEN, or holds another game: ${pgn}`)
  await page.reload()
  await ready(page)
  shown = await readPage(page)
  check(shown.moves.join(' ') === chess.history().join(' ') && await waitForBoard(page, chess.fen().split(' ')[0]) === chess.fen().split(' ')[0],
    `after a reload the game from the FEN is ${shown.moves}, board ${shown.fen}`)
  await page.click('#take-back')
  chess.undo()
  chess.undo()
  check(await waitForBoard(page, chess.fen().split(' ')[0]) === chess.fen().split(' ')[0] && (await readPage(page)).moves.length === 1,
    'Take back in a game from a FEN does not go back to Vidro\'s first move')
  // Rematch: the same position again.
  await page.click('#resign')
  await answerConfirm(page)
  await page.click('#rematch')
  const rematch = await waitForPly(page, 0, 20000)
  const first = new Chess(fen)
  let drawn = null
  try {
    first.move(rematch.moves[0])
    drawn = await waitForBoard(page, first.fen().split(' ')[0])
  } catch {
    // Not a move from the FEN's position.
  }
  check(drawn === first.fen().split(' ')[0], `Rematch of a game from a FEN starts with ${rematch.moves[0]}, the board ${rematch.fen}`)
  for (const problem of problems) check(false, `FEN start: ${problem}`)
  await context.close()
}

// "Play from here" while stepping through a game: a new game from the
// position shown.
async function checkPlayFromHere(browser, url) {
  const line = ['e2e4', 'e7e5', 'g1f3', 'b8c6']
  const { context, page } = await openPage(browser, url, { saved: savedGame(line, { level: 1 }) })
  check(!(await page.isVisible('#play-from-here')), 'Play from here is offered on the live position')
  await page.click('#step-back')
  await page.click('#step-back')
  await page.click('#play-from-here')
  check(await page.isVisible('#confirm'), 'Play from here gives the game in progress up without asking')
  await answerConfirm(page)
  await ready(page)
  const shown = await readPage(page)
  const wanted = placementOf(['e4', 'e5'])
  check(shown.moves.length === 0 && await waitForBoard(page, wanted) === wanted && shown.status === 'Your move',
    `Play from here after 1… e5 gives ${shown.moves} on ${shown.fen}, "${shown.status}"`)
  await page.fill('#move-input', 'Nc3')
  await page.press('#move-input', 'Enter')
  const after = await waitForPly(page, 1, 20000)
  check(after.moves[0] === 'Nc3' && after.moves.length === 2, `the game from here does not go on: ${after.moves}`)
  check(await page.getAttribute('#moves .san[data-ply="1"]', 'aria-label') === '2. Nc3', 'the game from here does not count its moves from move 2')
  await context.close()
}

async function checkAccessibility(browser, url) {
  for (const colorScheme of ['light', 'dark']) {
    const { context, page } = await openPage(browser, url, { context: { colorScheme } })
    await page.fill('#move-input', 'e4')
    await page.press('#move-input', 'Enter')
    await waitForPly(page, 1, 20000)
    await page.addScriptTag({ content: readFileSync(axePath, 'utf8') })
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`))
    for (const violation of violations) check(false, `axe, ${colorScheme}: ${violation}`)
    await context.close()
  }
}

async function checkAsFile(browser) {
  const context = await browser.newContext()
  const page = await context.newPage()
  await page.goto(pathToFileURL(join(resolve(options.dist), 'index.html')).href)
  const visible = await page.isVisible('#needs-server')
  const text = visible ? await page.textContent('#needs-server') : ''
  check(visible && /web server/.test(text), 'opened as a file, the page does not say what to do')
  await context.close()
}

const started = Date.now()
const server = await serve(options.dist)
const browser = await launch(playwright, chromium)
const only = process.env.VIDRO_ONLY
const sections = [checkKeyboardOnly, checkReloadTakeBackNewGame, checkPromotion, checkCheckMateDialog, checkLevels,
  checkLookingBackDuringReply, checkSilentEngine, checkEngineDies, checkMissingFile, checkLowClock, checkRandomColour, checkPhone,
  checkPhoneScreens, checkTwoTabs, checkStorageFails, checkStepNoteAndButtons, checkTypedPromotion, checkFlipClocks, checkKeysAsBlack,
  checkSettingsAfterReload, checkFinishedAfterReload, checkFenStart, checkPlayFromHere, checkAccessibility]
try {
  for (const section of sections.filter((s) => !only || only.split(',').includes(s.name))) {
    const count = failures.length
    try {
      await section(browser, server.url)
    } catch (error) {
      failures.push(`${section.name} stopped: ${error.stack ?? error}`)
    }
    console.log(`${section.name}: ${failures.length === count ? 'ok' : 'FAILED'}`)
  }
  await checkAsFile(browser)
} finally {
  await browser.close()
  server.stop()
}
finish(TEST, started, failures)
