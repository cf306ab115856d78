// Keeps the page playable offline once it has loaded: the files the title needs go into a
// cache named for the build as the worker installs, each other file of the page's as it is
// fetched (the page fetches again the sounds it took, in the one format it plays), the old
// builds' caches are dropped, and each request is answered from the cache first (the files
// carry a hash of their contents, so a cached one is never stale); the page itself is asked of
// the network first, so a new build shows when online.
var CACHE = 'CACHE_NAME';
var FILES = /*FILES*/null;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('eyebounce-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  if (req.mode === 'navigate') {
    e.respondWith(fetch(req).catch(function () {
      return caches.match(req, { ignoreSearch: true }).then(function (r) { return r || caches.match('./'); });
    }));
    return;
  }
  e.respondWith(caches.match(req).then(function (r) {
    return r || fetch(req).then(function (got) {
      if (got.ok && FILES.indexOf(new URL(req.url).pathname.split('/').pop()) < 0 && /\/audio\//.test(req.url)) {
        var copy = got.clone();
        caches.open(CACHE).then(function (c) { c.put(req, copy); });
      }
      return got;
    });
  }));
});
