// The browser page in Debian's Chromium, opened from file:// as a teacher
// opens it: controls found by role and German name, the loop driven by
// keyboard and mouse, the page's samples against kavlon-sim.mjs, sizes,
// ratio 2, black background, stored settings and the error sentence.
//   node web/tests/page.mjs
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const url = pathToFileURL(join(root, 'web/dist/kavlon.html')).href;
const facts = JSON.parse(readFileSync(process.env.KAVLON_FACTS ?? join(root, 'build/default/web/facts/facts.json'), 'utf8'));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });

let failures = 0;
function check(ok, what) {
  if (!ok) {
    ++failures;
    console.log(`FAIL ${what}`);
  }
}

async function open(options = {}, init) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  if (init) await page.addInitScript(init);
  await page.goto(url);
  if (!init) await page.waitForFunction(() => window.__kavlon);
  return { context, page, errors };
}

const hook = (page, f, arg) => page.evaluate(f, arg);
const spin = (page, value) => page.getByRole('spinbutton', { name: labelOf(value), exact: true });
function labelOf(value) {
  const readOut = facts.spins.find((s) => s.value === value).readOut;
  const parent = facts.controls.find((c) => c.name === readOut).parent;
  return facts.controls.find((c) => c.parent === parent && c.kind === 'Label').caption.replace(/:$/, '');
}
const plantButton = (page, i) => page.getByRole('button', { name: facts.plants[i].title, exact: true });
const radioIn = (page, panel, caption) => page.locator(`[data-name="${panel}"]`).getByRole('radio', { name: caption });

// The colour at a chart pixel as [r, g, b].
const pixel = (page, chart, x, y) => page.evaluate(([name, px, py]) => {
  const c = document.querySelector(`[data-name="${name}"]`);
  return Array.from(c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3));
}, [chart, x, y]);

