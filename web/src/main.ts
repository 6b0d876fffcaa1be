// The browser edition's main window: the window's controls built from its
// layout table, wired to one LoopSession in WebAssembly, ticking on
// requestAnimationFrame with the window's timer periods.
import facts from '@facts';
import createKavlonCore from '@core';
import { StripCharts, cssColour } from './charts';
import type { ExperimentFrontEnd, WebLoop } from './core';
import { CustomPlantDialog } from './customplant';
import { EvaluationMenu } from './evaluation';
import { ExperimentMenu, showMessage } from './experiments';
import { FrequencyView } from './frequency';
import { HelpPanel } from './help';
import { TuningMapDialog } from './tuningmap';
import type { Control } from './facts';
import { plainCaption, timeAxes } from './facts';
import { offerInstallation } from './offline';
import { OutputMenu } from './output';
import { keyboardMenus } from './menubar';
import { loadSettings, storeSetting, storeText } from './settings';
import { StepTestMenu } from './steptest';
import './style.css';

const MESSAGE_NO_WASM =
  'Kavlon 2 braucht einen Browser mit WebAssembly, zum Beispiel einen aktuellen Firefox, Chrome, Edge oder Safari.';
const MESSAGE_FAILED =
  'Kavlon 2 konnte nicht starten, weil der Rechenkern im Browser nicht geladen werden konnte.';
// At most this many owed ticks run in one frame; a longer stall drops the rest.
const MAX_TICKS_PER_FRAME = 10;

function showError(text: string): void {
  const box = document.getElementById('fehler');
  if (box) {
    box.textContent = text;
    box.hidden = false;
  }
  document.getElementById('client')?.setAttribute('hidden', '');
}

// The window's number format: up to 15 significant digits, a decimal comma.
function numberText(v: number): string {
  if (!Number.isFinite(v)) return '';
  if (v === 0) return '0';
  return String(Number(v.toPrecision(15))).replace('.', ',');
}

// A fixed number of decimals, halves to even, as the window's read-outs of x and y.
function fixedText(v: number, decimals: number): string {
  const scale = 10 ** decimals;
  const scaled = v * scale;
  const f = Math.floor(scaled);
  const d = scaled - f;
  const units = d > 0.5 || (d === 0.5 && f % 2 !== 0) ? f + 1 : f;
  const sign = units < 0 ? '-' : '';
  const m = Math.abs(units);
  const whole = Math.trunc(m / scale);
  return decimals > 0 ? `${sign}${whole},${String(m % scale).padStart(decimals, '0')}` : `${sign}${whole}`;
}

interface Spin {
  value: string;
  index: number;
  lo: number;
  hi: number;
  readOut: HTMLElement;
}

class KavlonPage {
  private readonly elements = new Map<string, HTMLElement>();
  private readonly rows = new Map<string, Control>();
  private readonly spins: Spin[] = [];
  private readonly charts: StripCharts;
  readonly evaluation: EvaluationMenu;
  private running = false;
  private nextTickAt = 0;
  private period: number;
  private hiddenAt: number | null = null;
  private frameRequested = false;
  private dirty = true;
  private ratio = 1;
  private readonly customDialog: CustomPlantDialog;
  private readonly experiments: ExperimentMenu;
  private helpPanel: HelpPanel | null = null;
  private readonly frequency: FrequencyView;
  readonly output: OutputMenu;
  private colourItem: HTMLButtonElement | null = null;
  private readonly stepTest: StepTestMenu;
  readonly tuningMap: TuningMapDialog;
  // What an experiment's start does through the page's own commands.
  private readonly frontEnd: ExperimentFrontEnd = {
    choosePlant: (index) => this.selectPlant(index),
    setTimeAxis: (length) => this.setTimeAxis(length),
    setSpeed: (speed) => {
      this.loop.setSpeed(speed);
      storeSetting(facts.settings.speed.key, this.loop.speed());
    },
  };
  // Measurements for the test hook and the benchmark.
  readonly stats = { ticks: 0, missed: 0, drawMs: [] as number[], firstFrameAt: 0 };

