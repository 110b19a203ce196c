// The page in Chromium, played as a person would: clicks on the board, a
// random legal move each turn (chess.js, from a fixed seed). Every engine
// move must be legal, arrive within the engine's clock and be shown on the
// board; the clocks must run, the result must be shown and agree with the
// position, the PGN download must hold the game, and the console must stay
// free of errors. A move the rules forbid must be refused on the board.
// The page is offline from the first game on: it needs nothing but what it
// loaded, a new engine too. Screenshots of each final position go to the
// output folder. The second game is played from a plain static server, as
// any web host is: no headers of its own, no cross-origin isolation. An
// engine that cannot start must be reported in words, with a new game that
// works. The board is read as drawn: which piece picture stands on which
// square.
//
//   node play.mjs --dist DIR --deps DIR --out DIR [--chromium PATH] [--seed N]
import { mkdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import { parseArgs } from 'node:util'
import { finish, launch, prepare, serve, servePlain, watch } from './browser.mjs'
import { answerConfirm, clickMove, clockOf, dice, readPage, resultFits, squareCentres, waitForBoard, waitForOrientation, waitForPly } from './page.mjs'

const TEST = 'web_play'
const { values: options } = parseArgs({
  options: {
    dist: { type: 'string' },
    deps: { type: 'string' },
    out: { type: 'string' },
    chromium: { type: 'string' },
    seed: { type: 'string', default: '17' },
  },
})
const { playwright, chessjs, chromium } = prepare(TEST, options, 'index.html', 'page')
const { Chess } = chessjs
mkdirSync(options.out, { recursive: true })

// The person's dice, from the seed: the same throws every run
// (the engine's answers depend on its clock, so the games may differ).
const random = dice(options.seed)

const failures = []
function check(condition, what) {
  if (!condition) failures.push(what)
  return condition
}
class Stop extends Error {}
function ensure(condition, what) {
  if (!check(condition, what)) throw new Stop(what)
}

const placement = (chess) => chess.fen().split(' ')[0]
const pieceCount = (chess) => chess.board().flat().filter(Boolean).length

// The board must come to show the position of chess, once its animation
// is over: each piece drawn on its square, and no other.
async function checkBoard(page, chess, when) {
  const drawn = await waitForBoard(page, placement(chess))
  const pieces = await page.evaluate(() => document.querySelectorAll('#board .pieces g[data-piece]').length)
  check(drawn === placement(chess) && pieces === pieceCount(chess),
    `${when}: the board shows ${drawn} with ${pieces} pieces drawn, not ${placement(chess)}`)
}

function checkResult(shown, chess, personColour) {
  const match = /^(1-0|0-1|1\/2-1\/2) \((.*)\): (you win|Vidro wins|a draw)$/.exec(shown.status)
  ensure(match, `the result is not shown as a result: "${shown.status}"`)
  const [, result, reason] = match
  check(resultFits(result, reason, chess), `the result "${shown.status}" does not fit the final position ${chess.fen()}`)
  const winner = { '1-0': 'w', '0-1': 'b' }[result]
  const headline = winner === undefined ? 'Draw' : winner === personColour ? 'You win' : 'Vidro wins'
  check(shown.dialog === headline, `the game-end dialog says "${shown.dialog}", not "${headline}", after ${result} {${reason}}`)
  return { result, reason }
}

// Plays one game to its end from the page's current new game.
async function playGame(page, personColour, label) {
  const chess = new Chess()
  const engineColour = personColour === 'w' ? 'b' : 'w'
  let shown = await readPage(page)
  const startClock = clockOf(shown, engineColour)
  let engineThinking = 0
  let personThinking = 0
  for (;;) {
    const ply = chess.history().length
    if (chess.turn() === personColour) {
      shown = await readPage(page)
      if (shown.state !== 'playing') break
      const moves = chess.moves({ verbose: true })
      ensure(moves.length > 0, `${label}: no move for the person but the game is not over: ${shown.status}`)
      const move = moves[Math.floor(random() * moves.length)]
      const started = Date.now()
      await clickMove(page, await squareCentres(page), move)
      chess.move(move)
      shown = await waitForPly(page, ply, 5000)
      personThinking += (Date.now() - started) / 1000
      ensure(shown.moves.length === ply + 1 && shown.moves[ply] === move.san,
        `${label}: the person's move ${move.san} is not in the move list: ${shown.moves.slice(-3).join(' ')}`)
    } else {
      const clock = clockOf(await readPage(page), engineColour)
      const started = Date.now()
      shown = await waitForPly(page, ply, (clock + 10) * 1000)
      if (shown.moves.length === ply) break
      const took = (Date.now() - started) / 1000
      engineThinking += took
      check(took <= clock + 0.5, `${label}: Vidro's move ${ply + 1} took ${took.toFixed(1)} s with ${clock} s on its clock`)
      const san = shown.moves[ply]
      let move = null
      try {
        move = chess.move(san)
      } catch {
        ensure(false, `${label}: Vidro's move ${san} is illegal in ${chess.fen()}`)
      }
      await checkBoard(page, chess, `${label}, after Vidro's ${move.san}`)
    }
  }
  shown = await readPage(page)
  ensure(shown.state === 'over', `${label}: the game stopped without a result: ${shown.status} ${shown.problem ?? ''}`)
  await checkBoard(page, chess, `${label}, final position`)
  check(shown.moves.join(' ') === chess.history().join(' '), `${label}: the move list differs from the game`)
  const { result, reason } = checkResult(shown, chess, personColour)
  check(!/loses on time/.test(reason), `${label}: the game was lost on time: ${shown.status}`)
  check(engineThinking < 1 || clockOf(shown, engineColour) < startClock,
    `${label}: Vidro's clock did not run (${startClock} s at the start, ${clockOf(shown, engineColour)} s at the end)`)
  await page.click('#game-end-close')
  console.log(`${label}: ${chess.history().length} plies, ${result} {${reason}}, Vidro thought ${engineThinking.toFixed(1)} s, the person ${personThinking.toFixed(1)} s`)
  await page.screenshot({ path: join(options.out, `${label}.png`) })
  return chess
}

// Level 8 thinks on the engine's whole clock.
async function newGame(page, colour, timeControl, level = '8') {
  await page.selectOption('#colour', colour)
  await page.selectOption('#time-control', timeControl)
  await page.selectOption('#level', level)
  await page.click('#new-game')
  await answerConfirm(page)
  await page.waitForFunction(() => document.querySelectorAll('#moves .san').length === 0
    && ['playing', 'failed'].includes(document.getElementById('status').dataset.state))
  const shown = await readPage(page)
  ensure(shown.state === 'playing', `a new game does not start: ${shown.problem}`)
  // As a person does, once the board has turned to the colour played.
  await waitForOrientation(page, colour)
}

// The PGN the page offers must hold the game and its result.
async function checkPgn(page, chess, label) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-pgn')])
  const text = readFileSync(await download.path(), 'utf8')
  const loaded = new Chess()
  try {
    loaded.loadPgn(text)
  } catch (error) {
    check(false, `${label}: the PGN download does not load: ${error.message}`)
    return
  }
  check(loaded.history().join(' ') === chess.history().join(' '), `${label}: the PGN holds other moves`)
  check(/\[Result "(1-0|0-1|1\/2-1\/2)"\]/.test(text), `${label}: the PGN has no result`)
}