{
  // Start with space, w by keyboard and by an arrow click, the x trace in red
  // and the time scale moving.
  const { context, page, errors } = await open();
  check(await plantButton(page, 0).getAttribute('aria-pressed') === 'true', 'plant A is chosen at the start');
  await page.keyboard.press('Space');
  check(await hook(page, () => window.__kavlon.running()), 'space starts the loop');
  const w = spin(page, 'w');
  await w.focus();
  await page.keyboard.press('ArrowUp');
  check(await w.getAttribute('aria-valuenow') === String(facts.start.w + facts.spins[0].step), 'Up steps w once');
  await page.locator('[data-name="SollwertUpDown"] button.up').click();
  check(await w.textContent() === String(facts.start.w + 2 * facts.spins[0].step), 'an arrow click steps w');
  await page.keyboard.press('PageDown');
  check(await w.textContent() === String(facts.start.w - 8 * facts.spins[0].step), 'Page Down steps w ten times');
  const speed = page.getByRole('spinbutton', { name: labelOfSpeed() });
  await speed.focus();
  await page.keyboard.press('PageUp');
  check(await speed.textContent() === String(facts.speed.max), 'Page Up takes the speed to its top');
  // The new period acts from the next tick on, as the window's timer's does.
  await page.waitForTimeout(1100);
  const before = await hook(page, () => window.__kavlon.loop.tickCount());
  await page.waitForTimeout(1200);
  const after = await hook(page, () => window.__kavlon.loop.tickCount());
  check(after - before >= 8 && after - before <= 14, `speed 100 runs ten ticks a second (${after - before} in 1.2 s)`);
  // A hidden tab pauses; back again, the loop goes on without catching up.
  const setHidden = (hidden) => hook(page, (h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await hook(page, () => window.__kavlon.loop.tickCount());
  await page.waitForTimeout(800);
  check(await hook(page, () => window.__kavlon.loop.tickCount()) === hiddenAt, 'a hidden tab pauses the loop');
  await setHidden(false);
  await page.waitForTimeout(250);
  const resumed = await hook(page, () => window.__kavlon.loop.tickCount()) - hiddenAt;
  check(resumed >= 1 && resumed <= 4, `the loop resumes without a jump (${resumed} ticks in 0.25 s)`);
  await page.keyboard.press('Space');
  check(!(await hook(page, () => window.__kavlon.running())), 'space stops the loop');
  await hook(page, () => window.__kavlon.tick(200));
  await page.waitForTimeout(100);
  // The last x sample's place on the plant chart shows the x pen's colour.
  const at = await hook(page, () => {
    const k = window.__kavlon;
    const g = k.geometry();
    const count = k.loop.gather();
    const stride = k.loop.stride();
    const n = stride - 1;
    const round = (v) => Math.round(v);
    const x = g.plotLeft + round((n - count) * g.pxPerSample) + round((count - 2) * g.pxPerSample);
    return { x, y: k.loop.rows()[4 * stride + count - 2], labels: k.loop.labels() };
  });
  const xs = [];
  for (let dx = -1; dx <= 1; ++dx) for (let dy = -1; dy <= 1; ++dy) xs.push(await pixel(page, 'RegelstreckeImage', at.x + dx, at.y + dy));
  check(xs.some(([r, g, b]) => r > 200 && g < 80 && b < 80), `the x trace is red at its last sample (${JSON.stringify(xs)})`);
  check(/^\d+\t60\t/m.test(at.labels), 'the time scale carries its 60 s label');
  check(errors.length === 0, `no page errors: ${errors.join('; ')}`);
  await context.close();
}

function labelOfSpeed() {
  const parent = facts.controls.find((c) => c.name === facts.speed.readOut).parent;
  return facts.controls.find((c) => c.parent === parent && c.kind === 'Label').caption.replace(/:$/, '');
}

{
  // Plant, mode, ARWU and option: enabling rules and the reset that follows.
  const { context, page } = await open();
  const withOption = facts.plants.findIndex((p) => p.hasOption && p.optionInHand);
  const handOff = facts.plants.findIndex((p) => p.hasOption && !p.optionInHand);
  await page.keyboard.press('Space');
  await hook(page, () => window.__kavlon.tick(30));
  await plantButton(page, withOption).click();
  check(await hook(page, () => window.__kavlon.loop.tickCount()) === 0, 'a plant choice resets the loop');
  check(!(await hook(page, () => window.__kavlon.running())), 'a plant choice stops the loop');
  check(await page.locator('[data-name="OptionLabel"]').textContent() === facts.plants[withOption].optionLabel, 'the option label follows the plant');
  await radioIn(page, 'SwitchPanel', 'Hand').check();
  check(await spin(page, 'Tn').getAttribute('aria-disabled') === 'true', 'manual mode disables Tn');
  check(await page.locator('[data-name="StellgroesseUpDown"] button.up').isEnabled(), 'manual mode enables the y arrows');
  check(await radioIn(page, 'OptionPanel', 'Ein').isEnabled(), `the option of plant ${facts.plants[withOption].letter} works in manual mode`);
  await plantButton(page, handOff).click();
  check(await radioIn(page, 'OptionPanel', 'Ein').isDisabled(), `the option of plant ${facts.plants[handOff].letter} is off in manual mode`);
  await radioIn(page, 'SwitchPanel', 'Regler').check();
  check(await radioIn(page, 'OptionPanel', 'Ein').isEnabled(), 'and on in controller mode');
  await radioIn(page, 'ARWUPanel', 'Ein').check();
  await radioIn(page, 'OptionPanel', 'Ein').check();
  check(await hook(page, () => window.__kavlon.loop.arwuSwitch() && window.__kavlon.loop.optionSwitch()), 'ARWU and option switch on');
  await hook(page, () => window.__kavlon.tick(5));
  await page.keyboard.press('Escape');
  check(await hook(page, () => window.__kavlon.loop.tickCount()) === 0, 'Esc resets the loop');
  await context.close();
}

{
  // The page's loop for a fixed schedule equals kavlon-sim.mjs for it.
  const { context, page } = await open();
  await plantButton(page, 1).click();
  await hook(page, () => window.__kavlon.tick(50));
  await spin(page, 'w').focus();
  await page.keyboard.press('ArrowUp');
  await hook(page, () => window.__kavlon.tick(100));
  await radioIn(page, 'SwitchPanel', 'Hand').check();
  await spin(page, 'Z').focus();
  await page.keyboard.press('PageUp');
  await hook(page, () => window.__kavlon.tick(150));
  const samples = await hook(page, () => window.__kavlon.samples());
  const z = facts.start.Z + 10 * facts.spins.find((s) => s.value === 'Z').step;
  const cli = spawnSync(process.execPath, ['--no-experimental-fetch', join(root, 'web/dist/kavlon-sim.mjs'), '--plant', 'B',
    '--ticks', '300', '--at', `50:w=${facts.start.w + facts.spins[0].step}`, '--at', '150:mode=hand', '--at', `150:z=${z}`],
  { encoding: 'utf8' });
  const expected = cli.stdout.trim().split('\n').slice(1).map((l) => l.split(',').map(Number));
  // Trace order yp, yi, yd, w, x, y, Z; CSV columns t,w,x,y,yp,yi,yd,Z.
  const columns = { 3: 1, 4: 2, 5: 3, 6: 7 };
  let worst = 0;
  check(samples.count === 300 && expected.length === 300, `300 ticks both ways (${samples.count}, ${expected.length})`);
  for (const [trace, column] of Object.entries(columns)) {
    for (let i = 0; i < Math.min(samples.count, expected.length); ++i) {
      const a = samples.traces[trace][i];
      const b = expected[i][column];
      worst = Math.max(worst, Math.abs(a - b) / Math.max(1, Math.abs(b)));
    }
  }
  check(worst <= 1e-12, `the page's samples equal kavlon-sim.mjs (worst relative difference ${worst})`);
  await context.close();
}

{
  // Size, ratio 2, black background, stored and damaged settings, errors.
  const { context, page } = await open({ viewport: { width: 1024, height: 600 }, deviceScaleFactor: 2 });
  const g = await hook(page, () => window.__kavlon.geometry());
  const css = await page.locator('[data-name="ReglerImage"]').evaluate((c) => [c.width, c.clientWidth]);
  check(g.ratio === 2 && css[0] === 2 * css[1], `ratio 2 draws at device pixels (${css})`);
  await page.setViewportSize({ width: 1600, height: 900 });
  await page.waitForFunction((w) => window.__kavlon.geometry().width !== w, g.width);
  await page.getByText(facts.menu.Optionen.caption.replace('&', '')).click();
  await page.getByRole('menuitemcheckbox').click();
  await page.getByText(facts.menu.Optionen.caption.replace('&', '')).click();
  await page.getByRole('menuitemradio', { name: facts.menu.Zeitachse300.caption }).click();
  await page.waitForTimeout(50);
  check((await pixel(page, 'ReglerImage', 4, 4)).every((v) => v === 0), 'black background');
  await page.reload();
  await page.waitForFunction(() => window.__kavlon);
  check(await hook(page, () => window.__kavlon.loop.stride()) === 301, 'the time axis is kept over a reload');
  check((await pixel(page, 'ReglerImage', 4, 4)).every((v) => v === 0), 'the background is kept over a reload');
  await page.evaluate((k) => localStorage.setItem(`Kavlon2/${k}`, 'kaputt'), facts.settings.timeAxis.key);
  await page.evaluate(() => localStorage.setItem('Kavlon2/w', '99999'));
  await page.reload();
  await page.waitForFunction(() => window.__kavlon);
  check(await hook(page, () => window.__kavlon.loop.stride()) === facts.settings.timeAxis.fallback + 1, 'a damaged time axis falls back');
  check(await hook(page, () => window.__kavlon.loop.value('w')) === facts.start.w, 'a foreign w falls back');
  await context.close();

  // A finger: a tap beside the drawn arrow still counts, a press held repeats.
  const touch = await open({ hasTouch: true, isMobile: true });
  const up = await touch.page.locator('[data-name="SollwertUpDown"] button.up').boundingBox();
  await touch.page.touchscreen.tap(up.x + up.width / 2, up.y + up.height + 10);
  check(await touch.page.evaluate(() => window.__kavlon.loop.value('w')) === facts.start.w + facts.spins[0].step,
    'a tap 10 px below the arrow steps w');
  await touch.page.mouse.move(up.x + up.width / 2, up.y + up.height / 2);
  await touch.page.mouse.down();
  await touch.page.waitForTimeout(900);
  await touch.page.mouse.up();
  check(await touch.page.evaluate(() => window.__kavlon.loop.value('w')) >= facts.start.w + 4 * facts.spins[0].step,
    'holding an arrow repeats');
  await touch.context.close();

  const broken = await open({}, () => { delete window.WebAssembly; });
  await broken.page.waitForSelector('#fehler:not([hidden])');
  check(/WebAssembly/.test(await broken.page.locator('#fehler').textContent()), 'without WebAssembly one German sentence');
  await broken.context.close();
}

// The desktop kavlon-sim's rows, or the first difference of the page's CSV
// from them beyond 1e-12 relative (the date line names its own second).
const desktopSim = join(root, 'build/default/cli/kavlon-sim');
function csvDifference(a, b) {
  const [la, lb] = [a, b].map((t) => t.replace(/\r?\n$/, '').split(/\r?\n/));
  if (la.length !== lb.length) return `${la.length} lines against ${lb.length}`;
  for (let i = 0; i < la.length; ++i) {
    const [fa, fb] = [la[i], lb[i]].map((l) => l.split(l.includes(';') ? ';' : ','));
    if (/^\D/.test(fa[0]) || fa.length !== fb.length) continue; // the text block, compared by the parity test
    for (let k = 0; k < fa.length; ++k) {
      const [x, y] = [fa[k], fb[k]].map((f) => Number(f.replace(',', '.')));
      if (fa[k] !== fb[k] && !(Math.abs(x - y) <= 1e-12 * Math.max(Math.abs(x), Math.abs(y)) + 1e-15)) return `line ${i + 1}: ${la[i]} | ${lb[i]}`;
    }
  }
  return null;
}
async function savedCsv(page, german) {
  await page.getByText(plain(facts.menu.VersuchMenu.caption), { exact: true }).click();
  await page.getByRole('menuitem', { name: plain(facts.menu.MesswerteSpeichern.caption) }).click();
  await page.getByRole('radio', { name: german ? facts.measured.german : facts.measured.international }).check();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: facts.customPlant.ok, exact: true }).click()]);
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}
const plain = (caption) => caption.replace(/&(.)/g, '$1');
const dropFile = (page, name, text) => page.evaluate(([n, t]) => {
  const data = new DataTransfer();
  data.items.add(new File([t], n));
  document.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
}, [name, text]);

