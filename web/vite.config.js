// The page, bundled into dist/, or the benchmark page (VIDRO_WEB_PAGE=bench)
// into a folder of its own, so that the page's folder holds only what the
// game needs. The engine's WebAssembly build (web/build.sh puts it in
// VIDRO_WASM_DIR) is imported as @wasm.
//
// The engine reads its input through a SharedArrayBuffer, which the browser
// allows only on a cross-origin isolated page. A server that sends these
// headers (serve.mjs for make serve, Vite's own servers) makes it so; on
// any other static host coi-serviceworker, a service worker copied beside
// the page, adds them to every response of the page's own origin.
import { readFileSync } from 'node:fs'
import { createRequire } from 'node:module'
import { fileURLToPath } from 'node:url'
import { resolve } from 'node:path'
import { defineConfig } from 'vite'

const here = fileURLToPath(new URL('.', import.meta.url))
export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
}

// coi-serviceworker is both the page's first script and the service worker,
// so it keeps its name beside index.html, outside the hashed bundle.
function serviceWorkerBesideThePage() {
  const source = readFileSync(createRequire(import.meta.url).resolve('coi-serviceworker/coi-serviceworker.min.js'))
  return {
    name: 'coi-serviceworker',
    transformIndexHtml: () => [{ tag: 'script', attrs: { src: './coi-serviceworker.js' }, injectTo: 'head' }],
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: 'coi-serviceworker.js', source })
    },
  }
}

const wasmDir = resolve(process.env.VIDRO_WASM_DIR ?? resolve(here, '../build-web'))
const bench = process.env.VIDRO_WEB_PAGE === 'bench'
const page = bench
  ? { input: { bench: resolve(here, 'bench.html') }, outDir: resolve(wasmDir, 'bench-page'), plugins: [], publicDir: false }
  : { input: { main: resolve(here, 'index.html') }, outDir: resolve(here, 'dist'), plugins: [serviceWorkerBesideThePage()], publicDir: 'public' }

export default defineConfig({
  base: './',
  resolve: {
    alias: { '@wasm': wasmDir },
  },
  plugins: page.plugins,
  // The icon and the manifest, copied as they are.
  publicDir: page.publicDir,
  worker: { format: 'es' },
  build: {
    outDir: process.env.VIDRO_WEB_DIST ?? page.outDir,
    emptyOutDir: true,
    // The board loads its sprites by URL, never inlined.
    assetsInlineLimit: 0,
    rollupOptions: { input: page.input },
  },
  server: { headers: ISOLATION_HEADERS },
  preview: { headers: ISOLATION_HEADERS },
})
