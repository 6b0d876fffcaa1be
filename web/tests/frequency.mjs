// "Auswertung → Frequenzgang…" in the page: its figures against
// kavlon-sim.mjs --margins for the same loop, following a change of Kr, the
// cursor's reading and the oscillation test.
//   node web/tests/frequency.mjs
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const facts = JSON.parse(readFileSync(process.env.KAVLON_FACTS ?? join(root, 'build/default/web/facts/facts.json'), 'utf8'));
const F = facts.frequency;

let failures = 0;
const check = (ok, what) => { if (!ok) { ++failures; console.log(`FAIL ${what}`); } };

// kavlon-sim.mjs --margins as numbers, the same order as the page's table.
function margins(args) {
  const r = spawnSync(process.execPath, ['--no-experimental-fetch', join(root, 'web/dist/kavlon-sim.mjs'), ...args, '--margins'], { encoding: 'utf8' });
  const rows = Object.fromEntries(r.stdout.split('\n').map((l) => l.split(',')).filter((c) => c.length === 2));
  return ['omega_d', 'phase_margin_deg', 'omega_pi', 'gain_margin', 'gain_margin_db', 'kr_krit', 't_krit']
    .map((k) => (rows[k] === '' ? NaN : Number(rows[k])));
}
const same = (a, b) => a.length === b.length
  && a.every((x, i) => (Number.isNaN(x) && Number.isNaN(b[i])) || Math.abs(x - b[i]) <= 1e-12 * Math.abs(x));

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));
await page.goto(pathToFileURL(join(root, 'web/dist/kavlon.html')).href);
await page.waitForFunction(() => window.__kavlon);

const menuCaption = (name) => facts.menu[name].caption.replace('&', '');
await page.getByText(menuCaption('AuswertungMenu'), { exact: true }).click();
await page.getByRole('menuitem', { name: menuCaption('Frequenzgang') }).click();
const dialog = page.getByRole('dialog', { name: F.title });
check(await dialog.isVisible(), 'the menu item opens the frequency view');
const shown = () => page.evaluate(() => Array.from(window.__kavlon.loop.frequencyFigures()));
check(same(await shown(), margins(['--plant', 'A'])), 'the figures are those of kavlon-sim --margins for plant A');
const cells = await dialog.locator('td').allTextContents();
check(cells[1] === '21,7°' && cells[5] === '9,894', `the table writes them as the window does (${cells.join(' | ')})`);

// Kr up by one step through the page's own control: the view follows.
const krArrows = facts.spins.find((s) => s.value === 'Kr').arrows;
await page.locator(`[data-name="${krArrows}"] button.up`).click();
await page.waitForTimeout(200);
const kr = await page.evaluate(() => window.__kavlon.loop.value('Kr'));
check(same(await shown(), margins(['--plant', 'A', '--kr', String(kr)])), `the view follows Kr = ${kr}`);

// The cursor reads ω, |L| and φ where the pointer stands on the Bode diagram.
const box = await dialog.locator('canvas').boundingBox();
await page.mouse.move(box.x + box.width * 0.3, box.y + 60);
check(/ω = .* 1\/s/.test(await dialog.locator('p').nth(1).textContent()), 'the cursor reads ω, |L| and φ');

// "Schwingversuch": a P controller at the critical gain, in controller mode.
const krKrit = (await shown())[5];
await dialog.getByRole('button', { name: F.oscillation }).click();
const after = await page.evaluate(() => ['Kr', 'Tn', 'Tv'].map((v) => window.__kavlon.loop.value(v)));
check(Math.abs(after[0] - krKrit) <= 1e-12 * krKrit && after[1] === 0 && after[2] === 0,
  `the oscillation test sets Kr = Kr_krit, Tn = Tv = 0 (${after})`);
check(errors.length === 0, `no page errors: ${errors.join('; ')}`);

await browser.close();
console.log(failures ? `${failures} frequency checks failed` : 'all frequency checks passed');
process.exit(failures ? 1 : 0);
