// The page's menu "Ausgabe": the printed page ("Drucken") and the clipboard
// picture ("Kopieren"), in colour or in black and white ("Druckausgabe" in
// "Optionen"). The core lays the document out with the window's own code;
// this module draws its texts and stretches the two charts, drawn afresh on
// white with the evaluation's overlays, into the places the core gives.
import facts from '@facts';
import type { StripCharts } from './charts';
import { cssColour } from './charts';
import type { WebLoop } from './core';
import type { EvaluationMenu, PaperLook } from './evaluation';
import { download, showMessage } from './experiments';
import { plainCaption } from './facts';
import { loadWhole, storeSetting } from './settings';

const MESSAGE_CLIPBOARD =
  'Der Browser lässt kein Bild in die Zwischenablage; es wurde als Datei gespeichert.';
// Printed at half the window's 600 dpi: the layout keeps its 600-dpi numbers
// and the page stays sharp at a quarter of the pixels.
const PRINT_SCALE = 0.5;
// A4 portrait with 10 mm margins: 190 mm printable width.
const PRINT_WIDTH_MM = 190;

// What the document reads of the page: the titles and read-outs as shown.
export interface OutputHost {
  controllerTitle(): string;
  readOut(value: 'Kr' | 'Tn' | 'Tv'): string;
}

interface Params { width: number; fontSize: number; spacing: number; margin: number; dpi: number }

export class OutputMenu {
  private inColour: boolean;
  private colourItem: HTMLButtonElement | null = null;
  private readonly sheet: HTMLElement;

  constructor(private readonly loop: WebLoop, private readonly charts: StripCharts,
    private readonly evaluation: EvaluationMenu, private readonly host: OutputHost) {
    const o = facts.output;
    this.inColour = loadWhole(o.colourKey, o.colourFallback, (v) => v === 0 || v === 1) === 1;
    this.sheet = document.createElement('div');
    this.sheet.id = 'print-sheet';
    document.body.append(this.sheet);
    // The browser's own print command prints the document as well.
    window.addEventListener('beforeprint', () => this.preparePrint());
    window.addEventListener('afterprint', () => this.sheet.replaceChildren());
  }

  // The item in "Optionen" that switches the document's colours; it names
  // the other choice.
  setColourItem(item: HTMLButtonElement): void {
    this.colourItem = item;
    this.showColour();
  }

  toggleColour(): void {
    this.inColour = !this.inColour;
    storeSetting(facts.output.colourKey, this.inColour ? 1 : 0);
    this.showColour();
  }

  private showColour(): void {
    if (this.colourItem) {
      this.colourItem.textContent = plainCaption(this.inColour ? facts.output.toBlackAndWhite : facts.output.toColour);
    }
  }

  // The clipboard picture, 950 x 1425 pixels at the screen's 96 dpi.
  picture(): HTMLCanvasElement {
    const [width, height, fontSize, spacing, margin] = facts.output.clipboard;
    return this.render({ width, fontSize, spacing, margin, dpi: 96 }, height, 1);
  }

  // "Kopieren": the picture as PNG on the clipboard; where the browser
  // refuses, as a download.
  copy(): void {
    // A failure has shown its sentence already.
    this.lastCopy = this.copyPicture().catch(() => undefined);
  }

  // The last copy's end, for the browser tests.
  lastCopy: Promise<void> = Promise.resolve();

