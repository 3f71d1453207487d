// The page around the game: loading bar, the canvas sized to the screen, touch that never scrolls
// or zooms, sound unlocked on the first tap, pause and save when the page hides, the offline
// worker, and window.swatchDash for tests (the game's own state file, read from memory).
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var bar = document.querySelector('#bar div');
  var loading = document.getElementById('loading');
  var notice = document.getElementById('notice');
  var started = false;
  var stateFile = '/tmp/swatch-dash-state.json';
  // "?args=--headless --autoplay --levels 3" runs the game's own command line instead (measuring).
  var query = new URLSearchParams(window.location.search).get('args');
  var lines = [];
  var timing = {};

  var notices = [];
  function showNotice(text) {
    notices.push(text);
    notice.textContent = text;
    notice.style.display = 'block';
    setTimeout(function () { notice.style.display = 'none'; }, 8000);
  }

  // No page scrolling, pinching, double-tap zoom, selection or long-press menu.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (name) {
    document.addEventListener(name, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });

  // Browsers start audio suspended until a gesture: resume SDL's WebAudio context on the first one.
  function unlockAudio() {
    var sdl = window.Module && Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
    window.addEventListener(name, unlockAudio, { capture: true, passive: true });
  });

  // Hiding the page pauses the game, which saves; then the files go to storage at once.
  function pageHidden(hidden) {
    if (!started) return;
    Module['_sd_web_page_hidden'](hidden ? 1 : 0);
    if (Module['flushStorage']) Module['flushStorage']();
  }
  document.addEventListener('visibilitychange', function () { pageHidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { pageHidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) pageHidden(false); });

  window.Module = {
    canvas: canvas,
    arguments: query ? query.split(' ').filter(Boolean) : ['--state-file', stateFile],
    onStorageFailure: showNotice,
    print: function (text) { lines.push(text); console.log(text); },
    printErr: function (text) { lines.push(text); console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) bar.style.width = Math.round(100 * Number(m[1]) / Number(m[2])) + '%';
      if (text) status.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
    },
    monitorRunDependencies: function (left) { if (left === 0) bar.style.width = '100%'; },
    postRun: [function () { timing.mainEnded = performance.now(); }],
    onRuntimeInitialized: function () {
      timing.mainStarts = performance.now();
      started = true;
      loading.style.display = 'none';
    },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; loading.style.display = 'block'; }
  };

  // For tests and tools: the state the game writes (frames, play state, texts, buttons).
  window.swatchDash = {
    started: function () { return started; },
    pixelRatio: function () { return window.devicePixelRatio || 1; },
    output: function () { return lines.slice(); },
    timing: function () { return timing; },
    notices: function () { return notices.slice(); },
    state: function () {
      try {
        return JSON.parse(Module['FS'].readFile(stateFile, { encoding: 'utf8' }));
      } catch (e) {
        return null;
      }
    }
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('sw.js').catch(function () {}); });
  }
})();
