// The browser build's figures, in headless Chromium under SwiftShader (software WebGL2), side by
// side in one run:
//   - what a first visit transfers (the served, compressed bytes the page's resources report);
//   - navigation to the first interactive game frame (the board is there to touch), against the
//     same page with an empty scene (its first frame);
//   - play on the biggest level (the most pieces) on a 412 x 915 phone at 2.625 device pixels per
//     CSS pixel with the CPU slowed 4x (DevTools' throttle): frames and game steps per second, and
//     how much of the wall time the page's main thread is busy, with the canvas capped at 2 device
//     pixels per CSS pixel (as shipped) and uncapped, side by side; screenshots of both go to
//     --shots DIR when given, to look at the text. The busy time is the page's own work: the
//     animation-frame callbacks (the game's frame: its steps, its GL calls and any wait for the GPU
//     they force), timed in the page. The browser's task time is printed beside it; under
//     SwiftShader it also holds the software compositor reading the canvas back every frame, which
//     even the empty page spends most of its time on and which a phone's GPU does elsewhere.
//   - a long session's memory: the solver's bot plays --levels N levels (default 150) in the page
//     (?autoplay=N, the headless autoplay, one level an animation frame), against a page that
//     played one level; beside them a page that played a fifth of N (a session that only grows
//     is higher after N than after N / 5) and one that played only level N + 1, the level the
//     long session ends on, so what a session keeps is told apart from what the level on screen
//     holds.
//     Each page is a fresh one; the figures are read when the run is over: the allocator's bytes
//     in use, the most it ever took from the wasm memory, and the wasm memory (which never shrinks).
//   - with --base-site DIR (another tree's build/web/site): the same play and the same sessions
//     on that site, in turns with this one, for a before / after table.
// Goals, each printed with its figure and verdict: main thread busy at most 30 % of the wall time
// while playing (capped), and 60 game steps a second kept (59.5 or more); the heap after N levels
// within 10 % of the heap after one, by bytes in use and by the allocator's peak.
// Usage: node bench/web_bench.mjs [--level N] [--runs N] [--seconds S] [--scale DPR]
//                                 [--throttle X] [--levels N] [--shots DIR] [--base-site DIR]
//                                 [--check]
// (scripts/web-build first; TINTBOX_SITE names another built site, e.g. an older tree's)
import {spawn} from "node:child_process";
import {existsSync, readdirSync, readFileSync} from "node:fs";
import path from "node:path";
import {launch, openGame, root, startSite, waitFor} from "../tests/web/harness.mjs";

const flags = ["--level", "--runs", "--seconds", "--scale", "--throttle", "--levels", "--shots",
               "--base-site"];
const usage = "usage: node bench/web_bench.mjs [--level N] [--runs N] [--seconds S] [--scale DPR]\n" +
              "       [--throttle X] [--levels N] [--shots DIR] [--base-site DIR] [--check]\n" +
              "(scripts/web-build first)\n";
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--help" || a === "-h") {
    process.stdout.write(usage);
    process.exit(0);
  }
  if (a === "--check") continue;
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
const levelDir = path.join(root, "content/templates/levels");
const shippedLevels = readdirSync(levelDir).filter((f) => /^level\d+\.json$/.test(f)).length;
// The shipped level with the most pieces (the last of those, by number, as desktop_bench.sh).
function biggestLevel() {
  const dir = levelDir;
  let best = [0, 1];
  for (const f of readdirSync(dir)) {
    const m = f.match(/^level(\d+)\.json$/);
    if (!m) continue;
    const doc = JSON.parse(readFileSync(path.join(dir, f), "utf8"));
    for (const c of (doc.root && doc.root.components) || []) {
      const n = c.type === "LevelBuilder" && c.fields && c.fields.items ? c.fields.items.length : 0;
      const k = Number(m[1]);
      if (n > best[0] || (n === best[0] && k > best[1])) best = [n, k];
    }
  }
  return best[1];
}
const level = arg("--level", 0) || biggestLevel();
const runs = arg("--runs", 5);
const seconds = arg("--seconds", 5);
const scale = arg("--scale", 2.625);
const throttle = arg("--throttle", 4);
const levels = arg("--levels", 150);
if (!Number.isInteger(levels) || levels >= shippedLevels) {
  console.error(`web_bench: --levels takes a whole number below the ${shippedLevels} shipped levels` +
                ` (the session ends on the next one), not ${levels}`);
  process.exit(2);
}
const shots = process.argv.includes("--shots") ? process.argv[process.argv.indexOf("--shots") + 1]
                                               : null;
