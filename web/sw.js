// Keeps the game's files so it starts without a connection, and makes the page cross-origin
// isolated (the game's threads need it) whatever the server sends. The build writes the version (a
// hash of the files) and the list below; a new build is a new cache. A new build installed while a
// page runs the one before waits until that page tells it to start (web/new-build.js: before the
// player has touched the game, or between levels), so a game in play never has its files changed or
// removed under it; once it is active the old build's cache goes.
'use strict';
const VERSION = '@GAPFILL_BUILD_VERSION@';
const FILES = [@GAPFILL_BUILD_FILES@];
const CACHE = 'gapfill-' + VERSION;
const SCOPE = new URL('./', self.location.href).href;
const OWN = new Set(FILES.map((f) => new URL(f, SCOPE).href));

self.addEventListener('install', (event) => {
  // Each file as the server has it now, not a copy the browser kept from the build before (a
  // server that says nothing of caching lets a browser keep files for a while).
  const fresh = FILES.map((f) => new Request(f, {cache: 'no-cache'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)));
});

// The page starts the new build once the game is not in play (a first install is active at once).
self.addEventListener('message', (event) => {
  if (event.data === 'start') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('gapfill-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The game's threads need the page cross-origin isolated; a response handed on carries the headers
// that make it so, whether the server sent them or not. One that has them already is handed on as
// it is: its bytes then go from the cache to the page's compile as the browser's own, not copied
// through this worker's script as a made-up response's are (the WebAssembly is compiled in about
// half the time).
function isolated(response) {
  if (response.headers.get('Cross-Origin-Embedder-Policy') === 'require-corp' &&
      response.headers.get('Cross-Origin-Opener-Policy') === 'same-origin') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';  // the page's settings ride in its query string; its file is the same
  url.hash = '';
  if (!OWN.has(url.href)) return;  // the services' addresses go to the network as they are
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(url.href))
      .then((hit) => hit || fetch(request))
      .then(isolated));
});
