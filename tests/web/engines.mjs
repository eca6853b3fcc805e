// Firefox and WebKit behind a page shaped like playwright's, so the browser tests read the same in
// every engine (harness.mjs picks one). Only what the tests use is here.
//
//   Firefox: Debian's firefox-esr driven by puppeteer-core over WebDriver BiDi. Touch is
//            emulated (hasTouch), so a tap reaches the game as touch events, as in Chromium.
//   WebKit:  WebKitGTK's MiniBrowser driven by WebKitWebDriver (W3C WebDriver over HTTP). Its
//            touch actions need a touch screen the window system does not have, so a tap is a
//            mouse pointer pressed and lifted at the point: the game takes it as the same press.
//            Each browser context is one WebDriver session (its own MiniBrowser and storage); a
//            second page of a context is a second window of that session.
import {spawn} from "node:child_process";
import {createServer} from "node:net";

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A private X display for engines that draw WebGL only with one; its number from -displayfd.
export async function startDisplay() {
  const child = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                      {stdio: ["ignore", "pipe", "ignore"]});
  const display = await new Promise((ok, fail) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/^(\d+)\n/);
      if (m) ok(":" + m[1]);
    });
    child.on("exit", (code) => fail(new Error(`Xvfb stopped (${code}); scripts/setup installs it`)));
  });
  return {display, stop: () => child.kill()};
}

// An element's text and visibility, as playwright's locator gives them.
function locatorOf(page, selector) {
  return {
    innerText: () => page.evaluate((s) => document.querySelector(s).innerText, selector),
    isVisible: () => page.evaluate((s) => {
      const e = document.querySelector(s);
      if (!e) return false;
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== "hidden";
    }, selector),
  };
}

async function poll(page, fn, arg, timeout = 30000, every = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() > end) throw new Error(`waitForFunction timed out after ${timeout} ms: ${fn}`);
    await sleep(every);
  }
}

// ---- Firefox ---------------------------------------------------------------------------------

class FirefoxPage {
  constructor(raw, viewport) {
    this.raw = raw;
    this.viewport = viewport;
  }
  evaluate(fn, arg) { return this.raw.evaluate(fn, arg); }
  waitForFunction(fn, arg, {timeout = 30000, polling = 100} = {}) {
    return poll(this, fn, arg, timeout, polling === "raf" ? 16 : polling);
  }
  waitForTimeout(ms) { return sleep(ms); }
  goto(url) { return this.raw.goto(url); }
  reload() { return this.raw.reload(); }
  close() { return this.raw.close(); }
  screenshot() { return this.raw.screenshot(); }
  on(event, fn) { this.raw.on(event, fn); }
  locator(selector) { return locatorOf(this, selector); }
  async setViewportSize({width, height}) {
    this.viewport = {...this.viewport, width, height};
    await this.raw.setViewport({...this.viewport, isMobile: true, hasTouch: true});
  }
  tap(x, y) { return this.raw.touchscreen.tap(x, y); }
  touchDown(x, y) { return this.raw.touchscreen.touchStart(x, y); }
  touchUp() { return this.raw.touchscreen.touchEnd(); }
}

class FirefoxContext {
  constructor(raw, viewport, initScript) {
    this.raw = raw;
    this.viewportWanted = viewport;
    this.initScript = initScript;
  }
  async newPage() {
    const raw = await this.raw.newPage();
    const v = this.viewportWanted;
    await raw.setViewport({width: v.width, height: v.height, deviceScaleFactor: v.scale,
                           isMobile: true, hasTouch: true});
    if (this.initScript) await raw.evaluateOnNewDocument(this.initScript);
    return new FirefoxPage(raw, {width: v.width, height: v.height, deviceScaleFactor: v.scale});
  }
  addInitScript(fn) { this.initScript = fn; }
  async setOffline() { throw new Error("firefox: no offline switch (stop the server instead)"); }
  close() { return this.raw.close(); }
}

export async function launchFirefox(display) {
  const {default: puppeteer} = await import("puppeteer-core");
  const raw = await puppeteer.launch({
    browser: "firefox", executablePath: process.env.TINTBOX_FIREFOX || "/usr/bin/firefox-esr",
    headless: true, env: {...process.env, DISPLAY: display},
    // No update checks, telemetry or other traffic: the machine has only loopback.
    extraPrefsFirefox: {"app.update.enabled": false, "datareporting.policy.dataSubmissionEnabled": false,
                        "browser.shell.checkDefaultBrowser": false},
  });
  return {
    engine: "firefox",
    async newContext({viewport, deviceScaleFactor = 1} = {}) {
      const ctx = await raw.createBrowserContext();
      return new FirefoxContext(ctx, {...viewport, scale: deviceScaleFactor}, null);
    },
    close: () => raw.close(),
  };
}

// ---- WebKit ----------------------------------------------------------------------------------

const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const {port} = s.address();
      s.close(() => ok(port));
    });
  });
}

