// The page's menu "Auswertung": the measurement cursor, the figures with
// their tolerance band, the figures table and the reference run. The core
// (web/core/WebEvaluation.cpp) places, measures and words all of it with the
// window's own code; this module only turns pointer presses into pixel
// columns and paints what the core hands it on two overlay canvases per
// chart, so the chart's trace pixels are never touched: one above it for the
// cursors and boxes, and one below it for the reference and the band, which
// shows through the chart's background only (the chart is blended with it:
// multiplied on white, screened on black, which leaves the background's own
// pixels exactly the colour beneath and the traces in front).
import facts from '@facts';
import type { StripCharts } from './charts';
import { cssColour, roundEven } from './charts';
import type { WebLoop } from './core';
import { plainCaption } from './facts';
import { loadWhole, storeSetting } from './settings';
import './evaluation.css';

export interface WebEvaluation {
  setGeometry(plotLeft: number, plotTop: number, plotRight: number, plotBottom: number, pxPerSample: number,
    ratio: number, ctrlLo: number, ctrlHi: number, plantLo: number, plantHi: number): void;
  setCursorEnabled(on: boolean): void;
  cursorEnabled(): boolean;
  setFiguresEnabled(on: boolean): void;
  figuresEnabled(): boolean;
  setBand(percent: number): boolean;
  band(): number;
  setCursorAt(which: number, pixelX: number): void;
  clearCursors(): void;
  cursorColumn(which: number): number;
  cursorTick(which: number): number;
  readout(plant: boolean): string;
  figuresBox(): string;
  figuresLine(): string;
  referencePixels(plant: boolean, blackAndWhite: boolean): Int32Array;
  bandPixels(blackAndWhite: boolean): Int32Array;
  referenceRgb(plant: boolean, onWhite: boolean, blackAndWhite: boolean): number;
  bandRgb(onWhite: boolean, blackAndWhite: boolean): number;
  keepReference(): void;
  clearReference(): void;
  hasReference(): boolean;
  showsAnything(): boolean;
  tableTitle(): string;
  tableTitles(): string;
  referenceLegend(plant: boolean): string;
  tableRows(): string;
  newestTick(): number;
}

interface MenuFacts {
  menu: string;
  items: { name: string; kind: 'switch' | 'radio' | 'command' | 'separator'; band?: number }[];
  settings: Record<'cursor' | 'figures' | 'band', { key: string; fallback: number }>;
  help: number;
}

const menuFacts = (facts as unknown as { evaluation: MenuFacts }).evaluation;
// A press held this long without moving sets the second cursor (touch).
const LONG_PRESS_MS = 500;
const LONG_PRESS_SLOP = 8;
const CHARTS = ['ReglerImage', 'RegelstreckeImage'] as const;

// How the overlays look on the printed page and the clipboard picture: on
// white, in black and white or in colour, the layer behind the traces given.
export interface PaperLook { blackAndWhite: boolean; under: CanvasRenderingContext2D; underDrawn?: boolean }

// What the overlays showed last, for the browser tests and assistive tools.
export interface Shown { figures: string[]; readouts: [string[], string[]] }

export class EvaluationMenu {
  readonly core: WebEvaluation;
  readonly shown: Shown = { figures: [], readouts: [[], []] };
  private readonly overlays: HTMLCanvasElement[] = [];
  private readonly behinds: HTMLCanvasElement[] = [];
  private readonly painted = [false, false];
  private readonly items = new Map<string, HTMLButtonElement>();
  private geometry: unknown = null;
  private table: HTMLElement | null = null;
  private readonly details: HTMLDetailsElement;

  constructor(loop: WebLoop, private readonly charts: StripCharts, bar: HTMLElement) {
    this.core = (loop as WebLoop & { evaluation(): WebEvaluation }).evaluation();
    const s = menuFacts.settings;
    this.core.setCursorEnabled(loadWhole(s.cursor.key, s.cursor.fallback, (v) => v === 0 || v === 1) === 1);
    this.core.setFiguresEnabled(loadWhole(s.figures.key, s.figures.fallback, (v) => v === 0 || v === 1) === 1);
    const bands = menuFacts.items.filter((i) => i.band !== undefined).map((i) => i.band);
    this.core.setBand(loadWhole(s.band.key, s.band.fallback, (v) => bands.includes(v)));
    this.details = this.buildMenu(bar);
    charts.canvases.forEach((canvas, chart) => {
      const overlay = document.createElement('canvas');
      overlay.className = 'Overlay';
      overlay.setAttribute('aria-hidden', 'true');
      overlay.dataset.overlay = CHARTS[chart];
      canvas.after(overlay);
      this.overlays.push(overlay);
      const behind = document.createElement('canvas');
      behind.className = 'Overlay';
      behind.setAttribute('aria-hidden', 'true');
      behind.dataset.behind = CHARTS[chart];
      canvas.before(behind);
      this.behinds.push(behind);
      this.listen(canvas);
    });
    this.showItems();
  }

