// The menu "Versuch" in the page: the shipped experiments built in, a file
// from the picker or dropped on the page, the pupils' sheet, restart, close,
// and the two saves as downloads. The core reads and writes every file (the
// experiment reader with its German line-numbered messages, the experiment
// writer, the measured data's CSV writer); the page only moves text.
import facts from '@facts';
import type { ExperimentFrontEnd, WebLoop } from './core';
import { plainCaption } from './facts';
import { readText, storeText } from './settings';

export interface ExperimentHost {
  loop: WebLoop;
  frontEnd: ExperimentFrontEnd;
  timeAxis(): number;
  // The loop was started or changed by the menu: show it afresh.
  changed(): void;
}

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

export function download(name: string, text: BlobPart, type: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10_000);
}

export function button(text: string, run: () => void): HTMLButtonElement {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.addEventListener('click', run);
  return b;
}

// A dialog of the page with its title as heading, in the document but not
// shown.
export function dialogOf(className: string, title: string): HTMLDialogElement {
  const dialog = document.createElement('dialog');
  dialog.className = className;
  dialog.setAttribute('aria-label', title);
  const heading = document.createElement('h2');
  heading.textContent = title;
  dialog.append(heading);
  document.body.append(dialog);
  return dialog;
}

// One German message, not modal: a running loop keeps running behind it.
export function showMessage(text: string): void {
  const box = document.createElement('dialog');
  box.className = 'message';
  box.setAttribute('role', 'alertdialog');
  const p = document.createElement('p');
  p.textContent = text;
  const ok = button(facts.customPlant.ok, () => box.remove());
  box.append(p, ok);
  document.body.append(box);
  box.show();
  ok.focus();
}

export class ExperimentMenu {
  private fileName = '';
  private readonly sheet: HTMLDialogElement;
  private readonly sheetTitle: HTMLElement;
  private readonly sheetText: HTMLElement;
  private readonly picker: HTMLInputElement;
  private readonly needsExperiment: HTMLButtonElement[] = [];

