// "Auswertung → Kennfeld…": the window's tuning map in the page. The core
// makes the job (the loop as a reset would restart it now), workers on
// every core run its points with the same C++ sweep in chunks, and the core
// turns the cells into the map's shapes by the code that paints the
// window's map (charts/TuningMapLayout.h); this module paints them on a
// canvas, shows the progress, cancels, and turns a click on a cell into
// its Kr and Tn through the core.
import facts from '@facts';
import SweepWorker from './tuningworker?worker&inline';
import type { FromWorker, ToWorker } from './tuningworker';
import { dialogOf } from './experiments';
import './tuningmap.css';

const F = facts.tuningMap;
const FONT = `${facts.chart.fontFamily}, sans-serif`;
// Points a worker runs at a time at most: progress moves in steps this
// small, and the cost of a message stays far below the runs'.
const CHUNK = 50;

export interface WebTuningMap {
  begin(krRange: string, tnRange: string): number;
  job(): Uint8Array;
  cellSize(): number;
  receive(begin: number, bytes: Uint8Array): void;
  finish(): void;
  hasMap(): boolean;
  points(): number;
  runTicks(): number;
  csv(): string;
  height(panelHeight: number): number;
  shapes(choice: number, width: number, panelHeight: number, lineHeight: number): Float64Array;
  texts(): string;
  pointAt(width: number, panelHeight: number, x: number, y: number): number;
  pick(point: number): void;
}

const css = (rgb: number) => `#${rgb.toString(16).padStart(6, '0')}`;
const count = (n: number) => n.toLocaleString('de-DE');

export class TuningMapDialog {
  private readonly dialog: HTMLDialogElement;
  private readonly status: HTMLParagraphElement;
  private readonly metric: HTMLSelectElement;
  private readonly progress: HTMLProgressElement;
  private readonly canvas: HTMLCanvasElement;
  private readonly cancelButton: HTMLButtonElement;
  private workers: Worker[] = [];
  private width: number = F.width;
  private panelHeight: number = F.panelHeight;
  // What the computation has reached, for the tests and the benchmark.
  readonly state = { computing: false, done: 0, total: 0, workers: 0, startedAt: 0, finishedAt: 0 };

