// The installed page's service worker: keeps the page, its manifest and its
// icons so that Kavlon 2 starts without a network. Every request goes to the
// server first, so a new version arrives as soon as there is one; only when
// the server cannot be reached does the kept copy answer. The build writes
// its own name into CACHE, so that a new build replaces this worker.
const CACHE = 'kavlon-__KAVLON_BUILD__';
const FILES = ['./kavlon.html', './kavlon.webmanifest', './kavlon-192.png', './kavlon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kavlon-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })
        .then((kept) => kept ?? (request.mode === 'navigate' ? caches.match('./kavlon.html') : undefined))
        .then((kept) => kept ?? Response.error())),
  );
});
