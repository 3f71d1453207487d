// Offline play after the first visit: every file of the page is answered from the cache at once
// and refreshed from the network behind it, so the next visit has the newest build.
'use strict';
var CACHE = 'swatch-dash-v1';
var FILES = ['./', 'index.html', 'page.js', 'swatch-dash.js', 'swatch-dash.wasm', 'swatch-dash.data',
             'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
  self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n !== CACHE; }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  // Events are POSTs; the remote values come from the network or not at all (a cached answer
  // would be a start late).
  if (event.request.method !== 'GET' || /\/remote_config\.json$/.test(new URL(event.request.url).pathname)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (cached) {
      var fresh = fetch(event.request).then(function (response) {
        if (response.ok) cache.put(event.request, response.clone());
        return response;
      });
      if (cached) {
        fresh.catch(function () {});
        return cached;
      }
      return fresh;
    });
  }));
});
