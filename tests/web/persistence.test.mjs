// The save in IndexedDB (src/web/page/store.js): a win survives the tab closing the moment the end
// window shows, two tabs never lose a level, stored records of the wrong kind and storage cleared
// while playing cost nothing that was saved, and a write that fails is a small notice that leaves
// play alone until a later write puts everything back.
import {test} from "node:test";
import assert from "node:assert/strict";
import {aimPalette, aimPiece, dump, engineCan, openGame, phoneContext, tapAt, useSiteAndBrowser,
        waitFor, waitSteps, winLevelOne} from "./harness.mjs";

const env = useSiteAndBrowser();

const board = (d) => d.pieces && d.pieces.length > 0;
const wonScreen = (d) => d.progress.game_over && d.progress.game_win;
const storeState = (page) => page.evaluate(() => window.tintboxStore.state);

// The records as IndexedDB holds them, read beside the game.
const records = (page) => page.evaluate(() => new Promise((ok, fail) => {
  const req = indexedDB.open("tintbox");
  req.onerror = () => fail(req.error);
  req.onsuccess = () => {
    const db = req.result;
    const out = {};
    const tx = db.transaction("values", "readonly");
    const c = tx.objectStore("values").openCursor();
    c.onsuccess = () => {
      if (!c.result) return;
      out[String(c.result.key)] = c.result.value;
      c.result.continue();
    };
    tx.oncomplete = () => {
      db.close();
      ok(out);
    };
  };
}));

// Every transaction the page started has ended.
const settled = (page) => page.waitForFunction(() => window.tintboxStore.inflight === 0 &&
                                                     !window.tintboxStore.retryTimer, null,
                                               {timeout: 15000});

// A page that reloads itself is up again, its save read (a query during the reload may fail).
async function reloaded(page) {
  const end = Date.now() + 90000;
  for (;;) {
    try {
      if (await page.evaluate(() => window.tintboxReadyAt !== undefined &&
                                    window.tintboxStore.state === "saving")) return;
    } catch (e) {
      // the old document is going
    }
    if (Date.now() > end) throw new Error("the page did not come back");
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// One move by touch: the first colour that differs from piece 0's, on piece 0.
async function oneMove(page) {
  const d = await waitFor(page, board, "a board");
  const colour = d.pieces.find((c) => c !== d.pieces[0]);
  await tapAt(page, await aimPalette(page, colour));
  await waitSteps(page, 3);
  await tapAt(page, await aimPiece(page, 0));
  return waitFor(page, (x) => x.moves === d.moves + 1, "a move");
}

test("a tab closed as the end window shows keeps the win, and the tab it took over from goes on from it",
     async () => {
  const ctx = await phoneContext(env.browser);
  try {
    const older = (await openGame(env.browser, env.site.url, {context: ctx})).page;
    await waitFor(older, board, "a board in the first tab");
    const {page} = await openGame(env.browser, env.site.url, {context: ctx});
    // The first tab stops and says where the game went.
    await older.waitForFunction(() => window.tintboxStore.state === "elsewhere");
    assert.ok(await older.locator("#elsewhere").isVisible());
    const won = await winLevelOne(page);
    assert.equal(won.progress.level, 1);
    const end = await waitFor(page, wonScreen, "the win screen", 600);
    await page.close();  // at once: nothing waits for the save
    // Back in the first tab: a tap there plays here again, from the win.
    await older.evaluate(() => document.getElementById("elsewhere").click());
    await reloaded(older);
    const back = await waitFor(older, board, "a board after the take-over");
    assert.equal(back.progress.level, 2);
    assert.equal(back.progress.best_score, end.progress.best_score);
    assert.ok(back.progress.best_score > 0);
  } finally {
    await ctx.close();
  }
});

test("records of the wrong kind are skipped, and storage cleared while playing is written back",
     async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url);
  try {
    await waitFor(page, board, "a board");
    await settled(page);
    // What another build, a browser extension or damage could leave behind.
    await page.evaluate(() => new Promise((ok, fail) => {
      const req = indexedDB.open("tintbox");
      req.onsuccess = () => {
        const db = req.result;
        const tx = db.transaction("values", "readwrite");
        const s = tx.objectStore("values");
        s.put({type: "int", value: 4}, "Level");
        s.put({type: "int", value: 275}, "Money");
        s.put("lots", "BestScore");                          // not a record
        s.put({type: "int", value: 1e12}, "MaxDifficulty");  // out of range
        s.put({type: "float", value: 3}, "Sound");           // a number for a switch
        s.put({type: "bool", value: false}, "Haptic");
        s.put({type: "int", value: 9}, 7);                   // a key that is not text
        s.put(new Date(0), "PatternIndex");
        tx.oncomplete = () => {
          db.close();
          ok();
        };
        tx.onabort = () => fail(tx.error);
      };
    }));
    await page.reload();
    await page.waitForFunction(() => window.tintboxReadyAt !== undefined, null, {timeout: 90000});
    const d = await waitFor(page, board, "a board after the reload");
    assert.equal(d.progress.level, 4);
    assert.equal(d.progress.money, 275);
    assert.equal(d.progress.best_score, 0);
    assert.equal(d.progress.sound, true);
    // A well-formed record of another type (the float for a switch) is kept as it is; the game
    // reads its default for it, as from any store.
    assert.equal(await page.evaluate(() => window.tintboxStore.skipped), 4);
    await settled(page);

    // The site's storage cleared under the running game: it opens the database again and puts
    // back every value it holds.
    await page.evaluate(() => new Promise((ok) => {
      const req = indexedDB.deleteDatabase("tintbox");
      req.onsuccess = req.onerror = () => ok();
    }));
    await page.waitForFunction(() => window.tintboxStore.completed > 0 &&
                                      window.tintboxStore.state === "saving" &&
                                      window.tintboxStore.inflight === 0 &&
                                      !window.tintboxStore.retryTimer, null, {timeout: 15000});
    const r = await records(page);
    assert.deepEqual(r.Level, {type: "int", value: 4});
    assert.deepEqual(r.Money, {type: "int", value: 275});
    assert.deepEqual(r.Haptic, {type: "bool", value: false});
    assert.ok((await oneMove(page)).moves >= 1, "play goes on");
  } finally {
    await ctx.close();
  }
});

