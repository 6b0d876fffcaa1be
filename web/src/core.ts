// The core's bindings (web/core/KavlonWeb.cpp).

// What the page does itself when an experiment starts, as its own commands.
export interface ExperimentFrontEnd {
  choosePlant(index: number): void;
  setTimeAxis(length: number): void;
  setSpeed(speed: number): void;
}

export interface WebLoop {
  setChart(windowLength: number, plotHeight: number, plotBottom: number, controllerZero: number,
    plantZero: number, ratio: number, ctrlLo: number, ctrlHi: number, plantLo: number, plantHi: number): void;
  tick(): void;
  reset(): void;
  choosePlant(index: number): void;
  stepValue(which: number, up: boolean): void;
  setValue(which: number, value: number): void;
  setHandMode(on: boolean): void;
  setArwu(on: boolean): void;
  setOption(on: boolean): void;
  setSpeed(speed: number): void;
  stepSpeed(up: boolean): void;
  speed(): number;
  timerPeriod(): number;
  tickCount(): number;
  plant(): number;
  handMode(): boolean;
  arwuSwitch(): boolean;
  optionSwitch(): boolean;
  handSwitch(): boolean;
  optionEnabled(): boolean;
  optionLabel(): string;
  plantTitle(): string;
  customValueTexts(): string;
  resolveCustom(texts: string, snap: boolean): string;
  setCustomPlant(texts: string): void;
  customDescription(texts: string): string;
  customStepResponse(texts: string): Float64Array;
  loadExperiment(bytes: Uint8Array, fileName: string, frontEnd: ExperimentFrontEnd): string;
  restartExperiment(frontEnd: ExperimentFrontEnd): void;
  closeExperiment(): void;
  experimentLoaded(): boolean;
  experimentTitle(fileName: string): string;
  experimentSheet(fileName: string): string;
  experimentToSave(timeAxis: number): { text: string; note: string };
  takeStop(): boolean;
  takeFullNotice(): string;
  measuredEmpty(): boolean;
  measuredFileName(stamp: string): string;
  measuredCsv(german: boolean, date: string): string;
  exportLayout(width: number, fontSize: number, spacing: number, margin: number, plotLeft: number,
    printInColor: boolean, controllerTitle: string, tv: string, tn: string, kr: string, figuresLine: string): string;
  value(name: string): number;
  gather(): number;
  rows(): Int32Array;
  values(): Float64Array;
  marks(): Int32Array;
  labels(): string;
  stride(): number;
  frequencyUpdate(points: number): boolean;
  frequencyPoints(): Float64Array;
  frequencyFigures(): Float64Array;
  frequencyAt(omega: number): Float64Array;
  oscillate(): void;
  tuningMap(): import('./tuningmap').WebTuningMap;
  delete(): void;
}

export interface CoreModule {
  WebLoop: new () => WebLoop;
}
