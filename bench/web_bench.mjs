// The browser build's figures, in headless Chromium under SwiftShader (software WebGL2), side by
// side in one run:
//   - what a first visit transfers (the served, compressed bytes the page's resources report);
//   - navigation to the first interactive game frame (the board is there to touch), against the
//     same page with an empty scene (its first frame);
//   - frame rate, game steps and main-thread script time per second on a level, on a 390 x 844
//     screen at 3 device pixels per CSS pixel, with the canvas size the page draws at.
// Usage: node bench/web_bench.mjs [--level N] [--runs N] [--seconds S] [--scale DPR]
// (scripts/web-build first)
import {launch, openGame, startSite, waitFor} from "../tests/web/harness.mjs";

const flags = ["--level", "--runs", "--seconds", "--scale"];
const usage = "usage: node bench/web_bench.mjs [--level N] [--runs N] [--seconds S] [--scale DPR]\n" +
              "(scripts/web-build first)\n";
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--help" || a === "-h") {
    process.stdout.write(usage);
    process.exit(0);
  }
  if (!flags.includes(a) || i + 1 >= process.argv.length) {
    console.error(`web_bench: ${flags.includes(a) ? a + " needs a value" : "unknown argument " + a}\n${usage}`);
    process.exit(2);
  }
  ++i;
}
const arg = (name, def) => {
  const i = process.argv.indexOf(name);
  if (i < 0) return def;
  const v = Number(process.argv[i + 1]);
  if (!Number.isFinite(v) || v <= 0) {
    console.error(`web_bench: ${name} takes a number above 0, not ${process.argv[i + 1]}`);
    process.exit(2);
  }
  return v;
};
const level = arg("--level", 28);
const runs = arg("--runs", 5);
const seconds = arg("--seconds", 5);
const scale = arg("--scale", 3);
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const site = await startSite();
const browser = await launch();
const out = {};
try {
  // First visit: a new context (empty caches), every resource's transferred bytes.
  {
    const {ctx, page} = await openGame(browser, site.url);
    out.first_visit = await page.evaluate(() => {
      const r = {};
      let total = 0, decoded = 0;
      for (const e of performance.getEntriesByType("resource").concat(
               performance.getEntriesByType("navigation"))) {
        const name = new URL(e.name).pathname.replace(/^\//, "") || "index.html";
        r[name] = e.transferSize;
        total += e.transferSize;
        decoded += e.decodedBodySize;
      }
      return {bytes: total, decoded_bytes: decoded, files: r};
    });
    await ctx.close();
  }
  // Navigation to the first frame: the game against the empty scene, alternating.
  const ready = {game: [], empty: []};
  for (let i = 0; i < runs; i++) {
    for (const [kind, query] of [["game", ""], ["empty", "empty=1"]]) {
      // Interactive: the first animation frame whose state has the board to touch, stamped by
      // the page itself from the start, so the time is not the moment the bench began to look.
      const stampInteractive = () => {
        const look = () => {
          let d = null;
          try {
            d = window.tintboxReadyAt !== undefined && window.tintboxDump();
          } catch {
            // not up yet
          }
          if (d && d.pieces && d.pieces.length > 0) window.tintboxInteractiveAt = performance.now();
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      };
      const {ctx, page} = await openGame(
          browser, site.url, {query, initScript: kind === "game" ? stampInteractive : null});
      if (kind === "game") {
        await page.waitForFunction(() => window.tintboxInteractiveAt !== undefined, null,
                                   {timeout: 90000});
        ready[kind].push(await page.evaluate(() => window.tintboxInteractiveAt));
      } else {
        ready[kind].push(await page.evaluate(() => window.tintboxReadyAt));
      }
      await ctx.close();
    }
  }
  out.first_frame_ms = {game: Math.round(median(ready.game)), empty: Math.round(median(ready.empty)),
                        ratio: +(median(ready.game) / median(ready.empty)).toFixed(2), runs};
  // Steady play on a big level at a phone's full pixel density.
  {
    const {ctx, page} = await openGame(browser, site.url,
                                       {width: 390, height: 844, scale, query: `level=${level}`});
    const d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
    await page.waitForTimeout(1000);
    const cdp = await ctx.newCDPSession(page);
    await cdp.send("Performance.enable");
    const metric = async () => Object.fromEntries(
        (await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
    const m0 = await metric();
    const s0 = await page.evaluate(() => window.tintboxSteps());
    const frames = await page.evaluate((ms) => new Promise((ok) => {
      let n = 0;
      const t0 = performance.now();
      const tick = () => (performance.now() - t0 < ms ? (n++, requestAnimationFrame(tick)) : ok(n));
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const m1 = await metric();
    const s1 = await page.evaluate(() => window.tintboxSteps());
    // The pixels drawn, not the screen's: the page caps its density.
    const [width, height] = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      return [c.width, c.height];
    });
    out.play = {
      level, pieces: d.pieces.length, css: "390x844", device_pixel_ratio: scale, width, height,
      fps: +(frames / seconds).toFixed(1),
      game_steps_per_s: +((s1 - s0) / seconds).toFixed(1),
      script_ms_per_s: Math.round((m1.ScriptDuration - m0.ScriptDuration) * 1000 / seconds),
      task_ms_per_s: Math.round((m1.TaskDuration - m0.TaskDuration) * 1000 / seconds),
    };
    await ctx.close();
  }
} finally {
  await browser.close();
  site.stop();
}
console.log(JSON.stringify(out));