  constructor(private readonly loop: WebLoop, private readonly client: HTMLElement) {
    this.period = facts.timing.resetPeriod;
    for (const c of facts.controls) this.build(c);
    this.customDialog = new CustomPlantDialog(loop, (texts) => this.takeCustomPlant(texts));
    this.experiments = new ExperimentMenu({
      loop, frontEnd: this.frontEnd, timeAxis: () => this.charts.windowLength, changed: () => this.afterCommand(),
    });
    this.frequency = new FrequencyView(loop, () => this.afterCommand());
    this.tuningMap = new TuningMapDialog(loop.tuningMap(), () => this.afterCommand());
    this.buildMenu();
    const controllerCanvas = this.elements.get('ReglerImage') as HTMLCanvasElement;
    const plantCanvas = this.elements.get('RegelstreckeImage') as HTMLCanvasElement;
    this.charts = new StripCharts(facts, controllerCanvas, plantCanvas);
    this.evaluation = new EvaluationMenu(loop, this.charts, document.getElementById('menu') as HTMLElement);
    this.output = new OutputMenu(loop, this.charts, this.evaluation, {
      controllerTitle: () => this.elements.get('ReglerLabelPanel')?.querySelector('span')?.textContent ?? '',
      readOut: (value) => this.spins.find((spin) => spin.value === value)?.readOut.textContent ?? '',
    });
    if (this.colourItem) this.output.setColourItem(this.colourItem);
    this.stepTest = new StepTestMenu(loop, this.charts, {
      run: () => { if (!this.running) this.startStop(); }, changed: () => this.afterCommand(),
    });
    this.applySettings();
    this.resize();
    this.showAll();
    window.addEventListener('resize', () => this.resize());
    window.addEventListener('beforeprint', () => { this.printing = true; });
    window.addEventListener('afterprint', () => { this.printing = false; });
    window.matchMedia?.(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener?.('change', () => this.resize());
    document.addEventListener('visibilitychange', () => this.visibility());
    document.addEventListener('keydown', (e) => this.key(e));
    this.requestFrame();
  }

  // ---- building the window from its table

  private build(c: Control): void {
    this.rows.set(c.name, c);
    const parent = c.parent ? this.elements.get(c.parent) : this.client;
    if (!parent) return;
    let e: HTMLElement;
    switch (c.kind) {
      case 'Chart': {
        e = document.createElement('canvas');
        e.setAttribute('role', 'img');
        break;
      }
      case 'ToolButton': e = this.toolButton(c); break;
      case 'ReadOut': e = this.readOut(c); break;
      case 'Spin': e = this.spinArrows(c); break;
      case 'Radio': e = this.radio(c); break;
      default: {
        e = document.createElement('div');
        if (c.caption) {
          const span = document.createElement('span');
          span.textContent = c.caption;
          e.append(span);
        }
      }
    }
    e.dataset.name = c.name;
    e.classList.add(c.kind);
    e.style.left = `${c.left}px`;
    e.style.top = `${c.top}px`;
    if (c.width > 0) e.style.width = `${c.width}px`;
    if (c.height > 0) e.style.height = `${c.height}px`;
    if (c.fontPixels > 0) e.style.fontSize = `${c.fontPixels}px`;
    if (c.bold) e.style.fontWeight = 'bold';
    if (c.kind === 'SubPanel' && facts.controls.some((r) => r.parent === c.name && r.kind === 'Radio')) {
      // A radio pair is a group named by its label, where it has one.
      e.setAttribute('role', 'radiogroup');
      const label = facts.controls.find((r) => r.parent === c.name && r.kind === 'FixedLabel');
      if (label) e.setAttribute('aria-label', label.caption);
    }
    parent.append(e);
    this.elements.set(c.name, e);
  }

  private toolButton(c: Control): HTMLElement {
    const b = document.createElement('button');
    b.type = 'button';
    b.title = c.hint;
    b.setAttribute('aria-label', c.hint);
    if (c.picture) {
      const img = document.createElement('img');
      img.src = c.picture;
      img.alt = '';
      b.append(img);
    }
    b.disabled = !c.enabled;
    if (c.plant >= 0) {
      b.setAttribute('aria-pressed', String(c.checked));
      b.addEventListener('click', () => this.selectPlant(c.plant));
    } else if (c.name === 'StartButton' || c.name === 'StopButton') {
      b.addEventListener('click', () => this.startStop());
    } else if (c.name === 'ResetButton') {
      b.addEventListener('click', () => this.reset());
    } else if (c.name === 'PrintButton') {
      b.addEventListener('click', () => this.output.print());
    } else {
      // Leaving, printing and the help belong to the desktop window for now.
      b.disabled = true;
      b.dataset.later = '';
    }
    return b;
  }

  // The caption of the label beside a control, without its colon.
  private labelOf(c: Control): string {
    const label = facts.controls.find((l) => l.parent === c.parent && (l.kind === 'Label' || l.kind === 'FixedLabel'));
    return (label?.caption ?? c.name).replace(/:$/, '');
  }

  private readOut(c: Control): HTMLElement {
    const e = document.createElement('div');
    e.setAttribute('aria-label', this.labelOf(c));
    const spin = facts.spins.find((s) => s.readOut === c.name);
    if (spin || c.name === facts.speed.readOut) {
      e.tabIndex = 0;
      e.setAttribute('role', 'spinbutton');
      const lo = spin ? spin.lo : facts.speed.min;
      const hi = spin ? spin.hi : facts.speed.max;
      e.setAttribute('aria-valuemin', String(lo));
      e.setAttribute('aria-valuemax', String(hi));
      if (spin) this.spins.push({ value: spin.value, index: spin.index, lo, hi, readOut: e });
      e.addEventListener('keydown', (ev) => this.spinKey(ev, c.name));
    } else {
      e.setAttribute('role', 'status');
    }
    return e;
  }

  private spinArrows(c: Control): HTMLElement {
    const e = document.createElement('div');
    const name = this.readOutOfArrows(c.name);
    for (const up of [false, true]) {
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.className = up ? 'up' : 'down';
      b.setAttribute('aria-label', `${this.labelOf(c)} ${up ? '+' : '−'}`);
      this.holdToRepeat(b, () => this.stepReadOut(name, up, 1));
      e.append(b);
    }
    return e;
  }

  private readOutOfArrows(arrows: string): string {
    if (arrows === facts.speed.arrows) return facts.speed.readOut;
    return facts.spins.find((s) => s.arrows === arrows)?.readOut ?? '';
  }

  // A press steps once, a press held repeats, as the window's arrows do.
  private holdToRepeat(b: HTMLButtonElement, step: () => void): void {
    let delay: number | undefined;
    let repeat: number | undefined;
    const stop = () => {
      window.clearTimeout(delay);
      window.clearInterval(repeat);
      delay = repeat = undefined;
    };
    b.addEventListener('pointerdown', (e) => {
      if (b.disabled || e.button !== 0) return;
      e.preventDefault();
      b.setPointerCapture?.(e.pointerId);
      step();
      delay = window.setTimeout(() => { repeat = window.setInterval(step, facts.timing.repeatInterval); }, facts.timing.repeatDelay);
    });
    for (const ev of ['pointerup', 'pointercancel', 'lostpointercapture']) b.addEventListener(ev, stop);
    b.addEventListener('click', (e) => {
      // A click from the keyboard or an assistive tool has no pointer press.
      if (e.detail === 0) step();
    });
  }

  private radio(c: Control): HTMLElement {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = c.parent ?? 'radio';
    input.checked = c.checked;
    input.setAttribute('aria-label', c.caption);
    label.append(input, document.createTextNode(c.caption));
    input.addEventListener('change', () => {
      if (!input.checked) return;
      switch (c.name) {
        case 'HandButton': this.loop.setHandMode(true); break;
        case 'ReglerButton': this.loop.setHandMode(false); break;
        case 'ARWUOnButton': this.loop.setArwu(true); break;
        case 'ARWUOffButton': this.loop.setArwu(false); break;
        case 'OptionOnButton': this.loop.setOption(true); break;
        case 'OptionOffButton': this.loop.setOption(false); break;
      }
      this.afterCommand();
    });
    return label;
  }

  private buildMenu(): void {
    const bar = document.getElementById('menu') as HTMLElement;
    const menus: HTMLDetailsElement[] = [];
    const menu = (name: string, items: HTMLElement[]) => {
      const details = document.createElement('details');
      details.dataset.name = name;
      const summary = document.createElement('summary');
      summary.textContent = plainCaption(facts.menu[name].caption);
      const list = document.createElement('div');
      list.setAttribute('role', 'menu');
      list.append(...items);
      details.append(summary, list);
      details.addEventListener('toggle', () => {
        if (details.open) for (const other of menus) if (other !== details) other.open = false;
      });
      menus.push(details);
      return details;
    };
    const plants: HTMLElement[] = [];
    for (const [name, m] of Object.entries(facts.menu)) {
      if (m.parent !== 'RegelStreckeMenu') continue;
      const item = m.plant === facts.customPlant.index
        ? this.menuItem(name, 'menuitemradio', () => this.customDialog.open())
        : this.menuItem(name, 'menuitemradio', () => this.selectPlant(m.plant));
      item.dataset.plant = String(m.plant);
      plants.push(item);
    }
    const options: HTMLElement[] = [];
    for (const length of timeAxes(facts)) {
      const item = this.menuItem(`Zeitachse${length}`, 'menuitemradio', () => this.setTimeAxis(length));
      item.dataset.length = String(length);
      options.push(item);
    }
    options.push(this.menuItem('BackgroundColor', 'menuitemcheckbox', () => this.toggleBackground()));
    const optionsSeparator = document.createElement('div');
    optionsSeparator.setAttribute('role', 'separator');
    this.colourItem = this.menuItem('ExportColor', 'menuitem', () => this.output.toggleColour());
    options.push(optionsSeparator, this.colourItem);
    // The browser's print dialog chooses and sets up the printer.
    const output = [this.menuItem('Copy', 'menuitem', () => this.output.copy()),
      this.menuItem('Print', 'menuitem', () => this.output.print())];
    const reset = this.menuItem('Reset', 'menuitem', () => this.reset());
    reset.title = facts.menu.Reset.hint;
    const experiments = this.experiments.items((name, run) => this.menuItem(name, 'menuitem', run));
    const topic = (name: string) => this.menuItem(name, 'menuitem', () => this.help.showTopic(facts.menu[name].help));
    const help = [
      topic('GeneralHelp'), topic('HelpOnController'),
      this.menuItem('HelpOnCourse', 'menuitem', () => this.help.showTopic(this.plantHelp())),
      this.menuItem('HelpOnHelp', 'menuitem', () => this.help.showTopic(facts.help.texts.helpOnHelpKey)),
      this.menuItem('HelpIndex', 'menuitem', () => this.help.showFinder()),
    ];
    const separator = document.createElement('div');
    separator.setAttribute('role', 'separator');
    const evaluation = [this.menuItem('Sprungantwort', 'menuitem', () => this.stepTest.open()),
      this.menuItem('Kennfeld', 'menuitem', () => this.tuningMap.open()),
      this.menuItem('Frequenzgang', 'menuitem', () => this.frequency.open()), separator,
      topic('HelpOnEvaluation'), topic('HelpOnTuning'), topic('HelpOnFrequency')];
    bar.append(menu('RegelStreckeMenu', plants), reset, menu('Ausgabe', output), menu('Optionen', options), menu('AuswertungMenu', evaluation),
      menu('VersuchMenu', experiments), menu('HilfeMenu', help));
    // Context help: a right click (or a long press) on a title panel or chart.
    this.client.addEventListener('contextmenu', (e) => {
      const panel = (e.target as Element).closest?.('[data-name]')?.getAttribute('data-name') ?? '';
      const controller = ['ReglerLabelPanel', 'ReglerPanel', 'ReglerImage'].includes(panel);
      if (!controller && !['RegelstreckeLabelPanel', 'RegelstreckePanel', 'RegelstreckeImage'].includes(panel)) return;
      e.preventDefault();
      this.help.showTopic(controller ? facts.menu.HelpOnController.help : this.plantHelp());
    });
    document.addEventListener('click', (e) => {
      for (const details of menus) if (!details.contains(e.target as Node)) details.open = false;
    });
    keyboardMenus(bar);
  }

  private menuItem(name: string, role: string, run: () => void): HTMLButtonElement {
    const b = document.createElement('button');
    b.type = 'button';
    b.setAttribute('role', role);
    b.dataset.name = name;
    b.textContent = plainCaption(facts.menu[name].caption);
    const shortcut = facts.menu[name].shortcut;
    if (shortcut) {
      const key = document.createElement('span');
      key.className = 'shortcut';
      key.textContent = shortcut;
      b.append(key);
      b.setAttribute('aria-keyshortcuts', shortcut);
      b.setAttribute('aria-label', plainCaption(facts.menu[name].caption));
    }
    b.addEventListener('click', () => {
      run();
      (b.closest('details') as HTMLDetailsElement | null)?.removeAttribute('open');
    });
    return b;
  }

  // ---- commands

  private stepReadOut(readOut: string, up: boolean, clicks: number): void {
    for (let i = 0; i < clicks; ++i) {
      if (readOut === facts.speed.readOut) {
        this.loop.stepSpeed(up);
        storeSetting(facts.settings.speed.key, this.loop.speed());
        continue;
      }
      const spin = this.spins.find((s) => s.readOut.dataset.name === readOut);
      if (!spin || this.isDisabled(readOut)) return;
      this.loop.stepValue(spin.index, up);
      storeSetting(spin.value, this.loop.value(spin.value));
    }
    this.afterCommand();
  }

  private spinKey(e: KeyboardEvent, readOut: string): void {
    const clicks: Record<string, [boolean, number]> = {
      ArrowUp: [true, 1], ArrowRight: [true, 1], '+': [true, 1], PageUp: [true, 10],
      ArrowDown: [false, 1], ArrowLeft: [false, 1], '-': [false, 1], PageDown: [false, 10],
    };
    const c = clicks[e.key];
    if (!c) return;
    e.preventDefault();
    this.stepReadOut(readOut, c[0], c[1]);
  }

  private key(e: KeyboardEvent): void {
    if (e.key === 'F1') {
      // The browser's own help would leave the page.
      e.preventDefault();
      this.help.showTopic(facts.menu.GeneralHelp.help);
      return;
    }
    // Other keys typed into a dialog belong to it, not to the loop.
    if (e.target instanceof Element && e.target.closest('dialog')?.open) return;
    if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.key === 'p' || e.key === 'P')) {
      e.preventDefault();
      this.output.print();
      return;
    }
    // Ctrl+C copies the picture unless text is chosen or typed into.
    const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement;
    if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (e.key === 'c' || e.key === 'C')
      && !typing && (window.getSelection()?.isCollapsed ?? true)) {
      e.preventDefault();
      this.output.copy();
      return;
    }
    if (e.key === ' ' && !(e.target instanceof HTMLButtonElement && e.target.closest('#menu'))) {
      e.preventDefault();
      this.startStop();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      this.reset();
    }
  }

  startStop(): void {
    this.running = !this.running;
    if (this.running) this.nextTickAt = performance.now() + this.period;
    this.showRunState();
    this.requestFrame();
  }

  private stop(): void {
    this.running = false;
    this.showRunState();
  }

  // A restart of the loop from rest, as every reset of the window: the next
  // tick comes after the reset period.
  private restarted(): void {
    this.period = facts.timing.resetPeriod;
    this.nextTickAt = performance.now() + this.period;
    this.dirty = true;
    this.showAll();
    this.requestFrame();
  }

  reset(): void {
    this.loop.reset();
    this.restarted();
  }

  selectPlant(index: number): void {
    this.stop();
    this.loop.choosePlant(index);
    storeSetting('Strecke', index);
    this.restarted();
  }

  // The help panel, built when first asked for.
  private get help(): HelpPanel {
    this.helpPanel ??= new HelpPanel();
    return this.helpPanel;
  }

  // The help topic of the plant in force, as its menu item has it.
  private plantHelp(): number {
    const item = Object.values(facts.menu).find((m) => m.parent === 'RegelStreckeMenu' && m.plant === this.loop.plant());
    return item ? item.help : facts.menu.HelpOnCourse.help;
  }

  // The custom plant's dialog said OK: its values are kept and the plant is
  // chosen, which resets the loop as any plant choice does.
  private takeCustomPlant(texts: string): void {
    this.loop.setCustomPlant(texts);
    const taken = this.loop.customValueTexts().split('\n');
    facts.customPlant.values.forEach((v, i) => storeText(`${facts.customPlant.settingsKey}/${v.key}`, taken[i]));
    this.selectPlant(facts.customPlant.index);
  }

  setTimeAxis(length: number): void {
    this.charts.windowLength = length;
    storeSetting(facts.settings.timeAxis.key, length);
    this.restartCharts();
  }

  toggleBackground(): void {
    const c = facts.chart;
    this.charts.background = this.charts.background === c.white ? c.black : c.white;
    storeSetting(facts.settings.background.key, this.charts.background);
    this.restartCharts();
  }

  private afterCommand(): void {
    this.storeSwitches();
    this.dirty = true;
    this.showAll();
    this.requestFrame();
  }

  private storeSwitches(): void {
    storeSetting('Hand', this.loop.handSwitch() ? 1 : 0);
    storeSetting('ARWU', this.loop.arwuSwitch() ? 1 : 0);
    storeSetting('Option', this.loop.optionSwitch() ? 1 : 0);
  }

  // ---- settings

  private applySettings(): void {
    const s = loadSettings(facts);
    this.charts.windowLength = s.timeAxis;
    this.charts.background = s.background;
    this.loop.setSpeed(s.speed);
    this.loop.setCustomPlant(this.loop.resolveCustom(s.custom, false));
    if (s.plant !== this.loop.plant()) this.loop.choosePlant(s.plant);
    for (const spin of this.spins) {
      const v = s.values[spin.value];
      if (v !== undefined) this.loop.setValue(spin.index, v);
    }
    this.loop.setArwu(s.arwu);
    this.loop.setOption(s.option);
    this.loop.setHandMode(s.hand);
  }

  // ---- layout, as the window's resize rules place the panels

  resize(): void {
    // Printing lays the page out anew for paper: the charts and the loop
    // stay as they are.
    if (this.printing) return;
    const w = facts.window;
    const cw = this.client.clientWidth;
    const ch = this.client.clientHeight;
    const place = (name: string, left: number, top: number, width?: number, height?: number) => {
      const e = this.elements.get(name);
      if (!e) return;
      e.style.left = `${left}px`;
      e.style.top = `${top}px`;
      if (width !== undefined) e.style.width = `${Math.max(0, width)}px`;
      if (height !== undefined) e.style.height = `${Math.max(0, height)}px`;
    };
    place('ControlPanel', Math.trunc((cw - w.controlPanelWidth) / 2), ch - w.controlPanelHeight - 8);
    const width = cw - 16;
    const h = Math.trunc((ch - w.titlePanelHeight - w.titlePanelHeight - w.controlPanelHeight - w.toolBarHeight - 8) / 2) - 8;
    const inset = facts.chart.imageInset;
    const row = (name: string) => this.rows.get(name) as Control;
    place('ReglerLabelPanel', w.panelLeft, row('ReglerLabelPanel').top, width, w.titlePanelHeight);
    place('ReglerPanel', w.panelLeft, row('ReglerPanel').top, width, h);
    const plantTitleTop = w.toolBarHeight + w.titlePanelHeight + h + 8;
    place('RegelstreckeLabelPanel', w.panelLeft, plantTitleTop, width, w.titlePanelHeight);
    place('RegelstreckePanel', w.panelLeft, plantTitleTop + w.titlePanelHeight, width, h);
    const imageWidth = Math.max(0, width - 2 * inset);
    const imageHeight = Math.max(0, h - 2 * inset);
    place('ReglerImage', inset, inset);
    place('RegelstreckeImage', inset, inset);
    // A resize that leaves the images as they are keeps the run.
    if (this.charts.geometry && imageWidth === this.imageSize[0] && imageHeight === this.imageSize[1]
      && (window.devicePixelRatio || 1) === this.ratio) return;
    this.imageSize = [imageWidth, imageHeight];
    this.restartCharts();
  }

  private imageSize: [number, number] = [0, 0];
  private printing = false;

  // New chart images (size, ratio, window length or colours changed): the
  // loop restarts from rest as the window's chart reset makes it.
  private restartCharts(): void {
    this.ratio = window.devicePixelRatio || 1;
    this.charts.restart(this.loop, this.imageSize[0], this.imageSize[1], this.ratio);
    this.reset();
  }

  // ---- showing the loop

  private isDisabled(name: string): boolean {
    const c = this.rows.get(name);
    if (!c) return false;
    switch (c.enabledWith) {
      case 'ControllerMode': return this.loop.handMode();
      case 'HandMode': return !this.loop.handMode();
      case 'Option': return !this.loop.optionEnabled();
      default: return false;
    }
  }

  private showRunState(): void {
    (this.elements.get('StartButton') as HTMLButtonElement).disabled = this.running;
    (this.elements.get('StopButton') as HTMLButtonElement).disabled = !this.running;
  }

  showAll(): void {
    const loop = this.loop;
    for (const spin of this.spins) {
      const v = loop.value(spin.value);
      const e = spin.readOut;
      const parameter = spin.value === 'Kr' || spin.value === 'Tn' || spin.value === 'Tv';
      e.textContent = parameter && v === 0 ? facts.texts.off : spin.value === 'y' ? fixedText(v, 0) : numberText(v);
      e.setAttribute('aria-valuenow', String(v));
      e.setAttribute('aria-valuetext', e.textContent);
    }
    const speed = this.elements.get(facts.speed.readOut) as HTMLElement;
    speed.textContent = String(loop.speed());
    speed.setAttribute('aria-valuenow', String(loop.speed()));
    (this.elements.get('Istwert') as HTMLElement).textContent = fixedText(loop.value('x'), 1);

    for (const [name, e] of this.elements) {
      const c = this.rows.get(name);
      if (!c || c.enabledWith === 'Always') continue;
      const off = this.isDisabled(name);
      e.classList.toggle('disabled', off);
      e.setAttribute('aria-disabled', String(off));
      e.querySelectorAll('input,button').forEach((i) => ((i as HTMLInputElement).disabled = off));
    }
    const radios: [string, boolean][] = [
      ['HandButton', loop.handSwitch()], ['ReglerButton', !loop.handSwitch()],
      ['ARWUOnButton', loop.arwuSwitch()], ['ARWUOffButton', !loop.arwuSwitch()],
      ['OptionOnButton', loop.optionSwitch()], ['OptionOffButton', !loop.optionSwitch()],
    ];
    for (const [name, on] of radios) {
      const input = this.elements.get(name)?.querySelector('input');
      if (input) input.checked = on;
    }
    const optionLabel = this.elements.get('OptionLabel')?.querySelector('span');
    if (optionLabel) optionLabel.textContent = loop.optionLabel();
    this.elements.get('OptionPanel')?.setAttribute('aria-label', loop.optionLabel());
    for (const c of facts.controls) {
      if (c.plant >= 0) this.elements.get(c.name)?.setAttribute('aria-pressed', String(c.plant === loop.plant()));
    }
    const parts = (loop.value('Kr') !== 0 ? 1 : 0) | (loop.value('Tn') !== 0 ? 2 : 0) | (loop.value('Tv') !== 0 ? 4 : 0);
    this.caption('ReglerLabelPanel', loop.handMode() ? facts.texts.handTitle : facts.texts.controllerTitles[parts]);
    this.caption('RegelstreckeLabelPanel', loop.plantTitle());
    document.querySelectorAll<HTMLElement>('#menu [data-plant]').forEach((b) =>
      b.setAttribute('aria-checked', String(Number(b.dataset.plant) === loop.plant())));
    const back = cssColour(this.charts.background);
    const fore = cssColour(this.charts.foreground);
    for (const name of ['ReglerLabelPanel', 'RegelstreckeLabelPanel', 'ReglerPanel', 'RegelstreckePanel']) {
      const e = this.elements.get(name) as HTMLElement;
      e.style.background = back;
      e.style.color = fore;
    }
    document.querySelectorAll<HTMLElement>('#menu [data-length]').forEach((b) =>
      b.setAttribute('aria-checked', String(Number(b.dataset.length) === this.charts.windowLength)));
    document.querySelector('#menu [data-name="BackgroundColor"]')
      ?.setAttribute('aria-checked', String(this.charts.background !== facts.chart.white));
    this.showRunState();
  }

  private caption(name: string, text: string): void {
    const span = this.elements.get(name)?.querySelector('span');
    if (span && span.textContent !== text) span.textContent = text;
  }

  // ---- timing: the window's timer on animation frames

  private requestFrame(): void {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame((now) => this.frame(now));
  }

  private frame(now: number): void {
    this.frameRequested = false;
    if (this.running && this.hiddenAt === null) {
      let ran = 0;
      while (this.running && now >= this.nextTickAt && ran < MAX_TICKS_PER_FRAME) {
        this.tick();
        ++ran;
      }
      if (this.running && now >= this.nextTickAt) {
        // A stall longer than the frame's share: the owed ticks are dropped.
        this.stats.missed += Math.floor((now - this.nextTickAt) / this.period) + 1;
        this.nextTickAt = now + this.period;
      }
    }
    if (this.dirty) {
      this.frequency.refresh();
      const t0 = performance.now();
      this.charts.draw(this.loop);
      this.evaluation.draw();
      this.stepTest.draw();
      const t1 = performance.now();
      if (this.stats.drawMs.length >= 1000) this.stats.drawMs.shift();
      this.stats.drawMs.push(t1 - t0);
      if (!this.stats.firstFrameAt) this.stats.firstFrameAt = t1;
      this.dirty = false;
    }
    if (this.running) this.requestFrame();
  }

  tick(): void {
    this.loop.tick();
    this.stepTest.afterTick();
    // An experiment's scheduled stop pauses the timer, as the Stop button.
    if (this.loop.takeStop()) this.stop();
    const full = this.loop.takeFullNotice();
    if (full) showMessage(full);
    ++this.stats.ticks;
    // The period is read back from the speed after each tick, as the window's timer does.
    this.period = this.loop.timerPeriod();
    this.nextTickAt += this.period;
    this.dirty = true;
    this.showAll();
    this.requestFrame();
  }

  // A hidden tab pauses; on return the tick that was due comes as far after
  // the return as it was due after the hiding.
  private visibility(): void {
    const now = performance.now();
    if (document.hidden) {
      this.hiddenAt = now;
    } else if (this.hiddenAt !== null) {
      this.nextTickAt += now - this.hiddenAt;
      this.hiddenAt = null;
      this.requestFrame();
    }
  }

  drawCharts(): void {
    this.charts.draw(this.loop);
    this.evaluation.draw();
    this.stepTest.draw();
    this.dirty = false;
  }

  get isRunning(): boolean {
    return this.running;
  }

  get chartRatio(): number {
    return this.ratio;
  }

  get chartGeometry() {
    return this.charts.geometry;
  }
}

