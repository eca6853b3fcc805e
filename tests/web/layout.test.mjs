// The layout a thumb meets at three phone screens: the smallest button reach, the smallest caption
// and the closest two board pieces of level 1, in CSS pixels, printed for the record; targets are
// at least 44 px and captions 12 px; a phone on its side gets the card that asks to turn it
// upright, and a portrait screen none.
import {test} from "node:test";
import assert from "node:assert/strict";
import {engine, openGame, useSiteAndBrowser, viewportOf, waitFor} from "./harness.mjs";

const env = useSiteAndBrowser();

const screens = [
  {width: 360, height: 640, scale: 3},
  {width: 412, height: 915, scale: 2.625},
  {width: 915, height: 412, scale: 2.625},
];

for (const s of screens) {
  test(`layout at ${s.width}x${s.height}`, async (t) => {
    const {ctx, page} = await openGame(env.browser, env.site.url, s);
    try {
      await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
      const v = await viewportOf(page);
      const turned = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
      const landscapePhone = v.width > v.height && v.height <= 540;
      assert.equal(turned, landscapePhone, "the turn card shows on a phone on its side only");
      if (landscapePhone) {
        t.diagnostic(`${engine} ${v.width}x${v.height}: turn card`);
        return;
      }
      const l = await page.evaluate(() => window.tintboxLayout());
      const f = (x) => x.toFixed(1);
      t.diagnostic(`${engine} ${v.width}x${v.height}: smallest target ${f(l.smallestTarget)} px (` +
                   l.buttons.slice(0, 3).map((b) => `${b.name} ${f(b.size)}`).join(", ") +
                   `), smallest text ${f(l.smallestText)} px (` +
                   l.texts.slice(0, 3).map((x) => `"${x.text}" ${f(x.px)}`).join(", ") +
                   `), pieces ${f(l.pieceSpacing)} px apart`);
      assert.ok(l.buttons.length > 0 && l.texts.length > 0 && l.pieceSpacing > 0);
      // A thumb's target and a readable caption on a phone from 360 px wide.
      assert.ok(l.smallestTarget >= 44 - 0.01, `a ${f(l.smallestTarget)} px target`);
      assert.ok(l.smallestText >= 12 - 0.01, `a ${f(l.smallestText)} px caption`);
    } finally {
      await ctx.close();
    }
  });
}