  private async copyPicture(): Promise<void> {
    const canvas = this.picture();
    const png = new Promise<Blob>((resolve, reject) =>
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('png'))), 'image/png'));
    try {
      if (navigator.clipboard?.write && typeof ClipboardItem !== 'undefined') {
        // The promise keeps the click's permission while the PNG is encoded.
        await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
        return;
      }
    } catch {
      // Refused: the download below.
    }
    try {
      download(`${facts.output.documentName}.png`, await png, 'image/png');
    } finally {
      showMessage(MESSAGE_CLIPBOARD);
    }
  }

  // "Drucken": the document as the one page of the browser's print.
  print(): void {
    this.preparePrint();
    const title = document.title;
    document.title = facts.output.documentName;
    try {
      window.print();
    } finally {
      document.title = title;
    }
  }

  private preparePrint(): void {
    const [dpi, fontSize, spacing, margin] = facts.output.print;
    const width = Math.round((PRINT_WIDTH_MM / 25.4) * dpi);
    const canvas = this.render({ width, fontSize, spacing, margin, dpi }, 0, PRINT_SCALE);
    canvas.style.width = `${PRINT_WIDTH_MM}mm`;
    this.sheet.replaceChildren(canvas);
  }

  // The document's items from the core, drawn on a white canvas of
  // `params.width` by `height` layout pixels (0: as tall as the document
  // needs), at `scale` device pixels per layout pixel.
  render(params: Params, height: number, scale: number): HTMLCanvasElement {
    const g = this.charts.geometry;
    const items = this.loop.exportLayout(params.width, params.fontSize, params.spacing, params.margin,
      g ? Math.round(g.plotLeft / g.ratio) : 0, this.inColour, this.host.controllerTitle(),
      this.host.readOut('Tv'), this.host.readOut('Tn'), this.host.readOut('Kr'), this.evaluation.core.figuresLine())
      .split('\n').filter((l) => l).map((line) => {
        const [part, x, y, w, h, ...text] = line.split('\t');
        return { part: Number(part), x: Number(x), y: Number(y), w: Number(w), h: Number(h), text: text.join('\t') };
      });
    const fontPx = (params.fontSize * params.dpi) / 72;
    const bottom = Math.max(...items.map((i) => i.y + (i.part === 0 ? fontPx : i.h))) + params.spacing;
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(params.width * scale);
    canvas.height = Math.round((height || bottom) * scale);
    const c = canvas.getContext('2d', { alpha: false });
    if (!c) return canvas;
    c.fillStyle = cssColour(facts.chart.white);
    c.fillRect(0, 0, canvas.width, canvas.height);
    c.scale(scale, scale);
    c.font = `bold ${fontPx}px "${facts.chart.fontFamily}", Arial, Helvetica, sans-serif`;
    c.textBaseline = 'alphabetic';
    const ascent = c.measureText('Ag').fontBoundingBoxAscent;
    for (const item of items) {
      if (item.part === 0) {
        c.fillStyle = cssColour(facts.chart.black);
        c.fillText(item.text, item.x, item.y + ascent);
      } else {
        const chart = this.paperChart(item.part === 2);
        // A window too small for any chart leaves its rectangle white.
        if (chart.width === 0 || chart.height === 0) continue;
        c.imageSmoothingEnabled = true;
        c.imageSmoothingQuality = 'high';
        c.drawImage(chart, item.x, item.y, item.w, item.h);
      }
    }
    return canvas;
  }

  // One chart with the evaluation's overlays: the reference and the band
  // show where the chart is bare, the cursors and boxes over it.
  private paperChart(plant: boolean): HTMLCanvasElement {
    const chart = this.charts.paperChart(this.loop, plant ? 1 : 0, this.inColour);
    const under = document.createElement('canvas');
    under.width = chart.width;
    under.height = chart.height;
    const over = document.createElement('canvas');
    over.width = chart.width;
    over.height = chart.height;
    const u = under.getContext('2d');
    const o = over.getContext('2d');
    const look: PaperLook = { blackAndWhite: !this.inColour, under: u as CanvasRenderingContext2D };
    if (!u || !o || !this.evaluation.paintPaper(plant, o, chart, look)) return chart;
    const c = chart.getContext('2d');
    if (!c) return chart;
    if (look.underDrawn) {
      // Multiplying is the same either way round: the chart's black and
      // colours stay, and its white shows the layer's colour.
      c.globalCompositeOperation = 'multiply';
      c.drawImage(under, 0, 0);
      c.globalCompositeOperation = 'source-over';
    }
    c.drawImage(over, 0, 0);
    return chart;
  }
}
