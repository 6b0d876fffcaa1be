// "Auswertung → Kennfeld…" in the page: a small map computed by the page's
// workers, opened from file:// and served over http, equals kavlon-sim.mjs
// --sweep cell for cell; a click on a cell sets Kr and Tn; "Abbrechen" stops
// the whole map while the loop runs on.
//   node web/tests/tuningmap.mjs
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const dist = join(root, 'web/dist');
const facts = JSON.parse(readFileSync(process.env.KAVLON_FACTS ?? join(root, 'build/default/web/facts/facts.json'), 'utf8'));
const F = facts.tuningMap;
let failures = 0;
const check = (ok, what) => { if (!ok) { ++failures; console.log(`FAIL ${what}`); } };

const server = createServer((req, res) => {
  try {
    res.writeHead(200, { 'content-type': 'text/html' }).end(readFileSync(join(dist, 'kavlon.html')));
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });

// kavlon-sim.mjs's sweep of the same loop, as CSV.
function simSweep(args) {
  const dir = mkdtempSync(join(tmpdir(), 'kavlon-map-'));
  const file = join(dir, 'map.csv');
  spawnSync(process.execPath, ['--no-experimental-fetch', join(dist, 'kavlon-sim.mjs'), ...args, '--sweep-csv', file]);
  const csv = readFileSync(file, 'utf8');
  rmSync(dir, { recursive: true });
  return csv;
}
const map = (page) => page.evaluate(() => window.__kavlon.tuningMap.state);
const computed = (page) => page.waitForFunction(() => !window.__kavlon.tuningMap.state.computing, null, { timeout: 20000 });
const menuCaption = (name) => facts.menu[name].caption.replace('&', '');

// Plant B, whose dead time takes the runs apart, on a 5 x 4 grid.
const expected = simSweep(['--plant', 'B', '--ticks', String(F.runTicks), '--sweep', 'kr=0.5:2.5:0.5,tn=10:40:10']);
for (const url of [pathToFileURL(join(dist, 'kavlon.html')).href, `http://127.0.0.1:${server.address().port}/kavlon.html`]) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.__kavlon);
  await page.getByRole('button', { name: facts.plants[1].title, exact: true }).click();
  await page.evaluate(() => window.__kavlon.tuningMap.open('0.5:2.5:0.5', '10:40:10'));
  await computed(page);
  const csv = await page.evaluate(() => window.__kavlon.loop.tuningMap().csv());
  check(csv.split('\n').length === 22 && csv === expected, `${url}: the page's 5 x 4 map equals kavlon-sim --sweep`);
  const dialog = page.getByRole('dialog', { name: F.title });
  check(await dialog.getByText(F.clickHint).isVisible(), `${url}: the map is shown with its hint`);

  if (url.startsWith('file:')) {
    // A click on a cell: its Kr and Tn through the session, read-outs and the cross follow.
    const canvas = dialog.getByRole('img', { name: F.title });
    const box = await canvas.boundingBox();
    const at = { x: Math.floor(box.width * 0.4), y: Math.floor(box.height * 0.5) };
    const before = await canvas.screenshot();
    await canvas.click({ position: at });
    const [kr, tn] = await page.evaluate(() => ['Kr', 'Tn'].map((v) => window.__kavlon.loop.value(v)));
    const point = await page.evaluate(([x, y, w, h]) => window.__kavlon.loop.tuningMap().pointAt(w, h, x, y), [at.x, at.y, F.width, F.panelHeight]);
    check(point >= 0 && expected.split('\n')[point + 1].startsWith(`${kr},${tn},`), `a click sets the cell's Kr and Tn (${kr}, ${tn})`);
    check(!(await canvas.screenshot()).equals(before), 'the cross moves to the new setting');

    // The whole map through the menu while the loop runs, cancelled early.
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('Space');
    await page.getByText(menuCaption('AuswertungMenu'), { exact: true }).click();
    await page.getByRole('menuitem', { name: menuCaption('Kennfeld') }).click();
    await page.waitForFunction(() => window.__kavlon.tuningMap.state.done > 0);
    const ticks = await page.evaluate(() => window.__kavlon.loop.tickCount());
    await dialog.getByRole('button', { name: F.cancel }).click();
    const stopped = await map(page);
    await page.waitForTimeout(1500);
    const later = await map(page);
    const cores = await page.evaluate(() => navigator.hardwareConcurrency);
    check(!stopped.computing && stopped.workers === Math.max(1, cores) && stopped.done < stopped.total && later.done === stopped.done,
      `"Abbrechen" stops the workers (${stopped.done} of ${stopped.total})`);
    check(await dialog.getByText(F.cancelled).isVisible(), 'the dialog says the computation was cancelled');
    check(await page.evaluate(() => window.__kavlon.loop.tickCount()) > ticks, 'the loop runs on beside the map');
  }
  check(errors.length === 0, `${url}: no JavaScript error (${errors.join('; ')})`);
  await page.close();
}

await browser.close();
server.close();
console.log(failures ? `tuning map: ${failures} failed` : 'tuning map: all checks passed');
process.exit(failures ? 1 : 0);
