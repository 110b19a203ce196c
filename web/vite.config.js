// The page and the benchmark page, bundled into dist/. The engine's
// WebAssembly build (web/build.sh puts it in VIDRO_WASM_DIR) is imported as
// @wasm. The engine reads its input through a SharedArrayBuffer, which the
// browser allows only on a cross-origin isolated page: every server of the
// page sends these headers (serve.mjs for make serve).
import { fileURLToPath } from 'node:url'
import { resolve } from 'node:path'
import { defineConfig } from 'vite'

const here = fileURLToPath(new URL('.', import.meta.url))
export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
}

export default defineConfig({
  base: './',
  resolve: {
    alias: { '@wasm': resolve(process.env.VIDRO_WASM_DIR ?? resolve(here, '../build-web')) },
  },
  worker: { format: 'es' },
  build: {
    outDir: process.env.VIDRO_WEB_DIST ?? resolve(here, 'dist'),
    emptyOutDir: true,
    // The board loads its sprites by URL, never inlined.
    assetsInlineLimit: 0,
    rollupOptions: {
      input: { main: resolve(here, 'index.html'), bench: resolve(here, 'bench.html') },
    },
  },
  server: { headers: ISOLATION_HEADERS },
  preview: { headers: ISOLATION_HEADERS },
})
