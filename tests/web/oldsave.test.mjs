// A player of the builds that kept the save as a SQLite file in emscripten's IDBFS (the IndexedDB
// database "/save") finds their progress carried over to the new store on the first start, and
// the old database left as it was; an old file that is not a sound save costs nothing but the
// carry-over.
import {after, test} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {readFileSync} from "node:fs";
import path from "node:path";
import {openGame, phoneContext, root, tempDir, useSiteAndBrowser, waitFor,
        waitReady} from "./harness.mjs";

const env = useSiteAndBrowser();
const tmp = tempDir("tintbox-oldsave-");
after(() => tmp.remove());

// A save as the native program writes it after winning three levels: Level 4.
function nativeSave() {
  const file = path.join(tmp.dir, "old.db");
  execFileSync(process.env.TINTBOX_NATIVE || path.join(root, "build/dev/src/desktop/tintbox"),
               ["--headless", "--autoplay", "3", "--content", path.join(root, "content"), "--save",
                file],
               {env: {...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy"},
                stdio: ["ignore", "ignore", "pipe"]});
  return readFileSync(file);
}

// Writes `bytes` where the old build kept its save, as IDBFS laid it out; gives back what the
// old database then holds.
const seed = (bytes) => new Promise((ok, fail) => {
  const req = indexedDB.open("/save", 21);
  req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA")
                                      .createIndex("timestamp", "timestamp", {unique: false});
  req.onerror = () => fail(req.error);
  req.onsuccess = () => {
    const db = req.result;
    const tx = db.transaction("FILE_DATA", "readwrite");
    const files = tx.objectStore("FILE_DATA");
    files.put({timestamp: new Date(), mode: 0o40777}, "/save");
    const contents = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
    files.put({timestamp: new Date(), mode: 0o100666, contents}, "/save/save.db");
    tx.oncomplete = () => {
      db.close();
      ok();
    };
    tx.onabort = () => fail(tx.error);
  };
});

// The old save file's bytes as the old database holds them now.
const oldFile = (page) => page.evaluate(() => new Promise((ok, fail) => {
  const req = indexedDB.open("/save");
  req.onerror = () => fail(req.error);
  req.onsuccess = () => {
    const db = req.result;
    const get = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get("/save/save.db");
    get.onsuccess = () => {
      db.close();
      ok(btoa(String.fromCharCode(...get.result.contents)));
    };
  };
}));

const save = nativeSave();
const garbled = Buffer.from(save);
garbled.fill(0xa5, 4096, 8192);  // the second page, a b-tree page of the file, is noise

for (const c of [
  {name: "a save of the previous build is carried over, and the old one kept",
   bytes: save, level: 4, carried: true},
  {name: "a garbled save of the previous build starts the game afresh", bytes: garbled, level: 1,
   carried: false},
]) {
  test(c.name, async () => {
    const ctx = await phoneContext(env.browser);
    try {
      // The old save goes in from a page of the site that is not the game, before the game loads.
      const before = await ctx.newPage();
      await before.goto(env.site.url + "build.json");
      await before.evaluate(seed, c.bytes.toString("base64"));
      const {page, problems} = await openGame(env.browser, env.site.url, {context: ctx});
      const d = await waitFor(page, (x) => x.pieces && x.pieces.length > 0, "a board");
      assert.equal(d.progress.level, c.level);
      const st = await page.evaluate(() => ({state: window.tintboxStore.state,
                                             carried: window.tintboxStore.carried}));
      assert.equal(st.state, "saving");
      assert.equal(st.carried > 0, c.carried);
      assert.equal(await oldFile(page), c.bytes.toString("base64"), "the old save is untouched");
      assert.deepEqual(problems, []);
      if (c.carried) {
        // Carried over once: the new store holds it, so a reload starts from there too.
        await page.reload();
        await waitReady(page);
        const again = await waitFor(page, (x) => x.pieces && x.pieces.length > 0, "a board");
        assert.equal(again.progress.level, c.level);
        assert.equal(await page.evaluate(() => window.tintboxStore.carried), 0);
      }
    } finally {
      await ctx.close();
    }
  });
}
