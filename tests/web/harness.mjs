// What every browser test shares: the built site served on loopback, one of three browser engines
// (TINTBOX_BROWSER: chromium, the default, through playwright-core; firefox, Debian's firefox-esr
// through puppeteer-core over WebDriver BiDi; webkit, WebKitGTK's MiniBrowser through its W3C
// WebDriver), phone-shaped pages, and touch input aimed through the game's own aiming (the same
// points a headless script presses). No browser is downloaded: each is the system's own.
//
//   const env = useSiteAndBrowser();            // TINTBOX_SITE or build/web/site, for the file
//   test("...", async () => {
//     const {page} = await openGame(env.browser, env.site.url, {width: 390, height: 844});
//     await tapAt(page, await aimPalette(page, 0));
//   });
//
// Firefox and WebKit get a page shaped like playwright's (evaluate, waitForFunction, reload,
// screenshot, locator(...).innerText, ...), so a test reads the same in every engine. Where an
// engine cannot do a thing, `engineCan` says so and the test says what it leaves out:
//   - WebKit's window is no narrower than its toolbar (447 CSS px) and has a pixel ratio of 1;
//     `page.viewport` is the size the page really got.
//   - WebKit's WebDriver has no init scripts and reports no page errors.
//   - Only Chromium can take the network away from a page; elsewhere the stopped server is the
//     offline case.
// Firefox and WebKit draw WebGL only with a display: the harness starts a private Xvfb for them.
import {execFileSync, spawn} from "node:child_process";
import {existsSync, mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";
import {after, before} from "node:test";
import {chromium} from "playwright-core";
import {launchFirefox, launchWebKit, startDisplay} from "./engines.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const siteDir = process.env.TINTBOX_SITE || path.join(root, "build/web/site");
export const engine = process.env.TINTBOX_BROWSER || "chromium";
if (!["chromium", "firefox", "webkit"].includes(engine))
  throw new Error(`TINTBOX_BROWSER=${engine}: chromium, firefox or webkit`);
export const engineCan = {
  initScript: engine !== "webkit",
  pageErrors: engine !== "webkit",
  offline: engine === "chromium",
  pixelRatio: engine !== "webkit",
};

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function onPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  return null;
}

// The Chromium on PATH (Debian's by default) or the one TINTBOX_CHROMIUM names.
export function chromiumPath() {
  if (process.env.TINTBOX_CHROMIUM) return process.env.TINTBOX_CHROMIUM;
  const p = onPath(["chromium", "chromium-browser"]);
  if (!p) throw new Error("no chromium on PATH (scripts/setup installs it)");
  return p;
}

// The site (or a copy of it in `dir`) served on loopback.
export async function startSite(dir = siteDir) {
  if (!existsSync(path.join(dir, "build.json")))
    throw new Error(`no built site at ${dir} (scripts/web-build makes it)`);
  const child = spawn(process.execPath, [path.join(root, "src/web/serve.mjs"), dir, "--port", "0"],
                      {stdio: ["ignore", "pipe", "inherit"]});
  const url = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/[^ ]+\/)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return {url, stop: () => child.kill()};
}

// The Chromium the tests and the benchmark drive (playwright's own browser object).
export async function launch() {
  // No background traffic: the machine has no network but loopback. Playwright adds
  // --no-sandbox itself; SwiftShader gives WebGL2 without a GPU.
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
           "--disable-default-apps", "--disable-features=Translate,MediaRouter"],
  });
}

// The engine TINTBOX_BROWSER names, and the display it needs (stopped with the browser).
export async function launchEngine() {
  if (engine === "chromium") return launch();
  const x = await startDisplay();
  try {
    const browser = engine === "firefox" ? await launchFirefox(x.display) : await launchWebKit(x.display);
    const close = browser.close;
    browser.close = async () => {
      try {
        await close();
      } finally {
        x.stop();
      }
    };
    return browser;
  } catch (e) {
    x.stop();
    throw e;
  }
}

// The site served and one browser for all the tests of a file: started before the first, closed
// after the last. A test may stop the site itself (env.site.stop()).
export function useSiteAndBrowser() {
  const env = {site: null, browser: null};
  before(async () => {
    env.site = await startSite();
    env.browser = await launchEngine();
  });
  after(async () => {
    await env.browser?.close();
    env.site?.stop();
  });
  return env;
}

// A browser context shaped like a phone (its own storage): pages opened in it share it, as two tabs
// of one browser do. One CSS px a device px unless a test asks: the tests of saves, updates and
// hints need no dense canvas, and software WebGL pays for every pixel (at 2x, four times the
// work); the layout and touch tests name the densities they check. `initScript` runs in each
// page before any of the page's own scripts (not in WebKit: engineCan.initScript).
export async function phoneContext(browser, {width = 390, height = 844, scale = 1,
                                             initScript = null} = {}) {
  const ctx = await browser.newContext({
    viewport: {width, height}, deviceScaleFactor: scale, hasTouch: true, isMobile: true,
  });
  if (initScript) await ctx.addInitScript(initScript);
  return ctx;
}

