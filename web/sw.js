// The page's service worker: keeps the game's files for offline play. The
// build fills in the list and a version made from the files' contents, so a
// new build's worker differs, installs beside the old one and, once active,
// drops the old copy. The game's own web requests (version check, house
// ads) go to other origins and pass straight through.
'use strict';
const CACHE = 'horse-ride-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('horse-ride-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry settings (?scheme=touch): the same page.
  event.respondWith(caches.open(CACHE)
    .then((c) => c.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((hit) => hit || fetch(request)));
});
