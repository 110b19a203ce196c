// The page's side of the engine: starts the worker, sends it lines and
// hands every line it prints to the page, and reports in words when the
// engine stops or cannot start.
import { ChannelWriter, createChannelBuffer } from './channel.js'

export class Engine {
  // onLine(text) for every line the engine prints; onStop(message, log)
  // once, when the engine has stopped or could not start. log is the
  // engine's debug log as last seen.
  constructor({ onLine, onStop }) {
    this.onLine = onLine
    this.onStop = onStop
    this.worker = null
    this.input = null
    this.log = ''
  }

  get running() {
    return this.worker !== null
  }

  start() {
    if (!globalThis.crossOriginIsolated) {
      this.onStop('The page is not cross-origin isolated, so the engine cannot read its input: '
        + 'serve it with the COOP and COEP headers (make serve).', '')
      return false
    }
    this.log = ''
    const buffer = createChannelBuffer()
    this.input = new ChannelWriter(buffer)
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' })
    this.worker.onmessage = ({ data }) => this.receive(data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.stopped(`The engine could not start: ${event.message || 'its worker failed to load'}.`, '')
    }
    this.worker.postMessage({ type: 'start', input: buffer })
    return true
  }

  send(line) {
    if (!this.running) return
    try {
      this.input.writeLine(line)
    } catch (error) {
      this.stopped(`The engine does not answer: ${error.message}.`, '')
    }
  }

  // Ends the worker at once, wherever the engine is.
  terminate() {
    if (this.worker) this.worker.terminate()
    this.worker = null
    this.input = null
  }

  receive(message) {
    switch (message.type) {
      case 'line':
        this.onLine(message.text)
        break
      case 'stderr':
        break
      case 'log':
        this.log = message.log
        break
      case 'exit':
        this.stopped(`The engine stopped (exit status ${message.code}).`, message.log)
        break
      case 'abort':
        this.stopped(`The engine crashed: ${message.reason}.`, message.log)
        break
    }
  }

  stopped(text, log) {
    if (!this.running) return
    this.terminate()
    this.onStop(text, log || this.log)
  }
}
