// "Regelstrecken-Auswahl → Eigene Strecke…": the custom plant's dialog as the
// window lays it out: one number field per row of the core's value table
// (caption, range and step from the facts), the compensation model's values
// in a group of their own that is usable only with a dead time, and the
// plant's step response alone, computed by the core at every change. While a
// model value equals its plant twin it follows the twin, as in the window.
import facts from '@facts';
import { cssColour } from './charts';
import type { WebLoop } from './core';
import { dialogOf } from './experiments';

const custom = facts.customPlant;
const TT = custom.values.findIndex((v) => v.key === 'Tt');

export class CustomPlantDialog {
  private readonly dialog: HTMLDialogElement;
  private readonly inputs: HTMLInputElement[] = [];
  private readonly modelGroup: HTMLFieldSetElement;
  private readonly preview: HTMLCanvasElement;
  private shown: string[] = []; // each value as taken, before the last edit

  constructor(private readonly loop: WebLoop, private readonly take: (texts: string) => void) {
    this.dialog = dialogOf('customPlant', custom.title);
    const plantGroup = this.group(custom.plantGroup);
    this.modelGroup = this.group(custom.modelGroup);
    this.modelGroup.dataset.name = 'ModelGroup';
    const note = document.createElement('p');
    note.textContent = custom.modelNote;
    this.modelGroup.append(note);
    custom.values.forEach((v, i) => {
      const label = document.createElement('label');
      const caption = document.createElement('span');
      caption.textContent = v.caption;
      const input = document.createElement('input');
      input.type = 'number';
      input.min = String(v.lo);
      input.max = String(v.hi);
      input.step = String(v.step);
      input.dataset.key = v.key;
      input.addEventListener('input', () => this.edited(i));
      input.addEventListener('change', () => this.normalise());
      label.append(caption, input);
      (v.model ? this.modelGroup : plantGroup).append(label);
      this.inputs.push(input);
    });
    const values = document.createElement('div');
    values.className = 'values';
    values.append(plantGroup, this.modelGroup);

    const previewBox = document.createElement('div');
    previewBox.className = 'preview';
    const previewTitle = document.createElement('p');
    previewTitle.textContent = custom.previewTitle;
    this.preview = document.createElement('canvas');
    this.preview.setAttribute('role', 'img');
    this.preview.setAttribute('aria-label', custom.previewTitle);
    previewBox.append(previewTitle, this.preview);

    const columns = document.createElement('div');
    columns.className = 'columns';
    columns.append(values, previewBox);

    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = custom.ok;
    ok.addEventListener('click', () => {
      this.dialog.close();
      this.take(this.texts());
    });
    const cancel = document.createElement('button');
    cancel.type = 'button';
    cancel.textContent = custom.cancel;
    cancel.addEventListener('click', () => this.dialog.close());
    buttons.append(ok, cancel);
    this.dialog.append(columns, buttons);
  }

  private group(title: string): HTMLFieldSetElement {
    const g = document.createElement('fieldset');
    const legend = document.createElement('legend');
    legend.textContent = title;
    g.append(legend);
    return g;
  }

  open(): void {
    this.setTexts(this.loop.customValueTexts());
    this.dialog.showModal();
    this.refresh();
  }

  private texts(): string {
    return this.inputs.map((i) => i.value.trim()).join('\n');
  }

  // The values as the core takes them, on their grid, one per row.
  private resolved(): string[] {
    return this.loop.resolveCustom(this.texts(), true).split('\n');
  }

  private setTexts(texts: string): void {
    texts.split('\n').forEach((t, i) => {
      if (this.inputs[i]) this.inputs[i].value = String(Number(t));
    });
  }

  // A plant value changed: each model value that still equalled it follows.
  private edited(i: number): void {
    const before = this.shown[i];
    const now = this.resolved();
    custom.values.forEach((v, j) => {
      if (v.model && v.twin === i && j !== i && now[j] === before) this.inputs[j].value = this.inputs[i].value;
    });
    this.refresh();
  }

  // Leaving a field shows the value as taken (on its grid, in its range).
  private normalise(): void {
    this.setTexts(this.resolved().join('\n'));
    this.refresh();
  }

  private refresh(): void {
    this.shown = this.resolved();
    this.modelGroup.disabled = !(Number(this.shown[TT]) > 0);
    this.draw(Array.from(this.loop.customStepResponse(this.texts())));
  }

  // The preview as the window's: x from 0 to its top over the seconds, a
  // grid, the scales' numbers and x in the plant chart's x colour.
  private draw(x: number[]): void {
    const canvas = this.preview;
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = canvas.clientWidth || 360;
    const cssHeight = canvas.clientHeight || 220;
    canvas.width = Math.round(cssWidth * ratio);
    canvas.height = Math.round(cssHeight * ratio);
    const g = canvas.getContext('2d');
    if (!g) return;
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = '#fff';
    g.fillRect(0, 0, cssWidth, cssHeight);
    g.font = `${facts.chart.fontPixels}px ${facts.chart.fontFamily}, sans-serif`;
    g.textBaseline = 'middle';
    const top = custom.previewXTop;
    const seconds = Math.max(x.length, 1);
    const lastLabel = `${seconds - (seconds % custom.previewTGrid)} s`;
    const fontHeight = facts.chart.fontPixels + 2;
    const left = g.measureText(String(top)).width + 8;
    const plot = {
      left, top: fontHeight / 2 + 2,
      width: cssWidth - left - g.measureText(lastLabel).width / 2 - 4,
      height: cssHeight - fontHeight / 2 - fontHeight - 8,
    };
    const px = (t: number) => plot.left + (t * plot.width) / seconds;
    const py = (v: number) => plot.top + plot.height - (v * plot.height) / top;
    g.lineWidth = 1;
    for (let v = 0; v <= top; v += custom.previewXGrid) {
      g.strokeStyle = '#c0c0c0';
      g.beginPath();
      g.moveTo(plot.left, py(v));
      g.lineTo(plot.left + plot.width, py(v));
      g.stroke();
      g.fillStyle = '#000';
      g.textAlign = 'right';
      g.fillText(String(v), plot.left - 4, py(v));
    }
    for (let t = 0; t <= seconds; t += custom.previewTGrid) {
      g.strokeStyle = '#c0c0c0';
      g.beginPath();
      g.moveTo(px(t), plot.top);
      g.lineTo(px(t), plot.top + plot.height);
      g.stroke();
      g.fillStyle = '#000';
      g.textAlign = 'center';
      g.fillText(t + custom.previewTGrid > seconds ? lastLabel : String(t), px(t), plot.top + plot.height + 4 + fontHeight / 2);
    }
    g.strokeStyle = '#000';
    g.strokeRect(plot.left, plot.top, plot.width, plot.height);
    const xLetter = facts.chart.plantLegend.find((l) => l.text === 'x');
    g.save();
    g.beginPath();
    g.rect(plot.left, plot.top - 2, plot.width + 1, plot.height + 4);
    g.clip();
    g.strokeStyle = cssColour(xLetter ? xLetter.colour : 0x0000ff);
    g.lineWidth = 2;
    g.beginPath();
    g.moveTo(px(0), py(0)); // from rest
    x.forEach((v, i) => g.lineTo(px(i + 1), py(v)));
    g.stroke();
    g.restore();
  }
}
