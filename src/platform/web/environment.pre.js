// Under node the program sees the real environment (SD_ASSET_DIR, TMPDIR, HOME), as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object' && process.env) {
    for (var name in process.env) ENV[name] = process.env[name];
  }
});
