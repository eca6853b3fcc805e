// Runs inside the game's script before main: the save folder is an IndexedDB-backed folder,
// loaded before the game opens its store, so the first frame already knows the player's progress.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("tintbox-save");
  FS.syncfs(true, function (err) {
    if (err && Module.tintboxPersistFailed) Module.tintboxPersistFailed("load", err);
    removeRunDependency("tintbox-save");
  });
});
