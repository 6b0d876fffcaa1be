// kavlon.html: the page, its styles, the core's WebAssembly and the window's
// facts in one file that runs from file://. The facts (printed by the native
// kavlon-web-facts) and the core (built with the web preset) come from the
// build folders; KAVLON_FACTS and KAVLON_CORE point elsewhere.
import { resolve } from 'node:path';
import { defineConfig } from 'vite';
import { viteSingleFile } from 'vite-plugin-singlefile';

const root = resolve(import.meta.dirname, '..');
export default defineConfig({
  root: import.meta.dirname,
  base: './',
  plugins: [viteSingleFile()],
  resolve: {
    alias: {
      '@facts': process.env.KAVLON_FACTS ?? resolve(root, 'build/default/web/facts/facts.json'),
      '@core': process.env.KAVLON_CORE ?? resolve(root, 'build/web/web/kavlon-core.mjs'),
    },
  },
  build: {
    outDir: 'dist',
    emptyOutDir: false,
    target: 'es2022',
    assetsInlineLimit: 100_000_000,
    chunkSizeWarningLimit: 4000,
    rollupOptions: { input: resolve(import.meta.dirname, 'kavlon.html') },
  },
});