async function start(): Promise<void> {
  if (typeof WebAssembly !== 'object') {
    showError(MESSAGE_NO_WASM);
    return;
  }
  let loop: WebLoop;
  try {
    const core = await createKavlonCore();
    loop = new core.WebLoop();
  } catch {
    showError(MESSAGE_FAILED);
    return;
  }
  const client = document.getElementById('client') as HTMLElement;
  const page = new KavlonPage(loop, client);
  offerInstallation();
  // The test hook: the page's loop and its samples, read by the browser tests.
  (window as unknown as { __kavlon: unknown }).__kavlon = {
    page,
    loop,
    stats: page.stats,
    evaluation: page.evaluation,
    tuningMap: page.tuningMap,
    running: () => page.isRunning,
    ratio: () => page.chartRatio,
    geometry: () => page.chartGeometry,
    tick: (n: number) => { for (let i = 0; i < n; ++i) page.tick(); },
    // One chart tick as the benchmark times it: a tick of the loop, then both
    // charts redrawn from the sample window.
    chartTick: () => { page.tick(); page.drawCharts(); },
    samples: () => {
      const count = loop.gather();
      const stride = loop.stride();
      const values = loop.values();
      const traces: number[][] = [];
      for (let t = 0; t < 7; ++t) traces.push(Array.from(values.subarray(t * stride, t * stride + count)));
      return { count, traces };
    },
  };
}

start().catch(() => showError(MESSAGE_FAILED));
