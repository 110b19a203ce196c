// What the browser tests share: the page's server (web/serve.mjs on a free
// port) and Debian's Chromium, started headless through playwright-core,
// with every console error and failed request of the page collected.
import { spawn } from 'node:child_process'
import { existsSync } from 'node:fs'
import { readFile, stat } from 'node:fs/promises'
import { createServer } from 'node:http'
import { extname } from 'node:path'
import { createRequire } from 'node:module'
import { fileURLToPath } from 'node:url'
import { delimiter, join, resolve } from 'node:path'

const SERVE = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url))
export const SKIP = 77

// Prints why the test is skipped, in the form make test reports, and stops.
export function skip(test, reason) {
  console.log(`${test}: skipped, ${reason}`)
  process.exit(SKIP)
}

function loadDeps(depsDir, test) {
  const require = createRequire(join(resolve(depsDir), 'package.json'))
  try {
    return {
      playwright: require('playwright-core'),
      chessjs: require('chess.js'),
      axePath: require.resolve('axe-core/axe.min.js'),
    }
  } catch {
    skip(test, `playwright-core, chess.js or axe-core is not installed in ${depsDir} (npm ci failed or npm is missing)`)
  }
}

// What a browser test needs before it starts, each missing piece a skip with
// its reason: the page file (what names it) built in options.dist, the
// packages installed in options.deps, and Chromium unless the test drives
// another browser. Returns the packages and Chromium's path.
export function prepare(test, options, file, what, { chromium: needed = true } = {}) {
  if (!existsSync(join(options.dist, file))) skip(test, `no ${what} in ${options.dist} (the web build was skipped or failed)`)
  const deps = loadDeps(options.deps, test)
  const chromium = needed ? findChromium(options.chromium) : null
  if (needed && !chromium) skip(test, 'Chromium not found; as root: apt-get install chromium')
  return { ...deps, chromium }
}

// Chromium: the path given, else $CHROMIUM, else chromium on PATH.
function findChromium(given) {
  const onPath = (process.env.PATH ?? '').split(delimiter).filter(Boolean)
    .flatMap((dir) => ['chromium', 'chromium-browser'].map((name) => join(dir, name)))
  return [given, process.env.CHROMIUM, ...onPath].find((path) => path && existsSync(path)) ?? null
}

// Serves dir; resolves to {url, stop}.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [SERVE, dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] })
    server.on('error', reject)
    server.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)))
    server.stdout.setEncoding('utf8')
    server.stdout.on('data', (text) => {
      const match = /http:\/\/localhost:(\d+)\//.exec(text)
      if (match) resolve({ url: `http://127.0.0.1:${match[1]}/`, stop: () => server.kill() })
    })
  })
}

// A plain static server, as any web host is: files with their types and
// no headers of its own (no cross-origin isolation). Resolves to {url, stop}.
export function servePlain(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' }
  const server = createServer(async (request, response) => {
    const path = join(dir, new URL(request.url, 'http://localhost').pathname.replace(/\/$/, '/index.html'))
    const info = await stat(path).catch(() => null)
    if (!info?.isFile() || !resolve(path).startsWith(resolve(dir))) {
      response.writeHead(404).end()
      return
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream' })
    response.end(await readFile(path))
  })
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => done({ url: `http://127.0.0.1:${server.address().port}/`, stop: () => server.close() }))
  })
}

// The switches this machine's closed network needs, and a profile of its own;
// extra are further switches of Chromium's.
export async function launch(playwright, executablePath, extra = []) {
  return playwright.chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extra],
  })
}

// Collects the page's console errors, uncaught exceptions and requests that
// leave the page's own server.
export function watch(page, origin) {
  const problems = []
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`)
  })
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`))
  page.on('worker', (worker) => {
    worker.on('console', (message) => {
      if (message.type() === 'error') problems.push(`worker console error: ${message.text()}`)
    })
  })
  page.on('request', (request) => {
    const url = request.url()
    if (!url.startsWith(origin) && !url.startsWith('blob:') && !url.startsWith('data:')) {
      problems.push(`request outside the page's server: ${url}`)
    }
  })
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`))
  return problems
}

// Prints how long the test took (and what more), each failure, and its
// verdict; ends the program, with status 1 when something failed.
export function finish(test, started, failures, more = '') {
  console.log(`${test}: ${((Date.now() - started) / 1000).toFixed(0)} s${more}`)
  if (failures.length > 0) {
    for (const failure of failures) console.log(`FAILED: ${failure}`)
    process.exit(1)
  }
  console.log(`${test}: passed`)
}