{
  // Experiments: one from the built-in list and one from the file picker, run
  // as kavlon-sim runs them; their measured data in both forms equals the
  // desktop's rows. A refused file leaves the running loop alone.
  const { context, page, errors } = await open({ acceptDownloads: true });
  const runs = [['B_Totzeit.kversuch', true, 'list'], ['X_PT1_Totzeit.kversuch', false, 'picker']];
  for (const [file, german, how] of runs) {
    const path = join(root, 'versuche', file);
    const expected = spawnSync(desktopSim, ['--experiment', path, ...(german ? ['--format', 'de'] : [])], { encoding: 'utf8', maxBuffer: 1 << 26 }).stdout;
    if (how === 'list') {
      await page.getByText(plain(facts.menu.VersuchMenu.caption), { exact: true }).click();
      await page.locator(`[data-file="${file}"]`).click();
    } else {
      await page.getByText(plain(facts.menu.VersuchMenu.caption), { exact: true }).click();
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
        page.getByRole('menuitem', { name: plain(facts.menu.VersuchOeffnen.caption) }).click()]);
      const before = await hook(page, () => window.__kavlon.loop.experimentTitle(''));
      await chooser.setFiles(path);
      await page.waitForFunction((b) => window.__kavlon.loop.experimentTitle('') !== b, before);
    }
    check(await page.locator('dialog.sheet').isVisible(), `${file}: the task sheet opens`);
    const rows = expected.split('\n').filter((l) => /^\d/.test(l)).length;
    await hook(page, (n) => window.__kavlon.tick(n), rows);
    const saved = await savedCsv(page, german);
    const diff = csvDifference(saved.text, expected);
    check(rows > 100 && diff === null, `${file} (${how}): the page's ${german ? 'German' : 'international'} CSV equals kavlon-sim's: ${diff}`);
    check(saved.name.startsWith(`Messwerte_${file[0]}_`), `the proposed file name ${saved.name}`);
  }
  // The settings saved as an experiment: the custom plant's values go with
  // them, and the desktop builds the same plant from the file.
  await page.getByText(plain(facts.menu.VersuchMenu.caption), { exact: true }).click();
  const [saved] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('menuitem', { name: plain(facts.menu.VersuchSpeichern.caption) }).click()]);
  const savedText = readFileSync(await saved.path(), 'utf8');
  const fromFile = spawnSync(desktopSim, ['--experiment', await saved.path()], { encoding: 'utf8' });
  const title = await page.locator('[data-name="RegelstreckeLabelPanel"]').textContent();
  await dropFile(page, 'Versuch.kversuch', savedText);
  check(/Regelstrecke=Eigene/.test(savedText) && fromFile.status === 0 && await page.getByRole('alertdialog').count() === 0
    && await page.locator('[data-name="RegelstreckeLabelPanel"]').textContent() === title,
  `the saved settings read back on the desktop and in the page (${fromFile.stderr})`);
  check(title.startsWith(`${facts.customPlant.title}: `), `the custom plant's title panel describes it (${title})`);
  await page.keyboard.press('Space');
  const before = await hook(page, () => [window.__kavlon.loop.tickCount(), window.__kavlon.loop.plant()]);
  await dropFile(page, 'kaputt.kversuch', '[Versuch]\nTitel=x\nUnsinn=1\n');
  const badFile = join(tmpdir(), `kavlon-page-${process.pid}.kversuch`);
  writeFileSync(badFile, '[Versuch]\nTitel=x\nUnsinn=1\n');
  const bad = spawnSync(desktopSim, ['--experiment', badFile], { encoding: 'utf8' });
  rmSync(badFile);
  const reader = bad.stderr.trim().replace(/^.*?': /, '');
  const message = await page.getByRole('alertdialog').textContent();
  check(/Zeile 3/.test(reader) && message.includes('kaputt.kversuch') && message.includes(reader), `the reader's German message (${message})`);
  await page.waitForTimeout(300);
  const after = await hook(page, () => [window.__kavlon.loop.tickCount(), window.__kavlon.loop.plant(), window.__kavlon.running()]);
  check(after[2] && after[0] > before[0] && after[1] === before[1], `the loop runs on untouched (${before} -> ${after})`);
  check(errors.length === 0, `no page errors: ${errors.join('; ')}`);
  await context.close();
}

