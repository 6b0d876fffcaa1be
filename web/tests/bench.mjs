// Speed figures of the browser edition for README (run by hand; not a test):
// one chart tick at 1920 x 1080 at ratio 1 and 2 in headless Chromium, the
// size of kavlon.html, the time from opening it to the first chart frame,
// and kavlon-sim's engine in WebAssembly (Node.js) beside the native one.
//   node web/tests/bench.mjs [DESKTOP_KAVLON_SIM]
//   node web/tests/bench.mjs --soak MINUTES     speed 100 for that long
//   node web/tests/bench.mjs --map              the 100 x 100 tuning map of plant A
//   node web/tests/bench.mjs --output           the clipboard picture and the printed page
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const url = pathToFileURL(join(root, 'web/dist/kavlon.html')).href;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--enable-precise-memory-info', '--js-flags=--expose-gc'],
});

async function open(scale, width = 1920, height = 1080) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__kavlon);
  return { context, page };
}

if (process.argv[2] === '--soak') {
  const minutes = Number(process.argv[3] ?? 10);
  const { context, page } = await open(1);
  await page.evaluate(() => { window.__kavlon.loop.setSpeed(100); });
  await page.keyboard.press('Space');
  const heap = async () => page.evaluate(() => { window.gc?.(); return performance.memory.usedJSHeapSize; });
  const start = Date.now();
  const t0 = await page.evaluate(() => window.__kavlon.loop.tickCount());
  let first = null;
  for (let m = 1; m <= minutes; ++m) {
    await page.waitForTimeout(start + m * 60000 - Date.now());
    const h = await heap();
    first ??= h;
    const s = await page.evaluate(() => ({ ticks: window.__kavlon.stats.ticks, missed: window.__kavlon.stats.missed }));
    console.log(`minute ${m}: ${s.ticks} ticks, ${s.missed} missed, JS heap ${(h / 1048576).toFixed(2)} MiB`);
  }
  const elapsed = (Date.now() - start) / 1000;
  const ticks = await page.evaluate(() => window.__kavlon.stats.ticks);
  console.log(`${ticks - t0} ticks in ${elapsed.toFixed(1)} s (expected about ${Math.floor(elapsed * 10)}), heap growth after minute 1: ${((await heap()) - first) / 1024} KiB`);
  await context.close();
  await browser.close();
  process.exit(0);
}

if (process.argv[2] === '--output') {
  // "Kopieren" and "Drucken": the document drawn (the clipboard picture, and
  // the printed page at 300 dpi) after 600 s of plant A with the figures and
  // a cursor shown, at ratio 1 and 2; median of 7.
  for (const scale of [1, 2]) {
    const { context, page } = await open(scale);
    const ms = await page.evaluate(() => {
      const k = window.__kavlon;
      k.evaluation.core.setFiguresEnabled(true);
      k.evaluation.core.setCursorEnabled(true);
      k.tick(600);
      k.page.drawCharts();
      const g = k.geometry();
      k.evaluation.core.setCursorAt(0, Math.round((g.plotLeft + g.plotRight) / 2));
      const time = (f) => { const t = []; for (let i = 0; i < 7; ++i) { const t0 = performance.now(); f(); t.push(performance.now() - t0); } return t.sort((a, b) => a - b)[3]; };
      const read = (c) => c.getContext('2d').getImageData(0, 0, 1, 1);
      return [time(() => read(k.page.output.picture())), time(() => { dispatchEvent(new Event('beforeprint')); read(document.querySelector('#print-sheet canvas')); dispatchEvent(new Event('afterprint')); })];
    });
    console.log(`ratio ${scale}: clipboard picture ${ms[0].toFixed(1)} ms, printed page ${ms[1].toFixed(1)} ms`);
    await context.close();
  }
  await browser.close();
  process.exit(0);
}

