// Keeps the game's files so a second visit plays with no network. The build stamps its name below
// (a hash of the files), so a new build installs under a new cache and the old one is dropped.
const CACHE = "tintbox-@BUILD@";
const FILES = ["./", "index.html", "store.js", "shell.js", "tintbox.js", "tintbox.wasm", "tintbox.data",
  "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon.svg", "build.json"];

// A new build waits until no page runs the old one (the next launch of the game) instead of taking
// over a page mid-load, which could hand it one build's script and another's wasm.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tintbox-") && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache of this build; build.json and the page itself go to the
// network first when there is one, so an open page learns of a new build.
self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  const path = new URL(req.url).pathname;
  const networkFirst = req.mode === "navigate" || path.endsWith("/build.json");
  if (networkFirst) {
    event.respondWith(fetch(req).catch(() => caches.match(req, {ignoreSearch: true})
      .then((r) => r || caches.match("index.html"))));
    return;
  }
  event.respondWith(caches.match(req, {ignoreSearch: true}).then((r) => r || fetch(req)));
});