const check = process.argv.includes("--check");
const baseSite = process.argv.includes("--base-site")
                     ? process.argv[process.argv.indexOf("--base-site") + 1] : null;
if (baseSite && !existsSync(path.join(baseSite, "build.json"))) {
  console.error(`web_bench: no built site at ${baseSite}`);
  process.exit(2);
}
// Another built site on its own loopback port.
function serveSite(dir) {
  const child = spawn(process.execPath, [path.join(root, "src/web/serve.mjs"), dir, "--port", "0"],
                      {stdio: ["ignore", "pipe", "inherit"]});
  return new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/serving (http:\/\/[^ ]+\/)/);
      if (m) resolve({url: m[1], stop: () => child.kill()});
    });
    child.on("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
}
const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const site = await startSite();
const base = baseSite ? await serveSite(baseSite) : null;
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
  // Steady play on the biggest level, on a phone's screen and a phone's CPU: the canvas as
  // shipped (at most 2 device pixels per CSS pixel) and uncapped, taken in turns.
  const play = async (url, capped, shot) => {
    // Every animation-frame callback timed: the page's own work, whatever it waits for.
    const initScript = (uncap) => {
      if (uncap) window.tintboxMaxPixelRatio = Infinity;
      window.tintboxFrameMs = 0;
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (cb) => raf((t) => {
        const t0 = performance.now();
        try {
          cb(t);
        } finally {
          window.tintboxFrameMs += performance.now() - t0;
        }
      });
    };
    const {ctx, page} = await openGame(browser, url, {
      width: 412, height: 915, scale, query: `level=${level}`,
      initScript: `(${initScript})(${!capped})`});
    const d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
    await page.waitForTimeout(1000);
    const cdp = await ctx.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: throttle});
    await cdp.send("Performance.enable");
    const metric = async () => Object.fromEntries(
        (await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
    await page.waitForTimeout(500);
    const m0 = await metric();
    const s0 = await page.evaluate(() => window.tintboxSteps());
    const f0 = await page.evaluate(() => window.tintboxFrameMs);
    const frames = await page.evaluate((ms) => new Promise((ok) => {
      let n = 0;
      const t0 = performance.now();
      const tick = () => (performance.now() - t0 < ms ? (n++, requestAnimationFrame(tick)) : ok(n));
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const m1 = await metric();
    const s1 = await page.evaluate(() => window.tintboxSteps());
    const f1 = await page.evaluate(() => window.tintboxFrameMs);
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: 1});
    const [width, height] = await page.evaluate(() => {
      const c = document.querySelector("canvas");
      return [c.width, c.height];
    });
    if (shot) await page.screenshot({path: shot});
    const wall = m1.Timestamp - m0.Timestamp;
    const r = {
      width, height, fps: +(frames / wall).toFixed(1),
      game_steps_per_s: +((s1 - s0) / wall).toFixed(1),
      busy_percent: +((f1 - f0) / 10 / wall).toFixed(1),
      task_percent: +((m1.TaskDuration - m0.TaskDuration) * 100 / wall).toFixed(1),
      script_ms_per_s: Math.round((m1.ScriptDuration - m0.ScriptDuration) * 1000 / wall),
    };
    await ctx.close();
    return {pieces: d.pieces.length, r};
  };
  const taken = {capped: [], uncapped: [], base: []};
  let pieces = 0;
  for (let i = 0; i < Math.min(runs, 3); i++) {
    for (const capped of [true, false]) {
      const shot = shots && i === 0 ? path.join(shots, capped ? "capped.png" : "uncapped.png") : null;
      const p = await play(site.url, capped, shot);
      pieces = p.pieces;
      taken[capped ? "capped" : "uncapped"].push(p.r);
    }
    if (base) taken.base.push((await play(base.url, true, null)).r);
  }
  // A long session's memory, and the two pages it is held against, on each site in turns.
  const session = async (url, query) => {
    const {ctx, page, problems} = await openGame(browser, url, {query});
    try {
      const deadline = Date.now() + 900000;
      for (;;) {
        const a = await page.evaluate(() => window.tintboxAutoplay());
        if (a.error || (a.done && a.won !== a.levels))
          throw new Error(`?${query}: ${a.error || `won ${a.won} of ${a.levels}`}`);
        if (a.done) break;
        if (problems.length) throw new Error(`?${query}: ${problems[0]}`);
        if (Date.now() > deadline) throw new Error(`?${query}: ${a.played} levels played in 15 min`);
        await page.waitForTimeout(100);
      }
      const heap = await page.evaluate(() => window.tintboxHeap());
      const d = await page.evaluate(() => window.tintboxDump());
      return {...heap, level_on_screen: d.progress && d.progress.level};
    } finally {
      await ctx.close();
    }
  };
  const fifth = Math.max(1, Math.round(levels / 5));
  const sessions = [["one", "autoplay=1"], ["fifth", `autoplay=${fifth}`],
                    ["long", `autoplay=${levels}`], ["alone", `level=${levels + 1}&autoplay=1`]];
  const memory = async (url) => {
    const r = {};
    for (const [k, q] of sessions) r[k] = await session(url, q);
    const ratio = (key) => +(r.long[key] / r.one[key]).toFixed(3);
    return {...r, in_use_ratio: ratio("in_use"), peak_ratio: ratio("peak_footprint"),
            memory_ratio: ratio("memory")};
  };
  out.memory = {levels, this: await memory(site.url)};
  if (base) out.memory.base_site = {dir: baseSite, ...(await memory(base.url))};
  const mid = (list) => Object.fromEntries(Object.keys(list[0]).map((k) => [k, median(list.map((x) => x[k]))]));
  out.play = {level, pieces, css: "412x915", device_pixel_ratio: scale, cpu_throttle: throttle,
              capped: mid(taken.capped), uncapped: mid(taken.uncapped)};
  if (base) out.play.base_site = {dir: baseSite, ...mid(taken.base)};
} finally {
  await browser.close();
  site.stop();
  if (base) base.stop();
}
console.log(JSON.stringify(out));
{
  const mib = (b) => (b / 1048576).toFixed(2).padStart(8);
  console.log(`${"heap, MiB".padEnd(28)} ${"in use".padStart(8)} ${"peak".padStart(8)} ` +
              `${"memory".padStart(8)}  level on screen`);
  const rows = [["this", out.memory.this], ["base", out.memory.base_site]];
  for (const [name, m] of rows) {
    if (!m) continue;
    const fifth = Math.max(1, Math.round(levels / 5));
    for (const [k, what] of [["one", "after 1 level"], ["fifth", `after ${fifth} levels`],
                             ["long", `after ${levels} levels`],
                             ["alone", `level ${levels + 1} alone`]])
      console.log(`${(name + ": " + what).padEnd(28)} ${mib(m[k].in_use)} ${mib(m[k].peak_footprint)} ` +
                  `${mib(m[k].memory)}  ${m[k].level_on_screen}`);
  }
}
const goals = [
  ["main thread busy while playing, % of wall time (capped)", out.play.capped.busy_percent, "<=", 30],
  ["game steps per second (capped)", out.play.capped.game_steps_per_s, ">=", 59.5],
  [`heap in use after ${levels} levels over after one`, out.memory.this.in_use_ratio, "<=", 1.1],
  [`allocator's peak after ${levels} levels over after one`, out.memory.this.peak_ratio, "<=", 1.1],
  [`wasm memory after ${levels} levels over after one`, out.memory.this.memory_ratio, "<=", 1.1],
];
let missed = 0;
for (const [what, figure, op, goal] of goals) {
  const ok = op === "<=" ? figure <= goal : figure >= goal;
  if (!ok) missed++;
  console.log(`goal: ${what}: ${figure} (${op} ${goal}) ${ok ? "met" : "MISSED"}`);
}
if (check && missed) process.exit(1);
