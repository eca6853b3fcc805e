// Keeps the game's files so a second visit plays with no network, one build at a time. The build
// stamps its name below (a hash of the files), so a new build installs under a cache of its own.
//
// A page and every file it loads come from one cache, this worker's: the page itself, its scripts,
// the wasm, the data and build.json alike, so a changed index.html never meets the old scripts. A
// new build installs beside the running one and waits; the page offers "Update ready — tap to
// restart" between levels, and the tap lets it take over (or it does once every tab has closed).
const CACHE = "tintbox-@BUILD@";
const FILES = ["./", "index.html", "store.js", "shell.js", "tintbox.js", "tintbox.wasm", "tintbox.data",
  "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon.svg", "build.json"];

self.addEventListener("install", (event) => {
  // Past the HTTP cache, which may still hold files of the build before.
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(
      FILES.map((f) => new Request(f, {cache: "reload"})))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tintbox-") && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's tap on "Update ready".
self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "take-over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = req.mode === "navigate" ? await cache.match("index.html")
                                        : await cache.match(req, {ignoreSearch: true});
    return hit || fetch(req);
  }));
});
