// "Auswertung → Sprungantwort auswerten…": the window's step test in the
// page. The core runs it on the page's session with the window's own code
// (session/StepTestRun), words its texts and places the tangent construction
// (web/core/WebStepTest.cpp); this module shows the input and result dialogs
// and paints the construction on an overlay canvas of its own above the
// plant chart, so the chart's pixels are never touched.
import facts from '@facts';
import type { StripCharts } from './charts';
import { roundEven } from './charts';
import type { WebLoop } from './core';
import { button, dialogOf, showMessage } from './experiments';
import './steptest.css';

interface Mark {
  kind: 'line' | 'text' | 'centred';
  x1: number; y1: number; x2: number; y2: number;
  width: number;
  pen: 'solid' | 'dash' | 'dot';
  text: string;
}
interface Note { left: number; top: number; padWidth: number; padHeight: number; frame: number; text: string }
interface Construction { marks: Mark[]; note: Note | null; colour: number; noteFill: number }

export interface WebStepTest {
  inputText(): string;
  proposedY1(): number;
  start(y1: number): string;
  takeResult(): boolean;
  takeRestart(): boolean;
  made(): boolean;
  recording(): boolean;
  resultText(): string;
  resultRows(): string;
  takeRow(index: number): void;
  figures(): { ks: number; tu: number; tg: number };
  construction(onBlack: boolean): Construction | null;
}

interface Texts {
  inputTitle: string; inputLabel: string; ok: string; cancel: string; resultTitle: string;
  close: string; take: string; failure: string; columns: string[];
}
const T = (facts as unknown as { stepTest: Texts }).stepTest;
const hex = (rgb: number) => `#${rgb.toString(16).padStart(6, '0')}`;
// The window's pens: dashes of four widths and gaps of two, dots one on, two off.
const DASHES = { solid: [], dash: [4, 2], dot: [1, 2] } as const;

// What the test needs of the page: start the timer (the test records while
// the loop runs) and show the loop again after a command.
export interface StepTestHooks { run(): void; changed(): void }

export class StepTestMenu {
  readonly core: WebStepTest;
  private readonly overlay: HTMLCanvasElement;
  private painted = false;
  private input: HTMLDialogElement | null = null;
  private result: HTMLDialogElement | null = null;
  private failed = false;

  constructor(loop: WebLoop, private readonly charts: StripCharts, private readonly hooks: StepTestHooks) {
    this.core = (loop as WebLoop & { stepTest(): WebStepTest }).stepTest();
    const plant = charts.canvases[1];
    this.overlay = document.createElement('canvas');
    this.overlay.className = 'Overlay';
    this.overlay.setAttribute('aria-hidden', 'true');
    this.overlay.dataset.overlay = 'StepTest';
    // Above the evaluation's own overlay of the plant chart, where there is one.
    (plant.parentElement?.querySelector('canvas[data-overlay="RegelstreckeImage"]') ?? plant).after(this.overlay);
  }

  // An unexpected failure ends in one German sentence; the loop runs on.
  private guarded(run: () => void): void {
    try {
      run();
    } catch {
      if (!this.failed) showMessage(T.failure);
      this.failed = true;
    }
  }

  // ---- the input dialog

  open(): void {
    this.guarded(() => {
      this.input ??= this.buildInput();
      const value = this.input.querySelector('input') as HTMLInputElement;
      value.value = String(this.core.proposedY1());
      value.dataset.held = value.value;
      (this.input.querySelector('.note') as HTMLElement).textContent = '';
      if (!this.input.open) this.input.show();
      value.focus();
      value.select();
    });
  }

