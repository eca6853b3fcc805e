// The game's save in IndexedDB: each key of the save store is one record of the object store
// "values" in the database "tintbox", {type: "int" | "float" | "bool" | "string", value}, under its
// key. The game (engine/store/SaveStoreBrowser.cpp) reads the records once before it starts and
// hands over each frame's changes, written as one transaction started in that frame.
//
// What can go wrong, and what the player keeps:
//   - No IndexedDB (some private modes), or it cannot be opened: the game plays without saving
//     ("none").
//   - The records cannot be read: the game plays from its defaults and writes nothing, so the
//     saved progress is still there on the next visit ("unreadable").
//   - A record of the wrong kind (not {type, value}, a value out of range, a key that is not
//     text): skipped; the game uses its default for that key.
//   - A transaction aborts (a full quota ends that way), the connection closes, or the storage is
//     cleared while playing: this page keeps a copy of every value, and the next write (retried on
//     its own, sooner at first, then less often) puts all of them back in one transaction; until
//     one succeeds the state is "failing". No later write depends on one that failed.
//   - Two tabs: a tab that starts tells the others (BroadcastChannel) before it reads, an older
//     tab stops writing, lets its last transaction finish, answers, and says that the game is open
//     elsewhere ("elsewhere"); the newer one then reads, so it starts from everything the older
//     one saved.
// `onchange(state, error)` tells the page when the state changes; the page words it for the
// player. The counters are what tests read.
"use strict";