  // ---- the menu

  private buildMenu(bar: HTMLElement): HTMLDetailsElement {
    // The page's "Auswertung" where the bar has one already (its further
    // items belong to other features), else one of its own after "Optionen".
    const existing = bar.querySelector<HTMLDetailsElement>(`:scope > details[data-name="${menuFacts.menu}"]`);
    const details = existing ?? document.createElement('details');
    details.dataset.name = menuFacts.menu;
    const list = existing?.querySelector<HTMLElement>('[role="menu"]') ?? document.createElement('div');
    const others = Array.from(list.children);
    if (!existing) {
      const summary = document.createElement('summary');
      summary.textContent = plainCaption(facts.menu[menuFacts.menu].caption);
      list.setAttribute('role', 'menu');
      details.append(summary, list);
    }
    const commands: Record<string, () => void> = {
      Messcursor: () => this.setSwitch('cursor', !this.core.cursorEnabled()),
      Kennwerte: () => this.setSwitch('figures', !this.core.figuresEnabled()),
      KennwerteTabelle: () => this.openTable(),
      KurveMerken: () => { this.core.keepReference(); this.changed(); },
      ReferenzLoeschen: () => { this.core.clearReference(); this.changed(); },
    };
    let pendingSeparator = false;
    for (const item of menuFacts.items) {
      if (item.kind === 'separator') {
        pendingSeparator = list.childElementCount > others.length;
        continue;
      }
      const run = item.band !== undefined ? () => this.setBand(item.band as number) : commands[item.name];
      // Items whose feature the page does not offer yet are left out.
      if (!run) continue;
      if (pendingSeparator) {
        const line = document.createElement('div');
        line.setAttribute('role', 'separator');
        list.insertBefore(line, others[0] ?? null);
        pendingSeparator = false;
      }
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.name = item.name;
      b.setAttribute('role', item.kind === 'switch' ? 'menuitemcheckbox' : item.kind === 'radio' ? 'menuitemradio' : 'menuitem');
      b.textContent = plainCaption(facts.menu[item.name].caption);
      b.addEventListener('click', () => {
        run();
        details.removeAttribute('open');
      });
      this.items.set(item.name, b);
      list.insertBefore(b, others[0] ?? null);
    }
    if (others.length && list.children.length > others.length) {
      const line = document.createElement('div');
      line.setAttribute('role', 'separator');
      list.insertBefore(line, others[0]);
    }
    if (!existing) {
      // After "Optionen", as in the window's menu bar.
      const options = bar.querySelector(':scope > details[data-name="Optionen"]');
      if (options) options.after(details);
      else bar.append(details);
    }
    document.addEventListener('click', (e) => {
      if (!details.contains(e.target as Node)) details.open = false;
    });
    return details;
  }

  private setSwitch(which: 'cursor' | 'figures', on: boolean): void {
    if (which === 'cursor') this.core.setCursorEnabled(on);
    else this.core.setFiguresEnabled(on);
    storeSetting(menuFacts.settings[which].key, on ? 1 : 0);
    this.changed();
  }

  // The running segment keeps the band it started with; the next step takes the new one.
  private setBand(percent: number): void {
    if (this.core.setBand(percent)) storeSetting(menuFacts.settings.band.key, percent);
    this.showItems();
  }

  private showItems(): void {
    const check = (name: string, on: boolean) => this.items.get(name)?.setAttribute('aria-checked', String(on));
    check('Messcursor', this.core.cursorEnabled());
    check('Kennwerte', this.core.figuresEnabled());
    for (const item of menuFacts.items)
      if (item.band !== undefined) check(item.name, item.band === this.core.band());
    const clear = this.items.get('ReferenzLoeschen');
    if (clear) clear.disabled = !this.core.hasReference();
    for (const canvas of this.charts.canvases) canvas.style.touchAction = this.core.cursorEnabled() ? 'none' : '';
  }

  private changed(): void {
    this.showItems();
    this.draw();
  }

  // ---- the cursor: click or tap, drag; Shift+click or a long press for the second

