// The two live strip charts drawn with the 2D canvas at the device pixel
// ratio, as the window's raster canvas draws them: frame, grid, value scale
// and legend, then the nine lists of the core's sample window, all afresh
// each tick (filling and drawing the frame costs a fraction of copying a
// kept backdrop at ratio 2). The traces and marks are stroked in "difference" mode
// with the complement of the window's not-xor pen, which shows the same
// colour the not-xor pen shows on white and on black.
import type { WebLoop } from './core';
import type { Facts, LegendLetter } from './facts';

const CONTROLLER = 0;
const PLANT = 1;
// The seven traces in the core's order (yp, yi, yd, w, x, y, Z) and the
// chart each is drawn on.
const TRACE_CHART = [CONTROLLER, CONTROLLER, CONTROLLER, PLANT, PLANT, CONTROLLER, PLANT];

export function cssColour(bgr: number): string {
  const r = bgr & 0xff;
  const g = (bgr >> 8) & 0xff;
  const b = (bgr >> 16) & 0xff;
  return `rgb(${r},${g},${b})`;
}

// Rounding half to even, as std::lrint and std::nearbyint do by default.
export function roundEven(v: number): number {
  const f = Math.floor(v);
  const d = v - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return f % 2 === 0 ? f : f + 1;
}

export interface Geometry {
  ratio: number;
  width: number; // image pixels
  height: number;
  boundsLeft: number;
  boundsRight: number;
  boundsBottom: number;
  plotLeft: number;
  plotRight: number;
  plotTop: number;
  plotBottom: number;
  plotHeight: number;
  pxPerSample: number;
  zero: [number, number];
}

export class StripCharts {
  readonly canvases: [HTMLCanvasElement, HTMLCanvasElement];
  private readonly contexts: [CanvasRenderingContext2D, CanvasRenderingContext2D];
  geometry: Geometry | null = null;
  windowLength: number;
  background: number;

  constructor(private readonly facts: Facts, controller: HTMLCanvasElement, plant: HTMLCanvasElement) {
    this.canvases = [controller, plant];
    this.contexts = [this.context(controller), this.context(plant)];
    this.windowLength = facts.chart.defaultTimeAxis;
    this.background = facts.chart.white;
  }

  private context(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
    const c = canvas.getContext('2d', { alpha: false });
    if (!c) throw new Error('2d');
    return c;
  }

  get foreground(): number {
    return this.background === this.facts.chart.white ? this.facts.chart.black : this.facts.chart.white;
  }

  private get traceColours(): number[] {
    return this.coloursOn(this.background);
  }

  private coloursOn(background: number): number[] {
    return background === this.facts.chart.white ? this.facts.chart.coloursOnWhite : this.facts.chart.coloursOnBlack;
  }

  private font(ratio: number, bold: boolean): string {
    const px = Math.max(1, roundEven(this.facts.chart.fontPixels * ratio));
    return `${bold ? 'bold ' : ''}${px}px "${this.facts.chart.fontFamily}", Arial, Helvetica, sans-serif`;
  }

  // New images of `width` x `height` chart points at `ratio` device pixels
  // per point, their frames and legends; tells the core the geometry, which
  // starts its lists afresh. The caller resets the loop afterwards.
  restart(loop: WebLoop, width: number, height: number, ratio: number): void {
    const f = this.facts.chart;
    const px = (points: number) => roundEven(points * ratio);
    const pixels = (points: number) => Math.max(0, Math.ceil(points * ratio - 1e-6));
    const w = pixels(width);
    const h = pixels(height);
    const inset = px(f.imageInset);
    const n = Math.max(2, this.windowLength);
    const g: Geometry = {
      ratio, width: w, height: h,
      boundsLeft: inset, boundsRight: inset + w, boundsBottom: inset + h,
      plotLeft: inset + px(f.sideMargin), plotRight: inset + w - px(f.sideMargin),
      plotTop: inset + px(f.endMargin), plotBottom: inset + h - px(f.endMargin),
      plotHeight: 0, pxPerSample: 0, zero: [0, 0],
    };
    g.plotHeight = g.plotBottom - g.plotTop;
    g.pxPerSample = (g.plotRight - g.plotLeft) / (n - 1);
    this.geometry = g;
    for (const chart of [CONTROLLER, PLANT]) {
      const canvas = this.canvases[chart];
      canvas.width = w;
      canvas.height = h;
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      this.drawFrame(canvas, chart, g);
    }
    const [cl, ch] = f.controllerRange;
    const [pl, ph] = f.plantRange;
    loop.setChart(n, g.plotHeight, g.plotBottom, g.zero[0], g.zero[1], ratio, cl, ch, pl, ph);
  }

