// "Auswertung → Frequenzgang…": the window's frequency view in the page. The
// core computes everything (the open loop, its response on the picture's
// grid, the margins, the critical gain, the cursor's reading); this module
// draws the Bode diagram and the Ortskurve as the window's picture lays them
// out, with the texts, layout and colours from the facts, lists the figures
// and offers the oscillation test. It follows the loop as it changes: the
// core says when something the view shows changed.
import facts from '@facts';
import type { WebLoop } from './core';
import { dialogOf } from './experiments';

const F = facts.frequency;
const [BODE_LEFT, BODE_RIGHT, TITLE, BETWEEN, BODE_BOTTOM, NY_LEFT, NY_RIGHT, NY_BOTTOM] = F.layout;
const [GRID, DECADE, CURVE, CROSS_D, CROSS_PI, CURSOR, CRITICAL, UNIT, AXIS] =
  F.colours.map((rgb) => `#${rgb.toString(16).padStart(6, '0')}`);
const LOWEST_LOG = -4;
const HIGHEST_LOG = Math.log10(Math.PI);
const FONT = `${facts.chart.fontFamily}, sans-serif`;

// Numbers as the window writes them for a German user: fixed decimals, or
// the general form with at most 15 significant digits.
const fixed = (v: number, decimals: number) =>
  v.toLocaleString('de-DE', { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
const general = (v: number) => (Object.is(v, -0) ? 0 : v).toLocaleString('de-DE', { maximumSignificantDigits: 15 });
// `F.significant` significant digits for figures that span decades (ω, A_R).
function figure(v: number, decimals: number): string {
  if (decimals === F.significantDigits) {
    decimals = F.significant - 1 - (v !== 0 ? Math.floor(Math.log10(Math.abs(v))) : 0);
    decimals = Math.min(6, Math.max(0, decimals));
  }
  return fixed(v, decimals);
}
const fill = (text: string, ...values: string[]) => values.reduce((t, v, i) => t.replace(`%${i + 1}`, v), text);

interface Point { omega: number; db: number; phase: number; re: number; im: number }
interface Rect { left: number; top: number; width: number; height: number }
const bottom = (r: Rect) => r.top + r.height;
const right = (r: Rect) => r.left + r.width;

// A round step (1, 2 or 5 times a power of ten, at least `least`) that cuts
// `span` into at most `most` parts.
function roundStep(span: number, most: number, least: number): number {
  let step = least;
  for (let decade = least; span / step > most; decade *= 10)
    for (const m of [1, 2, 5]) if (span / step > most) step = m * decade;
  return step;
}

export class FrequencyView {
  private readonly dialog: HTMLDialogElement;
  private readonly note: HTMLParagraphElement;
  private readonly canvas: HTMLCanvasElement;
  private readonly cursorText: HTMLParagraphElement;
  private readonly cells: HTMLTableCellElement[] = [];
  private readonly oscillation: HTMLButtonElement;
  private points: Point[] = [];
  private figures: number[] = [];
  private cursor: number[] | null = null;
  private cursorOmega: number | null = null;

  constructor(private readonly loop: WebLoop, private readonly changed: () => void) {
    this.dialog = dialogOf('frequency', F.title);
    this.note = document.createElement('p');
    this.note.className = 'note';
    this.note.textContent = F.handModeNote;
    this.canvas = document.createElement('canvas');
    this.canvas.setAttribute('role', 'img');
    this.canvas.setAttribute('aria-label', `${F.amplitudeCaption}, ${F.phaseCaption}, ${F.nyquistCaption}`);
    this.cursorText = document.createElement('p');
    const table = document.createElement('table');
    const titles = table.insertRow();
    const values = table.insertRow();
    for (const column of F.figures) {
      const th = document.createElement('th');
      th.innerHTML = column.title;
      titles.append(th);
      const td = values.insertCell();
      td.textContent = F.absent;
      this.cells.push(td);
    }
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    this.oscillation = document.createElement('button');
    this.oscillation.type = 'button';
    this.oscillation.textContent = F.oscillation;
    this.oscillation.addEventListener('click', () => {
      this.loop.oscillate();
      this.changed();
    });
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = F.close;
    close.addEventListener('click', () => this.dialog.close());
    buttons.append(this.oscillation, close);
    this.dialog.append(this.note, this.canvas, this.cursorText, table, buttons);
    this.dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') this.dialog.close();
      e.stopPropagation(); // the loop's keys stay with the page
    });
    const read = (e: PointerEvent) => {
      const omega = this.omegaAt(e.offsetX, e.offsetY);
      if (omega !== null) this.setCursor(omega);
    };
    this.canvas.addEventListener('pointermove', read);
    this.canvas.addEventListener('pointerdown', read);
    new ResizeObserver(() => this.isOpen && this.draw()).observe(this.canvas);
  }

  get isOpen(): boolean { return this.dialog.open; }

  // Opens beside the charts without holding the page (the loop runs on).
  open(): void {
    if (!this.dialog.open) this.dialog.show();
    this.refresh(true);
  }

  // After commands and ticks: computes and draws again only when the view
  // shows another loop now.
  refresh(force = false): void {
    if (!this.dialog.open) return;
    this.note.hidden = !this.loop.handMode();
    if (!this.loop.frequencyUpdate(F.plotPoints) && !force) return;
    const flat = this.loop.frequencyPoints();
    this.points = [];
    for (let i = 0; i + 4 < flat.length; i += 5)
      this.points.push({ omega: flat[i], db: flat[i + 1], phase: flat[i + 2], re: flat[i + 3], im: flat[i + 4] });
    this.figures = Array.from(this.loop.frequencyFigures());
    F.figures.forEach((c, i) => {
      const v = this.figures[i];
      this.cells[i].textContent = Number.isFinite(v) ? figure(v, c.decimals) + c.unit : F.absent;
    });
    const krKrit = this.figures[5];
    const kr = facts.spins.find((s) => s.value === 'Kr')!;
    const refusal = !Number.isFinite(krKrit) ? F.noCriticalGain
      : krKrit <= kr.lo || krKrit > kr.hi ? fill(F.criticalGainOutOfRange, fixed(krKrit, 3), general(kr.lo), general(kr.hi))
        : '';
    this.oscillation.disabled = refusal !== '';
    this.oscillation.title = refusal || fill(F.oscillationHint, fixed(krKrit, 3));
    if (this.cursorOmega !== null) this.cursor = Array.from(this.loop.frequencyAt(this.cursorOmega));
    this.showCursor();
    this.draw();
  }

  private setCursor(omega: number): void {
    this.cursorOmega = omega;
    this.cursor = Array.from(this.loop.frequencyAt(omega));
    this.showCursor();
    this.draw();
  }

  private showCursor(): void {
    const c = this.cursor;
    this.cursorText.innerHTML = c
      ? fill(F.cursorReading, figure(c[0], F.significantDigits), fixed(c[1], 1), fixed(c[2], 1))
      : F.cursorPrompt;
  }

  // ---- layout, as the window's picture

  private areas(w: number, h: number): { amplitude: Rect; phase: Rect; nyquist: Rect } {
    const nyWidth = Math.max(120, Math.min(h - TITLE - NY_BOTTOM + NY_LEFT + NY_RIGHT, Math.floor(w * 2 / 5)));
    const bodeWidth = Math.max(120, w - nyWidth);
    const plotHeight = Math.max(20, Math.floor((h - TITLE - BETWEEN - BODE_BOTTOM) / 2));
    const amplitude = { left: BODE_LEFT, top: TITLE, width: Math.max(20, bodeWidth - BODE_LEFT - BODE_RIGHT), height: plotHeight };
    return {
      amplitude,
      phase: { left: BODE_LEFT, top: bottom(amplitude) + BETWEEN, width: amplitude.width, height: plotHeight },
      nyquist: { left: bodeWidth + NY_LEFT, top: TITLE, width: Math.max(20, nyWidth - NY_LEFT - NY_RIGHT), height: Math.max(20, h - TITLE - NY_BOTTOM) },
    };
  }

  private bodeX(r: Rect, omega: number): number {
    return r.left + ((Math.log10(omega) - LOWEST_LOG) / (HIGHEST_LOG - LOWEST_LOG)) * r.width;
  }

  private omegaAt(x: number, y: number): number | null {
    const a = this.areas(this.canvas.clientWidth, this.canvas.clientHeight);
    const inside = (r: Rect) => x >= r.left && x < right(r) && y >= r.top && y < bottom(r);
    if (!inside(a.amplitude) && !inside(a.phase)) return null;
    const t = Math.min(1, Math.max(0, (x + 0.5 - a.amplitude.left) / a.amplitude.width));
    return Math.min(Math.PI, Math.max(1e-4, 10 ** (LOWEST_LOG + t * (HIGHEST_LOG - LOWEST_LOG))));
  }

  // ---- drawing

  draw(): void {
    const w = this.canvas.clientWidth;
    const h = this.canvas.clientHeight;
    if (!w || !h) return;
    const ratio = window.devicePixelRatio || 1;
    this.canvas.width = Math.ceil(w * ratio);
    this.canvas.height = Math.ceil(h * ratio);
    const g = this.canvas.getContext('2d')!;
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#fff';
    g.fillRect(0, 0, w, h);
    const a = this.areas(w, h);
    this.drawBode(g, a.amplitude, a.phase);
    this.drawNyquist(g, a.nyquist);
  }

  private line(g: CanvasRenderingContext2D, colour: string, width: number, x0: number, y0: number, x1: number, y1: number, dash: number[] = []): void {
    g.strokeStyle = colour;
    g.lineWidth = width;
    g.setLineDash(dash);
    g.beginPath();
    g.moveTo(x0, y0);
    g.lineTo(x1, y1);
    g.stroke();
    g.setLineDash([]);
  }

  // A text with subscripts ("ω_D") on white, so that it reads over grid and curves.
  private tag(g: CanvasRenderingContext2D, x: number, y: number, text: string, colour: string): void {
    const parts = text.split(/_(\S+)/);
    const width = parts.reduce((s, p, i) => {
      g.font = `${i % 2 ? 9 : 12}px ${FONT}`;
      return s + g.measureText(p).width;
    }, 0);
    g.fillStyle = '#fff';
    g.fillRect(x - 2, y - 11, width + 4, 18); // tall enough for the subscripts
    g.fillStyle = colour;
    g.textAlign = 'left';
    g.textBaseline = 'alphabetic';
    let at = x;
    parts.forEach((p, i) => {
      g.font = `${i % 2 ? 9 : 12}px ${FONT}`;
      g.fillText(p, at, y + (i % 2 ? 3 : 0));
      at += g.measureText(p).width;
    });
    g.font = `12px ${FONT}`;
  }

  private clipped(g: CanvasRenderingContext2D, r: Rect, draw: () => void): void {
    g.save();
    g.beginPath();
    g.rect(r.left, r.top, r.width + 1, r.height + 1);
    g.clip();
    draw();
    g.restore();
  }

  private curve(g: CanvasRenderingContext2D, r: Rect, at: (p: Point) => [number, number]): void {
    this.clipped(g, r, () => {
      g.strokeStyle = CURVE;
      g.lineWidth = 1.6;
      g.beginPath();
      let moved = false;
      for (const p of this.points) {
        const [x, y] = at(p);
        if (!Number.isFinite(x) || !Number.isFinite(y)) { moved = false; continue; }
        // Far outside the plot the canvas would lose precision: held at its edge.
        const cy = Math.min(r.top + 10 * r.height, Math.max(r.top - 9 * r.height, y));
        const cx = Math.min(r.left + 10 * r.width, Math.max(r.left - 9 * r.width, x));
        if (moved) g.lineTo(cx, cy); else g.moveTo(cx, cy);
        moved = true;
      }
      g.stroke();
    });
  }

  private drawBode(g: CanvasRenderingContext2D, amp: Rect, ph: Rect): void {
    // The axes: whole steps with 0 dB in view, at most ±100 dB; steps of
    // 45° or multiples of 90° with −180° in view, not beyond 720° below
    // the phase at ω_D where the dead times turn on and on.
    let lo = -20, hi = 20;
    for (const p of this.points) if (Number.isFinite(p.db)) { lo = Math.min(lo, p.db); hi = Math.max(hi, p.db); }
    lo = Math.max(lo, -100);
    hi = Math.min(hi, 100);
    const dbStep = roundStep(hi - lo, 8, 10);
    const dbAxis = { lo: Math.floor(lo / dbStep) * dbStep, hi: Math.ceil(hi / dbStep) * dbStep, step: dbStep };
    let plo = -180, phi = 0;
    for (const p of this.points) if (Number.isFinite(p.phase)) { plo = Math.min(plo, p.phase); phi = Math.max(phi, p.phase); }
    const phaseMargin = this.figures[1];
    plo = Math.max(plo, Math.min(-900, Number.isFinite(phaseMargin) ? phaseMargin - 180 - 720 : -900));
    let phStep = 45;
    while ((phi - plo) / phStep > 8) phStep = phStep < 90 ? 90 : phStep * 2;
    const phAxis = { lo: Math.floor(plo / phStep) * phStep, hi: Math.ceil(phi / phStep) * phStep, step: phStep };
    const yOf = (r: Rect, axis: { lo: number; hi: number }, v: number) => bottom(r) + 1 - ((v - axis.lo) / (axis.hi - axis.lo)) * r.height;
    const x = (omega: number) => this.bodeX(amp, omega);

    g.font = `12px ${FONT}`;
    for (const [r, axis] of [[amp, dbAxis], [ph, phAxis]] as const) {
      for (let decade = -4; decade <= 0; ++decade)
        for (let m = 1; m <= 9; ++m) {
          const omega = m * 10 ** decade;
          if (omega > Math.PI) break;
          this.line(g, m === 1 ? DECADE : GRID, 1, x(omega), r.top, x(omega), bottom(r) + 1);
        }
      g.textAlign = 'right';
      g.textBaseline = 'middle';
      for (let v = axis.lo; v <= axis.hi + axis.step / 2; v += axis.step) {
        const y = yOf(r, axis, v);
        this.line(g, DECADE, 1, r.left, y, right(r) + 1, y);
        g.fillStyle = '#000';
        g.fillText(general(v), r.left - 6, y);
      }
    }
    const zeroDb = yOf(amp, dbAxis, 0);
    this.line(g, '#000', 2, amp.left, zeroDb, right(amp) + 1, zeroDb);
    const minus180 = yOf(ph, phAxis, -180);
    if (minus180 >= ph.top && minus180 <= bottom(ph) + 1) this.line(g, '#000', 2, ph.left, minus180, right(ph) + 1, minus180);

    g.fillStyle = '#000';
    g.textAlign = 'center';
    g.textBaseline = 'top';
    for (let decade = -4; decade <= 0; ++decade) g.fillText(general(10 ** decade), x(10 ** decade), bottom(ph) + 4);
    g.fillText(F.pi, right(ph), bottom(ph) + 4);
    g.fillText(F.omegaAxis, ph.left + ph.width / 2, bottom(ph) + 20);
    g.font = `bold 13px ${FONT}`;
    g.textAlign = 'left';
    g.textBaseline = 'bottom';
    g.fillText(F.amplitudeCaption, amp.left, amp.top - 6);
    g.fillText(F.phaseCaption, ph.left, ph.top - 6);
    g.font = `12px ${FONT}`;

    this.curve(g, amp, (p) => [x(p.omega), yOf(amp, dbAxis, p.db)]);
    this.curve(g, ph, (p) => [x(p.omega), yOf(ph, phAxis, p.phase)]);

    const [omegaD, phiR, omegaPi, aR, aRdb] = this.figures;
    const mark = (omega: number, colour: string, name: string, row: number) => {
      const at = x(omega);
      for (const r of [amp, ph]) this.line(g, colour, 1, at, r.top, at, bottom(r) + 1, [4, 3]);
      this.tag(g, at + 4, amp.top + 14 + row * 15, name, colour);
      return at;
    };
    const within = (r: Rect, y: number) => Math.min(bottom(r) + 1, Math.max(r.top, y));
    if (Number.isFinite(omegaD) && Number.isFinite(phiR)) {
      const at = mark(omegaD, CROSS_D, F.omegaD, 0);
      const to = within(ph, yOf(ph, phAxis, phiR - 180));
      const from = within(ph, minus180);
      this.line(g, CROSS_D, 3, at, from, at, to);
      this.tag(g, at + 5, (from + to) / 2 + 5, `${F.phaseMargin} = ${fixed(phiR, 1)}°`, CROSS_D);
    }
    if (Number.isFinite(omegaPi) && Number.isFinite(aR) && Number.isFinite(aRdb)) {
      const at = mark(omegaPi, CROSS_PI, F.omegaPi, 1);
      const to = within(amp, yOf(amp, dbAxis, -aRdb));
      this.line(g, CROSS_PI, 3, at, zeroDb, at, to);
      const text = `${F.gainMargin} = ${figure(aR, F.significantDigits)} (${fixed(aRdb, 1)} dB)`;
      const width = g.measureText(text).width;
      this.tag(g, at + 5 + width > right(amp) ? at - 5 - width : at + 5, (zeroDb + to) / 2 + 5, text, CROSS_PI);
    }
    if (this.cursor) {
      const at = x(this.cursor[0]);
      for (const r of [amp, ph]) this.line(g, CURSOR, 1, at, r.top, at, bottom(r) + 1);
    }
    g.strokeStyle = '#000';
    g.lineWidth = 1;
    for (const r of [amp, ph]) g.strokeRect(r.left - 0.5, r.top - 0.5, r.width + 1, r.height + 1);
  }

  private drawNyquist(g: CanvasRenderingContext2D, r: Rect): void {
    // One scale on both axes; the view holds the unit circle and what of the
    // curve lies within |L| ≤ 2.5 (or, where the whole curve lies farther
    // out, within 1.5 times its nearest point); farther parts are cut off.
    const nearest = Math.min(...this.points.map((p) => Math.hypot(p.re, p.im)));
    const reach = Number.isFinite(nearest) ? Math.max(2.5, 1.5 * nearest) : 2.5;
    let left = -1.2, rightEdge = 1.2, low = -1.2, top = 1.2;
    for (const p of this.points)
      if (Math.hypot(p.re, p.im) <= reach) {
        left = Math.min(left, p.re); rightEdge = Math.max(rightEdge, p.re);
        low = Math.min(low, p.im); top = Math.max(top, p.im);
      }
    const pad = 0.06 * Math.max(rightEdge - left, top - low);
    left -= pad; rightEdge += pad; low -= pad; top += pad;
    const scale = Math.min(r.width / (rightEdge - left), r.height / (top - low));
    const cx = (left + rightEdge) / 2;
    const cy = (low + top) / 2;
    const midX = r.left + Math.floor(r.width / 2) + 0.5;
    const midY = r.top + Math.floor(r.height / 2) + 0.5;
    const at = (re: number, im: number): [number, number] => [midX + (re - cx) * scale, midY - (im - cy) * scale];

    g.font = `bold 13px ${FONT}`;
    g.fillStyle = '#000';
    g.textAlign = 'left';
    g.textBaseline = 'bottom';
    g.fillText(F.nyquistCaption, r.left, r.top - 6);
    g.font = `12px ${FONT}`;
    const step = roundStep(r.width / scale, 8, 0.1);
    const reLo = cx - r.width / 2 / scale;
    const imLo = cy - r.height / 2 / scale;
    g.textAlign = 'center';
    g.textBaseline = 'top';
    for (let re = Math.ceil(reLo / step) * step; re <= reLo + r.width / scale; re += step) {
      const x = at(re, 0)[0];
      this.line(g, Math.abs(re) < step / 2 ? AXIS : GRID, 1, x, r.top, x, bottom(r) + 1);
      g.fillStyle = '#000';
      g.fillText(general(Math.abs(re) < step / 2 ? 0 : re), x, bottom(r) + 4);
    }
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    for (let im = Math.ceil(imLo / step) * step; im <= imLo + r.height / scale; im += step) {
      const y = at(0, im)[1];
      this.line(g, Math.abs(im) < step / 2 ? AXIS : GRID, 1, r.left, y, right(r) + 1, y);
      g.fillStyle = '#000';
      g.fillText(general(Math.abs(im) < step / 2 ? 0 : im), r.left - 5, y);
    }
    g.textBaseline = 'bottom';
    g.fillText(F.realAxis, right(r) - 2, bottom(r) - 2);
    g.textAlign = 'left';
    g.textBaseline = 'top';
    g.fillText(F.imaginaryAxis, r.left + 4, r.top + 2);

    this.clipped(g, r, () => {
      const [ox, oy] = at(0, 0);
      g.strokeStyle = UNIT;
      g.lineWidth = 1;
      g.setLineDash([4, 3]);
      g.beginPath();
      g.arc(ox, oy, scale, 0, 2 * Math.PI);
      g.stroke();
      g.setLineDash([]);
    });
    this.curve(g, r, (p) => at(p.re, p.im));
    this.clipped(g, r, () => {
      const [mx, my] = at(-1, 0);
      this.line(g, CRITICAL, 2, mx - 5, my - 5, mx + 5, my + 5);
      this.line(g, CRITICAL, 2, mx - 5, my + 5, mx + 5, my - 5);
      g.fillStyle = CRITICAL;
      g.textBaseline = 'alphabetic';
      g.fillText(F.criticalPoint, mx - 14, my - 8);
      const [, phiR, , aR] = this.figures;
      if (Number.isFinite(phiR) && Number.isFinite(this.figures[0])) {
        const angle = ((phiR - 180) * Math.PI) / 180;
        const [px, py] = at(Math.cos(angle), Math.sin(angle));
        const [ox, oy] = at(0, 0);
        this.line(g, CROSS_D, 1.4, ox, oy, px, py);
        const margin = phiR - 360 * Math.round(phiR / 360);
        g.strokeStyle = CROSS_D;
        g.lineWidth = 2;
        g.beginPath();
        // Canvas angles run clockwise: φ_R above the negative real axis.
        g.arc(ox, oy, scale * 0.45, Math.PI, Math.PI - (margin * Math.PI) / 180, margin > 0);
        g.stroke();
        g.fillStyle = CROSS_D;
        g.beginPath();
        g.arc(px, py, 3.5, 0, 2 * Math.PI);
        g.fill();
        const mid = ((180 + margin / 2) * Math.PI) / 180;
        const [tx, ty] = at(0.45 * Math.cos(mid), 0.45 * Math.sin(mid));
        g.font = `12px ${FONT}`;
        this.tag(g, tx - g.measureText(F.phaseMargin.replace('_', '')).width - 4, ty + 5, F.phaseMargin, CROSS_D);
        this.tag(g, px + 6, py - 6, F.omegaD, CROSS_D);
      }
      if (Number.isFinite(this.figures[2]) && Number.isFinite(aR)) {
        const [px, py] = at(-1 / aR, 0);
        g.fillStyle = CROSS_PI;
        g.beginPath();
        g.arc(px, py, 3.5, 0, 2 * Math.PI);
        g.fill();
        this.tag(g, px + 4, py + 15, F.omegaPi, CROSS_PI);
      }
      if (this.cursor) {
        const [px, py] = at(this.cursor[3], this.cursor[4]);
        g.strokeStyle = CURSOR;
        g.lineWidth = 2;
        g.beginPath();
        g.arc(px, py, 5, 0, 2 * Math.PI);
        g.stroke();
      }
    });
    g.strokeStyle = '#000';
    g.lineWidth = 1;
    g.strokeRect(r.left - 0.5, r.top - 0.5, r.width + 1, r.height + 1);
  }
}
