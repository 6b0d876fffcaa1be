declare module '@facts' {
  const facts: import('./facts').Facts;
  export default facts;
}
declare module '@core' {
  const createKavlonCore: (options?: object) => Promise<import('./core').CoreModule>;
  export default createKavlonCore;
}
declare module '*.css';
// Vite's build-time import of files (the shipped experiments, the help).
interface ImportMeta {
  glob(pattern: string, options: { query?: string; import?: string; eager?: boolean }): Record<string, unknown>;
}
