// The screen does not sleep during play: the page holds a screen wake lock while the game asks for
// it, loses it when hidden (as browsers release it) and asks again on return. The browser's wake
// lock is replaced by a recording one (an init script: not in WebKit, see harness.mjs).
import {test} from "node:test";
import assert from "node:assert/strict";
import {engineCan, openGame, useSiteAndBrowser} from "./harness.mjs";

const env = useSiteAndBrowser();

function fakeWakeLock() {
  window.wakeRequests = 0;
  window.wakeLocks = [];
  const wakeLock = {
    request(type) {
      if (type !== "screen") return Promise.reject(new TypeError(type));
      window.wakeRequests++;
      const lock = new EventTarget();
      lock.released = false;
      lock.release = () => {
        if (!lock.released) {
          lock.released = true;
          lock.dispatchEvent(new Event("release"));
        }
        return Promise.resolve();
      };
      window.wakeLocks.push(lock);
      return Promise.resolve(lock);
    },
  };
  Object.defineProperty(Navigator.prototype, "wakeLock", {get: () => wakeLock, configurable: true});
}

const setVisibility = (page, state) => page.evaluate((s) => {
  Object.defineProperty(document, "visibilityState", {value: s, configurable: true});
  // What a browser does to the lock of a hidden page.
  if (s === "hidden") for (const l of window.wakeLocks) l.release();
  document.dispatchEvent(new Event("visibilitychange"));
}, state);

test("the page keeps the screen awake while visible and asks again on return", {
  skip: !engineCan.initScript && "no init scripts in this engine",
}, async () => {
  const {ctx, page, problems} = await openGame(env.browser, env.site.url, {initScript: fakeWakeLock});
  try {
    await page.waitForFunction(() => window.tintboxWake.lock !== null, null, {timeout: 10000});
    assert.equal(await page.evaluate(() => window.wakeRequests), 1);

    await setVisibility(page, "hidden");
    assert.equal(await page.evaluate(() => window.tintboxWake.lock), null);
    await page.waitForTimeout(200);
    assert.equal(await page.evaluate(() => window.wakeRequests), 1, "no request while hidden");

    await setVisibility(page, "visible");
    await page.waitForFunction(() => window.tintboxWake.lock !== null, null, {timeout: 10000});
    assert.equal(await page.evaluate(() => window.wakeRequests), 2);
    assert.deepEqual(problems, []);
  } finally {
    await ctx.close();
  }
});
