// Serves a built page (web/dist/ unless told otherwise) on localhost, as any
// static host would (the page needs no headers of its own). Prints the
// address once it listens.
//
//   node web/serve.mjs [DIR] [--port N]      (port 0: any free port)
import { createServer } from 'node:http'
import { readFile, stat } from 'node:fs/promises'
import { extname, join, normalize, resolve, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
}
// The bundle's assets carry their content's hash in their names: they are
// kept for good, so that a new engine worker starts without the network.
// The icon is kept for a day; the pages are asked for anew.
function cacheControl(urlPath) {
  if (urlPath.startsWith('/assets/')) return 'max-age=31536000, immutable'
  return urlPath === '/icon.svg' ? 'max-age=86400' : 'no-cache'
}

const args = process.argv.slice(2)
const portAt = args.indexOf('--port')
const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 8080
const root = resolve(args[0] ?? fileURLToPath(new URL('dist', import.meta.url)))

async function fileFor(urlPath) {
  const path = normalize(join(root, decodeURIComponent(urlPath)))
  if (path !== root && !path.startsWith(root + sep)) return null
  const info = await stat(path).catch(() => null)
  if (info?.isDirectory()) return fileFor(`${urlPath.replace(/\/$/, '')}/index.html`)
  return info?.isFile() ? path : null
}

const server = createServer(async (request, response) => {
  const urlPath = new URL(request.url, 'http://localhost').pathname
  const path = await fileFor(urlPath)
  if (path === null) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n')
    return
  }
  const body = await readFile(path)
  response.writeHead(200, {
    'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream',
    'Cache-Control': cacheControl(urlPath),
  })
  response.end(request.method === 'HEAD' ? undefined : body)
})

await stat(join(root, 'index.html')).catch(() => {
  console.error(`no page in ${root}: build it first (make web)`)
  process.exit(1)
})
server.on('error', (error) => {
  console.error(`cannot serve on port ${port}: ${error.message} (make serve SERVE_PORT=... takes another)`)
  process.exit(1)
})
server.listen(port, '127.0.0.1', () => {
  console.log(`Vidro is served at http://localhost:${server.address().port}/ (Ctrl-C stops it)`)
})