// The faults a write meets, injected into IndexedDB itself; each one once, then the storage works.
const faults = [
  {name: "a full quota", words: /storage is full/, inject: () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      IDBObjectStore.prototype.put = put;
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  }},
  {name: "an aborted transaction", words: /isn't being saved/, inject: () => {
    // A request that fails after the transaction started aborts all of it, as a quota failure at
    // commit does.
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value) {
      IDBObjectStore.prototype.put = put;
      return this.add(value, "Sound");
    };
  }},
];

for (const fault of faults) {
  test(`${fault.name} is a small notice, play goes on, and a later write saves everything`, async () => {
    const {ctx, page} = await openGame(env.browser, env.site.url);
    try {
      await waitFor(page, board, "a board");
      await settled(page);
      await page.evaluate(fault.inject);
      // The game's commit of one frame, as the save store hands it over.
      await page.evaluate(() => window.tintboxStore.write(
          JSON.stringify({clear: false, put: [["Money", "int", 40]], del: []})));
      await page.waitForFunction(() => window.tintboxStore.failures > 0, null, {timeout: 5000});
      const notice = await page.evaluate(() => {
        const n = document.getElementById("notice");
        const r = n.getBoundingClientRect();
        return {text: n.innerText, visible: r.height > 0, through: getComputedStyle(n).pointerEvents,
                height: r.height, screen: innerHeight};
      });
      assert.match(notice.text, fault.words);
      assert.ok(notice.visible);
      assert.equal(notice.through, "none");
      assert.ok(notice.height < notice.screen / 6, "a small notice");
      assert.ok((await oneMove(page)).moves >= 1, "play goes on");
      // The retry writes every value again.
      await page.waitForFunction(() => window.tintboxStore.state === "saving" &&
                                        window.tintboxStore.inflight === 0, null, {timeout: 15000});
      const r = await records(page);
      assert.deepEqual(r.Money, {type: "int", value: 40});
      assert.deepEqual(r.Sound, {type: "bool", value: true});
      assert.deepEqual(r.Haptic, {type: "bool", value: true});
    } finally {
      await ctx.close();
    }
  });
}

test("without IndexedDB the game plays and says that progress is not kept", {skip: !engineCan.initScript &&
     "WebDriver has no init scripts"}, async () => {
  const {ctx, page} = await openGame(env.browser, env.site.url, {
    initScript: () => Object.defineProperty(window, "indexedDB", {value: undefined}),
  });
  try {
    assert.equal(await storeState(page), "none");
    assert.match(await page.locator("#notice").innerText(), /isn't keeping saves/);
    assert.ok((await oneMove(page)).moves >= 1, "play goes on");
    assert.ok(board(await dump(page)));
  } finally {
    await ctx.close();
  }
});
