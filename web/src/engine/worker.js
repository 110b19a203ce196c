// The Web Worker that runs the engine: the native program's main(), compiled
// to WebAssembly, in xboard mode like under any GUI. Its standard input is
// the page's channel (a blocking read, so the worker sleeps while it waits
// for a line); each line of its standard output goes to the page as it is
// printed. The engine's debug log is in the worker's in-memory file
// system; the page gets a copy whenever the engine waits for input, and when
// it stops, so that a report of trouble can offer it.
import createVidro from '@wasm/vidro.mjs'
import { ChannelReader } from './channel.js'

const LOG_FILE = '/log.debug'

function start(inputBuffer) {
  const input = new ChannelReader(inputBuffer, () => self.postMessage({ type: 'log', log: readLog(module) }))
  const module = {
    stdin: () => input.readByte(),
    print: (text) => self.postMessage({ type: 'line', text }),
    printErr: (text) => self.postMessage({ type: 'stderr', text }),
    onExit: (code) => stopped({ type: 'exit', code }),
    onAbort: (reason) => stopped({ type: 'abort', reason: String(reason) }),
  }
  const stopped = (message) => {
    self.postMessage({ ...message, log: readLog(module) })
  }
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
  if (data.type === 'start') start(data.input)
}
