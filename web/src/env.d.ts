declare module '@facts' {
  const facts: import('./facts').Facts;
  export default facts;
}
declare module '@core' {
  const createKavlonCore: (options?: object) => Promise<import('./core').CoreModule>;
  export default createKavlonCore;
}
declare module '*.css';
declare module '@sweep' {
  const createSweepCore: (options?: object) => Promise<object>;
  export default createSweepCore;
}
declare module '*?worker&inline' {
  const InlineWorker: new () => Worker;
  export default InlineWorker;
}
