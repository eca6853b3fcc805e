// A tablet turned to landscape keeps playing: the page keeps a portrait column of the full height,
// so the HUD and the palette stay on screen and a touch still lands where it is aimed. A phone on
// its side (too short for the column's text and targets) is asked to turn upright instead.
import {test} from "node:test";
import assert from "node:assert/strict";
import {aimPalette, aimPiece, openGame, tapAt, useSiteAndBrowser, viewportOf, waitFor,
        waitSteps} from "./harness.mjs";

const env = useSiteAndBrowser();

const inside = (p, w, h) => p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;

const turnCard = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById("turn")).display !== "none");

test("a phone on its side asks to be turned, and plays again upright", async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url, {width: 390, height: 844, scale: 2});
  try {
    await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
    assert.equal(await turnCard(page), false);
    await page.setViewportSize({width: 844, height: 390});
    assert.equal(await turnCard(page), true);
    await page.setViewportSize({width: 390, height: 844});
    assert.equal(await turnCard(page), false);
  } finally {
    await ctx.close();
  }
});

test("a tablet turned to landscape keeps the HUD and the palette on screen", async () => {
  const {ctx, page, problems} = await openGame(env.browser, env.site.url,
                                               {width: 768, height: 1024, scale: 2});
  try {
    const d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
    await page.setViewportSize({width: 1024, height: 768});
    await waitSteps(page, 10);
    const v = await viewportOf(page);
    const density = Math.min(v.scale, 2);
    const c = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return {w: c.width, h: c.height, left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    });
    // A centred portrait column: the full height, 9:16, at the device's pixel density.
    assert.equal(c.top, 0);
    assert.equal(c.bottom, v.height);
    assert.equal(c.right - c.left, Math.floor(v.height * 9 / 16));
    assert.equal(c.h, v.height * density);
    assert.ok(Math.abs((c.left + c.right) / 2 - v.width / 2) <= 1, "centred");
    // The HUD sits at the column's top edge, on screen; every palette button is inside it.
    const colours = [...new Set(d.pieces)];
    for (const k of colours) {
      const p = await aimPalette(page, k);
      assert.ok(inside(p, v.width, v.height) && p.x >= c.left && p.x <= c.right, `palette ${k} at ${p.x},${p.y}`);
    }
    // And a move still goes where the finger is.
    const first = d.pieces[0];
    const other = d.pieces.findIndex((x) => x !== first);
    await tapAt(page, await aimPalette(page, first));
    await waitSteps(page, 3);
    await tapAt(page, await aimPiece(page, other));
    const after = await waitFor(page, (x) => x.moves === 1, "one move");
    assert.equal(after.pieces[other], first);
    // Back to portrait: the whole screen again.
    assert.equal(await turnCard(page), false);
    await page.setViewportSize({width: 768, height: 1024});
    await waitSteps(page, 5);
    const p = await viewportOf(page);
    const cw = Math.min(p.width, Math.floor(p.height * 9 / 16));
    const back = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepEqual(back, [cw * density, p.height * density]);
    assert.deepEqual(problems, []);
  } finally {
    await ctx.close();
  }
});
