// The page's settings in the browser's local storage: the time axis, the
// speed and the background under the settings store's key names, and the
// plant, switches and start values. A missing, damaged or foreign value
// counts as absent and its default applies; storage that cannot be used
// (private mode, a full quota) leaves the defaults in force.
import type { Facts } from './facts';
import { timeAxes } from './facts';

export interface PageSettings {
  timeAxis: number;
  speed: number;
  background: number;
  plant: number;
  arwu: boolean;
  option: boolean;
  hand: boolean;
  values: Record<string, number>;
  // The custom plant's stored values, one a line in its table's order (""
  // where none is stored); the core takes them as the window's store does.
  custom: string;
}

const PREFIX = 'Kavlon2/';

function read(key: string): number | undefined {
  try {
    const text = window.localStorage.getItem(PREFIX + key);
    if (text === null || !/^-?\d+(\.\d+)?$/.test(text.trim())) return undefined;
    const v = Number(text);
    return Number.isFinite(v) ? v : undefined;
  } catch {
    return undefined;
  }
}

export function readText(key: string): string | null {
  try {
    return window.localStorage.getItem(PREFIX + key);
  } catch {
    return null;
  }
}

export function storeText(key: string, value: string): void {
  try {
    window.localStorage.setItem(PREFIX + key, value);
  } catch {
    // As storeSetting.
  }
}

export function storeSetting(key: string, value: number): void {
  try {
    window.localStorage.setItem(PREFIX + key, String(value));
  } catch {
    // Settings are a convenience: the page runs on without them.
  }
}

export function loadSettings(facts: Facts): PageSettings {
  const whole = (key: string, fallback: number, ok: (v: number) => boolean) => {
    const v = read(key);
    return v !== undefined && Number.isInteger(v) && ok(v) ? v : fallback;
  };
  const s = facts.settings;
  const values: Record<string, number> = {};
  for (const spin of facts.spins) {
    const v = read(spin.value);
    if (v !== undefined && v >= spin.lo && v <= spin.hi) values[spin.value] = v;
  }
  const flag = (key: string) => whole(key, 0, (v) => v === 0 || v === 1) === 1;
  return {
    timeAxis: whole(s.timeAxis.key, s.timeAxis.fallback, (v) => timeAxes(facts).includes(v)),
    speed: whole(s.speed.key, s.speed.fallback, (v) => v >= facts.speed.min && v <= facts.speed.max),
    background: whole(s.background.key, s.background.fallback, (v) => v === facts.chart.white || v === facts.chart.black),
    plant: whole('Strecke', facts.start.plant, (v) => v >= 0 && v <= facts.customPlant.index),
    arwu: flag('ARWU'),
    option: flag('Option'),
    hand: flag('Hand'),
    values,
    custom: facts.customPlant.values.map((v) => readText(`${facts.customPlant.settingsKey}/${v.key}`) ?? '')
      .map((t) => (t.includes('\n') ? '' : t)).join('\n'),
  };
}

// One whole-number setting of a feature that keeps its own: `fallback` when
// it is absent, damaged or not accepted by `ok`.
export function loadWhole(key: string, fallback: number, ok: (v: number) => boolean): number {
  const v = read(key);
  return v !== undefined && Number.isInteger(v) && ok(v) ? v : fallback;
}
