// The Web Worker that runs the engine: the native program's main(), compiled
// to WebAssembly, in xboard mode like under any GUI. Its standard input is
// the lines the page posts, queued here byte by byte; when the engine reads
// and nothing is queued, its read waits (web/engine/waiting-read.js) and
// the worker goes back to its event loop until the page's next line comes.
// Each line of its standard output goes to the page as it is printed. The
// engine's debug log is in the worker's in-memory file system; the page
// gets a copy whenever the engine waits for input, and when it stops, so
// that a report of trouble can offer it. The worker fetches the engine's
// WebAssembly itself, so that a file the server does not have is told
// apart from a browser that cannot run it.
import createVidro from '@wasm/vidro.mjs'
import wasmUrl from '@wasm/vidro.wasm?url'

const LOG_FILE = '/log.debug'

// The bytes posted and not yet read, from next on, and the engine's read
// waiting for them (or null).
const input = { bytes: new Uint8Array(0), next: 0, resume: null }
const encoder = new TextEncoder()

function queue(text) {
  const line = encoder.encode(`${text}\n`)
  const rest = input.bytes.subarray(input.next)
  const bytes = new Uint8Array(rest.length + line.length)
  bytes.set(rest)
  bytes.set(line, rest.length)
  input.bytes = bytes
  input.next = 0
  const resume = input.resume
  input.resume = null
  if (resume) resume()
}

async function start() {
  const module = {
    // The next byte, or undefined when none is queued (the read then ends).
    stdin: () => (input.next < input.bytes.length ? input.bytes[input.next++] : undefined),
    waitForInput: (resume) => {
      if (input.next < input.bytes.length) {
        resume()
        return
      }
      self.postMessage({ type: 'log', log: readLog(module) })
      input.resume = resume
    },
    print: (text) => self.postMessage({ type: 'line', text }),
    printErr: (text) => self.postMessage({ type: 'stderr', text }),
    onExit: (code) => stopped({ type: 'exit', code }),
    onAbort: (reason) => stopped({ type: 'abort', reason: String(reason) }),
  }
  const stopped = (message) => {
    self.postMessage({ ...message, log: readLog(module) })
  }
  let response
  try {
    response = await fetch(wasmUrl)
  } catch (error) {
    self.postMessage({ type: 'missing', url: wasmUrl, reason: String(error) })
    return
  }
  if (!response.ok) {
    self.postMessage({ type: 'missing', url: wasmUrl, reason: `HTTP ${response.status}` })
    return
  }
  module.wasmBinary = await response.arrayBuffer()
  createVidro(module).catch((error) => stopped({ type: 'abort', reason: String(error) }))
}

function readLog(module) {
  try {
    return module.FS.readFile(LOG_FILE, { encoding: 'utf8' })
  } catch {
    return ''
  }
}

self.onmessage = ({ data }) => {
  if (data.type === 'start') start()
  if (data.type === 'line') queue(data.text)
}