  constructor(private readonly host: ExperimentHost) {
    this.sheet = document.createElement('dialog');
    this.sheet.className = 'sheet';
    this.sheetTitle = document.createElement('h2');
    this.sheetText = document.createElement('div');
    this.sheetText.className = 'sheetText';
    const close = button('×', () => this.sheet.close());
    close.className = 'close';
    close.setAttribute('aria-label', plainCaption(facts.help.texts.closeButton));
    close.title = close.getAttribute('aria-label') ?? '';
    this.sheet.append(close, this.sheetTitle, this.sheetText);
    this.sheet.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') this.sheet.close();
    });
    document.body.append(this.sheet);

    this.picker = document.createElement('input');
    this.picker.type = 'file';
    this.picker.accept = '.kversuch';
    this.picker.hidden = true;
    this.picker.addEventListener('change', () => {
      const file = this.picker.files?.[0];
      this.picker.value = '';
      if (file) void this.loadFile(file);
    });
    document.body.append(this.picker);

    // A file dropped anywhere on the page is opened as an experiment.
    document.addEventListener('dragover', (e) => {
      if (e.dataTransfer?.types.includes('Files')) e.preventDefault();
    });
    document.addEventListener('drop', (e) => {
      const file = e.dataTransfer?.files[0];
      if (!file) return;
      e.preventDefault();
      void this.loadFile(file);
    });
  }

  // The menu's items: the window's commands, then the shipped experiments.
  items(item: (name: string, run: () => void) => HTMLButtonElement): HTMLElement[] {
    const list: HTMLElement[] = [
      item('VersuchOeffnen', () => this.picker.click()),
      item('VersuchNeuStarten', () => this.restart()),
      item('VersuchSchliessen', () => this.close()),
      item('VersuchAufgabe', () => this.showSheet()),
      document.createElement('hr'),
      item('VersuchSpeichern', () => this.saveSettings()),
      item('MesswerteSpeichern', () => this.saveMeasured()),
      document.createElement('hr'),
    ];
    this.needsExperiment.push(...(list.slice(1, 4) as HTMLButtonElement[]));
    // The experiments that come with Kavlon, built in.
    for (const { file, title, text } of facts.experiments) {
      const b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('role', 'menuitem');
      b.dataset.file = file;
      b.textContent = title || file;
      b.addEventListener('click', () => {
        this.load(new TextEncoder().encode(text), file);
        (b.closest('details') as HTMLDetailsElement | null)?.removeAttribute('open');
      });
      list.push(b);
    }
    this.update();
    return list;
  }

  private update(): void {
    const loaded = this.host.loop.experimentLoaded();
    for (const b of this.needsExperiment) b.disabled = !loaded;
  }

  private async loadFile(file: File): Promise<void> {
    // The reader refuses a file beyond its size unread: a byte more is enough to tell.
    const bytes = new Uint8Array(await file.slice(0, (1 << 20) + 1).arrayBuffer());
    this.load(bytes, file.name);
  }

  load(bytes: Uint8Array, name: string): boolean {
    const refused = this.host.loop.loadExperiment(bytes, name, this.host.frontEnd);
    if (refused) {
      showMessage(refused);
      return false;
    }
    this.fileName = name;
    this.update();
    this.host.changed();
    this.showSheet();
    return true;
  }

  private restart(): void {
    this.host.loop.restartExperiment(this.host.frontEnd);
    this.host.changed();
  }

  private close(): void {
    // The loop runs on as it stands; only the changes to come are dropped.
    this.host.loop.closeExperiment();
    this.fileName = '';
    this.sheet.close();
    this.update();
  }

  private showSheet(): void {
    const loop = this.host.loop;
    if (!loop.experimentLoaded()) return;
    this.sheetTitle.textContent = loop.experimentTitle(this.fileName);
    // The core's sheet, its texts escaped there.
    this.sheetText.innerHTML = loop.experimentSheet(this.fileName);
    if (!this.sheet.open) this.sheet.show();
  }

  private saveSettings(): void {
    const saved = this.host.loop.experimentToSave(this.host.timeAxis());
    download(this.fileName || facts.experimentFileName, saved.text, 'text/plain;charset=utf-8');
    if (saved.note) showMessage(saved.note);
  }

  // "Messwerte speichern…": the form to save in, then the download.
  private saveMeasured(): void {
    const loop = this.host.loop;
    if (loop.measuredEmpty()) {
      showMessage(facts.measured.noData);
      return;
    }
    const box = document.createElement('dialog');
    box.className = 'measured';
    box.setAttribute('aria-label', plainCaption(facts.menu.MesswerteSpeichern.caption).replace('…', ''));
    const heading = document.createElement('h2');
    heading.textContent = box.getAttribute('aria-label');
    const german = readText('MesswerteDeutsch') !== '0';
    const choices = [facts.measured.german, facts.measured.international].map((caption, i) => {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'radio';
      input.name = 'form';
      input.checked = (i === 0) === german;
      label.append(input, caption);
      return { label, input };
    });
    const ok = button(facts.customPlant.ok, () => {
      const isGerman = choices[0].input.checked;
      storeText('MesswerteDeutsch', isGerman ? '1' : '0');
      box.remove();
      const now = new Date();
      const date = `${pad(now.getDate())}.${pad(now.getMonth() + 1)}.${now.getFullYear()} ${pad(now.getHours())}:${pad(now.getMinutes())}:${pad(now.getSeconds())}`;
      const stamp = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}_${pad(now.getHours())}${pad(now.getMinutes())}`;
      download(loop.measuredFileName(stamp), loop.measuredCsv(isGerman, date), 'text/csv;charset=utf-8');
    });
    const cancel = button(facts.customPlant.cancel, () => box.remove());
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(ok, cancel);
    box.append(heading, ...choices.map((c) => c.label), buttons);
    document.body.append(box);
    box.showModal();
  }
}
