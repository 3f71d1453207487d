// The page around the game: the download and its loading bar, the canvas sized to the screen,
// touch that never scrolls or zooms, sound unlocked on the first tap, pause and save when the page
// hides, one tab that writes the saves, the "turn your phone upright" notice, full screen and a
// wake lock on phones, the offline worker, and window.swatchDash for tests (the game's own state
// file, read from memory).
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var bar = document.querySelector('#bar div');
  var loading = document.getElementById('loading');
  var notice = document.getElementById('notice');
  var cover = document.getElementById('cover');
  var coverText = document.getElementById('cover-text');
  var coverButton = document.getElementById('cover-button');
  var started = false;
  var stopped = false;  // another tab took over: this one neither runs nor writes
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

  // A notice over the whole game (another tab writes, the phone is sideways), with a button or not.
  var covering = null;
  function showCover(text, button, onPress) {
    covering = text;
    coverText.textContent = text;
    coverButton.style.display = button ? 'inline-block' : 'none';
    coverButton.textContent = button || '';
    coverButton.onclick = onPress || null;
    cover.style.display = 'flex';
  }
  function hideCover() {
    covering = null;
    cover.style.display = 'none';
  }

  // No page scrolling, pinching, double-tap zoom, selection or long-press menu (the cover's button
  // still gets its click).
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (name) {
    document.addEventListener(name, function (e) {
      if (e.cancelable && e.target !== coverButton) e.preventDefault();
    }, { passive: false });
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

  // A phone asks for full screen on the first tap where the browser allows it (iOS Safari has no
  // full screen for pages: there "Add to Home Screen" gives it).
  var askedFullScreen = false;
  function fullScreen() {
    if (askedFullScreen || navigator.maxTouchPoints === 0) return;
    askedFullScreen = true;
    var root = document.documentElement;
    if (!document.fullscreenElement && root.requestFullscreen) root.requestFullscreen().catch(function () {});
  }
  window.addEventListener('touchend', fullScreen, { capture: true, passive: true });

  // Hiding the page pauses the game, which saves; then the files go to storage at once. A phone
  // held sideways stays paused until it is upright again.
  var sideways = false;
  function pageHidden(hidden) {
    if (!started || stopped) return;
    if (!hidden && sideways) return;
    Module['_sd_web_page_hidden'](hidden ? 1 : 0);
    if (Module['flushStorage']) Module['flushStorage']();
  }
  document.addEventListener('visibilitychange', function () { pageHidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { pageHidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) pageHidden(false); });

  var upright = 'Turn your phone upright to play';
  function checkOrientation() {
    var phone = navigator.maxTouchPoints > 0 && Math.min(window.innerWidth, window.innerHeight) <= 600;
    var now = phone && window.innerWidth > window.innerHeight;
    if (now === sideways || stopped) return;
    sideways = now;
    if (now) {
      if (covering === null) showCover(upright);
      if (started) Module['_sd_web_page_hidden'](1);
      return;
    }
    if (covering === upright) hideCover();
    if (started && document.visibilityState !== 'hidden') Module['_sd_web_page_hidden'](0);
  }
  window.addEventListener('resize', checkOrientation);
  window.addEventListener('orientationchange', checkOrientation);

  // One tab writes the saves. The Web Locks API says which (BroadcastChannel answers where it is
  // missing); a second tab waits behind a notice until the player takes over there: the first
  // saves, stops and shows the same notice, and the taker loads the saves only then.
  var lockName = 'swatch-dash-writer';
  var another = 'Swatch Dash is open in another tab';
  var channel = 'BroadcastChannel' in window ? new BroadcastChannel('swatch-dash') : null;
  var holding = false;
  var release = null;
  function hold(load) {
    holding = true;
    hideCover();
    checkOrientation();
    load();
  }
  function takeOver(load) {
    showCover(another);
    if (channel) channel.postMessage('take-over');
    if (navigator.locks) {
      navigator.locks.request(lockName, function () {
        return new Promise(function (done) { release = done; hold(load); });
      });
      return;
    }
    // Without locks: the writer answers once it has stopped; no answer means no writer.
    var waited = setTimeout(function () { hold(load); }, 1500);
    channel.addEventListener('message', function (e) {
      if (e.data === 'released' && !holding) {
        clearTimeout(waited);
        hold(load);
      }
    });
  }
  function offerTakeOver(load) {
    showCover(another, 'Play here', function () {
      if (started || stopped) {
        // This tab's game is stale: a fresh start takes over and reads the saves.
        sessionStorage.setItem('sd-take-over', '1');
        window.location.reload();
      } else {
        takeOver(load);
      }
    });
  }
  function giveUp() {
    if (!holding) return;
    holding = false;
    if (started) {
      Module['_sd_web_page_hidden'](1);  // the game saves; the journal holds it at once
      if (Module['pauseMainLoop']) Module['pauseMainLoop']();
    }
    stopped = true;
    keepAwake(false);
    offerTakeOver(null);
    var done = function () {
      if (release) release();
      if (channel) channel.postMessage('released');
    };
    if (Module['stopStorage']) Module['stopStorage'](done);
    else done();
  }
  if (channel) {
    channel.addEventListener('message', function (e) {
      if (e.data === 'take-over') giveUp();
      if (e.data === 'who' && holding) channel.postMessage('here');
    });
  }
  function waitForWriter(load) {
    if (sessionStorage.getItem('sd-take-over') === '1') {
      sessionStorage.removeItem('sd-take-over');
      return takeOver(load);
    }
    // Asks whether a writer answers: `then(answered)` after a moment.
    function ask(then) {
      if (!channel) return then(false);
      var answered = false;
      channel.addEventListener('message', function (e) { if (e.data === 'here') answered = true; });
      channel.postMessage('who');
      setTimeout(function () { then(answered); }, 400);
    }
    if (!navigator.locks) return ask(function (answered) { if (answered) offerTakeOver(load); else hold(load); });
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return new Promise(function (done) { release = done; hold(load); });
      // Held: by another tab, or by this tab's own page a moment ago (a reload, a closed tab),
      // which lets go shortly and never answers.
      ask(function (answered) {
        if (answered) return offerTakeOver(load);
        navigator.locks.request(lockName, function () {
          return new Promise(function (done) { release = done; hold(load); });
        });
      });
    });
  }

  // The browser may clear a site's storage under pressure unless asked to keep it: asked once,
  // after the first save (a refusal changes nothing; the saves stay as long as the browser keeps them).
  var askedPersist = false;
  function keepStorage() {
    if (askedPersist) return;
    askedPersist = true;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  }

  // The screen stays on while a run is going: the game says when one starts and stops (the
  // browser drops the lock by itself when the page hides).
  var wakeLock = null;
  var awake = false;
  function keepAwake(going) {
    awake = going && !stopped;
    if (!('wakeLock' in navigator)) return;
    if (awake && !wakeLock) {
      wakeLock = 'asking';
      navigator.wakeLock.request('screen').then(function (lock) {
        wakeLock = lock;
        lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
        if (!awake) keepAwake(false);  // the run stopped while the lock was asked for
      }, function () { wakeLock = null; });
    } else if (!awake && wakeLock && wakeLock !== 'asking') {
      wakeLock.release().catch(function () {});
      wakeLock = null;
    }
  }
  function readState() {
    try {
      Module['_sd_web_write_state']();  // the game writes its state file on request
      return JSON.parse(Module['FS'].readFile(stateFile, { encoding: 'utf8' }));
    } catch (e) {
      return null;
    }
  }

  // The download: the page fetches the program (the wasm) and its data file itself, both at once,
  // and counts their bytes for the bar. The wasm compiles while it streams in; the loader script
  // runs once the data file is whole and takes it from here. Each file weighs in the bar as the
  // bytes it takes on the wire (Content-Length); the bytes read are decoded, so a compressed
  // file's are counted against its size as the build wrote it ("sd-sizes" in index.html).
  var sizes = {};
  var sizesTag = document.querySelector('meta[name="sd-sizes"]');
  (sizesTag ? sizesTag.content : '').replace(/(\S+)=(\d+)/g, function (_, name, bytes) { sizes[name] = Number(bytes); });
  var downloads = {};
  var shown = 0;
  function showProgress() {
    var wire = 0, done = 0;
    for (var name in downloads) {
      if (!downloads[name].weight) return;  // the bar waits until every file's length is known
      wire += downloads[name].weight;
      done += downloads[name].weight * downloads[name].fraction;
    }
    shown = Math.max(shown, wire ? done / wire : 0);
    bar.style.width = (100 * shown).toFixed(1) + '%';
    if (shown >= 1) status.textContent = 'Starting…';
  }
  function loadFailed(what) {
    status.textContent = 'The game could not load: ' + what + '. Reload the page to try again.';
  }
  // The response of `name` with a body that counts its bytes as they are read.
  function fetchCounted(name) {
    var entry = downloads[name] = { weight: 0, fraction: 0 };
    return fetch(name, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      var wire = Number(response.headers.get('Content-Length')) || 0;
      var total = response.headers.get('Content-Encoding') ? sizes[name] : wire || sizes[name];
      entry.weight = wire || sizes[name] || 1;
      var finish = function () { entry.fraction = 1; showProgress(); };
      if (!response.body || !window.ReadableStream || !total) {
        showProgress();
        return response.arrayBuffer().then(function (bytes) {  // counted only when whole
          finish();
          return new Response(bytes, { headers: response.headers });
        });
      }
      var reader = response.body.getReader(), read = 0;
      return new Response(new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              finish();
              return controller.close();
            }
            read += chunk.value.byteLength;
            entry.fraction = Math.min(read / total, 1);
            showProgress();
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); }
      }), { headers: response.headers });
    });
  }
  var wasm = fetchCounted('swatch-dash.wasm').then(function (response) {
    // Compiled as it streams in where the host sends the wasm's own type (else from the whole file).
    var type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && type.indexOf('application/wasm') === 0) return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  var data = fetchCounted('swatch-dash.data').then(function (response) { return response.arrayBuffer(); });
  data.then(function (bytes) {
    Module['getPreloadedPackage'] = function () { return bytes; };
    var loader = document.createElement('script');
    loader.src = 'swatch-dash.js';
    loader.onerror = function () { loadFailed('swatch-dash.js'); };
    document.body.appendChild(loader);
  }, function (e) { loadFailed(e.message || e); });
  wasm.catch(function (e) { loadFailed(e.message || e); });

  window.Module = {
    canvas: canvas,
    arguments: query ? query.split(' ').filter(Boolean) : ['--state-file', stateFile],
    onStorageFailure: showNotice,
    onSaved: keepStorage,
    onRunGoing: keepAwake,
    waitForWriter: query ? null : waitForWriter,
    print: function (text) { lines.push(text); console.log(text); },
    printErr: function (text) { lines.push(text); console.warn(text); },
    // The program is instantiated from the module compiled while it downloaded.
    instantiateWasm: function (imports, receive) {
      wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) { loadFailed(e.message || e); });
      return {};
    },
    postRun: [function () { timing.mainEnded = performance.now(); }],
    onRuntimeInitialized: function () {
      timing.mainStarts = performance.now();
      started = true;
      loading.style.display = 'none';
      if (sideways) Module['_sd_web_page_hidden'](1);
    },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; loading.style.display = 'block'; }
  };

  // For tests and tools: the state the game writes (frames, play state, texts, buttons, progress,
  // controls) and the page's notice over the game; null before either exists.
  window.swatchDash = {
    started: function () { return started; },
    pixelRatio: function () { return window.devicePixelRatio || 1; },
    output: function () { return lines.slice(); },
    timing: function () { return timing; },
    notices: function () { return notices.slice(); },
    takeOver: function () { coverButton.click(); },
    state: function () {
      var state = started ? readState() : null;
      if (!state) return covering === null ? null : { notice: covering };
      state.notice = covering;
      // The game gives its controls in drawing-buffer pixels; tests tap in the page's CSS pixels.
      var ratio = canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
      var at = canvas.getBoundingClientRect();
      state.controls = (state.controls || []).map(function (c) {
        return { name: c.name, x: at.left + c.x / ratio, y: at.top + c.y / ratio, w: c.w / ratio, h: c.h / ratio };
      });
      if (covering !== null) state.controls = [];  // the notice covers them
      return state;
    }
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('sw.js').catch(function () {}); });
  }
})();