// The save of the builds before this one: a SQLite file, "/save/save.db", in the in-memory file
// system that emscripten's IDBFS copied to IndexedDB (the database "/save", object store
// "FILE_DATA", one record {timestamp, mode, contents} per file under its full path). This build
// has no SQLite, so a small, strict reader takes the values out of the file once, on the first
// start that finds no save of its own. The old database is only read, never changed: if anything
// here goes wrong the player still has it, and a later build can try again.
//
// The reader takes what the old store wrote and refuses the rest: a UTF-8 file, b-tree pages of
// the four kinds, records of the documented serial types, overflow chains within the file, and
// a WAL's committed frames (matching salts and checksums) laid over the pages. Anything else
// throws, and the caller migrates nothing.
window.tintboxOldSave = (function () {
  const kDb = "/save", kFiles = "FILE_DATA", kPath = "/save/save.db";

  function fail(what) {
    throw new Error("the previous save file is not readable: " + what);
  }

  const u16 = (b, o) => (b[o] << 8) | b[o + 1];
  const u32 = (b, o) => ((b[o] << 24) >>> 0) + ((b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]);

  // A WAL's frames that a commit sealed: page number → the page's newest committed bytes.
  function walPages(wal, pageSize) {
    const out = new Map();
    if (!wal || wal.length === 0) return {pages: out, size: 0};
    if (wal.length < 32) fail("the WAL is cut short");
    const magic = u32(wal, 0);
    if (magic !== 0x377f0682 && magic !== 0x377f0683) fail("the WAL's magic number");
    const big = magic === 0x377f0683;
    if (u32(wal, 8) !== pageSize) return {pages: out, size: 0};  // not this file's: ignored
    const word = (o) => big ? u32(wal, o)
      : ((wal[o + 3] << 24) >>> 0) + ((wal[o + 2] << 16) | (wal[o + 1] << 8) | wal[o]);
    let s0 = 0, s1 = 0;
    const sum = (from, to) => {
      for (let o = from; o < to; o += 8) {
        s0 = (s0 + word(o) + s1) >>> 0;
        s1 = (s1 + word(o + 4) + s0) >>> 0;
      }
    };
    sum(0, 24);
    if (s0 !== u32(wal, 24) || s1 !== u32(wal, 28)) return {pages: out, size: 0};
    const salt1 = u32(wal, 16), salt2 = u32(wal, 20);
    let pending = new Map(), size = 0;
    for (let o = 32; o + 24 + pageSize <= wal.length; o += 24 + pageSize) {
      if (u32(wal, o + 8) !== salt1 || u32(wal, o + 12) !== salt2) break;
      sum(o, o + 8);
      sum(o + 24, o + 24 + pageSize);
      if (s0 !== u32(wal, o + 16) || s1 !== u32(wal, o + 20)) break;
      const page = u32(wal, o);
      if (page === 0) break;
      pending.set(page, wal.subarray(o + 24, o + 24 + pageSize));
      const commit = u32(wal, o + 4);
      if (commit !== 0) {
        for (const [p, bytes] of pending) out.set(p, bytes);
        pending = new Map();
        size = commit;
      }
    }
    return {pages: out, size};
  }

  // The rows of the table `name` of the SQLite file `db` (with its WAL, if any): arrays of column
  // values (numbers, bigints past 2^53, strings, Uint8Arrays, null).
  function readTable(db, wal, name) {
    if (!(db instanceof Uint8Array) || db.length < 100) fail("shorter than its header");
    const magic = "SQLite format 3\0";
    for (let i = 0; i < 16; i++)
      if (db[i] !== magic.charCodeAt(i)) fail("not a SQLite file");
    let pageSize = u16(db, 16);
    if (pageSize === 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) !== 0) fail("its page size");
    // The header as the last commit left it: in the WAL's copy of page 1 when there is one.
    const w = walPages(wal, pageSize);
    const head = w.pages.get(1) || db;
    const usable = pageSize - head[20];
    if (usable < 480) fail("its reserved space");
    if (u32(head, 56) > 1) fail("its text is not UTF-8");  // 0: a file that holds no text yet
    const pageCount = Math.max(Math.floor(db.length / pageSize), w.size);
    const text = new TextDecoder("utf-8", {fatal: true});

    function page(n) {
      if (!Number.isInteger(n) || n < 1 || n > pageCount) fail(`page ${n} is outside the file`);
      const p = w.pages.get(n);
      if (p) return p;
      if (n * pageSize > db.length) fail(`page ${n} is missing`);
      return db.subarray((n - 1) * pageSize, n * pageSize);
    }

    function varint(b, o, end) {
      let v = 0;
      for (let i = 0; i < 9; i++) {
        if (o + i >= end) fail("a number runs past its cell");
        const x = b[o + i];
        if (i === 8) return [v * 256 + x, o + 9];
        v = v * 128 + (x & 0x7f);
        if (!(x & 0x80)) return [v, o + i + 1];
      }
      return [v, o + 9];
    }

    // The payload of one cell whose size is `size`, starting at `o` of page `b`, with its overflow
    // pages: the same rule SQLite uses to split a payload.
    function payload(b, o, size, leafTable) {
      const x = leafTable ? usable - 35 : Math.floor(((usable - 12) * 64) / 255) - 23;
      if (size > (1 << 24)) fail("a record larger than any save value");
      if (size <= x) {
        if (o + size > b.length) fail("a record runs past its page");
        return b.subarray(o, o + size);
      }
      const m = Math.floor(((usable - 12) * 32) / 255) - 23;
      const k = m + ((size - m) % (usable - 4));
      const local = k <= x ? k : m;
      if (o + local + 4 > b.length) fail("a record runs past its page");
      const out = new Uint8Array(size);
      out.set(b.subarray(o, o + local), 0);
      let at = local, next = u32(b, o + local), hops = 0;
      while (at < size) {
        if (++hops > pageCount) fail("an overflow chain loops");
        const p = page(next);
        const n = Math.min(usable - 4, size - at);
        out.set(p.subarray(4, 4 + n), at);
        at += n;
        next = u32(p, 0);
      }
      return out;
    }

    function record(r) {
      let [headerSize, o] = varint(r, 0, r.length);
      if (headerSize > r.length || headerSize < 1) fail("a record's header size");
      const types = [];
      while (o < headerSize) {
        let t;
        [t, o] = varint(r, o, headerSize);
        types.push(t);
      }
      const view = new DataView(r.buffer, r.byteOffset, r.byteLength);
      let at = headerSize;
      const need = (n) => {
        if (at + n > r.length) fail("a record's values run past it");
      };
      const int = (n) => {
        need(n);
        let v = 0n;
        for (let i = 0; i < n; i++) v = (v << 8n) | BigInt(r[at + i]);
        v = BigInt.asIntN(8 * n, v);
        at += n;
        return v >= BigInt(Number.MIN_SAFE_INTEGER) && v <= BigInt(Number.MAX_SAFE_INTEGER) ? Number(v) : v;
      };
      return types.map((t) => {
        if (t === 0) return null;
        if (t >= 1 && t <= 4) return int(t);
        if (t === 5) return int(6);
        if (t === 6) return int(8);
        if (t === 7) {
          need(8);
          at += 8;
          return view.getFloat64(at - 8);
        }
        if (t === 8) return 0;
        if (t === 9) return 1;
        if (t < 12) fail(`a reserved serial type ${t}`);
        const n = Math.floor((t - 12) / 2);
        need(n);
        const bytes = r.subarray(at, at + n);
        at += n;
        if (t % 2 === 0) return bytes;
        try {
          return text.decode(bytes);
        } catch (e) {
          return fail("text that is not UTF-8");
        }
      });
    }

    // Every record of the b-tree rooted at `root`, in key order.
    function walk(root) {
      const rows = [], seen = new Set();
      const visit = (n, depth) => {
        if (seen.has(n) || depth > 40) fail("the b-tree loops");
        seen.add(n);
        const b = page(n), h = n === 1 ? 100 : 0;
        const kind = b[h];
        if (kind !== 2 && kind !== 5 && kind !== 10 && kind !== 13) fail(`page ${n} is no b-tree page`);
        const interior = kind === 2 || kind === 5;
        const cells = u16(b, h + 3);
        const pointers = h + (interior ? 12 : 8);
        if (pointers + 2 * cells > b.length) fail(`page ${n}'s cells`);
        for (let i = 0; i < cells; i++) {
          let o = u16(b, pointers + 2 * i);
          if (o < pointers + 2 * cells || o >= usable) fail(`page ${n}'s cell ${i}`);
          if (interior) {
            visit(u32(b, o), depth + 1);
            o += 4;
            if (kind === 5) continue;  // a table's interior cell holds only a rowid
          }
          let size;
          [size, o] = varint(b, o, b.length);
          if (kind === 13) o = varint(b, o, b.length)[1];  // the rowid
          rows.push(record(payload(b, o, size, kind === 13)));
        }
        if (interior) visit(u32(b, h + 8), depth + 1);
      };
      visit(root, 0);
      return rows;
    }

    // sqlite_schema: type, name, tbl_name, rootpage, sql.
    const entry = walk(1).find((r) => r[0] === "table" && r[1] === name);
    if (!entry) fail(`it has no table ${name}`);
    return walk(entry[3]);
  }

  // The old store's rows (key, type, value) as the new store's records [key, type, value]; a row
  // whose value does not fit its type is left out, as the old store did.
  function decode(db, wal) {
    const out = [];
    for (const r of readTable(db, wal, "save_values")) {
      const [key, type, value] = r;
      if (r.length < 3 || typeof key !== "string") continue;
      if (type === "int" && typeof value === "number" && Number.isInteger(value)) {
        out.push([key, type, value]);
      } else if (type === "float" && typeof value === "number") {
        out.push([key, type, Math.fround(value)]);
      } else if (type === "bool" && typeof value === "number" && Number.isInteger(value)) {
        out.push([key, type, value !== 0]);
      } else if (type === "string" && typeof value === "string") {
        out.push([key, type, value]);
      }
    }
    return out;
  }

  const bytesOf = (rec) => {
    if (!rec || typeof rec !== "object") return null;
    const mode = rec.mode;
    if (!Number.isInteger(mode) || (mode & 0o170000) !== 0o100000) return null;  // not a file
    const c = rec.contents;
    if (c instanceof Uint8Array) return c;
    if (c instanceof ArrayBuffer) return new Uint8Array(c);
    if (ArrayBuffer.isView(c)) return new Uint8Array(c.buffer, c.byteOffset, c.byteLength);
    return null;
  };

  // The old files, or null when there are none. Opening a database that does not exist would
  // create it: the upgrade that would create it is aborted instead.
  function readFiles() {
    return new Promise((resolve, reject) => {
      let req;
      try {
        if (typeof indexedDB === "undefined" || !indexedDB) return resolve(null);
        req = indexedDB.open(kDb);
      } catch (e) {
        return reject(e);
      }
      req.onupgradeneeded = () => req.transaction.abort();
      req.onerror = (e) => {
        if (e && e.preventDefault) e.preventDefault();
        resolve(null);
      };
      req.onblocked = () => resolve(null);
      req.onsuccess = () => {
        const db = req.result;
        const out = {};
        try {
          if (!db.objectStoreNames.contains(kFiles)) {
            db.close();
            return resolve(null);
          }
          const tx = db.transaction(kFiles, "readonly");
          const files = tx.objectStore(kFiles);
          for (const p of [kPath, kPath + "-wal"]) files.get(p).onsuccess = (e) => { out[p] = e.target.result; };
          tx.oncomplete = () => {
            db.close();
            resolve(out);
          };
          tx.onabort = () => {
            db.close();
            reject(tx.error || new Error("the read was aborted"));
          };
        } catch (e) {
          db.close();
          reject(e);
        }
      };
    });
  }

  // The previous build's values, [key, type, value] each; [] when there is no old save or it
  // cannot be read (said in the log). Never throws, and gives up after a few seconds.
  async function read() {
    const work = (async () => {
      const files = await readFiles();
      if (!files || !files[kPath]) return [];
      const db = bytesOf(files[kPath]);
      if (!db) throw new Error("the previous save is not a file");
      return decode(db, bytesOf(files[kPath + "-wal"]));
    })();
    const late = new Promise((ok) => setTimeout(() => ok(null), 3000));
    try {
      const rows = await Promise.race([work, late]);
      if (rows === null) console.warn("save: the previous build's save took too long to read; not carried over");
      return rows || [];
    } catch (e) {
      console.warn("save: the previous build's save was not carried over: " + (e && e.message || e));
      return [];
    }
  }

  return {read, decode};
})();

