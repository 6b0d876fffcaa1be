// kavlon.html: the page, its styles, the core's WebAssembly and the window's
// facts in one file that runs from file://. The facts (printed by the native
// kavlon-web-facts) and the core (built with the web preset) come from the
// build folders; KAVLON_FACTS and KAVLON_CORE point elsewhere.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import { viteSingleFile } from 'vite-plugin-singlefile';

const root = resolve(import.meta.dirname, '..');
const factsFile = process.env.KAVLON_FACTS ?? resolve(root, 'build/default/web/facts/facts.json');

// What installing the page needs beside kavlon.html, written after it: the
// manifest (name and description from the desktop entry, the program's icon
// as the window draws it) and the service worker, which carries the page's
// hash so that every new page brings a new worker.
function installable(): Plugin {
  return {
    name: 'kavlon-installable',
    apply: 'build',
    enforce: 'post',
    writeBundle(options) {
      const out = options.dir ?? resolve(import.meta.dirname, 'dist');
      const entry = Object.fromEntries(
        readFileSync(resolve(root, 'help/kavlon2.desktop'), 'utf8').split('\n')
          .map((line) => line.split('=')).filter((kv) => kv.length >= 2)
          .map(([k, ...v]) => [k.trim(), v.join('=').trim()]),
      );
      const facts = JSON.parse(readFileSync(factsFile, 'utf8'));
      const icons = Object.entries(facts.programIcons as Record<string, string>).map(([size, url]) => {
        writeFileSync(resolve(out, `kavlon-${size}.png`), Buffer.from(url.split(',')[1], 'base64'));
        return { src: `./kavlon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' };
      });
      const manifest = {
        name: entry['Name'], short_name: entry['Name'], description: entry['Comment[de]'] ?? entry['Comment'],
        lang: 'de', start_url: './kavlon.html', scope: './', display: 'standalone',
        background_color: '#ffffff', theme_color: '#ffffff', icons,
      };
      writeFileSync(resolve(out, 'kavlon.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');
      const page = readFileSync(resolve(out, 'kavlon.html'));
      const build = createHash('sha256').update(page).digest('hex').slice(0, 16);
      const worker = readFileSync(resolve(import.meta.dirname, 'offline/kavlon-sw.js'), 'utf8');
      writeFileSync(resolve(out, 'kavlon-sw.js'), worker.replace('__KAVLON_BUILD__', build));
    },
  };
}

export default defineConfig({
  root: import.meta.dirname,
  base: './',
  plugins: [viteSingleFile(), installable()],
  resolve: {
    alias: {
      '@facts': factsFile,
      '@core': process.env.KAVLON_CORE ?? resolve(root, 'build/web/web/kavlon-core.mjs'),
      // The tuning map's workers' core (engine and sweep), inlined into the page with them.
      '@sweep': process.env.KAVLON_SWEEP ?? resolve(root, 'build/web/web/kavlon-sweep.mjs'),
    },
  },
  // Workers are inlined as classic scripts: Chromium starts no module
  // worker from a blob: URL on a page opened from file://.
  worker: { format: 'iife' },
  build: {
    outDir: 'dist',
    emptyOutDir: false,
    target: 'es2022',
    assetsInlineLimit: 100_000_000,
    chunkSizeWarningLimit: 4000,
    rollupOptions: { input: resolve(import.meta.dirname, 'kavlon.html') },
  },
});
