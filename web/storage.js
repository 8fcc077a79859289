// The save in a web browser. The game keeps its save in /save, a folder that lives
// in memory and is copied to and from the browser's IndexedDB: read in before the
// game starts (the game waits for it), written back after each commit that changed the save
// (Module.keepSave, called by the game) and when the page is hidden.
// Where the browser keeps nothing (a private window, no quota), the game plays from
// memory, and says so once in its log, as the desktop game does for a save it cannot
// write.
(function () {
  var problem = null;
  var saving = false;
  var again = false;

  function refused(why) {
    if (problem !== null) return;
    problem = String((why && why.message) || why || 'unknown');
    err('PREFS: the browser keeps no storage for this page (' + problem +
        '); the game plays from memory and keeps nothing after this run');
  }

  var mounted = false;

  function hasIndexedDB() {
    try {
      return typeof indexedDB !== 'undefined' && !!indexedDB;
    } catch (e) {
      return false;  // a browser may throw when the page may not store anything
    }
  }

  // As soon as the program's script has run, while its code still compiles: the
  // read from IndexedDB overlaps that wait, rather than following it.
  Module['preInit'] = [].concat(Module['preInit'] || [], function () {
    FS.mkdir('/save');
    // Without IndexedDB the folder stays in memory (IDBFS would stop the program).
    if (!hasIndexedDB()) {
      refused('IndexedDB is not available');
      return;
    }
    try {
      FS.mount(IDBFS, {}, '/save');
      mounted = true;
    } catch (e) {
      refused(e);
      return;
    }
    addRunDependency('save');
    try {
      FS.syncfs(true, function (e) {
        if (e) refused(e);
        removeRunDependency('save');
      });
    } catch (e) {
      refused(e);
      removeRunDependency('save');
    }
  });

  // One copy at a time; changes made during a copy are taken by one more after it.
  function keepSave() {
    if (!mounted) return;
    if (saving) {
      again = true;
      return;
    }
    saving = true;
    try {
      FS.syncfs(false, function (e) {
        saving = false;
        if (e) refused(e);
        else Module['saveKept'] = (Module['saveKept'] || 0) + 1;
        if (again) {
          again = false;
          keepSave();
        }
      });
    } catch (e) {
      saving = false;
      refused(e);
    }
  }
  Module['keepSave'] = keepSave;
  Module['saveProblem'] = function () { return problem; };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module['calledRun']) keepSave();
    });
  }
})();
