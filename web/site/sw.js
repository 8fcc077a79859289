// Keeps every file of the game in the browser, so that a game loaded once plays
// offline. A new version of the game is a new sw.js (its version and file list are
// written at build time); it takes over once no page of the old one is open, so a
// page never mixes the files of two versions.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'mazebags-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(names.filter((n) => n.startsWith('mazebags-') && n !== CACHE).map((n) => caches.delete(n)))),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))),
  );
});
