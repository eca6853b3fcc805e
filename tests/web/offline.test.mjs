// Installable and offline: after a first visit the service worker holds the game, so a reload
// with the server gone plays; the manifest names the game, its icons and a portrait full screen.
import {test} from "node:test";
import assert from "node:assert/strict";
import {engineCan, openGame, useSiteAndBrowser, waitFor, waitReady} from "./harness.mjs";

const env = useSiteAndBrowser();

test("a second visit plays with no network", async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url);
  try {
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.name, "Tintbox");
    assert.equal(manifest.orientation, "portrait");
    assert.equal(manifest.display, "fullscreen");
    assert.ok(manifest.icons.some((i) => i.sizes === "512x512"));
    // The worker has cached this build.
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!reg.active) return false;
      const keys = await caches.keys();
      for (const k of keys)
        if (await (await caches.open(k)).match("tintbox.data")) return true;
      return false;
    }, null, {timeout: 60000, polling: 250});
    env.site.stop();
    // Chromium takes the network away too; elsewhere the stopped server is the offline case.
    if (engineCan.offline) await ctx.setOffline(true);
    await page.reload();
    await waitReady(page);
    const d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board offline");
    assert.equal(d.progress.level, 1);
  } finally {
    await ctx.close();
  }
});
