// The page's service worker: it keeps every file of the page in a cache named
// for the build, answers from it first (so the page starts without a
// network), and drops the caches of older builds once it takes over.
'use strict';

const kCache = 'kegelrace-@KEGEL_BUILD@';
const kFiles = [@KEGEL_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('kegelrace-') && name !== kCache)
          .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

// The page asks the new build to take over when the player accepts it.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page with any query (?computer=3) is the one page.
  const options = request.mode === 'navigate' ? {ignoreSearch: true} : {};
  event.respondWith(caches.open(kCache)
      .then((cache) => cache.match(request, options))
      .then((cached) => cached || fetch(request)));
});