class WebDriver {
  constructor(base) { this.base = base; }
  async call(method, path, body) {
    const res = await fetch(this.base + path, {
      method, headers: {"content-type": "application/json"},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`webdriver ${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }
}

class WebKitPage {
  constructor(ctx, handle) {
    this.ctx = ctx;
    this.handle = handle;
    this.viewport = null;
  }
  async cmd(method, path, body) {
    await this.ctx.focus(this.handle);
    return this.ctx.driver.call(method, `/session/${this.ctx.id}${path}`, body);
  }
  async evaluate(fn, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(arguments[0]))
        .then((v) => done({ok: v === undefined ? null : v}), (e) => done({err: String(e && e.stack || e)}));`;
    const r = await this.cmd("POST", "/execute/async", {script, args: [arg === undefined ? null : arg]});
    if (r && r.err) throw new Error(r.err);
    return r ? r.ok : r;
  }
  waitForFunction(fn, arg, {timeout = 30000, polling = 100} = {}) {
    return poll(this, fn, arg, timeout, polling === "raf" ? 16 : polling);
  }
  waitForTimeout(ms) { return sleep(ms); }
  goto(url) { return this.cmd("POST", "/url", {url}); }
  reload() { return this.cmd("POST", "/refresh", {}); }
  // As a tab closes: the context (the session) lives on, so a blank window is opened first when
  // this is its last one.
  async close() {
    const others = this.ctx.pages.filter((p) => p !== this);
    if (others.length === 0)
      await this.ctx.driver.call("POST", `/session/${this.ctx.id}/window/new`, {type: "window"});
    await this.cmd("DELETE", "/window");
    this.ctx.pages = others;
    this.ctx.current = null;
  }
  async screenshot() { return Buffer.from(await this.cmd("GET", "/screenshot"), "base64"); }
  on() {}  // page errors: WebDriver reports none
  locator(selector) { return locatorOf(this, selector); }
  // The window is sized so that the page gets the viewport asked for (its toolbar and frame
  // added); it cannot be narrower than the toolbar.
  async setViewportSize({width, height}) {
    for (let i = 0; i < 3; i++) {
      const [iw, ih] = await this.evaluate(() => [innerWidth, innerHeight]);
      const rect = await this.cmd("GET", "/window/rect");
      if (iw === width && ih === height) break;
      await this.cmd("POST", "/window/rect", {width: rect.width + width - iw,
                                              height: rect.height + height - ih});
      await sleep(100);
      const [w2, h2] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w2 === iw && h2 === ih) break;  // as small as it gets
    }
    const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
    this.viewport = {width: w, height: h, deviceScaleFactor: 1};
  }
  pointer(actions) {
    return this.cmd("POST", "/actions", {actions: [{type: "pointer", id: "finger",
      parameters: {pointerType: "mouse"}, actions}]});
  }
  tap(x, y) {
    return this.pointer([{type: "pointerMove", x: Math.round(x), y: Math.round(y)},
                         {type: "pointerDown", button: 0}, {type: "pause", duration: 30},
                         {type: "pointerUp", button: 0}]);
  }
  touchDown(x, y) {
    return this.pointer([{type: "pointerMove", x: Math.round(x), y: Math.round(y)},
                         {type: "pointerDown", button: 0}]);
  }
  touchUp() { return this.pointer([{type: "pointerUp", button: 0}]); }
}

class WebKitContext {
  constructor(driver, id, viewport) {
    this.driver = driver;
    this.id = id;
    this.viewportWanted = viewport;
    this.pages = [];
    this.current = null;
  }
  async focus(handle) {
    if (this.current === handle) return;
    await this.driver.call("POST", `/session/${this.id}/window`, {handle});
    this.current = handle;
  }
  async newPage() {
    // The session's first window, or one a closed page left, serves the first page; later pages
    // get windows of their own.
    const handles = await this.driver.call("GET", `/session/${this.id}/window/handles`);
    const used = new Set(this.pages.map((p) => p.handle));
    let handle = handles.find((h) => !used.has(h));
    if (!handle)
      handle = (await this.driver.call("POST", `/session/${this.id}/window/new`, {type: "window"})).handle;
    const page = new WebKitPage(this, handle);
    this.pages.push(page);
    await page.goto("about:blank");
    await page.setViewportSize(this.viewportWanted);
    return page;
  }
  addInitScript() { throw new Error("webkit: WebDriver has no init scripts"); }
  async setOffline() { throw new Error("webkit: no offline switch (stop the server instead)"); }
  async end() {
    if (!this.id) return;
    const id = this.id;
    this.id = null;
    await this.driver.call("DELETE", `/session/${id}`).catch(() => {});
  }
  close() { return this.end(); }
}

export async function launchWebKit(display) {
  const port = await freePort();
  const child = spawn(process.env.TINTBOX_WEBKITDRIVER || "WebKitWebDriver", [`--port=${port}`],
                      {stdio: ["ignore", "ignore", "inherit"], env: {...process.env, DISPLAY: display}});
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  for (let i = 0;; i++) {
    try {
      await driver.call("GET", "/status");
      break;
    } catch (e) {
      if (i > 100) throw new Error(`WebKitWebDriver did not answer: ${e.message}`);
      await sleep(50);
    }
  }
  const contexts = [];
  return {
    engine: "webkit",
    async newContext({viewport} = {}) {
      const s = await driver.call("POST", "/session", {capabilities: {alwaysMatch: {
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": {binary: process.env.TINTBOX_MINIBROWSER || kMiniBrowser,
                                     args: ["--automation"]},
      }}});
      const ctx = new WebKitContext(driver, s.sessionId, viewport);
      contexts.push(ctx);
      return ctx;
    },
    async close() {
      for (const c of contexts) await c.end();
      child.kill();
    },
  };
}
