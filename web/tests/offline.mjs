// The page installed from a web server, as a school would serve it: the
// manifest names the program with its icons, the service worker takes the
// page, and with the network gone the page still starts and runs.
//   node web/tests/offline.mjs
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const dist = resolve(fileURLToPath(import.meta.url), '../../dist');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = createServer((req, res) => {
  try {
    const body = readFileSync(join(dist, new URL(req.url, 'http://x').pathname.replace(/^\/+/, '')));
    res.writeHead(200, { 'content-type': types[extname(req.url)] ?? 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

let failures = 0;
const check = (ok, what) => { if (!ok) { ++failures; console.log(`FAIL ${what}`); } };

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext();
const page = await context.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));
await page.goto(base + 'kavlon.html');
await page.waitForFunction(() => window.__kavlon);

const manifest = await page.evaluate(async () => {
  const link = document.querySelector('link[rel="manifest"]');
  const m = await (await fetch(link.href)).json();
  const sizes = await Promise.all(m.icons.map(async (i) => {
    const bitmap = await createImageBitmap(await (await fetch(new URL(i.src, link.href))).blob());
    return `${bitmap.width}x${bitmap.height}`;
  }));
  return { ...m, sizes };
});
check(manifest.name === 'Kavlon 2' && manifest.display === 'standalone', `the manifest names the program (${manifest.name})`);
check(JSON.stringify(manifest.sizes) === JSON.stringify(manifest.icons.map((i) => i.sizes)) && manifest.sizes.includes('512x512'),
  `the manifest's icons are the sizes it says (${manifest.sizes})`);

await page.evaluate(() => navigator.serviceWorker.ready);
await page.reload();
await page.waitForFunction(() => window.__kavlon && navigator.serviceWorker.controller);
await context.setOffline(true);
server.close();
await page.reload();
await page.waitForFunction(() => window.__kavlon);
const before = await page.evaluate(() => window.__kavlon.loop.tickCount());
await page.keyboard.press('Space');
await page.waitForTimeout(1500);
const after = await page.evaluate(() => window.__kavlon.loop.tickCount());
check(after > before, `offline, the page starts and its loop runs (${before} → ${after} ticks)`);
check(errors.length === 0, `no page errors: ${errors.join('; ')}`);

{
  // From file:// the page asks for neither manifest nor worker.
  const local = await context.newPage();
  await local.goto(`file://${join(dist, 'kavlon.html')}`);
  await local.waitForFunction(() => window.__kavlon);
  check(await local.evaluate(() => !document.querySelector('link[rel="manifest"]')), 'from file:// no manifest is asked for');
}

await browser.close();
console.log(failures ? `${failures} offline checks failed` : 'all offline checks passed');
process.exit(failures ? 1 : 0);
