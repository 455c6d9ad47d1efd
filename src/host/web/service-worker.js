// The site's service worker: it keeps the whole site in a cache named for
// this build, answers from there first, so that a second visit needs no
// network, and once in charge drops the caches of other builds.
'use strict';
const CACHE = 'zizuvu-@SITE_VERSION@';
const FILES = ['@SITE_FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith('zizuvu-') && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The page's address carries its options (?seed=, ?keys=): the cached page
// serves them all, under the folder's address as under its own. The hall of
// fame's API always goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || url.pathname.includes('/api/'))
    return;
  const key = url.pathname.endsWith('/') ? new URL('index.html', url) : request;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)),
  );
});