// The first game starts with the page: White, without a clock, at level 4.
// A click on the opponent's piece, and a move the rules forbid, change nothing.
async function checkOpening(page) {
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Your move', null, { timeout: 20000 })
  check(!(await page.evaluate(() => crossOriginIsolated)), 'the page is cross-origin isolated: it is not tried as any host serves it')
  check(await page.inputValue('#time-control') === 'none', 'the default game is not one without a clock')
  check(await page.inputValue('#level') === '4', 'the default level is not 4')
  const before = await readPage(page)
  const centres = await squareCentres(page)
  await clickMove(page, centres, { from: 'e2', to: 'e5' })
  await clickMove(page, centres, { from: 'd7', to: 'd5' })
  await page.waitForTimeout(1200)
  const after = await readPage(page)
  check(after.moves.length === 0 && after.fen === before.fen && after.status === 'Your move',
    `a move the rules forbid was played: ${after.moves.join(' ')} ${after.fen}`)
  check(after.fen === 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR', `the board is drawn as ${after.fen} at the start`)
  check(after.clocks.every((c) => c.time === ''), `a game without a clock shows clocks: ${after.clocks.map((c) => c.time)}`)
}

// An engine that cannot start (its WebAssembly does not load): the page
// must say so in words and offer a new game, which then plays.
async function checkEngineFailure(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } })
  try {
    const page = await context.newPage()
    await context.route('**/*.wasm', (route) => route.fulfill({ status: 200, contentType: 'application/wasm', body: 'not a module' }))
    await page.goto(url)
    const told = await page.waitForSelector('#problem:not([hidden])', { timeout: 20000 }).then(() => true, () => false)
    ensure(told, 'a broken engine goes unreported')
    const text = await page.textContent('#problem .text')
    check(/could not start/.test(text) && !/Error|wasm|magic/i.test(text),
      `the report of the broken engine is not in plain words: "${text}"`)
    await context.unroute('**/*.wasm')
    await page.click('#problem-new-game')
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Your move'
      && document.getElementById('problem').hidden, null, { timeout: 20000 })
    await clickMove(page, await squareCentres(page), { from: 'e2', to: 'e4' })
    const shown = await waitForPly(page, 1, 20000)
    check(shown.moves.length === 2, `after the report, a new game gets no answer: ${shown.status} ${shown.problem ?? ''}`)
  } finally {
    await context.close()
  }
}

const started = Date.now()
const server = await serve(options.dist)
const plain = await servePlain(options.dist)
const browser = await launch(playwright, chromium)
try {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1000, height: 700 } })
  const page = await context.newPage()
  const problems = watch(page, server.url)
  await page.goto(server.url)
  await checkOpening(page)
  await context.setOffline(true)
  // A new game while the engine thinks starts a new engine, offline; the
  // first game is that one, the second starts after the end of the first,
  // the engine playing White.
  await newGame(page, 'b', '40/5')
  await newGame(page, 'w', '40/1')
  const first = await playGame(page, 'w', 'game-1')
  await checkPgn(page, first, 'game-1')
  for (const problem of problems) check(false, problem)
  await context.close()
  // From a plain static server.
  const plainContext = await browser.newContext({ viewport: { width: 1000, height: 700 } })
  const plainPage = await plainContext.newPage()
  const plainProblems = watch(plainPage, plain.url)
  await plainPage.goto(plain.url)
  await checkOpening(plainPage)
  await newGame(plainPage, 'b', '40/1')
  await playGame(plainPage, 'b', 'game-2')
  for (const problem of plainProblems) check(false, `plain server: ${problem}`)
  await plainContext.close()
  await checkEngineFailure(browser, server.url)
} catch (error) {
  if (!(error instanceof Stop)) failures.push(`the test stopped: ${error.stack ?? error}`)
} finally {
  await browser.close()
  server.stop()
  plain.stop()
}
finish(TEST, started, failures, `, screenshots in ${options.out}`)
