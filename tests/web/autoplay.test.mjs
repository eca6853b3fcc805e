// ?autoplay=N: the solver's bot plays N levels in the page, as the headless autoplay does, for a
// benchmark to watch a long session; a count the game's option parser refuses is shown, not played.
// A page keeps what a dump lists only once something reads dumps.
import {test} from "node:test";
import assert from "node:assert/strict";
import {dump, openGame, phoneContext, steps, useSiteAndBrowser} from "./harness.mjs";

const env = useSiteAndBrowser();

test("?autoplay=2 wins two levels through the page and stands still on the third", async () => {
  const {ctx, page, problems} = await openGame(env.browser, env.site.url, {query: "autoplay=2"});
  try {
    await page.waitForFunction(() => window.tintboxAutoplay().done, null, {timeout: 120000});
    assert.deepEqual(await page.evaluate(() => window.tintboxAutoplay()),
                     {levels: 2, played: 2, won: 2, done: true});
    const d = await dump(page);
    assert.equal(d.progress.level, 3);
    assert.ok(d.pieces.length > 0, "the third level's board is up");
    // Nothing had asked for a dump: the hooks, saves and analytics calls of the two levels were
    // not kept for one.
    assert.deepEqual([d.hooks.length, d.saved_keys.length, d.analytics.length], [0, 0, 0]);
    const heap = await page.evaluate(() => window.tintboxHeap());
    assert.ok(heap.in_use > 0 && heap.in_use <= heap.footprint &&
              heap.footprint <= heap.peak_footprint && heap.peak_footprint <= heap.memory,
              JSON.stringify(heap));
    const before = await steps(page);
    await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(() => done()))));
    assert.equal(await steps(page), before, "the game stepped after the run");
    assert.deepEqual(problems, []);
  } finally {
    await ctx.close();
  }
});

test("a count the option parser refuses is shown and nothing is played", async () => {
  for (const value of ["x", "100001", ""]) {
    const ctx = await phoneContext(env.browser);
    try {
      const page = await ctx.newPage();
      await page.goto(`${env.site.url}?autoplay=${value}`);
      await page.waitForFunction(() => getComputedStyle(document.getElementById("failure"))
                                           .display !== "none", null, {timeout: 90000});
      const text = await page.evaluate(() => document.getElementById("failure-text").textContent);
      assert.match(text, /--autoplay needs a whole number/, `?autoplay=${value}`);
      assert.equal(await page.evaluate(() => window.tintboxReadyAt === undefined), true);
    } finally {
      await ctx.close();
    }
  }
});
