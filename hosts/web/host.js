// The browser's side of the web host, inside the module (emcc --pre-js): the
// waits, the screen, the speaker and the files.  What it shows and plays goes
// to the page through Module.page (see page.js).

// ---- Waits --------------------------------------------------------------------

var zymoltWaiting = null;  // {timer, resolve} while the program sleeps
var zymoltStopped = false;  // a break key ended the program: it never wakes again

// Resolves after `ms` milliseconds or at the next key, whichever comes first;
// with a negative `ms` only at the next key, and no timer runs meanwhile.
function zymoltSleep(ms) {
  return new Promise(function (resolve) {
    if (zymoltStopped) return;
    zymoltWaiting = {
      resolve: resolve,
      timer: ms < 0 ? 0 : setTimeout(zymoltWakeUp, Math.max(0, Math.ceil(ms))),
    };
  });
}

function zymoltWakeUp() {
  var waiting = zymoltWaiting;
  if (!waiting || zymoltStopped) return;
  zymoltWaiting = null;
  clearTimeout(waiting.timer);
  waiting.resolve();
}

function zymoltStackString(text) {
  var size = lengthBytesUTF8(text) + 1;
  var at = stackAlloc(size);
  stringToUTF8(text, at, size);
  return at;
}

// A keydown event from the page.  Returns what the page does with it:
// {prevent, fullScreen, interrupt}.
Module['zymoltKey'] = function (event) {
  if (zymoltStopped) return {prevent: false};
  // Called straight, not through ccall: ccall would wait for the sleeping
  // program to finish.
  var stack = stackSave();
  var r = _zymolt_key(zymoltStackString(event.key || ''), zymoltStackString(event.code || ''),
                      event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.metaKey ? 1 : 0,
                      event.repeat ? 1 : 0);
  stackRestore(stack);
  var action = r >> 1;
  if (action === 1) {
    // The program runs on right after the handler, not inside it.
    Promise.resolve().then(zymoltWakeUp);
  }
  if (action === 3) zymoltInterrupt();
  return {prevent: (r & 1) !== 0, fullScreen: action === 2, interrupt: action === 3};
};

// Ctrl-C or Ctrl-Break without the guard: the program ends at once, wherever
// it is; nothing of it runs any more, so none of its files is touched.
function zymoltInterrupt() {
  zymoltStopped = true;
  if (zymoltWaiting) clearTimeout(zymoltWaiting.timer);
  zymoltWaiting = null;
  zymoltAudioStop();
  err('zymolt: interrupted');
  Module['page'].ended(130, UTF8ToString(_zymolt_final_text()), true);
}

// ---- Screen -------------------------------------------------------------------

function zymoltShow(rgba, width, height) {
  Module['page'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
}

function zymoltEnded(status, text) {
  zymoltAudioStop();
  Module['page'].ended(status, text, false);
}

// ---- Speaker --------------------------------------------------------------------
// Blocks of samples from the tone timeline are scheduled back to back on the
// audio context's clock, a little ahead of it.  The scheduler rests while no
// tone is left to play, and once the last block has played the audio context
// is suspended too, so an idle page costs nothing here.  The scheduler runs
// only on a running context: a tone that finds it suspended asks the page to
// start it (page.js watches that start) and waits for it to run.

var ZYMOLT_BLOCK = 512;     // samples a block
var ZYMOLT_AHEAD = 0.04;    // seconds scheduled ahead of the context's clock
var ZYMOLT_PUMP_MS = 10;    // how often the scheduler looks
var zymoltAudio = {timer: 0, nextFrame: 0, blocks: 0, suspend: 0, waiting: false};

// Blocks scheduled so far, and whether the scheduler runs (for the browser test).
Module['zymoltAudioState'] = function () {
  return {blocks: zymoltAudio.blocks, running: zymoltAudio.timer !== 0};
};

function zymoltAudioContext() {
  return Module['page'] && Module['page'].audioContext;
}

function zymoltAudioRate() {
  return Module['page'] ? Module['page'].audioRate() : 0;
}

// The timeline plays this far behind the clock: a block is rendered at most
// the lead and one block before it plays, and a tone placed now must still
// be ahead of every block rendered.
function zymoltAudioLead() {
  var rate = zymoltAudioRate();
  return rate > 0 ? ZYMOLT_AHEAD + ZYMOLT_BLOCK / rate + 0.01 : 0.06;
}

// Whether the game's tones are wanted: not while the sound has failed to start.
function zymoltAudioWanted() {
  return !zymoltStopped && !!Module['page'] && Module['page'].audioWanted();
}

function zymoltAudioWake() {
  if (zymoltAudio.timer || !zymoltAudioWanted()) return;
  if (zymoltAudio.suspend) clearTimeout(zymoltAudio.suspend);
  zymoltAudio.suspend = 0;
  var context = zymoltAudioContext();
  if (context.state !== 'running') {
    zymoltAudio.waiting = true;
    Module['page'].startAudio();
    return;
  }
  zymoltAudio.waiting = false;
  _zymolt_audio_restart();
  zymoltAudio.nextFrame = 0;
  zymoltAudio.timer = setInterval(zymoltAudioPump, ZYMOLT_PUMP_MS);
  zymoltAudioPump();
}

// The page's audio context runs (at last): tones that waited for it play.
Module['zymoltAudioStarted'] = function () {
  if (zymoltAudio.waiting) zymoltAudioWake();
};

// The scheduler rests; the context follows once the blocks scheduled have
// played.
function zymoltAudioStop() {
  if (zymoltAudio.timer) clearInterval(zymoltAudio.timer);
  zymoltAudio.timer = 0;
  zymoltAudio.waiting = false;
  var context = zymoltAudioContext();
  if (!context || zymoltAudio.suspend || context.state !== 'running') return;
  var left = Math.max(0, zymoltAudio.nextFrame / context.sampleRate - context.currentTime);
  zymoltAudio.suspend = setTimeout(function zymoltAudioSuspend() {
    zymoltAudio.suspend = 0;
    if (!zymoltAudio.timer && context.state === 'running') context.suspend().catch(function () {});
  }, left * 1000 + 100);
}

function zymoltAudioPump() {
  var context = zymoltAudioContext();
  if (context.state !== 'running') {
    // The browser stopped the context: the scheduler waits until it runs again.
    clearInterval(zymoltAudio.timer);
    zymoltAudio.timer = 0;
    zymoltAudioWake();
    return;
  }
  var rate = context.sampleRate;
  var now = context.currentTime;
  // At the start, and after the page could not keep up: begin just ahead.
  if (zymoltAudio.nextFrame / rate < now + 0.002) zymoltAudio.nextFrame = Math.ceil((now + 0.005) * rate);
  while (zymoltAudio.nextFrame / rate < now + ZYMOLT_AHEAD) {
    var start = zymoltAudio.nextFrame / rate;
    var samples = _zymolt_audio_pull(start - now, ZYMOLT_BLOCK);
    var buffer = context.createBuffer(1, ZYMOLT_BLOCK, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + ZYMOLT_BLOCK), 0);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(start);
    zymoltAudio.nextFrame += ZYMOLT_BLOCK;
    zymoltAudio.blocks++;
  }
  if (_zymolt_audio_idle()) zymoltAudioStop();
}