  private listen(canvas: HTMLCanvasElement): void {
    let which = -1;
    let timer: number | undefined;
    let start = { x: 0, y: 0 };
    let last: PointerEvent | null = null;
    let secondAt = -Infinity;
    const column = (e: PointerEvent) => {
      const r = canvas.getBoundingClientRect();
      return r.width > 0 ? Math.round(((e.clientX - r.left) * canvas.width) / r.width) : 0;
    };
    const set = (e: PointerEvent) => {
      last = e;
      this.core.setCursorAt(which, column(e));
      this.draw();
    };
    const second = () => {
      window.clearTimeout(timer);
      timer = undefined;
      which = 1;
      secondAt = performance.now();
      if (last) set(last);
    };
    canvas.addEventListener('pointerdown', (e) => {
      if (!this.core.cursorEnabled() || e.button !== 0) return;
      e.preventDefault();
      canvas.setPointerCapture?.(e.pointerId);
      which = e.shiftKey ? 1 : 0;
      start = { x: e.clientX, y: e.clientY };
      last = e;
      // A finger decides on release, on moving or after the long press
      // which cursor it sets, so a long press leaves the first one alone.
      if (e.pointerType === 'touch' && !e.shiftKey) timer = window.setTimeout(second, LONG_PRESS_MS);
      else set(e);
    });
    canvas.addEventListener('pointermove', (e) => {
      if (which < 0) return;
      last = e;
      if (timer !== undefined) {
        if (Math.hypot(e.clientX - start.x, e.clientY - start.y) <= LONG_PRESS_SLOP) return;
        window.clearTimeout(timer);
        timer = undefined;
      }
      set(e);
    });
    const end = (e: Event) => {
      // A tap: the first cursor where the finger was.
      if (timer !== undefined && e.type === 'pointerup' && last) set(last);
      window.clearTimeout(timer);
      timer = undefined;
      which = -1;
    };
    for (const ev of ['pointerup', 'pointercancel', 'lostpointercapture']) canvas.addEventListener(ev, end);
    // A long press while the cursor is on sets the second cursor; it is no
    // request for the chart's context help.
    canvas.addEventListener('contextmenu', (e) => {
      if (!this.core.cursorEnabled() || (which < 0 && performance.now() - secondAt > 2 * LONG_PRESS_MS)) return;
      e.preventDefault();
      e.stopPropagation();
      if (timer !== undefined) second();
    });
  }

  // ---- the figures table, a window of its own that the loop runs beside

