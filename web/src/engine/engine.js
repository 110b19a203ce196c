// The page's side of the engine: starts the worker, sends it lines and
// hands every line it prints to the page, and reports in words when the
// engine stops or cannot start. The worker needs no shared memory and no
// special headers: the lines are posted to it, any static host will do.
export class Engine {
  // onLine(text) for every line the engine prints; onStop(message, log,
  // details) once, when the engine has stopped or could not start: message
  // in words for the person, details for whoever looks closer, log the
  // engine's debug log as last seen.
  constructor({ onLine, onStop }) {
    this.onLine = onLine
    this.onStop = onStop
    this.worker = null
    this.log = ''
  }

  get running() {
    return this.worker !== null
  }

  start() {
    if (typeof Worker === 'undefined' || typeof WebAssembly === 'undefined') {
      this.onStop('This browser cannot run Vidro: it needs Web Workers and WebAssembly, which every current browser has.', '',
        `The browser lacks ${typeof Worker === 'undefined' ? 'Worker' : 'WebAssembly'}.`)
      return false
    }
    this.log = ''
    this.heard = false
    this.worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' })
    this.worker.onmessage = ({ data }) => this.receive(data)
    // An error the worker did not catch: before the engine's first line it
    // could not start, after it the engine has died.
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.stopped(this.heard ? 'Vidro stopped unexpectedly.' : 'Vidro could not start in this browser.', '',
        event.message || 'The engine\'s worker failed.')
    }
    this.worker.onmessageerror = () => this.stopped('Vidro stopped unexpectedly.', '', 'A message from the engine\'s worker could not be read.')
    this.worker.postMessage({ type: 'start' })
    return true
  }

  send(line) {
    if (this.running) this.worker.postMessage({ type: 'line', text: line })
  }

  // Ends the worker at once, wherever the engine is.
  terminate() {
    if (this.worker) this.worker.terminate()
    this.worker = null
  }

  receive(message) {
    switch (message.type) {
      case 'line':
        this.heard = true
        this.onLine(message.text)
        break
      case 'stderr':
        break
      // Sent each time the engine waits for input: it has started.
      case 'log':
        this.heard = true
        this.log = message.log
        break
      case 'missing':
        this.stopped('Vidro could not start: a file of the page did not come from the server. Reload the page; '
          + 'if Vidro still does not start, the site is missing the file.', '',
        `Fetching the engine's WebAssembly (${message.url}) failed: ${message.reason}.`)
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