{
  // The custom plant's dialog: OK gives the x trace kavlon-sim gives for the
  // same values; the values are kept over a reload, a damaged one falls back.
  const { context, page } = await open();
  const values = { Ks: '2', T1: '10', T2: '0', T3: '0', Tt: '3' };
  const openDialog = async () => {
    await page.getByText(plain(facts.menu.RegelStreckeMenu.caption), { exact: true }).click();
    await page.getByRole('menuitemradio', { name: plain(facts.menu.EigeneStrecke.caption) }).click();
  };
  await openDialog();
  const model = page.locator('input[data-key="Modell_Ks"]');
  check(await model.isDisabled(), 'the model group is off without a dead time');
  for (const [key, v] of Object.entries(values)) await page.locator(`input[data-key="${key}"]`).fill(v);
  check(await model.isEnabled(), 'and on with one');
  check(await page.locator('input[data-key="Modell_Tt"]').inputValue() === '3', 'the model follows its plant twin');
  await page.getByRole('button', { name: facts.customPlant.ok, exact: true }).click();
  await hook(page, () => window.__kavlon.tick(300));
  const samples = await hook(page, () => window.__kavlon.samples());
  const args = Object.entries(values).flatMap(([k, v]) => [`--${k.toLowerCase()}`, v]);
  const cli = spawnSync(desktopSim, ['--plant', 'X', ...args, '--ticks', '300'], { encoding: 'utf8' });
  const x = cli.stdout.trim().split('\n').slice(1).map((l) => Number(l.split(',')[2]));
  const worst = Math.max(...x.map((v, i) => Math.abs(v - samples.traces[4][i]) / Math.max(1, Math.abs(v))));
  check(x.length === 300 && samples.count === 300 && worst <= 1e-12, `the custom plant's x equals kavlon-sim --plant X (${worst})`);
  await page.evaluate((k) => localStorage.setItem(`Kavlon2/${k}/T1`, '2.5'), facts.customPlant.settingsKey);
  await page.reload();
  await page.waitForFunction(() => window.__kavlon);
  check(await hook(page, () => window.__kavlon.loop.plant()) === facts.customPlant.index, 'the custom plant is kept over a reload');
  await openDialog();
  const shown = await page.locator('input[data-key]').evaluateAll((l) => l.map((i) => i.value));
  check(shown[0] === '2' && shown[1] === '7' && shown[6] === '3', `kept values, a damaged T1 takes its default (${shown})`);
  await page.getByRole('button', { name: facts.customPlant.cancel }).click();

  // The help: F1, a link between topics, the finder, context help.
  const helpTitle = () => page.locator('dialog.help .helpTitle').textContent();
  const topic = (key) => facts.help.topics.find((t) => t.key === String(key));
  await page.keyboard.press('F1');
  check((await helpTitle()).endsWith(topic(facts.menu.GeneralHelp.help).title), 'F1 shows the general topic');
  const link = page.locator('dialog.help a[href^="#"]').first();
  const target = (await link.getAttribute('href')).slice(1);
  await link.click();
  check((await helpTitle()).endsWith(topic(target).title), `a link leads to topic ${target}`);
  await page.getByRole('button', { name: plain(facts.help.texts.finderButton) }).click();
  await page.locator('dialog.help input[type="search"]').fill(topic(target).title);
  const listed = await page.locator('dialog.help [role="listitem"]:visible').allTextContents();
  check(listed.includes(topic(target).title) && listed.length < facts.help.topics.length, `the finder narrows the topics (${listed.length})`);
  await page.locator('[data-name="RegelstreckeLabelPanel"]').click({ button: 'right' });
  check((await helpTitle()).endsWith(topic(facts.customPlant.help).title), 'a right click on the plant title shows its topic');
  await context.close();
}

