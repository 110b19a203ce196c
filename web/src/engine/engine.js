// The page's side of the engine: starts the worker, sends it lines and
// hands every line it prints to the page, and reports in words when the
// engine stops or cannot start.
import { ChannelWriter, createChannelBuffer } from './channel.js'

export class Engine {
  // onLine(text) for every line the engine prints; onStop(message, log,
  // details) once, when the engine has stopped or could not start: message
  // in words for the person, details for whoever looks closer, log the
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
    if (!globalThis.crossOriginIsolated && globalThis.isSecureContext === false) {
      this.onStop('Vidro can only start on a secure address: open the page by https://, or on this computer by localhost.', '',
        'The page is not cross-origin isolated, and its service worker (coi-serviceworker.js), which would make it so, '
          + 'runs only in a secure context.')
      return false
    }
    if (!globalThis.crossOriginIsolated) {
      this.onStop('This browser did not let the page start Vidro. Reload the page; if Vidro still does not start, '
        + 'open it in another browser, or outside a private window.', '',
      'The page is not cross-origin isolated, so the engine cannot read its input (a SharedArrayBuffer). '
        + 'Its service worker (coi-serviceworker.js) adds the headers that make it so; the browser did not run it, '
        + 'or the server sends headers of its own that forbid it.')
      return false
    }
    this.log = ''
    this.heard = false
    const buffer = createChannelBuffer()
    this.input = new ChannelWriter(buffer)
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' })
    this.worker.onmessage = ({ data }) => this.receive(data)
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.stopped('Vidro could not start in this browser.', '', event.message || 'The engine\'s worker failed to load.')
    }
    this.worker.postMessage({ type: 'start', input: buffer })
    return true
  }

  send(line) {
    if (!this.running) return
    try {
      this.input.writeLine(line)
    } catch (error) {
      this.stopped('Vidro has stopped answering.', '', error.message)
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
        this.heard = true
        this.onLine(message.text)
        break
      case 'stderr':
        break
      case 'log':
        this.log = message.log
        break
      case 'exit':
        this.stopped('Vidro stopped unexpectedly.', message.log, `The engine exited with status ${message.code}.`)
        break
      case 'abort':
        this.stopped(this.heard ? 'Vidro stopped unexpectedly.' : 'Vidro could not start in this browser.',
          message.log, `The engine crashed: ${message.reason}`)
        break
    }
  }

  stopped(text, log, details) {
    if (!this.running) return
    this.terminate()
    this.onStop(text, log || this.log, details)
  }
}
