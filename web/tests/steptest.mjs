// "Auswertung → Sprungantwort auswerten…" in the page: the step on plant A
// against kavlon-sim.mjs --identify for the same loop, the rule table and one
// "Übernehmen", the refusal of y1 = y0, and a reset removing the drawing.
//   node web/tests/steptest.mjs [SCREENSHOT.png]
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const facts = JSON.parse(readFileSync(process.env.KAVLON_FACTS ?? join(root, 'build/default/web/facts/facts.json'), 'utf8'));
const T = facts.stepTest;
let failures = 0;
const check = (ok, what) => { if (!ok) { ++failures; console.log(`FAIL ${what}`); } };
const german = (text) => Number(text.replace(/\./g, '').replace(',', '.'));

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage({ viewport: { width: 1366, height: 800 } });
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));
await page.goto(pathToFileURL(join(root, 'web/dist/kavlon.html')).href);
await page.waitForFunction(() => window.__kavlon);
const k = (f, arg) => page.evaluate(f, arg);
const ticks = 0; // the step from rest, where the rules apply
await k((n) => { window.__kavlon.page.reset(); window.__kavlon.tick(n); }, ticks);

const menuCaption = (name) => facts.menu[name].caption.replace('&', '');
const openInput = async () => {
  await page.getByText(menuCaption('AuswertungMenu'), { exact: true }).click();
  await page.getByRole('menuitem', { name: menuCaption('Sprungantwort') }).click();
};
await openInput();
const input = page.getByRole('dialog', { name: T.inputTitle });
const y0 = await k(() => window.__kavlon.loop.value('y'));
if (Number.isInteger(y0)) {
  await input.getByRole('spinbutton').fill(String(y0));
  await input.getByRole('button', { name: T.ok }).click();
  check(await input.locator('.note').textContent() !== '' && !await k(() => window.__kavlon.loop.stepTest().made()),
    'y1 = y0 is refused with the reason');
  await input.getByRole('spinbutton').fill('');
  await input.getByRole('button', { name: T.ok }).click();
  check(await input.getByRole('spinbutton').inputValue() === String(y0) && !await k(() => window.__kavlon.loop.stepTest().made()),
    'an emptied field takes back its last value');
}
const y1 = Math.min(100, Math.round(y0) + 50);
await input.getByRole('spinbutton').fill(String(y1));
await input.getByRole('button', { name: T.ok }).click();
check(!await input.isVisible() && await k(() => window.__kavlon.running()), 'OK starts the test and the timer');
await k(() => { window.__kavlon.tick(30); window.__kavlon.page.drawCharts(); });
await page.screenshot({ path: '/tmp/steptest-recording.png' });
await k(() => { while (window.__kavlon.loop.stepTest().recording()) window.__kavlon.tick(1); window.__kavlon.page.drawCharts(); });

// The same step with kavlon-sim.mjs.
const sim = spawnSync(process.execPath, [join(root, 'web/dist/kavlon-sim.mjs'), '--plant', 'A',
  '--ticks', String(ticks), '--identify', String(y1)], { encoding: 'utf8' });
const [block, rules] = sim.stdout.split('\n\n');
const q = Object.fromEntries(block.split('\n').map((l) => l.split(',')));
const shown = await k(() => window.__kavlon.loop.stepTest().figures());
for (const name of ['ks', 'tu', 'tg'])
  check(Math.abs(shown[name] - Number(q[name])) <= 1e-9 * Math.abs(Number(q[name])), `${name}: page ${shown[name]}, kavlon-sim ${q[name]}`);

// The result: the step response's rules as kavlon-sim lists them, then the
// oscillation rules; "Übernehmen" sets the row's settable values.
const result = page.getByRole('dialog', { name: T.resultTitle });
check(await result.isVisible(), 'the result opens when the test ends');
const simRows = rules.trim().split('\n').slice(1).map((l) => l.split(','));
const rows = await result.locator('tbody tr').evaluateAll((trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
check(simRows.length > 0 && rows.length === simRows.length + 3 && rows.slice(-3).every((r) => r[0] === rows.at(-1)[0]),
  `${rows.length} rows: the ${simRows.length} of kavlon-sim, then the three oscillation rules`);
check(simRows.every((r, i) => Math.abs(german(rows[i][5]) - Number(r[5])) < 1e-9), 'the settable Kr are those of kavlon-sim');
await page.screenshot({ path: process.argv[2] ?? '/tmp/steptest.png' });
const row = 2;
await result.getByRole('button', { name: T.take }).nth(row).click();
const set = await k(() => ['Kr', 'Tn', 'Tv'].map((v) => window.__kavlon.loop.value(v)).concat(window.__kavlon.loop.handMode()));
const off = (cell) => (cell === '–' ? 0 : german(cell));
check(set[0] === german(rows[row][5]) && set[1] === off(rows[row][6]) && set[2] === off(rows[row][7]) && set[3] === false,
  `"Übernehmen" sets Kr, Tn, Tv of the row in controller mode (${set})`);

// A reset ends the test and clears its drawing.
const inked = () => k(() => {
  const c = document.querySelector('canvas[data-overlay="StepTest"]');
  return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v) => v !== 0);
});
check(await inked(), 'the construction is drawn over the plant chart');
await k(() => { window.__kavlon.page.reset(); window.__kavlon.page.drawCharts(); });
check(!await inked() && !await k(() => window.__kavlon.loop.stepTest().made()), 'a reset removes the test and its drawing');
check(errors.length === 0, `no page errors: ${errors.join('; ')}`);

await browser.close();
console.log(failures ? `${failures} step test checks failed` : 'all step test checks passed');
process.exit(failures ? 1 : 0);