  private openTable(): void {
    if (!this.table) {
      const t = document.createElement('section');
      t.className = 'FiguresTable';
      t.setAttribute('role', 'dialog');
      t.setAttribute('aria-label', this.tableTitle());
      t.tabIndex = -1;
      const head = document.createElement('header');
      const title = document.createElement('span');
      title.textContent = this.tableTitle();
      const close = document.createElement('button');
      close.type = 'button';
      close.textContent = '×';
      close.setAttribute('aria-label', 'Schließen');
      close.addEventListener('click', () => this.closeTable());
      head.append(title, close);
      const body = document.createElement('div');
      const table = document.createElement('table');
      const row = document.createElement('tr');
      for (const text of ['', ...this.core.tableTitles().split('\t')]) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = text;
        row.append(th);
      }
      table.createTHead().append(row);
      table.createTBody();
      body.append(table);
      t.append(head, body);
      t.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
          e.preventDefault();
          e.stopPropagation();
          this.closeTable();
        }
      });
      document.body.append(t);
      this.table = t;
    }
    this.table.hidden = false;
    this.refreshTable();
    this.table.focus();
  }

  private tableTitle(): string {
    return this.core.tableTitle();
  }

  private closeTable(): void {
    if (this.table) this.table.hidden = true;
  }

  private refreshTable(): void {
    const body = this.table?.querySelector('tbody');
    if (!body || this.table?.hidden) return;
    const rows = this.core.tableRows();
    if (body.dataset.rows === rows) return;
    body.dataset.rows = rows;
    body.replaceChildren(...rows.split('\n').filter((r) => r).map((line) => {
      const tr = document.createElement('tr');
      line.split('\t').forEach((text, i) => {
        const cell = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) (cell as HTMLTableCellElement).scope = 'row';
        cell.textContent = text;
        // Words to the left, figures to the right, as in any table of numbers.
        if (i === 3) cell.className = 'words';
        tr.append(cell);
      });
      return tr;
    }));
  }

  // ---- the overlays

  // After each drawing of the charts (and after a command of this menu).
  draw(): void {
    const g = this.charts.geometry;
    if (!g) return;
    if (this.geometry !== g) {
      this.geometry = g;
      const [cl, ch] = facts.chart.controllerRange;
      const [pl, ph] = facts.chart.plantRange;
      this.core.setGeometry(g.plotLeft, g.plotTop, g.plotRight, g.plotBottom, g.pxPerSample, g.ratio, cl, ch, pl, ph);
    }
    this.refreshTable();
    const shows = this.core.showsAnything();
    for (let chart = 0; chart < 2; ++chart) {
      const canvas = this.charts.canvases[chart];
      const overlay = this.overlays[chart];
      for (const o of [overlay, this.behinds[chart]]) {
        if (o.width !== canvas.width || o.height !== canvas.height) {
          o.width = canvas.width;
          o.height = canvas.height;
        }
        o.style.left = canvas.style.left;
        o.style.top = canvas.style.top;
        o.style.width = canvas.style.width;
        o.style.height = canvas.style.height;
      }
      const c = overlay.getContext('2d');
      // With nothing to show the overlays stay clear and cost nothing.
      if (!c || (!shows && !this.painted[chart])) continue;
      c.clearRect(0, 0, overlay.width, overlay.height);
      this.behinds[chart].getContext('2d')?.clearRect(0, 0, overlay.width, overlay.height);
      canvas.style.mixBlendMode = '';
      this.shown.readouts[chart] = [];
      if (chart === 1) this.shown.figures = [];
      this.painted[chart] = shows && overlay.width > 0 && overlay.height > 0;
      if (this.painted[chart]) this.paint(c, canvas, chart === 1);
    }
  }

  // The overlays of one chart of the printed page or the clipboard picture,
  // at the live charts' geometry: `over` gets the cursors and boxes, the
  // look's layer the reference and the band. False when nothing shows.
  paintPaper(plant: boolean, over: CanvasRenderingContext2D, chartCanvas: HTMLCanvasElement, look: PaperLook): boolean {
    if (!this.charts.geometry || !this.core.showsAnything()) return false;
    this.paint(over, chartCanvas, plant, look);
    return true;
  }

  private paint(c: CanvasRenderingContext2D, chartCanvas: HTMLCanvasElement, plant: boolean, paper?: PaperLook): void {
    const g = this.charts.geometry;
    if (!g) return;
    const pt = (points: number) => roundEven(points * g.ratio);
    // Paper is white, as the window prints it.
    const onWhite = paper ? true : this.charts.background === facts.chart.white;
    const bw = paper?.blackAndWhite ?? false;
    const fore = cssColour(paper ? facts.chart.black : this.charts.foreground);
    const back = cssColour(paper ? facts.chart.white : this.charts.background);
    const fontPx = Math.max(1, pt(facts.chart.fontPixels));
    c.font = `${fontPx}px "${facts.chart.fontFamily}", Arial, Helvetica, sans-serif`;
    c.textBaseline = 'alphabetic';
    const m = c.measureText('Ag');
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    const lineHeight = ascent + Math.ceil(m.fontBoundingBoxDescent);
    const plot = { left: g.plotLeft, top: g.plotTop, right: g.plotRight, bottom: g.plotBottom };

    // Behind the traces: the reference and the band, where the chart is bare.
    // Copies: the core reuses the memory behind these views.
    const reference = this.core.referencePixels(plant, bw).slice();
    const band = plant && this.core.figuresEnabled() ? this.core.bandPixels(bw).slice() : new Int32Array(0);
    const legend = reference.length > 0 ? this.core.referenceLegend(plant) : '';
    const under = paper ? paper.under : this.behinds[plant ? 1 : 0].getContext('2d');
    if ((reference.length || band.length) && under) {
      under.font = c.font;
      this.behind(under, reference, this.core.referenceRgb(plant, onWhite, bw), band,
        this.core.bandRgb(onWhite, bw), legend, plot, pt, ascent);
      if (paper) paper.underDrawn = true;
      else chartCanvas.style.mixBlendMode = onWhite ? 'multiply' : 'screen';
    }

    // Over the traces: the cursor lines, the figures box, the read-out box.
    const columns = [this.core.cursorColumn(0), this.core.cursorColumn(1)];
    const w = Math.max(1, pt(1));
    c.fillStyle = fore;
    columns.forEach((x, which) => {
      if (x < 0) return;
      const left = x - Math.floor(w / 2);
      if (which === 0) {
        c.fillRect(left, plot.top, w, plot.bottom - plot.top + 1);
      } else {
        // The window's dashed pen: four widths on, two off.
        for (let y = plot.top; y <= plot.bottom; y += 6 * w) c.fillRect(left, y, w, Math.min(4 * w, plot.bottom + 1 - y));
      }
    });
    const image = { width: chartCanvas.width, height: chartCanvas.height };
    let figures: Box | null = null;
    if (plant) {
      let lines = this.core.figuresBox().split('\n').filter((l) => l);
      if (lines.length) {
        let box = measure(c, lines, lineHeight, pt);
        // On a low chart the figures would hide half the plot: below the
        // heading they go two a line.
        if (box.height > (plot.bottom - plot.top) / 2) {
          const paired = [lines[0]];
          for (let i = 1; i < lines.length; i += 2) paired.push(i + 1 < lines.length ? `${lines[i]};  ${lines[i + 1]}` : lines[i]);
          lines = paired;
          box = measure(c, lines, lineHeight, pt);
        }
        box.left = plot.left + pt(4);
        box.top = plot.top + pt(4);
        keepInside(box, image);
        drawBox(c, box, lines, fore, back, pt, ascent, lineHeight);
        figures = box;
        if (!paper) this.shown.figures = lines;
      }
    }
    const readout = this.core.readout(plant).split('\n').filter((l) => l);
    if (readout.length) {
      const x = columns[0] >= 0 ? columns[0] : columns[1];
      const box = measure(c, readout, lineHeight, pt);
      box.left = x + pt(6);
      if (box.left + box.width > plot.right) box.left = x - pt(6) - box.width;
      box.top = plot.top + pt(4);
      if (figures && intersects(box, figures)) box.top = figures.top + figures.height + pt(4) - 1;
      keepInside(box, image);
      drawBox(c, box, readout, fore, back, pt, ascent, lineHeight);
      if (!paper) this.shown.readouts[plant ? 1 : 0] = readout;
    }
  }

  // Draws the given pixels (x, y pairs) and the legend in their colours
  // on the canvas below the chart.
  private behind(c: CanvasRenderingContext2D, reference: Int32Array, referenceRgb: number,
    band: Int32Array, bandRgb: number, legend: string, plot: { left: number; top: number; right: number; bottom: number },
    pt: (n: number) => number, ascent: number): void {
    // Set one by one into one image of their bounding box, put in place
    // at once: tens of thousands of one-pixel rectangles would take far
    // longer to fill.
    const lists: [Int32Array, number][] = [[reference, referenceRgb], [band, bandRgb]];
    let [x0, y0, x1, y1] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const [list] of lists) {
      for (let k = 0; k + 1 < list.length; k += 2) {
        x0 = Math.min(x0, list[k]); x1 = Math.max(x1, list[k]);
        y0 = Math.min(y0, list[k + 1]); y1 = Math.max(y1, list[k + 1]);
      }
    }
    if (x1 >= x0) {
      const image = c.createImageData(x1 - x0 + 1, y1 - y0 + 1);
      const words = new Uint32Array(image.data.buffer);
      for (const [list, rgb] of lists) {
        const colour = 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
        for (let k = 0; k + 1 < list.length; k += 2) words[(list[k + 1] - y0) * image.width + list[k] - x0] = colour;
      }
      c.putImageData(image, x0, y0);
    }
    if (legend) {
      c.fillStyle = cssColour(((referenceRgb >> 16) & 0xff) | (referenceRgb & 0xff00) | ((referenceRgb & 0xff) << 16));
      c.fillText(legend, plot.right - pt(4) - Math.ceil(c.measureText(legend).width), plot.top + pt(2) + ascent);
    }
  }
}

