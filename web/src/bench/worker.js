// Runs vidro-bench, compiled to WebAssembly, once with the arguments it is
// given, and sends its output line by line, then its exit status.
import createVidroBench from '@wasm/bench/vidro-bench.mjs'

self.onmessage = ({ data }) => {
  createVidroBench({
    arguments: data.arguments,
    print: (text) => self.postMessage({ type: 'line', text }),
    printErr: (text) => self.postMessage({ type: 'line', text }),
    onExit: (code) => self.postMessage({ type: 'exit', code }),
    onAbort: (reason) => self.postMessage({ type: 'exit', code: `aborted: ${reason}` }),
  }).catch((error) => self.postMessage({ type: 'exit', code: `failed: ${error}` }))
}