  private buildInput(): HTMLDialogElement {
    const y = facts.spins.find((s) => s.value === 'y')!;
    const dialog = dialogOf('stepInput', T.inputTitle);
    const explain = document.createElement('p');
    explain.textContent = this.core.inputText();
    const label = document.createElement('label');
    const value = document.createElement('input');
    value.type = 'number';
    value.min = String(y.lo);
    value.max = String(y.hi);
    value.step = '1';
    label.append(T.inputLabel, ' ', value);
    const note = document.createElement('p');
    note.className = 'note';
    note.setAttribute('role', 'status');
    // As a spin box does, a field left empty or holding no number takes back
    // the last value it held.
    const usable = () => value.value.trim() !== '' && Number.isFinite(Number(value.value));
    value.addEventListener('input', () => {
      if (usable()) value.dataset.held = value.value;
    });
    const ok = button(T.ok, () => this.guarded(() => {
      if (!usable()) value.value = value.dataset.held ?? '';
      // A spin box's value: whole, within its range.
      const typed = Math.min(y.hi, Math.max(y.lo, Math.round(Number(value.value))));
      const refusal = this.core.start(Number.isFinite(typed) ? typed : NaN);
      if (refusal) {
        note.textContent = refusal;
        return;
      }
      dialog.close();
      this.hooks.run();
      this.hooks.changed();
    }));
    const cancel = button(T.cancel, () => dialog.close());
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(ok, cancel);
    dialog.append(explain, label, note, buttons);
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') ok.click();
      if (e.key === 'Escape') dialog.close();
      e.stopPropagation(); // the loop's keys stay with the page
    });
    return dialog;
  }

  // ---- after each tick and command: the result when the test has ended
  // (an operator's change ends it too), and a restart closes the input

  afterTick(): void {
    this.guarded(() => this.poll());
  }

  private poll(): void {
    if (this.core.takeRestart()) this.input?.close();
    if (this.core.takeResult()) this.showResult();
  }

  private showResult(): void {
    if (!this.result) {
      this.result = dialogOf('stepResult', T.resultTitle);
      const close = button(T.close, () => this.result?.close());
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      buttons.append(close);
      this.result.append(document.createElement('p'), document.createElement('div'), buttons);
      this.result.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') this.result?.close();
        e.stopPropagation();
      });
    }
    const [figures, holder] = [this.result.children[1] as HTMLElement, this.result.children[2] as HTMLElement];
    // The core's rich text: its own words and numbers, nothing typed in.
    figures.innerHTML = this.core.resultText();
    const rows = this.core.resultRows().split('\n').filter((r) => r);
    holder.replaceChildren();
    if (rows.length) {
      const table = document.createElement('table');
      const head = table.createTHead().insertRow();
      for (const title of T.columns) head.append(Object.assign(document.createElement('th'), { textContent: title }));
      const body = table.createTBody();
      rows.forEach((row, index) => {
        const tr = body.insertRow();
        for (const cell of row.split('\t')) tr.insertCell().textContent = cell;
        tr.insertCell().append(button(T.take, () => this.guarded(() => {
          this.core.takeRow(index);
          this.hooks.changed();
        })));
      });
      holder.append(table);
    }
    if (!this.result.open) this.result.show();
  }

  // ---- the construction over the plant chart, after each drawing of it

  draw(): void {
    this.guarded(() => {
      this.poll();
      this.paint();
    });
  }

  private paint(): void {
    const g = this.charts.geometry;
    const plant = this.charts.canvases[1];
    const o = this.overlay;
    if (!g) return;
    if (o.width !== plant.width || o.height !== plant.height) {
      o.width = plant.width;
      o.height = plant.height;
      this.painted = true; // resized: cleared
    }
    for (const k of ['left', 'top', 'width', 'height'] as const) o.style[k] = plant.style[k];
    const drawing = this.core.made() ? this.core.construction(this.charts.background === facts.chart.black) : null;
    const c = o.getContext('2d');
    if (!c || (!drawing && !this.painted)) return;
    c.clearRect(0, 0, o.width, o.height);
    this.painted = drawing !== null;
    if (!drawing) return;
    const pt = (points: number) => roundEven(points * g.ratio);
    const colour = hex(drawing.colour);
    c.save();
    c.beginPath();
    c.rect(g.plotLeft, g.plotTop, g.plotRight - g.plotLeft + 1, g.plotBottom - g.plotTop + 1);
    c.clip();
    c.font = `${Math.max(1, pt(facts.chart.fontPixels))}px "${facts.chart.fontFamily}", Arial, Helvetica, sans-serif`;
    c.textBaseline = 'alphabetic';
    c.strokeStyle = colour;
    c.fillStyle = colour;
    // Odd widths on the pixel's middle, so that lines stay sharp.
    const at = (v: number, width: number) => (width % 2 ? Math.round(v) + 0.5 : Math.round(v));
    for (const m of drawing.marks) {
      if (m.kind === 'line') {
        c.lineWidth = m.width;
        c.setLineDash(DASHES[m.pen].map((d) => d * m.width));
        c.beginPath();
        c.moveTo(at(m.x1, m.width), at(m.y1, m.width));
        c.lineTo(at(m.x2, m.width), at(m.y2, m.width));
        c.stroke();
      } else {
        const x = m.kind === 'centred' ? m.x1 - c.measureText(m.text).width / 2 : m.x1;
        c.fillText(m.text, x, m.y1);
      }
    }
    const n = drawing.note;
    if (n) {
      const metrics = c.measureText(n.text);
      const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
      const height = ascent + Math.ceil(metrics.fontBoundingBoxDescent);
      const box = { left: n.left, top: n.top, width: Math.ceil(metrics.width) + n.padWidth, height: height + n.padHeight };
      c.fillStyle = hex(drawing.noteFill);
      c.fillRect(box.left, box.top, box.width, box.height);
      c.setLineDash([]);
      c.lineWidth = n.frame;
      c.strokeRect(box.left + n.frame / 2, box.top + n.frame / 2, box.width - n.frame, box.height - n.frame);
      c.fillStyle = colour;
      c.textAlign = 'center';
      c.fillText(n.text, box.left + box.width / 2, box.top + (box.height - height) / 2 + ascent);
    }
    c.restore();
  }
}