interface Box { left: number; top: number; width: number; height: number }

function measure(c: CanvasRenderingContext2D, lines: string[], lineHeight: number, pt: (n: number) => number): Box {
  const width = Math.max(...lines.map((l) => Math.ceil(c.measureText(l).width)));
  return { left: 0, top: 0, width: width + pt(8), height: lines.length * lineHeight + pt(6) };
}

function keepInside(box: Box, image: { width: number; height: number }): void {
  box.left = Math.max(0, Math.min(box.left, image.width - box.width));
  box.top = Math.max(0, Math.min(box.top, image.height - box.height));
}

function intersects(a: Box, b: Box): boolean {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

function drawBox(c: CanvasRenderingContext2D, box: Box, lines: string[], fore: string, back: string,
  pt: (n: number) => number, ascent: number, lineHeight: number): void {
  const frame = Math.max(1, pt(1));
  c.fillStyle = fore;
  c.fillRect(box.left, box.top, box.width, box.height);
  c.fillStyle = back;
  c.fillRect(box.left + frame, box.top + frame, box.width - 2 * frame, box.height - 2 * frame);
  c.fillStyle = fore;
  let y = box.top + pt(3) + ascent;
  for (const line of lines) {
    c.fillText(line, box.left + pt(4), y);
    y += lineHeight;
  }
}