// ---- Files ----------------------------------------------------------------------
// The game folder is /zymolt.  The packed data files (in /pack) are copied
// into it at every start; the high-score table alone lives on in the
// browser's IndexedDB (IDBFS), read before the program starts and written
// back after every save.

var ZYMOLT_FOLDER = '/zymolt';
var ZYMOLT_KEPT = 'ZYMOLT.DA4';  // the one file of the player's
var zymoltKept = {stamp: null, syncing: false, again: false};

// Only the player's file is stored; the packed files come from the build.
function zymoltOnlyKept(getSet) {
  return function (mount, callback) {
    getSet(mount, function (error, set) {
      if (!error) {
        for (var path in set.entries) {
          if (PATH.basename(path) !== ZYMOLT_KEPT) delete set.entries[path];
        }
      }
      callback(error, set);
    });
  };
}

function zymoltKeptStamp() {
  try {
    var st = FS.stat(ZYMOLT_FOLDER + '/' + ZYMOLT_KEPT);
    return st.mtime.getTime() + ':' + st.size;
  } catch (e) {
    return 'none';
  }
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir(ZYMOLT_FOLDER);
  if (!Module['page'].storage) return;  // no IndexedDB: the folder is memory only
  IDBFS.getLocalSet = zymoltOnlyKept(IDBFS.getLocalSet);
  FS.mount(IDBFS, {}, ZYMOLT_FOLDER);
  addRunDependency('zymolt-kept');
  FS.syncfs(true, function (error) {
    if (error) Module['page'].storageFailed('The saved high scores could not be read: ' + error);
    removeRunDependency('zymolt-kept');
  });
});

// Runs once every run dependency (the packed files, the stored table) is in.
Module['onRuntimeInitialized'] = function () {
  var names = FS.readdir('/pack').filter(function (n) { return n !== '.' && n !== '..'; });
  names.forEach(function (name) {
    var target = ZYMOLT_FOLDER + '/' + name;
    if (name === ZYMOLT_KEPT && FS.analyzePath(target).exists) return;  // the player's own table
    FS.writeFile(target, FS.readFile('/pack/' + name));
  });
  FS.chdir(ZYMOLT_FOLDER);
  zymoltKept.stamp = zymoltKeptStamp();
};

// Resolves once no save is being written to the browser's storage.
Module['zymoltStored'] = function () {
  return new Promise(function (resolve) {
    (function look() {
      if (zymoltKept.syncing) {
        setTimeout(look, 20);
      } else {
        resolve();
      }
    })();
  });
};

function zymoltKeepFiles() {
  if (!Module['page'].storage) return;
  var stamp = zymoltKeptStamp();
  if (stamp === zymoltKept.stamp) return;
  zymoltKept.stamp = stamp;
  if (zymoltKept.syncing) {
    zymoltKept.again = true;
    return;
  }
  zymoltKept.syncing = true;
  FS.syncfs(false, function (error) {
    zymoltKept.syncing = false;
    if (error) {
      Module['page'].storageFailed('The high-score table could not be saved in this browser: ' + error);
    } else {
      Module['page'].stored();
    }
    if (zymoltKept.again) {
      zymoltKept.again = false;
      zymoltKept.stamp = null;
      zymoltKeepFiles();
    }
  });
}

// The recording of the session so far, ending with `status`, as the bytes
// of its file (empty for a replay).
Module['zymoltRecording'] = function (status) {
  var at = _zymolt_recording(status);
  return HEAPU8.slice(at, at + _zymolt_recording_size());
};

// Puts a recording to replay into the module's files.
Module['zymoltPutFile'] = function (path, bytes) {
  FS.writeFile(path, bytes);
};

// The characters on the screen, row by row (for the browser test).
Module['zymoltScreenRows'] = function () {
  return UTF8ToString(_zymolt_screen_rows());
};
