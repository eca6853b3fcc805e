// The page around the game: sizes the canvas to the phone's screen, downloads the game with a
// progress bar, starts the save's storage (store.js) and tells the player when it fails, starts
// sound at the first touch, and registers the service worker that lets a second visit play
// offline.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const percent = document.getElementById("percent");
  const notice = document.getElementById("notice");

  // ---- the canvas fills the screen (portrait) -------------------------------------------------
  // The game is laid out for a portrait phone. A screen wider than 9:16 (a tablet turned to
  // landscape, a desktop window) gets a centred portrait column of the full height, so the HUD and
  // the palette stay on screen and every piece keeps its size relation to the finger; a phone on
  // its side is asked to turn upright (the #turn card, by CSS). The canvas keeps out of the safe
  // area's insets (notch, home indicator), whose strip shows the page's own background.
  const kWidest = 9 / 16;
  const safe = document.getElementById("safe");
  function insets() {
    const cs = getComputedStyle(safe);
    const px = (v) => parseFloat(v) || 0;
    return {top: px(cs.paddingTop), right: px(cs.paddingRight), bottom: px(cs.paddingBottom),
            left: px(cs.paddingLeft)};
  }
  function layout() {
    const s = insets();
    const vw = window.innerWidth - s.left - s.right, vh = window.innerHeight - s.top - s.bottom;
    const w = Math.min(vw, Math.floor(vh * kWidest)) || vw;
    canvas.style.width = w + "px";
    canvas.style.height = vh + "px";
    canvas.style.top = s.top + "px";
    canvas.style.left = s.left + vw / 2 + "px";
  }
  // Registered before the game's own resize handler, which reads the size set here.
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  layout();
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("gesturestart", (e) => e.preventDefault());
  document.addEventListener("dblclick", (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), {passive: false});

  function fail(text) {
    loading.style.display = "none";
    document.getElementById("failure-text").textContent = text;
    document.getElementById("failure").style.display = "flex";
  }

  // ---- notices ------------------------------------------------------------------------------
  // A small line at the top of the screen that the finger goes through, so play carries on under
  // it; it fades after a while.
  let noticeTimer = 0;
  function showNotice(text, ms = 8000) {
    notice.textContent = text;
    notice.style.display = "block";
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => {
      notice.style.display = "none";
    }, ms);
  }

  // ---- the save -----------------------------------------------------------------------------
  // store.js keeps the save in IndexedDB; here its states are put in the player's words. A tab
  // that another one took over stops (its last save is already written) and offers to play here.
  const store = window.tintboxStore;
  const quota = (e) => e && (e.name === "QuotaExceededError" || /quota/i.test(e.message || ""));
  store.onchange = (state, error) => {
    if (state === "failing") {
      showNotice(quota(error)
        ? "This device's storage is full, so your progress isn't being saved right now. Keep playing: the game keeps trying."
        : "Your progress isn't being saved right now. Keep playing: the game keeps trying.");
    } else if (state === "saving" && store.failures > 0) {
      showNotice("Your progress is being saved again.", 3000);
    } else if (state === "none") {
      showNotice("This browser isn't keeping saves here (a private window?), so your progress lasts until you close the page.");
    } else if (state === "unreadable") {
      showNotice("Your saved progress couldn't be read just now. This game won't be saved; it is still there next time.");
    } else if (state === "elsewhere") {
      elsewhere();
    }
  };
  function elsewhere() {
    if (window.Module && Module.pauseMainLoop) Module.pauseMainLoop();
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "running") ctx.suspend().catch(() => {});
    notice.style.display = "none";
    wake.wanted = false;
    applyWakeLock();
    const card = document.getElementById("elsewhere");
    card.style.display = "flex";
    card.addEventListener("click", () => location.reload(), {once: true});
  }
  store.start();

  function flush() {
    if (window.Module && Module._tintbox_commit && store.state !== "elsewhere") Module._tintbox_commit();
    store.flush();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") flush();
  });
  window.addEventListener("pagehide", flush);
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // ---- the screen stays on while the game plays ------------------------------------------------
  // The game asks for a screen that never sleeps (tintboxKeepAwake). A screen wake lock lasts only
  // while the page is visible: the browser releases it when the page is hidden, so it is asked for
  // again when the page comes back. Browsers without the API (or that refuse it) play on.
  const wake = {wanted: false, lock: null, asking: false, requests: 0};
  window.tintboxWake = wake;
  function applyWakeLock() {
    if (!navigator.wakeLock) return;
    if (wake.wanted && document.visibilityState === "visible" && !wake.lock && !wake.asking) {
      wake.asking = true;
      wake.requests++;
      navigator.wakeLock.request("screen").then((lock) => {
        wake.asking = false;
        wake.lock = lock;
        lock.addEventListener("release", () => { if (wake.lock === lock) wake.lock = null; });
        if (!wake.wanted) applyWakeLock();  // the game stopped asking while the request ran
      }, () => { wake.asking = false; });
    } else if (!wake.wanted && wake.lock) {
      const lock = wake.lock;
      wake.lock = null;
      lock.release().catch(() => {});
    }
  }
  document.addEventListener("visibilitychange", applyWakeLock);

  // ---- sound starts at the first touch --------------------------------------------------------
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"])
    document.addEventListener(type, resumeAudio, {capture: true, passive: true});

  // ---- the game's arguments from the address --------------------------------------------------
  // Only these, and the game's own option parser checks their values.
  const args = [];
  const query = new URLSearchParams(location.search);
  for (const [key, flag] of [["level", "--level"], ["seed", "--seed"], ["frames", "--frames"]]) {
    const v = query.get(key);
    if (v !== null && /^[0-9]{1,9}$/.test(v)) args.push(flag, v);
  }
  if (query.get("empty") === "1") args.push("--empty");
  // A long session played by the bot (a benchmark's): the option parser takes the count or says
  // why not, and the page shows that instead of the game.
  const autoplay = query.get("autoplay");
  if (autoplay !== null) args.push("--autoplay", autoplay);
  // The advert stand-in's cards, which the browser build leaves out (no advert network), for tests.
  const standIns = query.get("standins") === "1";

  // ---- download with progress -----------------------------------------------------------------
  let sizes = {};
  const received = {};
  function progress() {
    let got = 0, total = 0;
    for (const f of ["tintbox.wasm", "tintbox.data"]) {
      got += received[f] || 0;
      total += sizes[f] || received[f] || 0;
    }
    const p = total ? Math.min(100, Math.floor(100 * got / total)) : 0;
    fill.style.width = p + "%";
    percent.textContent = p < 100 ? "Loading… " + p + "%" : "Starting…";
  }
  async function download(name) {
    const res = await fetch(name);
    if (!res.ok) throw new Error(name + ": " + res.status + " " + res.statusText);
    if (!res.body || !res.body.getReader) return res.arrayBuffer();
    const reader = res.body.getReader();
    const parts = [];
    let n = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      parts.push(value);
      n += value.length;
      received[name] = n;
      progress();
    }
    const out = new Uint8Array(n);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out.buffer;
  }

  // The game draws with WebGL 2; a browser without it (or with it switched off, or with no
  // graphics driver it trusts) is told so in words a player can act on, before the download.
  const kNoWebGL = "This browser cannot show the game: it needs WebGL 2, which is switched off or " +
                   "missing here. Try an up-to-date Chrome, Firefox or Safari, or turn on hardware " +
                   "acceleration in the browser's settings.";
  async function start() {
    if (typeof WebGL2RenderingContext === "undefined") {
      fail(kNoWebGL);
      return;
    }
    try {
      const info = await fetch("build.json", {cache: "no-store"});
      if (info.ok) sizes = (await info.json()).sizes || {};
    } catch (e) { /* sizes unknown: the bar grows by what arrived */ }
    const [wasm, data] = await Promise.all([download("tintbox.wasm"), download("tintbox.data"),
                                            store.ready]);
    if (store.state === "elsewhere") return;
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: wasm,
      getPreloadedPackage: (name, size) => data,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      tintboxKeepAwake: (on) => {
        wake.wanted = on;
        applyWakeLock();
      },
      saveStore: store,
      tintboxStandIns: standIns,
      tintboxReady: () => {
        loading.style.display = "none";
        window.tintboxReadyAt = performance.now();
        canvas.focus();
      },
      // A context refused although WebGL 2 exists: blocked for this device or out of contexts.
      tintboxFailed: (message) => fail(/no OpenGL context/.test(message) ? kNoWebGL + " (" + message + ")"
                                                                        : message),
      onAbort: (what) => fail("The game stopped: " + what),
    };
    const script = document.createElement("script");
    script.src = "tintbox.js";
    script.onerror = () => fail("tintbox.js could not be loaded");
    document.body.appendChild(script);
  }
  start().catch((e) => fail(String(e && e.message || e)));

  // ---- updates --------------------------------------------------------------------------------
  // The service worker keeps one build whole (sw.js). A newer build, once installed, waits; between
  // levels (the end window, or a level not yet begun) a button offers it, and the tap saves, lets
  // the new build take over and reloads into it. Mid-level nothing changes.
  const update = {ready: false, shown: false, worker: null, timer: 0};
  window.tintboxUpdate = update;
  const updateButton = document.getElementById("update");
  function betweenLevels() {
    try {
      const d = window.tintboxDump();
      return d.progress && (d.progress.game_over || (!d.progress.game_started && d.moves === 0));
    } catch (e) {
      return false;
    }
  }
  function offerUpdate(worker) {
    update.ready = true;
    update.worker = worker;
    if (update.timer) return;
    update.timer = setInterval(() => {
      const show = window.tintboxReadyAt !== undefined && store.state !== "elsewhere" && betweenLevels();
      if (show !== update.shown) {
        update.shown = show;
        updateButton.style.display = show ? "block" : "none";
      }
    }, 500);
  }
  let takingOver = false;
  updateButton.addEventListener("click", () => {
    if (!update.worker || takingOver) return;
    takingOver = true;
    flush();
    update.worker.postMessage({type: "take-over"});
    // The new worker takes control, then the page reloads into its build; should the change
    // not arrive, a reload still gets it once no page holds the old one.
    setTimeout(() => location.reload(), 3000);
  });
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (takingOver) location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((reg) => {
      const waiting = () => {
        if (reg.waiting && navigator.serviceWorker.controller) offerUpdate(reg.waiting);
      };
      waiting();
      reg.addEventListener("updatefound", () => {
        const w = reg.installing;
        if (w) w.addEventListener("statechange", () => w.state === "installed" && waiting());
      });
      // A returning player looks for a new build each time the game comes back to the screen.
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible") reg.update().catch(() => {});
      });
    }).catch(() => {});
  }

  // What tests and the curious read: the game's state as the headless host dumps it.
  window.tintboxDump = () => JSON.parse(Module.UTF8ToString(Module._tintbox_dump()));
  // Where a touch on a board piece, a palette colour or the hint button lands: [x, y] in canvas
  // pixels from the bottom left, or null.
  window.tintboxAim = (kind, index) => {
    const out = Module._malloc(8);
    try {
      const which = {piece: 0, palette: 1, hint: 2}[kind];
      if (which === undefined || !Module._tintbox_aim(which, index || 0, out)) return null;
      return [Module.HEAPF32[out >> 2], Module.HEAPF32[(out >> 2) + 1]];
    } finally {
      Module._free(out);
    }
  };
  // What the finger and the eye meet, in CSS pixels: the smallest button reach (its shorter side),
  // the smallest caption and the closest two board pieces, with the lists they come from.
  window.tintboxLayout = () => {
    const l = JSON.parse(Module.UTF8ToString(Module._tintbox_layout()));
    const k = canvas.getBoundingClientRect().width / canvas.width;
    const buttons = l.buttons.map(([name, w, h]) => ({name, size: Math.min(w, h) * k}))
      .sort((a, b) => a.size - b.size);
    // Words and numbers; a lone symbol drawn as an icon's mark ("$" on a banknote) is no caption.
    const texts = l.texts.filter(([text]) => /[\p{L}\p{N}]/u.test(text))
      .map(([text, px]) => ({text, px: px * k})).sort((a, b) => a.px - b.px);
    return {buttons, texts, pieceSpacing: l.piece_spacing * k,
            smallestTarget: buttons.length ? buttons[0].size : null,
            smallestText: texts.length ? texts[0].px : null};
  };
  // ?autoplay=N's progress ({levels, played, won, done, error}) and the allocator's figures.
  window.tintboxAutoplay = () => JSON.parse(Module.UTF8ToString(Module._tintbox_autoplay()));
  window.tintboxHeap = () => JSON.parse(Module.UTF8ToString(Module._tintbox_heap()));
  window.tintboxSteps = () => (window.Module && Module._tintbox_steps ? Module._tintbox_steps() : 0);
})();
