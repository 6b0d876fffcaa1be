// The core's bindings (web/core/KavlonWeb.cpp).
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
  value(name: string): number;
  gather(): number;
  rows(): Int32Array;
  values(): Float64Array;
  marks(): Int32Array;
  labels(): string;
  stride(): number;
  delete(): void;
}

export interface CoreModule {
  WebLoop: new () => WebLoop;
}
