// Installing the page: served over http(s), for instance from a school
// server, the page names its manifest and registers its service worker, so
// that the browser offers to install it and it starts without a network.
// Opened from file:// it runs as it is and asks for neither.
export function offerInstallation(): void {
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  const link = document.createElement('link');
  link.rel = 'manifest';
  link.href = './kavlon.webmanifest';
  document.head.append(link);
  // Working offline is an extra: a browser that refuses the worker (a private
  // window, a policy) leaves the page running as it is.
  navigator.serviceWorker.register('./kavlon-sw.js').catch(() => undefined);
}