if (process.argv[2] === '--map') {
  // "Kennfeld…" at the window's grid and the default settings, from the
  // command to the map drawn, on every core and on one; the cells then
  // against kavlon-sim.mjs --sweep.
  let csv = '';
  for (const cores of [0, 1]) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 900 } });
    const page = await context.newPage();
    if (cores) await page.addInitScript((n) => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => n }), cores);
    await page.goto(url);
    await page.waitForFunction(() => window.__kavlon);
    await page.evaluate(() => window.__kavlon.tuningMap.open());
    await page.waitForFunction(() => !window.__kavlon.tuningMap.state.computing, null, { timeout: 600000, polling: 100 });
    const s = await page.evaluate(() => window.__kavlon.tuningMap.state);
    console.log(`tuning map ${s.total} points x 1200 ticks, ${s.workers} worker(s): ${((s.finishedAt - s.startedAt) / 1000).toFixed(2)} s`);
    csv = await page.evaluate(() => window.__kavlon.loop.tuningMap().csv());
    await context.close();
  }
  await browser.close();
  const file = join(mkdtempSync(join(tmpdir(), 'kavlon-map-')), 'map.csv');
  const t0 = process.hrtime.bigint();
  spawnSync(process.execPath, ['--no-experimental-fetch', join(root, 'web/dist/kavlon-sim.mjs'), '--plant', 'A',
    '--ticks', '1200', '--sweep', 'kr=0.1:10:0.1,tn=2:200:2', '--sweep-csv', file]);
  const same = readFileSync(file, 'utf8') === csv;
  console.log(`kavlon-sim.mjs --sweep (Node.js): ${(Number(process.hrtime.bigint() - t0) / 1e9).toFixed(2)} s; the page's map ${same ? 'equals' : 'DIFFERS FROM'} its CSV`);
  rmSync(file);
  process.exit(0);
}

for (const scale of [1, 2]) {
  const { context, page } = await open(scale);
  // Canvas drawing is recorded and rasterised later: reading one pixel back
  // from each chart makes the raster part of the time.
  const times = await page.evaluate(() => {
    const k = window.__kavlon;
    const canvases = [...document.querySelectorAll('canvas')].map((c) => c.getContext('2d'));
    k.tick(600);
    const out = [];
    for (let i = 0; i < 300; ++i) {
      const t0 = performance.now();
      k.chartTick();
      for (const c of canvases) c.getImageData(0, 0, 1, 1);
      out.push(performance.now() - t0);
    }
    return out;
  });
  const g = await page.evaluate(() => window.__kavlon.geometry());
  console.log(`chart tick at ratio ${scale} (${g.width} x ${g.height} device pixels each, 600 samples): median ${median(times).toFixed(2)} ms`);
  await context.close();
}

const firstFrames = [];
for (let i = 0; i < 5; ++i) {
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__kavlon?.stats.firstFrameAt > 0);
  firstFrames.push(await page.evaluate(() => window.__kavlon.stats.firstFrameAt));
  await context.close();
}
console.log(`opening to the first chart frame: median ${median(firstFrames).toFixed(0)} ms of ${firstFrames.map((t) => t.toFixed(0)).join(', ')}`);
await browser.close();
console.log(`kavlon.html: ${(statSync(join(root, 'web/dist/kavlon.html')).size / 1024).toFixed(0)} KiB`);

// The engine alone (web/core/EngineBench.cpp; bench/bench_engine is the native twin).
const desktop = process.argv[2] ?? join(root, 'build/default/cli/kavlon-sim');
const timed = (cmd, args) => {
  const runs = [];
  for (let i = 0; i < 3; ++i) {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(cmd, args, { encoding: 'utf8' });
    if (r.status !== 0) throw new Error(r.stderr);
    runs.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  return median(runs);
};
const wasmArgs = ['--no-experimental-fetch', join(root, 'web/dist/kavlon-sim.mjs')];
const engine = spawnSync(process.execPath, [join(root, 'build/web/web/kavlon-engine-bench.js')], { encoding: 'utf8' });
console.log(`engine in WebAssembly (Node.js ${process.versions.node}):\n${engine.stdout}`);
const csv = ['--plant', 'A', '--ticks', '1000000', '--output', '/dev/null'];
console.log(`kavlon-sim --ticks 1000000 --output /dev/null: WebAssembly ${timed(process.execPath, [...wasmArgs, ...csv]).toFixed(2)} s, native ${timed(desktop, csv).toFixed(2)} s`);
