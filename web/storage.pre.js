// The player's files in the browser: SDL's per-application folder (/libsdl) lives in IndexedDB.
// It is loaded before the game starts (a run dependency), written back after every save (a
// rename into it, a file written in it) and when the page hides. A storage failure (private
// mode, quota) is reported once through Module.onStorageFailure; play goes on from memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/libsdl';
  var reported = false;
  function report(what, err) {
    if (reported) return;
    reported = true;
    var text = what + (err ? ' (' + (err.message || err.name || err) + ')' : '');
    if (Module['onStorageFailure']) Module['onStorageFailure'](text);
  }
  // Writes go back a moment after the last change, so that a save's steps (write the temporary,
  // rename it over the old file) are all done; a write that races a newer save is tried again
  // before it counts as a failure.
  var flushing = false;
  var again = false;
  var timer = null;
  function write(attempt) {
    flushing = true;
    FS.syncfs(false, function (err) {
      flushing = false;
      if (err && attempt === 0) {
        setTimeout(function () { write(1); }, 200);
        return;
      }
      if (err) report('Progress cannot be kept in this browser; the game goes on without saving', err);
      if (again) {
        again = false;
        flush();
      }
    });
  }
  function flush() {
    if (flushing) {
      again = true;
      return;
    }
    if (timer === null) timer = setTimeout(function () { timer = null; write(0); }, 20);
  }
  // Now, for pagehide: the page may be gone before a timer fires.
  function flushNow() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (flushing) again = true;
    else write(0);
  }
  Module['flushStorage'] = flushNow;
  FS.mkdir(root);
  try {
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    report('Progress cannot be kept in this browser; the game goes on without saving', e);
    return;
  }
  addRunDependency('sd-storage');
  FS.syncfs(true, function (err) {
    if (err) report('Saved progress cannot be read in this browser; the game starts afresh', err);
    removeRunDependency('sd-storage');
  });
  function inRoot(path) {
    return typeof path === 'string' && path.indexOf(root + '/') === 0;
  }
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(FS, arguments);
    if (inRoot(to)) flush();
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
