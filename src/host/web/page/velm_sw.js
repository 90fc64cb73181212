// velm's service worker: the page's files are kept at the first visit, so the page starts
// offline afterwards. Online the network answers first (a new build is never mixed with an old
// one); the kept copy answers when the network cannot.
'use strict';

var CACHE = 'velm';
var FILES = [
  './', 'index.html', 'velm.css', 'velm_page.js', 'velm_start.js', 'velm_controls.js',
  'velm_touch.js', 'velm_files.js', 'velm_editor.js', 'velm_share.js', 'velm.js', 'velm.wasm',
  'manifest.webmanifest', 'favicon.svg',
];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok && response.type === 'basic') {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }, function () {
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