window.tintboxStore = (function () {
  const kName = "tintbox", kValues = "values", kVersion = 1;
  const kMaxString = 1 << 20;
  const st = {
    state: "loading",
    db: null,
    mirror: new Map(),  // every value the game holds: what a whole rewrite puts back
    loaded: [],         // the records the game starts from, [key, type, value]
    skipped: 0,         // records of the wrong kind at load
    carried: 0,         // values carried over from the previous build's save
    whole: false,       // the next write must put back every value
    inflight: 0, transactions: 0, completed: 0, failures: 0, lastError: "",
    retryTimer: 0, retryMs: 500,
    id: Math.random().toString(36).slice(2) + Date.now().toString(36),
    onchange: null,
    ready: null,
  };

  function setState(state, error) {
    if (st.state === state && !error) return;
    if (st.state === "elsewhere") return;  // final for this page
    st.state = state;
    if (st.onchange) {
      try {
        st.onchange(state, error);
      } catch (e) {
        console.warn(e);
      }
    }
  }

  // Text as IndexedDB and the game's UTF-8 both keep it (no lone surrogate halves).
  const wellFormed = (s) => (typeof s.isWellFormed === "function" ? s.isWellFormed()
    : !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(s));

  function validRecord(key, r) {
    if (typeof key !== "string" || key.length === 0 || key.length > 1024 || !wellFormed(key))
      return false;
    if (!r || typeof r !== "object") return false;
    const v = r.value;
    switch (r.type) {
      case "int": return Number.isInteger(v) && v >= -2147483648 && v <= 2147483647;
      case "float": return typeof v === "number" && Number.isFinite(v);
      case "bool": return typeof v === "boolean";
      case "string": return typeof v === "string" && v.length <= kMaxString && wellFormed(v);
      default: return false;
    }
  }

  function openDb() {
    return new Promise((resolve) => {
      let req, done = false;
      const finish = (db) => {
        if (done) {
          if (db) db.close();  // too late: the page went on without it
          return;
        }
        done = true;
        resolve(db);
      };
      try {
        if (typeof indexedDB === "undefined" || !indexedDB) return finish(null);
        req = indexedDB.open(kName, kVersion);
      } catch (e) {
        st.lastError = describe(e);
        return finish(null);
      }
      req.onupgradeneeded = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains(kValues)) db.createObjectStore(kValues);
      };
      req.onsuccess = () => {
        const db = req.result;
        // Another page asks for a newer version, or the site's data is being cleared: let go, and
        // open again after it (the values come back with the next write).
        db.onversionchange = () => {
          db.close();
          lost(db);
        };
        db.onclose = () => lost(db);
        finish(db);
      };
      req.onerror = (e) => {
        st.lastError = describe(req.error);
        if (e && e.preventDefault) e.preventDefault();
        finish(null);
      };
      // An older connection that does not let go: the page does not wait for it forever.
      setTimeout(() => {
        if (!done) st.lastError = "the storage was blocked";
        finish(null);
      }, 4000);
    });
  }

  function describe(e) {
    if (!e) return "unknown error";
    return (e.name ? e.name + ": " : "") + (e.message || String(e));
  }

  function lost(db) {
    if (st.db !== db) return;
    st.db = null;
    st.whole = true;
    retrySoon(50);
  }

  function readAll(db) {
    return new Promise((resolve, reject) => {
      const out = [];
      let tx;
      try {
        tx = db.transaction(kValues, "readonly");
        const req = tx.objectStore(kValues).openCursor();
        req.onsuccess = () => {
          const c = req.result;
          if (!c) return;
          out.push([c.key, c.value]);
          c.continue();
        };
      } catch (e) {
        reject(e);
        return;
      }
      tx.oncomplete = () => resolve(out);
      tx.onabort = () => reject(tx.error || new Error("the read was aborted"));
    });
  }

  // ---- writing ----------------------------------------------------------------------------

  function failed(e) {
    st.failures++;
    st.lastError = describe(e);
    st.whole = true;
    if (e && e.name === "InvalidStateError") st.db = null;  // the connection is closing
    setState("failing", e);
    retrySoon(st.retryMs);
    st.retryMs = Math.min(st.retryMs * 2, 30000);
  }

  function retrySoon(ms) {
    if (st.retryTimer || st.state === "elsewhere" || st.state === "none" ||
        st.state === "unreadable" || st.state === "loading")
      return;
    st.retryTimer = setTimeout(() => {
      st.retryTimer = 0;
      writeWhole();
    }, ms);
  }

  // One readwrite transaction filled by `fill(store)`; false when none could be started.
  function transact(fill, onDone) {
    let tx;
    try {
      tx = st.db.transaction(kValues, "readwrite");
      fill(tx.objectStore(kValues));
    } catch (e) {
      if (tx) {
        try {
          tx.abort();
        } catch (ignored) { /* already ended */ }
      }
      failed(e);
      return false;
    }
    st.inflight++;
    st.transactions++;
    tx.oncomplete = () => {
      st.inflight--;
      st.completed++;
      if (onDone) onDone();
      if (!st.whole && !st.retryTimer) {
        st.retryMs = 500;
        setState("saving");
      }
    };
    tx.onabort = () => {
      st.inflight--;
      failed(tx.error || new DOMException("the transaction was aborted", "AbortError"));
    };
    // Ends the transaction now rather than when the page next yields: a tab closed right after
    // keeps it.
    if (typeof tx.commit === "function") {
      try {
        tx.commit();
      } catch (ignored) { /* ended already */ }
    }
    return true;
  }

  async function writeWhole() {
    if (st.state === "elsewhere" || st.state === "none" || st.state === "unreadable") return;
    if (!st.db) {
      const db = await openDb();
      if (st.state === "elsewhere") {
        if (db) db.close();
        return;
      }
      if (!db) {
        failed(new Error(st.lastError || "the storage cannot be opened"));
        return;
      }
      st.db = db;
    }
    st.whole = false;
    transact((store) => {
      store.clear();
      for (const [k, r] of st.mirror) store.put(r, k);
    });
  }

  // The game's commit of one frame. 1 when storage took it (or will, with the next whole write).
  st.write = function (text) {
    let c;
    try {
      c = JSON.parse(text);
    } catch (e) {
      return 0;
    }
    const put = Array.isArray(c.put) ? c.put : [], del = Array.isArray(c.del) ? c.del : [];
    if (c.clear) st.mirror.clear();
    for (const [k, type, value] of put) st.mirror.set(k, {type, value});
    for (const k of del) st.mirror.delete(k);
    if (st.state === "none" || st.state === "unreadable" || st.state === "elsewhere") return 0;
    if (st.whole || !st.db) {
      // A rewrite is due: now, unless one is already waiting for its moment.
      if (!st.retryTimer) writeWhole();
      return 1;
    }
    transact((store) => {
      if (c.clear) store.clear();
      for (const [k, type, value] of put) store.put({type, value}, k);
      for (const k of del) store.delete(k);
    });
    return 1;
  };

  // The last moment a phone may run the page: a rewrite that was waiting goes now.
  st.flush = function () {
    if (st.retryTimer && st.db) {
      clearTimeout(st.retryTimer);
      st.retryTimer = 0;
      writeWhole();
    }
  };

  st.available = () => st.state === "saving" || st.state === "failing";
  st.records = () => st.loaded;

  // ---- two tabs ---------------------------------------------------------------------------

  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("tintbox-tabs") : null;
  let answered = null;
  if (channel) {
    channel.onmessage = (e) => {
      const m = e.data || {};
      if (m.type === "open" && m.id !== st.id) {
        yieldTo(m.id);
      } else if (m.type === "yielded" && m.to === st.id && answered) {
        answered();
      }
    };
  }

  async function yieldTo(id) {
    if (st.state === "elsewhere") {
      channel.postMessage({type: "yielded", to: id});
      return;
    }
    setState("elsewhere");
    if (st.retryTimer) clearTimeout(st.retryTimer);
    st.retryTimer = 0;
    // What this page wrote finishes first, so the newer one reads it.
    for (let i = 0; i < 100 && st.inflight > 0; i++) await new Promise((ok) => setTimeout(ok, 10));
    if (st.db) st.db.close();
    st.db = null;
    channel.postMessage({type: "yielded", to: id});
  }

  // Tells the other tabs, and waits a moment for one that plays to let go.
  function takeOver() {
    if (!channel) return Promise.resolve();
    return new Promise((ok) => {
      answered = ok;
      channel.postMessage({type: "open", id: st.id});
      setTimeout(ok, 250);
    }).then(() => {
      answered = null;
    });
  }

  // ---- start ------------------------------------------------------------------------------

  st.start = function () {
    if (st.ready) return st.ready;
    st.ready = (async () => {
      await takeOver();
      if (st.state === "elsewhere") return;  // an even newer tab opened meanwhile
      const db = await openDb();
      if (!db) {
        setState("none", st.lastError ? new Error(st.lastError) : null);
        return;
      }
      let rows;
      try {
        rows = await readAll(db);
      } catch (e) {
        db.close();
        st.lastError = describe(e);
        setState("unreadable", e);
        return;
      }
      for (const [k, r] of rows) {
        if (validRecord(k, r)) {
          st.loaded.push([k, r.type, r.value]);
          st.mirror.set(k, {type: r.type, value: r.value});
        } else {
          st.skipped++;
        }
      }
      if (st.skipped) console.warn(`save: ${st.skipped} stored record(s) of the wrong kind skipped`);
      // A player of a build before this one: their save is carried over, once.
      const carried = [];
      if (rows.length === 0 && window.tintboxOldSave) {
        for (const [k, type, value] of await window.tintboxOldSave.read()) {
          if (!validRecord(k, {type, value})) continue;
          carried.push(k);
          st.loaded.push([k, type, value]);
          st.mirror.set(k, {type, value});
        }
        st.carried = carried.length;
        if (carried.length) console.info(`save: ${carried.length} value(s) carried over from the previous build`);
      }
      if (st.state === "elsewhere") {
        db.close();
        return;
      }
      st.db = db;
      setState("saving");
      if (carried.length)
        transact((store) => {
          for (const k of carried) store.put(st.mirror.get(k), k);
        });
    })();
    return st.ready;
  };

  return st;
})();
