// The page in one of three browsers, from a plain static server (no headers
// of its own, as any web host): Chromium through playwright-core, Firefox
// ESR through puppeteer-core over WebDriver BiDi, WebKitGTK's MiniBrowser
// through its WebDriver (WebKitWebDriver, selenium-webdriver's client) under
// a virtual X server. In each, a person plays a whole game by clicks on the
// board, a random legal move each turn (chess.js, from a fixed seed), and
// reloads the page in the middle of it, right after the first visit and
// again later: the game must go on from the same moves, drawn on the board
// as they were. Every engine move must be legal and drawn on the board (the
// pieces read from the board's picture, square by square); the result must
// fit the final position. A browser that is not installed is skipped, with
// the package that brings it.
//
//   node browsers.mjs --dist DIR --deps DIR --browser chromium|firefox|webkit [--seed N]
import { spawn } from 'node:child_process'
import { existsSync } from 'node:fs'
import { createServer } from 'node:net'
import { mkdtemp, rm } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { createRequire } from 'node:module'
import { parseArgs } from 'node:util'
import { finish, launch, prepare, servePlain, skip } from './browser.mjs'
import { dice, drawnPlacement, readPage, resultFits, squareCentres } from './page.mjs'

const { values: options } = parseArgs({
  options: {
    dist: { type: 'string' },
    deps: { type: 'string' },
    browser: { type: 'string', default: 'chromium' },
    seed: { type: 'string', default: '29' },
  },
})
const TEST = `web_${options.browser}`
const FIREFOX = ['/usr/bin/firefox-esr', '/usr/lib/firefox-esr/firefox-esr']
const WEBDRIVER = '/usr/bin/WebKitWebDriver'
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser']
const VIEWPORT = { width: 1000, height: 700 }

const found = (paths) => paths.find((path) => existsSync(path)) ?? null
const { playwright, chessjs, chromium } = prepare(TEST, options, 'index.html', 'page', { chromium: options.browser === 'chromium' })
const { Chess } = chessjs
const require = createRequire(join(resolve(options.deps), 'package.json'))

// A person's hands on one browser: evaluate(fn, arg) runs fn in the page,
// click(x, y) clicks at a point of the viewport, reload() reloads it.
async function openChromium(url) {
  const browser = await launch(playwright, chromium)
  const page = await browser.newPage({ viewport: VIEWPORT })
  await page.goto(url)
  return {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (x, y) => page.mouse.click(x, y),
    reload: () => page.reload(),
    close: () => browser.close(),
  }
}

async function openFirefox(url) {
  const executablePath = found(FIREFOX)
  if (!executablePath) skip(TEST, 'Firefox ESR not found; as root: apt-get install firefox-esr')
  let puppeteer
  try {
    puppeteer = require('puppeteer-core')
  } catch {
    skip(TEST, `puppeteer-core is not installed in ${options.deps} (npm ci failed or npm is missing)`)
  }
  const profile = await mkdtemp(join(tmpdir(), 'vidro-firefox-'))
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath,
    headless: true,
    defaultViewport: VIEWPORT,
    userDataDir: profile,
    // The machine has no network: nothing of Firefox's own is fetched.
    extraPrefsFirefox: { 'network.captive-portal-service.enabled': false, 'app.update.enabled': false },
  })
  const page = await browser.newPage()
  await page.goto(url)
  return {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (x, y) => page.mouse.click(x, y),
    reload: () => page.reload(),
    close: async () => {
      await browser.close()
      await rm(profile, { recursive: true, force: true })
    },
  }
}

// A free port on the loopback.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer()
    server.on('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
  })
}

// Xvfb on a display it picks itself; resolves to {display, stop}.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] })
    xvfb.on('error', reject)
    xvfb.stdout.setEncoding('utf8')
    xvfb.stdout.once('data', (text) => resolve({ display: `:${text.trim()}`, stop: () => xvfb.kill() }))
  })
}