// A phone-shaped page with touch, the game loaded and its first frame up. `page.viewport` (where
// set) is the size the page got, which WebKit's window may not match.
export async function openGame(browser, url, {width = 390, height = 844, scale = 1, query = "",
                                              context = null, initScript = null} = {}) {
  const ctx = context || await phoneContext(browser, {width, height, scale, initScript});
  const page = await ctx.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(url + (query ? "?" + query : ""));
  await waitReady(page);
  return {ctx, page, problems};
}

// The size the page is laid out at, CSS pixels.
export const viewportOf = (page) => page.evaluate(() => ({width: innerWidth, height: innerHeight,
                                                           scale: devicePixelRatio}));

export async function waitReady(page) {
  await page.waitForFunction(() => window.tintboxReadyAt !== undefined, null, {timeout: 90000});
}

export const dump = (page) => page.evaluate(() => window.tintboxDump());

// Game steps (1/60 s each) since the page loaded.
export const steps = (page) => page.evaluate(() => window.tintboxSteps());

export async function waitSteps(page, n) {
  const start = await steps(page);
  await page.waitForFunction((s) => window.tintboxSteps() >= s, start + n, {timeout: 120000});
}

// Waits, in game steps, until `test(dump)` holds; fails after `maxSteps`.
export async function waitFor(page, test, what, maxSteps = 1200) {
  const start = await steps(page);
  for (;;) {
    const d = await dump(page);
    if (test(d)) return d;
    if ((await steps(page)) - start > maxSteps) throw new Error(`not reached: ${what}`);
    await page.waitForTimeout(50);
  }
}

// The page point (CSS pixels) of a game screen point (drawable pixels, origin bottom-left).
async function toPage(page, screen) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return {x: r.left + x * r.width / c.width, y: r.top + (c.height - y) * r.height / c.height};
  }, screen);
}

export async function aimPiece(page, index) {
  const p = await page.evaluate((i) => window.tintboxAim("piece", i), index);
  if (!p) throw new Error(`piece ${index} cannot be aimed at`);
  return toPage(page, p);
}

export async function aimPalette(page, colour) {
  const p = await page.evaluate((i) => window.tintboxAim("palette", i), colour);
  if (!p) throw new Error(`palette colour ${colour} cannot be aimed at`);
  return toPage(page, p);
}

export async function aimHint(page) {
  const p = await page.evaluate(() => window.tintboxAim("hint"));
  if (!p) throw new Error("the hint button cannot be aimed at");
  return toPage(page, p);
}

export async function tapAt(page, point) {
  if (page.touchscreen) await page.touchscreen.tap(point.x, point.y);
  else await page.tap(point.x, point.y);
}

// A finger held down at `point` until `until()` resolves, then lifted.
export async function holdAt(page, point, until) {
  if (!page.touchscreen) {
    await page.touchDown(point.x, point.y);
    try {
      return await until();
    } finally {
      await page.touchUp();
    }
  }
  const cdp = await page.context().newCDPSession(page);
  const touch = [{x: point.x, y: point.y, id: 1}];
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: touch});
  try {
    return await until();
  } finally {
    await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await cdp.detach();
  }
}

// The fewest moves of a level as [piece, colour] pairs, from the native solver.
export function solve(levelFile) {
  const bin = process.env.TINTBOX_SOLVER || path.join(root, "build/dev/src/tools/solver/tintbox-solve");
  const out = execFileSync(bin, ["--content", path.join(root, "content"), levelFile],
                           {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]});
  return JSON.parse(out.trim().split("\n").pop()).sequence;
}

// Level 1 by touch only: each of the solver's moves is a tap on its palette colour, then on its
// piece; then a finger holds the board until the level is complete.
export async function winLevelOne(page) {
  let d = await waitFor(page, (d) => d.pieces && d.pieces.length > 0, "a board");
  for (const [piece, colour] of solve("templates/levels/level01.json")) {
    const moves = d.moves;
    await tapAt(page, await aimPalette(page, colour));
    await waitSteps(page, 3);
    await tapAt(page, await aimPiece(page, piece));
    d = await waitFor(page, (x) => x.moves === moves + 1, `move ${moves + 1}`);
    // The flood runs as a wave; the next move waits for it to settle.
    await waitSteps(page, 45);
    d = await waitFor(page, (x) => !x.level_state.ignore_input, "input taken again");
  }
  d = await waitFor(page, (d) => d.level_state.can_organize, "can_organize");
  const point = await aimPiece(page, 0);
  d = await holdAt(page, point,
                   () => waitFor(page, (d) => d.level_state.level_completed, "level_complete", 2400));
  return d;
}

export function tempDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  return {dir, remove: () => rmSync(dir, {recursive: true, force: true})};
}
