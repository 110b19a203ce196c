// The page, bundled into dist/, or the benchmark page (VIDRO_WEB_PAGE=bench)
// into a folder of its own, so that the page's folder holds only what the
// game needs. The engine's WebAssembly build (web/build.sh puts it in
// VIDRO_WASM_DIR) is imported as @wasm. Any static host serves it as it
// is: the page needs no headers of its own.
import { fileURLToPath } from 'node:url'
import { resolve } from 'node:path'
import { defineConfig } from 'vite'

const here = fileURLToPath(new URL('.', import.meta.url))
const wasmDir = resolve(process.env.VIDRO_WASM_DIR ?? resolve(here, '../build-web'))
const bench = process.env.VIDRO_WEB_PAGE === 'bench'
const page = bench
  ? { input: { bench: resolve(here, 'bench.html') }, outDir: resolve(wasmDir, 'bench-page'), publicDir: false }
  : { input: { main: resolve(here, 'index.html') }, outDir: resolve(here, 'dist'), publicDir: 'public' }

export default defineConfig({
  base: './',
  resolve: {
    alias: { '@wasm': wasmDir },
  },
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
})
