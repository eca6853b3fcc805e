// Level 1 played to a win by touch alone on phone-shaped screens, read back through the page's
// state dump (the headless host's JSON); the audio context runs once the first tap is in, and the
// game's haptics reach navigator.vibrate. In every engine (WebKit taps with a mouse pointer: its
// WebDriver has no touch screen here, see engines.mjs).
import {test} from "node:test";
import assert from "node:assert/strict";
import {engine, openGame, useSiteAndBrowser, viewportOf, waitFor, winLevelOne} from "./harness.mjs";

const env = useSiteAndBrowser();

const phones = [
  {width: 390, height: 844, scale: 2},
  {width: 390, height: 844, scale: 3},
  {width: 360, height: 640, scale: 2},
];

for (const phone of phones) {
  test(`level 1 is won by touch at ${phone.width}x${phone.height} @${phone.scale}`, async () => {
    const {ctx, page, problems} = await openGame(env.browser, env.site.url, phone);
    try {
      // The phone's vibrator, as the page sees it (the game looks it up at each pulse).
      await page.evaluate(() => {
        window.vibrations = [];
        Object.defineProperty(navigator, "vibrate", {
          value: (p) => (window.vibrations.push({p, at: performance.now()}), true), configurable: true,
        });
      });
      const screen = await viewportOf(page);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        const r = c.getBoundingClientRect();
        return {w: c.width, h: c.height, cssW: r.width, cssH: r.height, left: r.left, top: r.top};
      });
      // The canvas fills the portrait screen at the device's pixel density, two at the most (a
      // screen wider than 9:16, as WebKit's window here, gets a column of the full height).
      const density = Math.min(screen.scale, 2);
      const width = Math.min(screen.width, Math.floor(screen.height * 9 / 16));
      assert.equal(canvas.cssW, width);
      assert.equal(canvas.cssH, screen.height);
      assert.equal(canvas.w, Math.round(width * density));
      assert.equal(canvas.h, Math.round(screen.height * density));
      const before = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
      assert.equal(before.progress.level, 1);
      assert.equal(before.moves, 0);

      const won = await winLevelOne(page);
      assert.equal(won.level_state.level_completed, true);
      assert.ok(won.pieces.every((c) => c === won.pieces[0]), "the board is one colour");
      assert.ok(won.moves >= 1);
      const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                              Module.SDL2.audioContext.state);
      // Firefox finds no sound device on this machine, so its context cannot start running there.
      assert.equal(audio, engine === "firefox" ? "suspended" : "running");
      // The game's haptic moments (the taps, the win) reach the vibrator.
      const vibrations = await page.evaluate(() => window.vibrations.map((v) => v.at));
      assert.ok(vibrations.length > 0, "no vibration during a won level");
      // A wave's pulses merge: the motor is started at most once per 50 ms (a frame's slack aside).
      const gaps = vibrations.slice(1).map((t, i) => t - vibrations[i]);
      assert.ok(gaps.every((g) => g >= 45), `pulses ${Math.min(...gaps).toFixed(1)} ms apart`);
      // The page itself neither scrolls nor zooms under the finger.
      const scroll = await page.evaluate(() => [window.scrollX, window.scrollY,
                                                window.visualViewport ? visualViewport.scale : 1]);
      assert.deepEqual(scroll, [0, 0, 1]);
      assert.deepEqual(problems, []);
    } finally {
      await ctx.close();
    }
  });
}
