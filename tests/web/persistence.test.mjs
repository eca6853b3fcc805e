// Progress survives a reload, and a page hidden right after a win (a switch to another app, then
// the browser dropping the page) keeps the win.
import {test} from "node:test";
import assert from "node:assert/strict";
import {dump, openGame, useSiteAndBrowser, waitFor, waitReady,
        winLevelOne} from "./harness.mjs";

const env = useSiteAndBrowser();

const board = (d) => d.pieces && d.pieces.length > 0;
// The level is won and its best score is saved once the end window shows.
const wonScreen = (d) => d.progress.game_over && d.progress.game_win;
const syncs = (page) => page.evaluate(() => window.tintboxPersist.syncs);

test("a reload keeps the progress", async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url);
  try {
    await winLevelOne(page);
    const won = await waitFor(page, wonScreen, "the win screen");
    assert.ok(won.progress.best_score > 0);
    // The write-back follows the commit by a moment.
    await page.waitForFunction(() => !window.tintboxPersist.dirty && !window.tintboxPersist.running);
    await page.reload();
    await waitReady(page);
    const back = await waitFor(page, board, "a board after the reload");
    assert.equal(back.progress.best_score, won.progress.best_score);
    assert.equal(back.progress.money, won.progress.money);
  } finally {
    await ctx.close();
  }
});

test("a page hidden right after a win keeps it", async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url);
  try {
    await winLevelOne(page);
    const won = await waitFor(page, wonScreen, "the win screen");
    const before = await syncs(page);
    // Hidden before the debounced write-back is due; then the page is gone.
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", {value: "hidden", configurable: true});
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await page.waitForFunction((n) => window.tintboxPersist.syncs > n && !window.tintboxPersist.dirty &&
                                      !window.tintboxPersist.running, before, {timeout: 5000});
    await page.close();
    const again = await ctx.newPage();
    await again.goto(env.site.url);
    await waitReady(again);
    const back = await waitFor(again, board, "a board in a new page");
    assert.ok(won.progress.best_score > 0);
    assert.equal(back.progress.best_score, won.progress.best_score);
  } finally {
    await ctx.close();
  }
});

test("a save that cannot be written back is shown", async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url);
  try {
    await waitFor(page, board, "a board");
    // IndexedDB refusing every write (a full or locked store).
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = function () { throw new DOMException("full", "QuotaExceededError"); };
      Module.FS.writeFile("/save/probe.txt", "x");
      window.dispatchEvent(new Event("pagehide"));
    });
    await page.waitForFunction(() => window.tintboxPersist.failures > 0, null, {timeout: 5000});
    const notice = await page.locator("#notice").innerText();
    assert.match(notice, /could not be saved/);
    assert.ok(await page.locator("#notice").isVisible());
    assert.ok((await dump(page)).pieces.length > 0, "the game plays on");
  } finally {
    await ctx.close();
  }
});