{
  // Auswertung on a step of w made through the page's controls: the figures
  // box and the table equal kavlon-sim.mjs --metrics, the cursor reads the
  // sample under it, a kept reference shows and clears, and the chart's own
  // pixels stay as they were.
  const { context, page, errors } = await open();
  const item = async (name) => {
    await page.getByText(facts.menu.AuswertungMenu.caption.replace('&', ''), { exact: true }).click();
    await page.locator(`#menu [data-name="${name}"]`).click();
  };
  await item('Kennwerte');
  await item('Messcursor');
  // The band acts from the next step on: here the start after a reset.
  await item('Toleranzband5');
  await page.keyboard.press('Escape');
  await hook(page, () => window.__kavlon.tick(100));
  await spin(page, 'w').focus();
  await page.keyboard.press('PageUp');
  await hook(page, () => { window.__kavlon.tick(200); window.__kavlon.page.drawCharts(); });
  const w1 = facts.start.w + 10 * facts.spins[0].step;
  const metricsFile = join(mkdtempSync(join(tmpdir(), 'kavlon-eval-')), 'metrics.csv');
  spawnSync(process.execPath, ['--no-experimental-fetch', join(root, 'web/dist/kavlon-sim.mjs'),
    '--ticks', '300', '--at', `100:w=${w1}`, '--band', '5', '--metrics', metricsFile], { encoding: 'utf8' });
  const metrics = readFileSync(metricsFile, 'utf8').trim().split('\n').slice(1).map((l) => l.split(','));
  // A shown figure agrees with the CSV's when it is that value rounded to the digits shown.
  const agrees = (t, csv) => {
    if (t === '\u2013') return csv === '';
    const v = Number(t.replace(/\./g, '').replace(',', '.'));
    return csv !== '' && Math.abs(v - Number(csv)) <= 0.5 * 10 ** -((t.split(',')[1] ?? '').length) + 1e-9;
  };
  const figureOf = (line) => line.split(' ').findLast((w) => /^(-?[\d.]+(,\d+)?|\u2013)$/.test(w));
  const box = await hook(page, () => window.__kavlon.evaluation.shown.figures);
  const [start, , , delta, band] = metrics[1] ?? [];
  check(box[0] === `F\u00fchrungssprung t = ${start} s, \u0394 = ${delta}, Band \u00b1${String(band).replace('.', ',')} (vorl\u00e4ufig)`, `figures heading: ${box[0]}`);
  const boxFigures = box.slice(1).flatMap((l) => l.split(';')).map(figureOf);
  check(metrics.length === 2 && boxFigures.length === 6 && boxFigures.every((f, i) => agrees(f, metrics[1][5 + i])),
    `the figures box equals --metrics (${boxFigures} / ${metrics[1]})`);
  await item('KennwerteTabelle');
  const cells = await page.locator('.FiguresTable tbody tr').evaluateAll((rows) => rows.map((r) => Array.from(r.children, (c) => c.textContent)));
  // Row title, Lauf, Beginn, Art, Δ, Band, then the six figures; the CSV: start, end, kind, delta, band, figures.
  check(cells.length === 2 && cells.every((row, i) => agrees(row[2], metrics[i][0]) && agrees(row[4], metrics[i][3])
    && agrees(row[5].slice(1), metrics[i][4]) && row.slice(6).every((f, k) => agrees(f, metrics[i][5 + k]))),
  `the table equals --metrics (${JSON.stringify(cells)})`);
  await page.keyboard.press('Escape');
  check(await page.locator('.FiguresTable').isHidden() && await hook(page, () => window.__kavlon.loop.tickCount()) === 300, 'Esc closes the table, not the run');
  // The cursor at a click reads the sample of its tick.
  const plantChart = page.locator('[data-name="RegelstreckeImage"]');
  const r = await plantChart.boundingBox();
  await plantChart.click({ position: { x: r.width * 0.6, y: r.height / 2 } });
  await plantChart.click({ position: { x: r.width * 0.3, y: r.height / 2 }, modifiers: ['Shift'] });
  const read = await hook(page, () => {
    const k = window.__kavlon;
    const e = k.evaluation.core;
    const s = k.samples();
    const at = (tick) => s.traces[4][tick - (e.newestTick() - s.count + 1)];
    return { t: [e.cursorTick(0), e.cursorTick(1)], x: [at(e.cursorTick(0)), at(e.cursorTick(1))], col: e.cursorColumn(0), lines: k.evaluation.shown.readouts[1], g: k.geometry() };
  });
  check(Math.abs(read.col - r.width * 0.6 * read.g.ratio) <= read.g.pxPerSample / 2 + 1, `the cursor sits under the click (${read.col})`);
  check(read.lines[0] === `t = ${read.t[0]} s` && agrees(read.lines[2].split(' = ')[1], String(read.x[0]))
    && read.lines.includes(`\u0394t = ${read.t[1] - read.t[0]} s`) && agrees(read.lines.at(-1).split(' = ')[1], String(read.x[1] - read.x[0])),
  `the read-out is the sample under the cursors (${read.lines} / ${read.x})`);
  // The reference keeps and clears; the traces' canvas never changes.
  const chartPixels = () => hook(page, () => {
    const c = document.querySelector('[data-name="RegelstreckeImage"]');
    return new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer).reduce((h, v) => (Math.imul(h, 31) + v) | 0, 7);
  });
  const refCount = () => hook(page, () => {
    const e = window.__kavlon.evaluation.core;
    const rgb = e.referenceRgb(true, true, false);
    const o = document.querySelector('[data-behind="RegelstreckeImage"]');
    const d = o.getContext('2d').getImageData(0, 0, o.width, o.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] === rgb >> 16 && d[i + 1] === ((rgb >> 8) & 255) && d[i + 2] === (rgb & 255) && d[i + 3] === 255;
    return n;
  });
  await item('KurveMerken');
  await hook(page, () => { window.__kavlon.page.reset(); window.__kavlon.tick(150); window.__kavlon.page.drawCharts(); });
  const withOverlays = await chartPixels();
  check(await refCount() > 100 && await page.locator('#menu [data-name="ReferenzLoeschen"]').isEnabled(), 'a kept reference shows');
  await item('ReferenzLoeschen');
  await item('Kennwerte');
  await hook(page, () => window.__kavlon.page.drawCharts());
  check(await refCount() === 0 && await page.locator('#menu [data-name="ReferenzLoeschen"]').isDisabled(), 'the reference clears');
  check(withOverlays === await chartPixels(), 'the overlays never touch the chart\'s pixels');
  check(errors.length === 0, `no page errors: ${errors.join('; ')}`);
  await context.close();

  // A finger: a tap sets the first cursor, a long press the second and leaves the first.
  const touch = await open({ hasTouch: true, isMobile: true });
  await hook(touch.page, () => { window.__kavlon.evaluation.core.setCursorEnabled(true); window.__kavlon.tick(300); });
  const area = await touch.page.locator('[data-name="RegelstreckeImage"]').boundingBox();
  const cdp = await touch.context.newCDPSession(touch.page);
  const press = async (x, ms) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: area.x + x * area.width, y: area.y + 50 }] });
    await touch.page.waitForTimeout(ms);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return hook(touch.page, () => [0, 1].map((c) => window.__kavlon.evaluation.core.cursorTick(c)));
  };
  const [tapped, held] = [await press(0.9, 50), await press(0.7, 800)];
  check(tapped[0] > 0 && tapped[1] < 0 && held[0] === tapped[0] && held[1] > 0 && held[1] < tapped[0], `tap and long press (${tapped} / ${held})`);
  await touch.context.close();
}

