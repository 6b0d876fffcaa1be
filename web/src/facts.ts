// The shape of what kavlon-web-facts prints from the window's tables.
export type Kind =
  | 'ChartPanel' | 'TitlePanel' | 'ToolBar' | 'ToolButton' | 'ControlPanel' | 'SubPanel'
  | 'Label' | 'FixedLabel' | 'ReadOut' | 'Spin' | 'Radio' | 'Chart';
export type EnabledWith = 'Always' | 'ControllerMode' | 'HandMode' | 'Option';

export interface Control {
  name: string;
  parent: string | null;
  kind: Kind;
  left: number;
  top: number;
  width: number;
  height: number;
  fontPixels: number;
  bold: boolean;
  caption: string;
  hint: string;
  help: number;
  enabled: boolean;
  checked: boolean;
  plant: number;
  enabledWith: EnabledWith;
  picture?: string;
}

export interface ExportTrace { list: number; colour: number; style: number; width: number }
export interface LegendLetter { text: string; slot: number; colour: number; below: number }

export interface Facts {
  controls: Control[];
  menu: Record<string, { caption: string; hint: string; help: number; parent: string | null; plant: number; shortcut: string }>;
  customPlant: {
    index: number; letter: string; title: string; help: number; settingsKey: string;
    plantGroup: string; modelGroup: string; modelNote: string; previewTitle: string;
    previewSeconds: number; previewXTop: number; previewXGrid: number; previewTGrid: number;
    ok: string; cancel: string;
    values: { key: string; caption: string; lo: number; hi: number; step: number; tenths: boolean; model: boolean; twin: number }[];
  };
  experimentFileName: string;
  experiments: { file: string; title: string; text: string }[];
  measured: { noData: string; german: string; international: string };
  help: {
    texts: Record<'viewerTitle' | 'finderButton' | 'backButton' | 'helpOnHelpButton' | 'closeButton' | 'searchLabel'
      | 'searchHint' | 'topicsLabel' | 'topicMissingTitle' | 'topicMissing' | 'helpOnHelpKey', string>;
    fileName: string;
    error: string;
    styleSheet: string;
    topics: { key: string; title: string; html: string; plain: string }[];
  };

  plants: { letter: string; title: string; optionLabel: string; hasOption: boolean; optionInHand: boolean; help: number }[];
  spins: { value: string; index: number; readOut: string; arrows: string; step: number; lo: number; hi: number }[];
  speed: { readOut: string; arrows: string; min: number; max: number };
  start: { w: number; Z: number; y: number; Kr: number; Tn: number; Tv: number; plant: number; speed: number };
  settings: Record<'timeAxis' | 'speed' | 'background', { key: string; fallback: number }>;
  window: {
    toolBarHeight: number; titlePanelHeight: number; controlPanelWidth: number; controlPanelHeight: number;
    panelLeft: number; designWidth: number; designHeight: number; fontPixels: number; help: number;
  };
  chart: {
    imageInset: number; sideMargin: number; endMargin: number; valueLabelGap: number; valueLabelDrop: number;
    legendGap: number; scaleLabelRise: number; controllerRange: [number, number]; plantRange: [number, number];
    controllerLegend: LegendLetter[]; plantLegend: LegendLetter[]; white: number; black: number;
    coloursOnWhite: number[]; coloursOnBlack: number[]; defaultTimeAxis: number; fontPixels: number; fontFamily: string;
    dotPattern: [number, number];
  };
  output: {
    clipboard: [number, number, number, number, number]; // width, height, font size, spacing, margin
    print: [number, number, number, number, number]; // dpi, font size, spacing, margins portrait, landscape
    documentName: string; toBlackAndWhite: string; toColour: string; colourKey: string; colourFallback: number;
    controllerTraces: ExportTrace[]; plantTraces: ExportTrace[]; dashPatterns: number[][];
  };
  texts: { off: string; handTitle: string; controllerTitles: string[] };
  timing: { resetPeriod: number; repeatDelay: number; repeatInterval: number };
  frequency: Record<'title' | 'handModeNote' | 'oscillation' | 'close' | 'noCriticalGain' | 'criticalGainOutOfRange'
    | 'oscillationHint' | 'cursorPrompt' | 'cursorReading' | 'absent' | 'omegaAxis' | 'amplitudeCaption'
    | 'phaseCaption' | 'nyquistCaption' | 'realAxis' | 'imaginaryAxis' | 'criticalPoint' | 'pi' | 'omegaD'
    | 'omegaPi' | 'phaseMargin' | 'gainMargin', string> & {
    plotPoints: number; significantDigits: number; significant: number;
    figures: { title: string; decimals: number; unit: string }[];
    layout: number[]; colours: number[];
  };
  programIcons: Record<string, string>;
  tuningMap: Record<'title' | 'metricLabel' | 'computing' | 'cancelled' | 'clickHint' | 'cancel' | 'close'
    | 'failed', string> & {
    metrics: string[]; runTicks: number; width: number; panelHeight: number; minWidth: number;
    minPanelHeight: number; labelPixels: number; titlePixels: number; lineHeight: number;
    hatchSpacing: number; unsettled: number; hatch: number;
  };
}

// Menu captions carry the window's accelerator marks ("&Start").
export function plainCaption(caption: string): string {
  return caption.replace(/&(.)/g, '$1');
}

// The time axes the window's "Optionen" menu offers, from its item names
// ("Zeitachse600"), in menu order.
export function timeAxes(facts: Facts): number[] {
  return Object.keys(facts.menu)
    .map((name) => /^Zeitachse(\d+)$/.exec(name))
    .filter((m): m is RegExpExecArray => m !== null)
    .map((m) => Number(m[1]));
}
