// The benchmark page: runs vidro-bench's perft and its search suite, each in
// a fresh worker, and prints what it prints. When both have run, the page's
// body carries data-status: "ok", or what went wrong.
const output = document.getElementById('output')
const print = (text) => {
  output.append(`${text}\n`)
  // The program's peak memory comes from getrusage, which WebAssembly lacks.
  if (text.startsWith('peak resident memory: 0 KiB')) output.append('(no memory figure in WebAssembly)\n')
}

function run(args) {
  return new Promise((resolve) => {
    const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' })
    print(`$ vidro-bench ${args.join(' ')}`)
    // The lines are shown when the run ends: drawing each as it comes
    // would take the core the benchmark is timed on.
    const lines = []
    worker.onmessage = ({ data }) => {
      if (data.type === 'line') lines.push(data.text)
      if (data.type === 'exit') {
        lines.forEach(print)
        worker.terminate()
        resolve(data.code)
      }
    }
    worker.onerror = (event) => {
      lines.forEach(print)
      worker.terminate()
      resolve(`the worker failed: ${event.message}`)
    }
    worker.postMessage({ arguments: args })
  })
}

const depth = new URLSearchParams(location.search).get('perft') ?? '5'
const statuses = [await run(['--perft', depth]), await run(['--search'])]
const failed = statuses.filter((status) => status !== 0)
document.body.dataset.status = failed.length === 0 ? 'ok' : `exit status ${failed.join(', ')}`
print(failed.length === 0 ? 'done' : `failed: ${document.body.dataset.status}`)
