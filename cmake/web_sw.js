// The page's service worker: every file of the page is kept at the first
// visit, so the game starts with no network; a new build (a new version)
// replaces the old copy. Requests are answered from the copy first.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tumblequin-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("tumblequin-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  // A visit to the page with any query (?seed=N) is the same page.
  const page = request.mode === "navigate";
  event.respondWith(
    caches.open(CACHE)
      .then((c) => c.match(page ? "index.html" : request, { ignoreSearch: page }))
      .then((kept) => kept || fetch(request)));
});

self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({ type: "window" }).then((list) =>
    list.length ? list[0].focus() : self.clients.openWindow("./")));
});
