// The player's files in the browser: SDL's per-application folder (/libsdl) lives in IndexedDB.
// It is loaded before the game starts (a run dependency, once this tab is the one that writes),
// written back after every save (a rename into it, a file written in it) and when the page hides.
// IndexedDB writes do not finish while a page unloads, so every save of the progress or the
// settings also goes, synchronously, into a small journal in localStorage with a save counter
// (the same counter goes to IndexedDB beside the files); at start the newer of the two is used.
// A storage failure (private mode, quota) is reported once through Module.onStorageFailure;
// play goes on from memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/libsdl';
  var countFile = root + '/save-count';        // the counter of the saves IndexedDB holds
  var journalKey = 'swatch-dash-journal';
  var progressName = 'Persist Tolvera';
  var settingsName = 'settings.json';
  var levelStartKey = /^(\d+)_LevelStart$/;
  var reported = false;
  var stopped = false;   // another tab writes now: nothing more goes to storage from this one
  var saves = 0;         // the newest save counter this tab knows
  function report(what, err) {
    if (reported) return;
    reported = true;
    var text = what + (err ? ' (' + (err.message || err.name || err) + ')' : '');
    if (Module['onStorageFailure']) Module['onStorageFailure'](text);
  }
  function readText(path) {
    try {
      return FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }

  // The level-start flags ("12_LevelStart": 1, one per level ever started) grow with the level:
  // the journal keeps them as ranges ("1-57,60"), so it stays small at any level.
  function packSettings(text) {
    var values;
    try {
      values = JSON.parse(text);
    } catch (e) {
      return null;
    }
    var levels = [], rest = {};
    Object.keys(values).forEach(function (key) {
      var m = levelStartKey.exec(key);
      if (m && values[key] === 1) levels.push(Number(m[1]));
      else rest[key] = values[key];
    });
    levels.sort(function (a, b) { return a - b; });
    var ranges = [];
    for (var i = 0; i < levels.length; i++) {
      var first = levels[i];
      while (i + 1 < levels.length && levels[i + 1] <= levels[i] + 1) i++;
      ranges.push(first === levels[i] ? String(first) : first + '-' + levels[i]);
    }
    return { values: rest, levelStarts: ranges.join(',') };
  }
  function unpackSettings(packed) {
    var values = {};
    Object.keys(packed.values).forEach(function (key) { values[key] = packed.values[key]; });
    (packed.levelStarts ? packed.levelStarts.split(',') : []).forEach(function (range) {
      var ends = range.split('-').map(Number);
      for (var level = ends[0]; level <= ends[ends.length - 1]; level++) values[level + '_LevelStart'] = 1;
    });
    var sorted = {};
    Object.keys(values).sort().forEach(function (key) { sorted[key] = values[key]; });
    return JSON.stringify(sorted);
  }

  function writeJournal(folder) {
    if (stopped) return;
    saves++;
    var journal = { count: saves, folder: folder, progress: readText(folder + '/' + progressName) };
    var settings = readText(folder + '/' + settingsName);
    if (settings !== null) journal.settings = packSettings(settings);
    try {
      localStorage.setItem(journalKey, JSON.stringify(journal));
    } catch (e) {
      // No localStorage (or full): IndexedDB alone keeps the saves, as before.
    }
    try {
      FS.writeFile(countFile, String(saves));
    } catch (e) {
    }
    if (Module['onSaved']) Module['onSaved']();
  }

  // After IndexedDB is loaded: a journal newer than what it holds (the last save before the page
  // went away) is written over the files it names.
  function applyJournal() {
    var stored = Number(readText(countFile)) || 0;
    saves = stored;
    var journal = null;
    try {
      journal = JSON.parse(localStorage.getItem(journalKey) || 'null');
    } catch (e) {
      journal = null;
    }
    if (!journal || !(journal.count > stored) || typeof journal.folder !== 'string' || journal.folder.indexOf(root + '/') !== 0) return;
    saves = journal.count;
    try {
      FS.mkdirTree(journal.folder);
      if (typeof journal.progress === 'string') FS.writeFile(journal.folder + '/' + progressName, journal.progress);
      if (journal.settings) FS.writeFile(journal.folder + '/' + settingsName, unpackSettings(journal.settings));
      FS.writeFile(countFile, String(saves));
    } catch (e) {
      report('Saved progress cannot be read in this browser; the game starts afresh', e);
    }
  }

  // Writes go back a moment after the last change, so that a save's steps (write the temporary,
  // rename it over the old file) are all done; a write that races a newer save is tried again
  // before it counts as a failure. `done` callbacks run once what was saved before them is stored.
  var flushing = false;
  var again = false;
  var timer = null;
  var waiting = [];
  function write(attempt) {
    if (stopped && waiting.length === 0) return;
    flushing = true;
    var callbacks = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err && attempt === 0) {
        waiting = callbacks.concat(waiting);
        setTimeout(function () { write(1); }, 200);
        return;
      }
      if (err) report('Progress cannot be kept in this browser; the game goes on without saving', err);
      callbacks.forEach(function (done) { done(); });
      if (again) {
        again = false;
        flush();
      }
    });
  }
  function flush() {
    if (stopped) return;
    if (flushing) {
      again = true;
      return;
    }
    if (timer === null) timer = setTimeout(function () { timer = null; write(0); }, 20);
  }
  // Now, for pagehide: the page may be gone before a timer fires.
  function flushNow(done) {
    if (done) waiting.push(done);
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (flushing) again = true;
    else write(0);
  }
  Module['flushStorage'] = flushNow;
  // Another tab takes over: what is saved goes to storage, then this tab writes nothing more.
  Module['stopStorage'] = function (done) {
    flushNow(function () {
      stopped = true;
      done();
    });
  };
  FS.mkdir(root);
  try {
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    report('Progress cannot be kept in this browser; the game goes on without saving', e);
    return;
  }
  addRunDependency('sd-storage');
  // Only the tab that writes reads the saves (the page decides; without it, at once).
  var load = function () {
    FS.syncfs(true, function (err) {
      if (err) report('Saved progress cannot be read in this browser; the game starts afresh', err);
      else applyJournal();
      removeRunDependency('sd-storage');
    });
  };
  if (Module['waitForWriter']) Module['waitForWriter'](load);
  else load();
  function inRoot(path) {
    return typeof path === 'string' && path.indexOf(root + '/') === 0;
  }
  function isSave(path) {
    var name = path.slice(path.lastIndexOf('/') + 1);
    return name === progressName || name === settingsName;
  }
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (inRoot(to)) {
      if (isSave(to)) writeJournal(to.slice(0, to.lastIndexOf('/')));
      flush();
    }
    return result;
  };
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 && inRoot(stream.path);
    var result = close.apply(FS, arguments);
    if (written) flush();
    return result;
  };
});