  private drawFrame(canvas: HTMLCanvasElement, chart: number, g: Geometry, background = this.background,
    legend = true): void {
    const f = this.facts.chart;
    const c = canvas.getContext('2d');
    if (!c || canvas.width === 0 || canvas.height === 0) return;
    const px = (points: number) => roundEven(points * g.ratio);
    const pen = Math.max(1, px(1));
    const fore = cssColour(background === f.white ? f.black : f.white);
    const back = cssColour(background);
    c.fillStyle = back;
    c.fillRect(0, 0, canvas.width, canvas.height);
    c.fillStyle = fore;
    c.fillRect(g.plotLeft - 1, g.plotTop, pen, g.plotBottom - g.plotTop);
    c.fillRect(g.plotRight + 1, g.plotTop, pen, g.plotBottom - g.plotTop);
    const [lo, hi] = chart === PLANT ? f.plantRange : f.controllerRange;
    const stepPx = g.plotHeight / 5;
    const stepVal = (hi - lo) / 5;
    for (let i = 0; i <= 5; ++i) {
      const d = roundEven(stepPx * i);
      const y = g.plotBottom - d;
      if (lo + i * stepVal === 0) {
        c.fillRect(g.plotLeft - 1, y, g.plotRight - g.plotLeft + 2, pen);
      } else {
        // The dotted pen of the window's raster canvas.
        c.strokeStyle = fore;
        c.lineWidth = pen;
        c.setLineDash(f.dotPattern.map((run) => Math.max(1, px(run))));
        c.beginPath();
        c.moveTo(g.plotLeft - 1, y + pen / 2);
        c.lineTo(g.plotRight + 1, y + pen / 2);
        c.stroke();
        c.setLineDash([]);
      }
    }
    c.font = this.font(g.ratio, false);
    c.textBaseline = 'top';
    for (let i = 0; i <= 5; ++i) {
      const d = roundEven(stepPx * i);
      const v = roundEven(lo + (5 - i) * stepVal);
      if (v === 0) g.zero[chart] = d + g.plotTop;
      this.text(c, String(v), g.plotLeft - px(f.valueLabelGap), d + px(f.valueLabelDrop), true, fore, back);
    }
    // The printed page names the traces in its text lines instead.
    if (!legend) return;
    c.font = this.font(g.ratio, true);
    const letters: LegendLetter[] = chart === PLANT ? f.plantLegend : f.controllerLegend;
    for (const l of letters) {
      const colour = l.slot < 0 ? l.colour : this.coloursOn(background)[l.slot];
      this.text(c, l.text, g.plotRight + px(f.legendGap), g.plotTop + px(l.below), true, cssColour(colour), back);
    }
  }

  // Opaque text: the box in the text background colour, then the glyphs.
  private text(c: CanvasRenderingContext2D, s: string, x: number, top: number, rightEdge: boolean,
    colour: string, back: string): number {
    const w = Math.ceil(c.measureText(s).width);
    const h = Math.ceil(parseFloat(c.font.replace(/^bold /, '')) * 1.15);
    const left = rightEdge ? x - w : x;
    c.fillStyle = back;
    c.fillRect(left, top, w, h);
    c.fillStyle = colour;
    c.textAlign = 'left';
    c.fillText(s, left, top);
    return w;
  }

  // Both charts from the core's sample window.
  draw(loop: WebLoop): void {
    const g = this.geometry;
    if (!g || g.width === 0 || g.height === 0) return;
    const w = this.sampleWindow(loop, g);
    const px = (points: number) => roundEven(points * g.ratio);
    const colours = this.traceColours;
    for (const chart of [CONTROLLER, PLANT]) {
      const c = this.contexts[chart];
      this.drawFrame(this.canvases[chart], chart, g);
      c.globalCompositeOperation = 'difference';
      c.lineWidth = Math.max(1, px(2));
      c.lineCap = 'butt';
      c.lineJoin = 'round';
      for (let t = 0; t < TRACE_CHART.length; ++t) {
        if (TRACE_CHART[t] !== chart) continue;
        c.strokeStyle = cssColour(~colours[t] & 0xffffff);
        strokeTrace(c, w, t);
      }
      // The running time scale: marks, then the seconds and mode labels.
      c.fillStyle = cssColour(~this.facts.chart.black & 0xffffff);
      fillMarks(c, w, chart, Math.max(1, px(1)));
      c.globalCompositeOperation = 'source-over';
      this.drawLabels(c, loop.labels(), w.xs, g);
    }
  }

