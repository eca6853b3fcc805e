// A returning player meets a new build whole or not at all: after the site changes, a reload still
// plays the build the worker holds (page and scripts alike), the new one offers itself between
// levels, and a tap on "Update ready" restarts into it, page and scripts alike.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {cpSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import path from "node:path";
import {launchEngine, openGame, siteDir, startSite, tapAt, tempDir, waitFor} from "./harness.mjs";

let tmp, site, browser;
before(async () => {
  tmp = tempDir("tintbox-update-");
  cpSync(siteDir, tmp.dir, {recursive: true});
  site = await startSite(tmp.dir);
  browser = await launchEngine();
});
after(async () => {
  await browser?.close();
  site?.stop();
  tmp?.remove();
});

// Build B: the page and its script both carry a mark, and the worker a new name, as a real
// rebuild changes them (the precompressed copies go, so the server sends these).
function publishBuildB() {
  const edit = (name, fn) => {
    const file = path.join(tmp.dir, name);
    writeFileSync(file, fn(readFileSync(file, "utf8")));
    for (const ext of [".br", ".gz"]) rmSync(file + ext, {force: true});
  };
  edit("index.html", (s) => s.replace("<head>", '<head>\n<meta name="tintbox-build" content="B">'));
  edit("shell.js", (s) => s + '\nwindow.tintboxScriptBuild = "B";\n');
  edit("sw.js", (s) => s.replace(/const CACHE = "tintbox-[^"]*"/, 'const CACHE = "tintbox-B"'));
}

// Which build the page and its script came from.
const builds = (page) => page.evaluate(() => [
  document.querySelector('meta[name="tintbox-build"]') ? "B" : "A",
  window.tintboxScriptBuild || "A",
]);

async function reloadInto(page) {
  const end = Date.now() + 90000;
  for (;;) {
    try {
      if (await page.evaluate(() => window.tintboxReadyAt !== undefined)) return;
    } catch (e) {
      // the old document is going
    }
    if (Date.now() > end) throw new Error("the page did not come back");
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

test("a new build is whole: the old one plays until the player takes the update between levels",
     async () => {
  const {ctx, page} = await openGame(browser, site.url);
  try {
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.ready;
      return reg.active && navigator.serviceWorker.controller &&
             !!(await (await caches.open((await caches.keys())[0])).match("tintbox.data"));
    }, null, {timeout: 60000, polling: 250});
    publishBuildB();
    await page.reload();
    await reloadInto(page);
    assert.deepEqual(await builds(page), ["A", "A"]);
    // The new build installs beside the old one and waits for the player.
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForFunction(() => window.tintboxUpdate.shown, null, {timeout: 60000});
    await waitFor(page, (d) => d.moves === 0, "a level not yet begun");
    const button = await page.evaluate(() => {
      const r = document.getElementById("update").getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2, h: r.height,
              text: document.getElementById("update").innerText};
    });
    assert.equal(button.text, "Update ready — tap to restart");
    assert.ok(button.h >= 44, `the button is ${button.h} px tall`);
    await tapAt(page, button);
    await page.waitForTimeout(500);
    await reloadInto(page);
    assert.deepEqual(await builds(page), ["B", "B"]);
    await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board in the new build");
  } finally {
    await ctx.close();
  }
});
