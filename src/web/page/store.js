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

window.tintboxStore = (function () {
  const kName = "tintbox", kValues = "values", kVersion = 1;
  const kMaxString = 1 << 20;
  const st = {
    state: "loading",
    db: null,
    mirror: new Map(),  // every value the game holds: what a whole rewrite puts back
    loaded: [],         // the records the game starts from, [key, type, value]
    skipped: 0,         // records of the wrong kind at load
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
      if (st.state === "elsewhere") {
        db.close();
        return;
      }
      st.db = db;
      setState("saving");
    })();
    return st.ready;
  };

  return st;
})();