  constructor(private readonly map: WebTuningMap, private readonly changed: () => void) {
    this.dialog = dialogOf('tuningmap', F.title);
    const top = document.createElement('div');
    top.className = 'top';
    this.status = document.createElement('p');
    const label = document.createElement('label');
    label.textContent = F.metricLabel + ' ';
    this.metric = document.createElement('select');
    F.metrics.forEach((name, i) => this.metric.add(new Option(name, String(i))));
    this.metric.addEventListener('change', () => this.guarded(() => this.draw()));
    label.append(this.metric);
    top.append(this.status, label);
    this.progress = document.createElement('progress');
    this.canvas = document.createElement('canvas');
    this.canvas.setAttribute('role', 'img');
    this.canvas.setAttribute('aria-label', F.title);
    this.canvas.addEventListener('click', (e) => this.guarded(() => this.click(e)));
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    this.cancelButton = document.createElement('button');
    this.cancelButton.type = 'button';
    this.cancelButton.textContent = F.cancel;
    this.cancelButton.addEventListener('click', () => this.cancel(F.cancelled));
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = F.close;
    close.addEventListener('click', () => this.dialog.close());
    buttons.append(this.cancelButton, close);
    this.dialog.append(top, this.progress, this.canvas, buttons);
    this.dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') this.dialog.close();
      e.stopPropagation(); // the loop's keys stay with the page
    });
  }

  // The window's command: computes the map of the loop as it stands now
  // (a computation under way starts afresh), beside the running loop.
  // The ranges ("LO:HI:STEP") replace the window's grid for the tests.
  open(krRange = '', tnRange = ''): void {
    this.stop();
    if (!this.dialog.open) this.dialog.show();
    const total = this.map.begin(krRange, tnRange);
    this.canvas.hidden = true;
    if (total <= 0) {
      this.status.textContent = F.failed;
      return;
    }
    Object.assign(this.state, { computing: true, done: 0, total, startedAt: performance.now(), finishedAt: 0 });
    this.status.textContent = F.computing.replace('%1', count(total)).replace('%2', count(this.map.runTicks()));
    this.progress.max = Math.max(1, total);
    this.progress.value = 0;
    this.progress.hidden = false;
    this.cancelButton.disabled = false;
    let next = 0;
    const job = this.map.job().slice();
    const cellSize = this.map.cellSize();
    const n = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, total));
    // A small map still goes to every worker in a few chunks.
    const chunk = Math.max(1, Math.min(CHUNK, Math.ceil(total / (4 * n))));
    const feed = (w: Worker) => {
      if (next >= total) return;
      const begin = next;
      next = Math.min(total, next + chunk);
      w.postMessage({ begin, end: next } satisfies ToWorker);
    };
    try {
      for (let i = 0; i < n; ++i) {
        const w = new SweepWorker();
        w.onmessage = (e: MessageEvent<FromWorker>) => {
          try {
            const m = e.data;
            if ('failed' in m) return this.cancel(F.failed);
            if ('bytes' in m) {
              this.map.receive(m.begin, m.bytes);
              this.state.done += m.bytes.length / cellSize;
              this.progress.value = this.state.done;
              if (this.state.done >= total) return this.finish();
            }
            feed(w);
          } catch {
            this.cancel(F.failed);
          }
        };
        w.onerror = () => this.cancel(F.failed);
        w.postMessage({ job, cellSize } satisfies ToWorker);
        this.workers.push(w);
      }
      this.state.workers = n;
    } catch {
      this.cancel(F.failed);
    }
  }

  get isOpen(): boolean { return this.dialog.open; }

  // An unexpected failure shows the one sentence; the loop runs on.
  private guarded(run: () => void): void {
    try {
      run();
    } catch {
      this.stop();
      this.canvas.hidden = true;
      this.status.textContent = F.failed;
    }
  }

  private stop(): void {
    for (const w of this.workers) w.terminate();
    this.workers = [];
    this.state.computing = false;
    this.progress.hidden = true;
    this.cancelButton.disabled = true;
  }

  private cancel(text: string): void {
    if (!this.state.computing) return;
    this.stop();
    this.status.textContent = text;
  }

  private finish(): void {
    this.stop();
    this.state.finishedAt = performance.now();
    this.map.finish();
    this.status.textContent = F.clickHint;
    this.canvas.hidden = false;
    this.guarded(() => this.draw());
  }

  private click(e: MouseEvent): void {
    const point = this.map.pointAt(this.width, this.panelHeight, Math.floor(e.offsetX), Math.floor(e.offsetY));
    if (point < 0) return;
    this.map.pick(point);
    this.changed();
    this.draw();
  }

  // ---- painting the core's shapes (see web/core/WebTuningMap.cpp)

  draw(): void {
    if (!this.map.hasMap()) return;
    // As the window: no larger than the screen leaves room for, down to a size that still reads.
    this.width = Math.max(F.minWidth, Math.min(F.width, window.innerWidth - 40));
    this.panelHeight = Math.max(F.minPanelHeight, Math.min(F.panelHeight, window.innerHeight - 170));
    const w = this.width;
    const h = this.map.height(this.panelHeight);
    const ratio = window.devicePixelRatio || 1;
    this.canvas.style.width = `${w}px`;
    this.canvas.style.height = `${h}px`;
    this.canvas.width = Math.ceil(w * ratio);
    this.canvas.height = Math.ceil(h * ratio);
    const g = this.canvas.getContext('2d')!;
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#fff';
    g.fillRect(0, 0, w, h);
    const s = this.map.shapes(this.metric.selectedIndex, w, this.panelHeight, F.lineHeight).slice();
    const texts = this.map.texts().split('\x1f');
    let text = 0;
    for (let i = 0; i < s.length;) {
      const op = s[i];
      const [l, t, bw, bh] = [s[i + 1], s[i + 2], s[i + 3], s[i + 4]];
      switch (op) {
        case 0: g.fillStyle = css(s[i + 5]); g.fillRect(l, t, bw, bh); i += 6; break;
        case 1: this.hatch(g, l, t, bw, bh); i += 5; break;
        case 2: this.stroke(g, 0, 1, () => g.strokeRect(l - 0.5, t - 0.5, bw + 1, bh + 1)); i += 5; break;
        case 3: this.stroke(g, s[i + 5], s[i + 6], () => {
          g.lineCap = 'square';
          g.beginPath();
          g.moveTo(l + 0.5, t + 0.5);
          g.lineTo(bw + 0.5, bh + 0.5);
          g.stroke();
        }); i += 7; break;
        case 4: this.stroke(g, s[i + 4], s[i + 5], () => {
          g.beginPath();
          g.arc(l, t, bw, 0, 2 * Math.PI);
          g.stroke();
        }); i += 6; break;
        case 5: this.text(g, l, t, bw, bh, s[i + 5], s[i + 6], texts[text++]); i += 7; break;
        case 6: {
          g.save();
          g.translate(l, t);
          g.rotate(-Math.PI / 2);
          this.text(g, s[i + 3], s[i + 4], s[i + 5], s[i + 6], 1, s[i + 7], texts[text++]);
          g.restore();
          i += 8;
          break;
        }
        default: return; // an operation this page does not know: nothing more to paint
      }
    }
  }

  private stroke(g: CanvasRenderingContext2D, rgb: number, width: number, draw: () => void): void {
    g.strokeStyle = css(rgb);
    g.lineWidth = width;
    draw();
  }

  private hatch(g: CanvasRenderingContext2D, l: number, t: number, w: number, h: number): void {
    g.fillStyle = css(F.unsettled);
    g.fillRect(l, t, w, h);
    g.save();
    g.beginPath();
    g.rect(l, t, w, h);
    g.clip();
    g.strokeStyle = css(F.hatch);
    g.lineWidth = 1;
    g.beginPath();
    for (let d = -h; d < w; d += F.hatchSpacing) {
      g.moveTo(l + d + 0.5, t + h - 0.5);
      g.lineTo(l + d + h + 0.5, t + 0.5);
    }
    g.stroke();
    g.restore();
  }

  // align: 0 top left, 1 top centre, 2 top right, 3 middle left, 4 middle right.
  private text(g: CanvasRenderingContext2D, l: number, t: number, w: number, h: number,
    align: number, font: number, text: string): void {
    g.font = font === 1 ? `bold ${F.titlePixels}px ${FONT}` : `${F.labelPixels}px ${FONT}`;
    g.fillStyle = '#000';
    g.textAlign = align === 1 ? 'center' : align === 2 || align === 4 ? 'right' : 'left';
    const x = align === 1 ? l + w / 2 : align === 2 || align === 4 ? l + w : l;
    const lines = text.split('\n');
    if (align >= 3) {
      g.textBaseline = 'middle';
      g.fillText(lines[0], x, t + h / 2);
      return;
    }
    g.textBaseline = 'top';
    lines.forEach((line, k) => g.fillText(line, x, t + 1 + k * F.lineHeight));
  }
}
