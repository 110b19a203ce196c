// The benchmark page in Chromium: vidro-bench compiled to WebAssembly runs
// perft and the fixed-depth search suite; its output is printed. With
// --native, the native vidro-bench runs the same, the search suite's
// signature (each position's move, score and nodes, and the total) must be
// the same in both, and the speeds are set side by side. Times are printed,
// never judged. --js-flags hands V8 its switches, e.g. --no-liftoff, which
// compiles the whole program optimised before it starts: the suite's speed
// is then the same as without it (within the noise): V8 has optimised the
// search's busy functions early in the run.
//
//   node bench.mjs --dist DIR --deps DIR [--native PATH] [--perft N] [--chromium PATH] [--js-flags FLAGS]
import { execFileSync } from 'node:child_process'
import { readdirSync, readFileSync } from 'node:fs'
import { parseArgs } from 'node:util'
import { launch, prepare, servePlain, watch } from './browser.mjs'

const TEST = 'web_bench'
const { values: options } = parseArgs({
  options: {
    dist: { type: 'string' },
    deps: { type: 'string' },
    native: { type: 'string' },
    perft: { type: 'string', default: '5' },
    chromium: { type: 'string' },
    'js-flags': { type: 'string' },
  },
})
const { playwright, chromium } = prepare(TEST, options, 'bench.html', 'benchmark page')

// Linux counts a process's processor time in clock ticks of 10 ms (USER_HZ).
const MS_PER_TICK = 10

// The processor time each process below this one has used so far, in clock
// ticks, by process id (Linux's /proc; empty elsewhere).
function descendantTimes() {
  const processes = new Map()
  let entries = []
  try {
    entries = readdirSync('/proc').filter((name) => /^\d+$/.test(name))
  } catch {
    return new Map()
  }
  for (const pid of entries) {
    try {
      // The fields after the command name, which may hold spaces and ")".
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')
      processes.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) })
    } catch {
      // The process has ended meanwhile.
    }
  }
  const times = new Map()
  const below = (pid) => {
    for (let p = processes.get(pid)?.parent; p; p = processes.get(p)?.parent) if (p === process.pid) return true
    return false
  }
  for (const [pid, { ticks }] of processes) if (below(pid)) times.set(pid, ticks)
  return times
}

// Waits until Chromium has finished starting up: for a second its processes
// have used at most a twentieth of one core (at most 30 s). A browser that
// has just started loads its own pages and settings for seconds; pinned to
// the benchmark's core, that work would be timed as the engine's.
async function browserSettled() {
  const window = 1000
  const started = Date.now()
  let before = descendantTimes()
  while (Date.now() - started < 30_000) {
    await new Promise((resolve) => setTimeout(resolve, window))
    const now = descendantTimes()
    let used = 0
    for (const [pid, ticks] of now) used += ticks - (before.get(pid) ?? 0)
    before = now
    if (used * MS_PER_TICK <= window / 20) return
  }
}

async function runInBrowser() {
  // The benchmark reads no input: any static server will do.
  const server = await servePlain(options.dist)
  const flags = options['js-flags'] ? [`--js-flags=${options['js-flags']}`] : []
  const browser = await launch(playwright, chromium, flags)
  try {
    const page = await browser.newPage()
    await browserSettled()
    const problems = watch(page, server.url)
    await page.goto(`${server.url}bench.html?perft=${options.perft}`)
    await page.waitForFunction(() => document.body.dataset.status, null, { timeout: 240_000, polling: 200 })
    const status = await page.evaluate(() => document.body.dataset.status)
    const output = await page.textContent('#output')
    return { status, output, problems }
  } finally {
    await browser.close()
    server.stop()
  }
}

function runNative() {
  const run = (...args) => execFileSync(options.native, args, { encoding: 'utf8' })
  return `$ vidro-bench --perft ${options.perft}\n${run('--perft', options.perft)}$ vidro-bench --search\n${run('--search')}`
}

// The suite's rows without their times: "#  position  move  value  nodes".
function signature(output) {
  return output.split('\n')
    .filter((line) => /^(\d+ |\s+total \(signature\))/.test(line))
    .map((line) => line.replace(/\s+[\d.]+(\s+(ok|CHANGED))?\s*$/, '').replace(/\s+/g, ' ').trim())
}

const figure = (output, pattern) => Number(pattern.exec(output)?.[1])
const speeds = (output) => ({
  perft: figure(output, /^perft \d+ nodes \d+ seconds [\d.]+ Mnps ([\d.]+)/m),
  search: figure(output, /^nodes per second: (\d+)/m),
})

const failures = []
const wasm = await runInBrowser()
console.log('WebAssembly in Chromium:')
console.log(wasm.output)
if (wasm.status !== 'ok') failures.push(`the benchmark page reports ${wasm.status}`)
for (const problem of wasm.problems) failures.push(problem)
const wasmSignature = signature(wasm.output)
if (wasmSignature.length === 0) failures.push('the benchmark page printed no search suite')

if (options.native) {
  const native = runNative()
  console.log('native:')
  console.log(native)
  const nativeSignature = signature(native)
  if (wasmSignature.join('\n') !== nativeSignature.join('\n')) {
    failures.push(`the search signatures differ:\nWebAssembly:\n${wasmSignature.join('\n')}\nnative:\n${nativeSignature.join('\n')}`)
  } else {
    console.log(`the search signature is the same in both: ${wasmSignature.at(-1)}`)
  }
  const [w, n] = [speeds(wasm.output), speeds(native)]
  console.log(`perft ${options.perft}: ${w.perft} Mnps in WebAssembly, ${n.perft} native: native is ${(n.perft / w.perft).toFixed(2)}x as fast`)
  console.log(`search suite: ${w.search} nodes/s in WebAssembly, ${n.search} native: native is ${(n.search / w.search).toFixed(2)}x as fast`)
}

for (const failure of failures) console.log(`FAILED: ${failure}`)
process.exit(failures.length > 0 ? 1 : 0)
