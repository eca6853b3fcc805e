// The browser's first frames are the native window's: the page stopped after 60 game steps is
// compared with `tintbox --screenshot --frames 60` of the same seed at the same size.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {readFileSync} from "node:fs";
import path from "node:path";
import {openGame, root, tempDir, useSiteAndBrowser} from "./harness.mjs";

const env = useSiteAndBrowser();
let tmp;
before(() => {
  tmp = tempDir("tintbox-boot-");
});
after(() => {
  tmp?.remove();
});

// Share of pixels whose colour differs by more than `threshold` in some channel, and the mean
// difference; decoded and compared by the browser (node has no PNG decoder of its own).
async function compare(page, a, b, threshold) {
  return page.evaluate(async ([a, b, threshold]) => {
    const load = (src) => new Promise((ok, fail) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = fail;
      img.src = "data:image/png;base64," + src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height)
      return {size: [ia.width, ia.height, ib.width, ib.height]};
    const px = (img) => {
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = px(ia), pb = px(ib);
    let off = 0, sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]),
                         Math.abs(pa[i + 2] - pb[i + 2]));
      sum += d;
      if (d > threshold) off++;
    }
    const n = pa.length / 4;
    return {off: off / n, mean: sum / n};
  }, [a.toString("base64"), b.toString("base64"), threshold]);
}

test("the first game frame matches the native screenshot", async (t) => {
  const native = path.join(tmp.dir, "native.png");
  execFileSync(process.env.TINTBOX_NATIVE || path.join(root, "build/dev/src/desktop/tintbox"),
               ["--screenshot", native, "--frames", "60", "--seed", "1", "--content",
                path.join(root, "content"), "--save",
                path.join(tmp.dir, "save.db")],
               {env: {...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy"},
                stdio: ["ignore", "ignore", "pipe"]});
  const {ctx, page, problems} = await openGame(env.browser, env.site.url, {
    width: 540, height: 960, scale: 1, query: "frames=60&seed=1"});
  try {
    await page.waitForFunction(() => window.tintboxSteps() >= 60);
    // Two animation frames more: one at least drawn whole after the last step.
    await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(() => done()))));
    const web = await page.screenshot();  // the canvas fills a 9:16 page
    const r = await compare(page, readFileSync(native), web, 48);
    assert.equal(r.size, undefined, `sizes differ: ${r.size}`);
    t.diagnostic(`pixels off ${(r.off * 100).toFixed(3)} %, mean difference ${r.mean.toFixed(3)}`);
    // Software rasterisers round edges differently: a thin seam of pixels, not a different frame.
    assert.ok(r.off < 0.005, `${(r.off * 100).toFixed(2)} % of the pixels differ`);
    assert.ok(r.mean < 1.0, `mean difference ${r.mean.toFixed(2)}`);
    assert.deepEqual(problems, []);
  } finally {
    await ctx.close();
  }
});