{
  // 48 hours and more at speed 100: the recording stops at the desktop's
  // bound with the desktop's one notice, and the loop and the page run on.
  const { context, page, errors } = await open();
  for (let done = 0; done < 180000; done += 20000) await hook(page, () => window.__kavlon.tick(20000));
  const notices = await page.getByRole('alertdialog').allTextContents();
  const rows = await hook(page, () => window.__kavlon.loop.measuredCsv(false, '').split('\n').filter((l) => /^\d/.test(l)).length);
  check(rows === 172800, `the recording keeps 172,800 ticks (${rows})`);
  check(notices.length === 1 && /172\.800/.test(notices[0]), `one notice that the recording is full (${notices.length})`);
  check(await hook(page, () => window.__kavlon.loop.tickCount()) === 180000, 'the loop runs on past the bound');
  check(errors.length === 0, `no page errors: ${errors.join('; ')}`);
  await context.close();
}

{
  // Ausgabe: Ctrl+C puts the 950 x 1425 picture on the clipboard with y in
  // navy on the upper chart and x in red on the lower one, none of it after
  // "Druck schwarz-weiss"; the printed PDF is one page with both charts as
  // images of the live charts' size; the menu bar works by keyboard.
  const { context, page, errors } = await open();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await hook(page, () => { window.__kavlon.tick(150); window.__kavlon.page.drawCharts(); });
  const colours = async () => {
    await page.locator('body').click({ position: { x: 5, y: 790 } });
    await page.keyboard.press('Control+c');
    return hook(page, async () => {
      await window.__kavlon.page.output.lastCopy;
      const blob = await (await navigator.clipboard.read())[0].getType('image/png');
      const bmp = await createImageBitmap(blob);
      const c = new OffscreenCanvas(bmp.width, bmp.height).getContext('2d');
      c.drawImage(bmp, 0, 0);
      const rects = window.__kavlon.loop.exportLayout(950, 12, 30, 0, 42, true, '', '', '', '', '').split('\n')
        .filter((l) => /^[12]\t/.test(l)).map((l) => l.split('\t').slice(1, 5).map(Number));
      const count = ([x, y, w, h], rgb) => {
        const d = c.getImageData(x, y, w, h).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) n += Math.abs(d[i] - rgb[0]) + Math.abs(d[i + 1] - rgb[1]) + Math.abs(d[i + 2] - rgb[2]) < 60 ? 1 : 0;
        return n;
      };
      return { size: [bmp.width, bmp.height], navy: count(rects[0], [0, 0, 128]), red: count(rects[1], [255, 0, 0]), redAbove: count(rects[0], [255, 0, 0]) };
    });
  };
  const inColour = await colours();
  check(inColour.size.join('x') === '950x1425' && inColour.navy > 200 && inColour.red > 200, `clipboard picture in colour (${JSON.stringify(inColour)})`);
  await page.locator('summary', { hasText: 'Optionen' }).click();
  await page.getByRole('menuitem', { name: 'Druck schwarz-weiss' }).click();
  const blackAndWhite = await colours();
  check(blackAndWhite.navy + blackAndWhite.red + blackAndWhite.redAbove === 0 && inColour.redAbove > 0, `black and white has no colour (${JSON.stringify(blackAndWhite)})`);
  await page.locator('summary', { hasText: 'Optionen' }).click();
  await page.getByRole('menuitem', { name: 'Druck in Farbe' }).click();

  const ticks = await hook(page, () => window.__kavlon.loop.tickCount());
  const pdf = (await page.pdf({ format: 'A4' })).toString('latin1');
  await page.emulateMedia({ media: 'screen' });
  check(await hook(page, () => window.__kavlon.loop.tickCount()) === ticks, 'printing keeps the run');
  const g = await hook(page, () => window.__kavlon.geometry());
  const images = [...pdf.matchAll(/\/Subtype \/Image\s*\/Width (\d+)\s*\/Height (\d+)[^>]*\/Length (\d+)>> stream\r?\n/g)]
    .map((m) => ({ size: `${m[1]}x${m[2]}`, pixels: inflateSync(Buffer.from(pdf.slice(m.index + m[0].length, m.index + m[0].length + Number(m[3])), 'latin1')) }));
  const has = (pixels, rgb) => { for (let i = 0; i + 2 < pixels.length; i += 3) if (pixels[i] === rgb[0] && pixels[i + 1] === rgb[1] && pixels[i + 2] === rgb[2]) return true; return false; };
  check((pdf.match(/\/Type \/Page\b/g) ?? []).length === 1 && images.length === 2 && images.every((i) => i.size === `${g.width}x${g.height}`)
    && has(images[0].pixels, [0, 0, 128]) && has(images[1].pixels, [255, 0, 0]), `printed page with both charts (${images.map((i) => i.size)})`);

  await page.keyboard.press('F10');
  for (let i = 0; i < 2; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  const focused = await hook(page, () => document.activeElement?.textContent);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  const left = await hook(page, () => !document.getElementById('menu').contains(document.activeElement) && !document.querySelector('#menu details[open]'));
  check(/^Kopieren/.test(focused ?? '') && left, `F10, arrows and Esc work the menus (${focused}, ${left})`);
  check(errors.length === 0, `no page errors: ${errors.join('; ')}`);
  await context.close();
}

await browser.close();
console.log(failures ? `${failures} browser checks failed` : 'all browser checks passed');
process.exit(failures ? 1 : 0);
