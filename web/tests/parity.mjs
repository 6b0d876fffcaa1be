// kavlon-sim in WebAssembly against the desktop kavlon-sim: every shipped
// experiment, the step figures, the identification, a small sweep, the
// frequency response and margins, and the error lines, run both ways.
// Numbers agree to a relative 1e-12 (long double is 80-bit on the desktop
// and 128-bit in WebAssembly), text exactly.
//   node web/tests/parity.mjs [DESKTOP_KAVLON_SIM]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const desktop = process.argv[2] ?? join(root, 'build/default/cli/kavlon-sim');
const wasm = join(root, 'web/dist/kavlon-sim.mjs');
const work = mkdtempSync(join(tmpdir(), 'kavlon-parity-'));

function run(tool, args) {
  const [cmd, pre] = tool === 'wasm' ? [process.execPath, ['--no-experimental-fetch', wasm]] : [desktop, []];
  const r = spawnSync(cmd, [...pre, ...args], { encoding: 'utf8', maxBuffer: 1 << 28 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The first difference beyond the tolerance, or null.
function compareCsv(a, b) {
  const la = a.split('\n');
  const lb = b.split('\n');
  if (la.length !== lb.length) return `${la.length} lines against ${lb.length}`;
  for (let i = 0; i < la.length; ++i) {
    const sep = la[i].includes(';') ? ';' : ','; // the German form's decimal comma
    const fa = la[i].split(sep);
    const fb = lb[i].split(sep);
    if (fa.length !== fb.length) return `line ${i + 1}: ${la[i]} | ${lb[i]}`;
    // The German form's date line names the second each run wrote it.
    if (fa[0] === 'Datum' && fb[0] === 'Datum') continue;
    for (let k = 0; k < fa.length; ++k) {
      if (fa[k] === fb[k]) continue;
      const x = Number(fa[k].replace(',', '.'));
      const y = Number(fb[k].replace(',', '.'));
      const ok = Number.isFinite(x) && Number.isFinite(y) && fa[k] !== '' && fb[k] !== ''
        && Math.abs(x - y) <= 1e-12 * Math.max(Math.abs(x), Math.abs(y)) + 1e-15;
      if (!ok) return `line ${i + 1}, field ${k + 1}: ${fa[k]} | ${fb[k]}`;
    }
  }
  return null;
}

const experiments = readdirSync(join(root, 'versuche')).filter((f) => f.endsWith('.kversuch')).sort();
// Each case names the files it writes; standard output is compared as well.
const cases = [
  ...experiments.map((f) => ({ args: ['--experiment', join(root, 'versuche', f), '--metrics', '@metrics'], files: ['metrics'] })),
  { args: ['--plant', 'B', '--ticks', '3000', '--at', '10:w=600', '--at', '800:z=50', '--format', 'de'], files: [] },
  { args: ['--plant', 'C', '--identify', '60', '--mode', 'hand', '--y', '40', '--ticks', '200'], files: [] },
  { args: ['--plant', 'A', '--sweep', 'kr=1:3:1,tn=20:40:10', '--sweep-csv', '@sweep', '--at', '5:w=600'], files: ['sweep'] },
  { args: ['--plant', 'X', '--ks', '2', '--t1', '10', '--tt', '3', '--ticks', '300', '--at', '1:w=300'], files: [] },
  { args: ['--plant', 'G', '--option', 'on', '--kr', '1.5', '--tn', '20', '--margins', '--bode', '@bode', '--bode-points', '300'], files: ['bode'] },
  { args: ['--plant', 'X', '--ti', '20', '--t1', '10', '--tt', '8', '--option', 'on', '--margins'], files: [] },
  // Errors: the same line and status 2.
  { args: ['--plant', 'Q'], files: [] },
  { args: ['--w', '900'], files: [] },
  { args: ['--ticks', '10', '--at', '20:w=5'], files: [] },
  { args: ['--events', join(work, 'missing.txt')], files: [] },
];

let failures = 0;
for (const c of cases) {
  const outputs = {};
  for (const tool of ['desktop', 'wasm']) {
    const args = c.args.map((a) => (a.startsWith('@') ? join(work, `${tool}-${a.slice(1)}.csv`) : a));
    const r = run(tool, args);
    outputs[tool] = { ...r, files: c.files.map((f) => readFileSync(join(work, `${tool}-${f}.csv`), 'utf8')) };
  }
  const d = outputs.desktop;
  const w = outputs.wasm;
  const problems = [];
  if (d.status !== w.status) problems.push(`exit status ${d.status} | ${w.status}`);
  if (d.stderr !== w.stderr) problems.push(`standard error ${JSON.stringify(d.stderr)} | ${JSON.stringify(w.stderr)}`);
  const out = compareCsv(d.stdout, w.stdout);
  if (out) problems.push(`standard output: ${out}`);
  c.files.forEach((f, i) => {
    const diff = compareCsv(d.files[i], w.files[i]);
    if (diff) problems.push(`${f}: ${diff}`);
    if (d.files[i].split('\n').length < 2) problems.push(`${f}: no rows`);
  });
  if (d.status === 0 && d.stdout.split('\n').length < 3 && c.files.length === 0) problems.push('no output');
  const name = c.args.map((a) => a.replace(root + '/', '')).join(' ');
  if (problems.length) {
    ++failures;
    console.log(`FAIL ${name}\n  ${problems.join('\n  ')}`);
  } else {
    console.log(`ok   ${name}`);
  }
}
rmSync(work, { recursive: true, force: true });
console.log(failures ? `${failures} of ${cases.length} cases differ` : `all ${cases.length} cases agree`);
process.exit(failures ? 1 : 0);
