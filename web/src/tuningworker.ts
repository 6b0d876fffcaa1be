// One worker of the tuning map: loads the small sweep core (engine and
// sweep only), takes the job's bytes from the page and runs the ranges of
// points it is handed, sending their cells back as bytes.
import createSweepCore from '@sweep';

interface SweepCore {
  HEAPU8: Uint8Array;
  _SweepJobBytes(): number;
  _SweepJobSize(): number;
  _SweepCellSize(): number;
  _SweepRun(begin: number, end: number): number;
}

export type ToWorker = { job: Uint8Array; cellSize: number } | { begin: number; end: number };
export type FromWorker = { ready: true } | { begin: number; bytes: Uint8Array } | { failed: true };

let core: SweepCore | null = null;
let cellSize = 0;
const post = (message: FromWorker, transfer: Transferable[] = []) =>
  (self as unknown as Worker).postMessage(message, transfer);

self.onmessage = async (e: MessageEvent<ToWorker>) => {
  try {
    const m = e.data;
    if ('job' in m) {
      core = (await createSweepCore()) as SweepCore;
      // Both cores must lay the job and the cells out alike.
      if (core._SweepJobSize() !== m.job.length || core._SweepCellSize() !== m.cellSize) throw new Error('layout');
      cellSize = m.cellSize;
      core.HEAPU8.set(m.job, core._SweepJobBytes());
      post({ ready: true });
    } else if (core) {
      const at = core._SweepRun(m.begin, m.end);
      const bytes = core.HEAPU8.slice(at, at + (m.end - m.begin) * cellSize);
      post({ begin: m.begin, bytes }, [bytes.buffer]);
    }
  } catch {
    post({ failed: true });
  }
};