const onPath = (name) => (process.env.PATH ?? '').split(':').some((dir) => dir && existsSync(join(dir, name)))

async function openWebKit(url) {
  const miniBrowser = found(MINIBROWSER)
  if (!existsSync(WEBDRIVER) || !miniBrowser) skip(TEST, 'WebKitGTK\'s WebDriver or MiniBrowser not found; as root: apt-get install webkit2gtk-driver')
  if (!onPath('Xvfb')) skip(TEST, 'Xvfb not found; as root: apt-get install xvfb')
  let webdriver
  try {
    webdriver = require('selenium-webdriver')
  } catch {
    skip(TEST, `selenium-webdriver is not installed in ${options.deps} (npm ci failed or npm is missing)`)
  }
  const xvfb = await startXvfb()
  const port = await freePort()
  const env = { ...process.env, DISPLAY: xvfb.display }
  const driverProcess = spawn(WEBDRIVER, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' })
  const stop = () => {
    driverProcess.kill()
    xvfb.stop()
  }
  let driver
  for (let attempt = 0; ; attempt++) {
    try {
      driver = await new webdriver.Builder()
        .usingServer(`http://127.0.0.1:${port}/`)
        .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } })
        .build()
      break
    } catch (error) {
      if (attempt === 50) {
        stop()
        throw error
      }
      await new Promise((done) => setTimeout(done, 200))
    }
  }
  await driver.manage().window().setRect({ x: 0, y: 0, ...VIEWPORT })
  await driver.get(url)
  const { Origin } = webdriver
  return {
    evaluate: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0])`, arg ?? null),
    click: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform(),
    reload: () => driver.navigate().refresh(),
    close: async () => {
      await driver.quit().catch(() => {})
      stop()
    },
  }
}

// ------------------------------------------------------------- the game

const random = dice(options.seed)

const failures = []
class Stop extends Error {}
function ensure(condition, what) {
  if (!condition) {
    failures.push(what)
    throw new Stop(what)
  }
}

// Waits, reading the page every tenth of a second, until ready(shown).
async function waitFor(hands, ready, timeout, what) {
  const until = Date.now() + timeout
  for (;;) {
    const shown = await readPage(hands)
    if (ready(shown)) return shown
    ensure(Date.now() < until, `${what} (after ${timeout / 1000} s the page shows "${shown.status}" ${shown.problem ?? ''}, ${shown.moves.length} moves)`)
    await new Promise((done) => setTimeout(done, 100))
  }
}

const placement = (chess) => chess.fen().split(' ')[0]
const settled = (hands, chess, what) => waitFor(hands, (shown) => shown.fen === placement(chess), 5000,
  `${what}: the board is not drawn as ${placement(chess)}`)

// The person's move, by clicks on its two squares (and the piece of a
// promotion in the board's dialog).
async function clickMove(hands, move) {
  const centres = await squareCentres(hands)
  for (const square of [move.from, move.to]) await hands.click(centres[square].x, centres[square].y)
  if (move.promotion) {
    const piece = `${move.color}${move.promotion}`
    const button = await waitForButton(hands, piece)
    await hands.click(button.x, button.y)
  }
}

async function waitForButton(hands, piece) {
  for (let i = 0; i < 50; i++) {
    const centre = await hands.evaluate((wanted) => {
      const button = document.querySelector(`#board .promotion-dialog-button[data-piece="${wanted}"]`)
      if (!button) return null
      const box = button.getBoundingClientRect()
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 }
    }, piece)
    if (centre) return centre
    await new Promise((done) => setTimeout(done, 100))
  }
  ensure(false, `the promotion dialog shows no ${piece}`)
}