  // One chart as the printed page and the clipboard picture show it, on a
  // new canvas of the live image's size: the frame black on white, the
  // traces copied over it (solid pens of width 2 in their colours, or black
  // pens in their line styles), and the running time scale in black.
  paperChart(loop: WebLoop, chart: number, inColour: boolean): HTMLCanvasElement {
    const canvas = document.createElement('canvas');
    const g = this.geometry;
    if (!g) return canvas;
    canvas.width = g.width;
    canvas.height = g.height;
    const f = this.facts.chart;
    this.drawFrame(canvas, chart, g, f.white, false);
    const c = canvas.getContext('2d');
    if (!c || g.width === 0 || g.height === 0) return canvas;
    const w = this.sampleWindow(loop, g);
    const px = (points: number) => Math.max(1, roundEven(points * g.ratio));
    const out = this.facts.output;
    c.lineCap = 'butt';
    c.lineJoin = 'round';
    for (const t of chart === PLANT ? out.plantTraces : out.controllerTraces) {
      c.strokeStyle = cssColour(inColour ? t.colour : f.black);
      c.lineWidth = px(inColour ? 2 : t.width);
      c.setLineDash(inColour ? [] : out.dashPatterns[t.style].map(px));
      strokeTrace(c, w, t.list);
    }
    c.setLineDash([]);
    c.fillStyle = cssColour(f.black);
    fillMarks(c, w, chart, px(1));
    this.drawLabels(c, loop.labels(), w.xs, g, f.white);
    return canvas;
  }

  // The core's sample window and the column of each sample, the newest at
  // the plot's right edge.
  private sampleWindow(loop: WebLoop, g: Geometry): SampleWindow {
    const count = loop.gather();
    const stride = loop.stride();
    const shift = g.plotLeft + roundEven((stride - 1 - count) * g.pxPerSample);
    const xs = new Int32Array(count);
    for (let i = 0; i < count; ++i) xs[i] = shift + roundEven(i * g.pxPerSample);
    return { count, stride, rows: loop.rows(), marks: loop.marks(), xs };
  }

  private drawLabels(c: CanvasRenderingContext2D, labels: string, xs: Int32Array, g: Geometry,
    background = this.background): void {
    if (!labels) return;
    const f = this.facts.chart;
    const px = (points: number) => roundEven(points * g.ratio);
    c.font = this.font(g.ratio, true);
    c.textBaseline = 'top';
    const fontPx = Math.max(1, px(f.fontPixels));
    const top = g.boundsBottom - px(f.scaleLabelRise) - fontPx;
    const back = cssColour(background);
    const fore = cssColour(background === f.white ? f.black : f.white);
    for (const line of labels.split('\n')) {
      if (!line) continue;
      const [index, seconds, mode] = line.split('\t');
      const x = xs[Number(index)];
      for (const text of [seconds, mode]) {
        if (!text) continue;
        const w = Math.ceil(c.measureText(text).width);
        const l = x - Math.trunc(w / 2);
        const r = x + Math.trunc(w / 2);
        if (!(r < g.boundsRight - px(f.sideMargin) && l > g.boundsLeft + px(f.sideMargin))) continue;
        this.text(c, text, l, top, false, fore, back);
      }
    }
  }
}

interface SampleWindow { count: number; stride: number; rows: Int32Array; marks: Int32Array; xs: Int32Array }

// One trace of the window as one path, broken where it is hidden.
function strokeTrace(c: CanvasRenderingContext2D, w: SampleWindow, trace: number): void {
  c.beginPath();
  const base = trace * w.stride;
  let open = false;
  for (let i = 0; i < w.count; ++i) {
    const y = w.rows[base + i];
    if (y === -2147483648) { open = false; continue; }
    if (open) c.lineTo(w.xs[i], y);
    else c.moveTo(w.xs[i], y);
    open = true;
  }
  c.stroke();
}

// The time scale's marks of one chart, `pen` pixels wide.
function fillMarks(c: CanvasRenderingContext2D, w: SampleWindow, chart: number, pen: number): void {
  const topBase = 2 * chart * w.stride;
  for (let i = 0; i < w.count; ++i) {
    const top = w.marks[topBase + i];
    const bottom = w.marks[topBase + w.stride + i];
    if (top === 0 && bottom === 0) continue;
    c.fillRect(w.xs[i], Math.min(top, bottom), pen, Math.abs(bottom - top));
  }
}