// The game goes on after a reload: the same moves listed and drawn.
async function reload(hands, chess, when) {
  await hands.reload()
  const shown = await waitFor(hands, (s) => s.status === 'Your move' || s.state !== 'playing', 30000, `after the reload ${when} the page is not ready`)
  ensure(shown.state === 'playing', `after the reload ${when} the game has stopped: "${shown.status}" ${shown.problem ?? ''}`)
  ensure(shown.moves.join(' ') === chess.history().join(' '), `after the reload ${when} the moves are ${shown.moves.join(' ')}, not ${chess.history().join(' ')}`)
  await settled(hands, chess, `after the reload ${when}`)
}

async function playGame(hands) {
  const chess = new Chess()
  let shown = await waitFor(hands, (s) => s.status === 'Your move' || s.state !== 'playing', 30000, 'the first visit does not start a game')
  ensure(shown.state === 'playing', `the first visit does not start a game: "${shown.status}" ${shown.problem ?? ''}`)
  ensure(!(await hands.evaluate(() => globalThis.crossOriginIsolated === true)), 'the page is cross-origin isolated: it is not tried as any host serves it')
  ensure(shown.fen === placement(chess), `the board is drawn as ${shown.fen} at the start`)
  // At once after the first visit: the game, no move yet, goes on.
  await reload(hands, chess, 'of the first visit')
  // The fastest level, chosen as a person does before the first move.
  await hands.evaluate(() => {
    const level = document.getElementById('level')
    level.value = '1'
    level.dispatchEvent(new Event('change', { bubbles: true }))
  })
  for (;;) {
    const ply = chess.history().length
    if (ply === 8) await reload(hands, chess, 'in the middle of the game')
    const moves = chess.moves({ verbose: true })
    const move = moves[Math.floor(random() * moves.length)]
    await clickMove(hands, move)
    chess.move(move)
    shown = await waitFor(hands, (s) => s.moves.length > ply + 1 || s.state !== 'playing', 30000, `after the person's ${move.san} Vidro does not answer`)
    ensure(shown.moves[ply] === move.san, `the person's ${move.san} is listed as ${shown.moves[ply]}`)
    if (shown.moves.length > ply + 1) {
      const san = shown.moves[ply + 1]
      try {
        chess.move(san)
      } catch {
        ensure(false, `Vidro's ${san} is illegal in ${chess.fen()}`)
      }
    }
    await settled(hands, chess, `after ${chess.history().at(-1)}`)
    shown = await readPage(hands)
    if (shown.state !== 'playing') break
    ensure(!chess.isGameOver(), `the game is over on the board (${chess.fen()}) but the page plays on`)
    ensure(ply < 400, 'the game does not end')
  }
  ensure(shown.state === 'over', `the game stopped without a result: "${shown.status}" ${shown.problem ?? ''}`)
  ensure(shown.moves.join(' ') === chess.history().join(' '), 'the move list differs from the game')
  const [, result, reason] = /^(1-0|0-1|1\/2-1\/2) \((.*)\): /.exec(shown.status) ?? []
  ensure(resultFits(result, reason, chess), `the result "${shown.status}" does not fit the final position ${chess.fen()}`)
  ensure(shown.dialog !== null, 'the game\'s end shows no dialog')
  return { plies: chess.history().length, result, reason, drawn: await drawnPlacement(hands) }
}

const opens = { chromium: openChromium, firefox: openFirefox, webkit: openWebKit }
if (!opens[options.browser]) {
  console.log(`${TEST}: no browser ${options.browser} (chromium, firefox or webkit)`)
  process.exit(2)
}
const started = Date.now()
const server = await servePlain(options.dist)
let hands = null
try {
  hands = await opens[options.browser](server.url)
  const game = await playGame(hands)
  console.log(`${TEST}: ${game.plies} plies, ${game.result} {${game.reason}}, two reloads`)
} catch (error) {
  if (!(error instanceof Stop)) failures.push(`the test stopped: ${error.stack ?? error}`)
} finally {
  await hands?.close()
  server.stop()
}
finish(TEST, started, failures)
