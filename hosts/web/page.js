// The page around the game: the start on a key or click (browsers allow
// sound only after one), the canvas, the keyboard, full screen, the messages,
// and a fresh game after the program ends.  The game itself is zymolt.js
// with zymolt.wasm and zymolt.data; host.js inside it calls the `page`
// object below.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var context2d = canvas.getContext('2d');
  var stage = document.getElementById('stage');
  var start = document.getElementById('start');
  var message = document.getElementById('message');
  var again = document.getElementById('again');
  var fullScreen = document.getElementById('fullscreen');
  var finalText = document.getElementById('final-text');

  var game = null;        // the module of the running (or last) game
  var gameReady = null;   // resolves with a module ready to run
  var state = 'loading';  // loading, waiting (for the start gesture), running, ended
  var problems = [];      // messages that stay on the bar
  var said = '';          // the bar's passing message, after the problems

  function say(text) {
    if (text !== null) said = text;
    message.textContent = problems.concat(said ? [said] : []).join(' ');
    message.className = problems.length ? 'problem' : '';
  }
  function problem(text) {
    if (problems.indexOf(text) < 0) problems.push(text);
    say(null);
  }
  function solved(text) {
    var at = problems.indexOf(text);
    if (at < 0) return;
    problems.splice(at, 1);
    say(null);
  }

  // ---- What the browser must offer ---------------------------------------------

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser cannot run WebAssembly, which the game needs. ' +
            'A current Firefox, Chrome, Edge or Safari can.');
    fullScreen.hidden = true;
    return;
  }
  var storage = false;
  try {
    storage = typeof indexedDB === 'object' && indexedDB !== null;
  } catch (e) {
    storage = false;  // some browsers throw when storage is switched off
  }
  if (!storage) {
    problem('This browser gives the page no IndexedDB storage: the game runs, ' +
            'but its high scores will not be kept after the page closes.');
  }

  // ---- The screen --------------------------------------------------------------
  // The program's frame (640 x 400 or 320 x 200) goes to `frame` as it is.
  // The visible canvas covers the largest 4:3 area of the stage at the
  // display's own resolution, and every screen pixel gets the same size
  // there, as in the window host: the frame is first enlarged by the largest
  // whole factor that fits (plain pixel repetition), then the browser's
  // linear filter takes it the remaining fraction of the way, so only pixels
  // on the edge between two screen pixels are blends.

  var frame = document.createElement('canvas');
  var frameContext = frame.getContext('2d');
  var whole = document.createElement('canvas');
  var wholeContext = whole.getContext('2d');
  var image = null;
  var framed = false;

  // The largest 4:3 area of the stage, as on a VGA monitor.
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    if (w * 3 >= h * 4) {
      w = Math.round(h * 4 / 3);
    } else {
      h = Math.round(w * 3 / 4);
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    var ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(w * ratio));
    canvas.height = Math.max(1, Math.round(h * ratio));
    draw();
  }

  function draw() {
    if (!framed) return;
    var kx = Math.max(1, Math.floor(canvas.width / frame.width));
    var ky = Math.max(1, Math.floor(canvas.height / frame.height));
    if (whole.width !== frame.width * kx || whole.height !== frame.height * ky) {
      whole.width = frame.width * kx;
      whole.height = frame.height * ky;
    }
    wholeContext.imageSmoothingEnabled = false;
    wholeContext.drawImage(frame, 0, 0, whole.width, whole.height);
    context2d.imageSmoothingEnabled = true;
    context2d.imageSmoothingQuality = 'low';  // the plain linear filter
    context2d.drawImage(whole, 0, 0, canvas.width, canvas.height);
  }

  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // ---- Sound -------------------------------------------------------------------
  // The audio context is made on the player's first gesture and must then run.
  // A browser may keep it suspended for good (no sound device, sound blocked
  // by the browser), and then its resume() never settles.  So every start is
  // watched: a context that does not run within AUDIO_START_MS, or fails,
  // leaves the game playing without sound, and the page says so once, with a
  // click on the game to try again.  Until the context runs nothing of the
  // sound runs: host.js starts its scheduler only on a running context, and
  // the game drops its tones while the sound has failed.  A context that
  // failed is closed, as one left waiting keeps the browser's audio threads
  // busy (Firefox's, about 1 % of a core); a click makes another.

  // Long enough for a slow output device (a wireless headset) to open.
  var AUDIO_START_MS = 3000;
  var NO_SOUND = 'The sound could not start in this browser, so the game plays without it. ' +
                 'Click the game to try again.';
  var audio = {watch: 0, failed: false, rate: 0};

  function audioRuns() {
    return !!page.audioContext && page.audioContext.state === 'running';
  }

  // The context runs (at last): the message goes, and the game's sound starts
  // if it has tones waiting.
  function audioStateChanged() {
    if (!audioRuns()) return;
    clearTimeout(audio.watch);
    audio.watch = 0;
    audio.failed = false;
    solved(NO_SOUND);
    if (game && game.zymoltAudioStarted) game.zymoltAudioStarted();
  }

  function audioFailed() {
    if (audioRuns()) return;
    clearTimeout(audio.watch);
    audio.watch = 0;
    audio.failed = true;
    var context = page.audioContext;
    page.audioContext = null;
    if (context) {
      context.onstatechange = null;
      try {
        Promise.resolve(context.close()).catch(function () {});
      } catch (e) {
        // a context that cannot even be closed is simply dropped
      }
    }
    problem(NO_SOUND);
  }

  // A new audio context, or null.  One made after a failed start keeps the
  // first one's sample rate, for which the game's sound was set up.
  function makeAudioContext() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    var options = {latencyHint: 'interactive'};
    if (audio.rate) options.sampleRate = audio.rate;
    try {
      return new Context(options);
    } catch (e) {
      return null;
    }
  }

  // Starts the audio context, or starts it again after it rested, and
  // watches that it runs.  Called on a gesture and by host.js.
  function startAudio() {
    if (!page.audioContext) {
      var made = makeAudioContext();
      if (!made) {
        if (audio.rate) {
          audioFailed();
        } else {
          problem('This browser offers no Web Audio: the game plays without sound.');
        }
        return;
      }
      audio.rate = audio.rate || made.sampleRate;
      made.onstatechange = audioStateChanged;
      page.audioContext = made;
    }
    var context = page.audioContext;
    if (context.state === 'running' || audio.watch) return;  // running, or on its way
    if (context.state === 'closed') return audioFailed();
    var resumed;
    try {
      resumed = Promise.resolve(context.resume());
    } catch (e) {
      resumed = Promise.reject(e);
    }
    // A resume still pending when the context is closed or the page is left
    // is rejected then; it is answered here like any other.
    resumed.then(audioStateChanged, function () {
      if (page.audioContext === context) audioFailed();
    });
    audio.watch = setTimeout(function audioStartWatch() {
      audio.watch = 0;
      if (!audioRuns()) audioFailed();
    }, AUDIO_START_MS);
  }

  var page = {
    storage: storage,
    audioContext: null,
    startAudio: startAudio,
    // Whether the game's tones can play now or once the context runs: not
    // after a start that failed (until the player gets it going again).
    audioWanted: function () {
      return !!page.audioContext && !audio.failed;
    },
    // The sample rate of the game's sound (0 without Web Audio).
    audioRate: function () {
      return audio.rate;
    },
    show: function (rgba, width, height) {
      if (frame.width !== width || frame.height !== height || !image) {
        frame.width = width;
        frame.height = height;
        image = frameContext.createImageData(width, height);
      }
      image.data.set(rgba);
      frameContext.putImageData(image, 0, 0);
      framed = true;
      draw();
      if (window.zymoltControls) window.zymoltControls.shown(width, height);
    },
    ended: function (status, text, interrupted) {
      state = 'ended';
      finalText.textContent = text;
      if (!replaying && game && game.zymoltRecording) keepRecording(game.zymoltRecording(status));
      // Nothing is left to hear: "Play again" tries the sound afresh.
      solved(NO_SOUND);
      var why = interrupted ? 'The game was stopped with Ctrl-C.' : 'The game has ended.';
      if (replaying) why = 'The replay has ended.';
      if (!interrupted && status !== 0) why += ' (status ' + status + ')';
      say(why);
      again.hidden = false;
      again.focus();
      document.title = 'Zymolt (ended)';
      if (window.zymoltControls) window.zymoltControls.ended();
    },
    storageFailed: function (text) {
      problem(text);
    },
    stored: function () {},
  };

  // ---- Recordings ----------------------------------------------------------------
  // Every session is recorded; when it ends the recording is kept in the
  // browser's storage (the last RECORDINGS_KEPT of them) and offered to
  // download.  A recording chosen with "Replay a recording..." is replayed
  // at its real speed; a key stops it.  A replay runs in a folder of its
  // own, so the stored high-score table is never written by it.

  var RECORDINGS_KEPT = 10;
  var download = document.getElementById('download');
  var replayButton = document.getElementById('replay');
  var replayFile = document.getElementById('replay-file');
  var replaying = false;
  var lastRecording = null;
  var sessionStart = new Date();

  function twoDigits(n) {
    return (n < 10 ? '0' : '') + n;
  }

  function recordingName(when) {
    return 'zymolt-' + when.getFullYear() + twoDigits(when.getMonth() + 1) +
      twoDigits(when.getDate()) + '-' + twoDigits(when.getHours()) +
      twoDigits(when.getMinutes()) + twoDigits(when.getSeconds()) + '.zrc';
  }

  // Stores the recording under its name and lets go of all but the newest.
  function storeRecording(name, bytes) {
    if (!storage) return;
    var open;
    try {
      open = indexedDB.open('zymolt-recordings', 1);
    } catch (e) {
      return;
    }
    open.onupgradeneeded = function () { open.result.createObjectStore('sessions'); };
    open.onsuccess = function () {
      var db = open.result;
      var store = db.transaction('sessions', 'readwrite').objectStore('sessions');
      store.put(bytes, name);
      var keys = store.getAllKeys();
      keys.onsuccess = function () {
        var names = keys.result.slice().sort();
        for (var i = 0; i + RECORDINGS_KEPT < names.length; ++i) store.delete(names[i]);
      };
      store.transaction.oncomplete = function () { db.close(); };
    };
    open.onerror = function () {};
  }

  function keepRecording(bytes) {
    if (!bytes || !bytes.length) return;
    var name = recordingName(sessionStart);
    lastRecording = bytes;
    storeRecording(name, bytes);
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    download.download = name;
    download.hidden = false;
  }

  // ---- Loading and starting ------------------------------------------------------

  function loadScript() {
    return new Promise(function (resolve, reject) {
      if (typeof createZymolt === 'function') return resolve();
      var script = document.createElement('script');
      script.src = 'zymolt.js';
      script.onload = function () { resolve(); };
      script.onerror = function () { reject(new Error('zymolt.js could not be loaded')); };
      document.body.appendChild(script);
    });
  }

  // A new module, loaded and ready, whose program starts on run().
  function prepare() {
    return loadScript().then(function () {
      return createZymolt({
        page: page,
        noInitialRun: true,
        print: function (text) { console.log(text); },
        printErr: function (text) { console.warn(text); },
        onAbort: function (what) { problem('The game stopped on an error: ' + what); },
      });
    });
  }

  function fail(error) {
    problem('The game could not be loaded: ' + (error && error.message ? error.message : error));
    start.hidden = true;
  }

  function waitForStart() {
    state = 'waiting';
    start.hidden = false;
    say('');
  }

  // The program's command line is the page address's query, decoded: with
  // index.html?/Q the game starts with the sound off, as `zymolt /Q` does.
  // Nothing else of the address (its path, its #fragment) reaches the program.
  function commandLine() {
    var query = location.search.replace(/^\?/, '').replace(/\+/g, ' ');
    try {
      return decodeURIComponent(query);
    } catch (e) {
      return query;  // a stray % is taken as it stands
    }
  }

  // Runs on the player's gesture: the audio context may start only now.
  // With a recording, the program replays it instead of reading the keys.
  function begin(replay) {
    if (state !== 'waiting') return;
    state = 'starting';
    start.hidden = true;
    startAudio();
    say('');
    gameReady.then(function (module) {
      game = module;
      state = 'running';
      replaying = !!replay;
      sessionStart = new Date();
      download.hidden = true;
      if (replay) {
        // The file goes in under a plain name of its own.
        var path = '/' + replay.name.replace(/[^A-Za-z0-9._-]/g, '_');
        module.zymoltPutFile(path, replay.bytes);
        document.title = 'Zymolt (replay)';
        say('Replaying ' + replay.name + ': a key stops it.');
        module.callMain(['', path]);
      } else {
        document.title = 'Zymolt';
        module.callMain([commandLine()]);
      }
    }, fail);
  }

  // After the end: the closing text goes and a fresh module is readied, as
  // the program starts anew.  The last game's save is written before the
  // next game reads the table.
  function freshGame() {
    again.hidden = true;
    finalText.textContent = '';
    var last = game;
    game = null;
    var written = last && last.zymoltStored ? last.zymoltStored() : Promise.resolve();
    gameReady = written.then(prepare);
    state = 'waiting';
  }

  // A replay after a game needs a fresh module, as playing again does.
  function startReplay(replay) {
    if (state === 'ended') freshGame();
    begin(replay);
  }

  function replayChosen() {
    var file = replayFile.files && replayFile.files[0];
    replayFile.value = '';
    if (!file || (state !== 'waiting' && state !== 'ended')) return;
    file.arrayBuffer().then(function (buffer) {
      var replay = {name: file.name, bytes: new Uint8Array(buffer)};
      startReplay(replay);
    });
  }

  function playAgain() {
    freshGame();
    begin();
  }

  // ---- Input ---------------------------------------------------------------------

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  // Keys that start the game: any but modifiers, function keys and shortcuts,
  // so that the browser's reload and the like still work.
  function startsTheGame(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    return !/^(F\d+|Shift|Control|Alt|AltGraph|Meta|OS|CapsLock|NumLock|Tab|Dead|Unidentified)$/.test(event.key);
  }

  document.addEventListener('keydown', function (event) {
    if (state === 'waiting') {
      if (startsTheGame(event)) {
        event.preventDefault();
        begin();
      }
      return;
    }
    if (state !== 'running' || !game) return;
    var r = game.zymoltKey(event);
    if (r.prevent) event.preventDefault();
    if (r.fullScreen) toggleFullScreen();
  });
  start.addEventListener('click', function () { begin(); });
  // After the sound failed to start, a click on the game tries again.
  stage.addEventListener('click', function () {
    if (audio.failed && state === 'running') startAudio();
  });
  fullScreen.addEventListener('click', function () {
    toggleFullScreen();
    fullScreen.blur();
  });
  again.addEventListener('click', playAgain);
  replayButton.addEventListener('click', function () {
    replayFile.click();
    replayButton.blur();
  });
  replayFile.addEventListener('change', replayChosen);
  // A page closed or reloaded while a game runs keeps what was recorded so
  // far (a session stopped from outside: its replay ends where it stopped).
  // The browser may close before the storage has it; nothing else is lost.
  window.addEventListener('pagehide', function () {
    if (state !== 'running' || !game || replaying || !game.zymoltRecording) return;
    var bytes = game.zymoltRecording(0);
    if (bytes.length) storeRecording(recordingName(sessionStart), bytes);
  });

  // What the browser test reads.
  var loaded = false;
  window.zymoltPage = {
    state: function () { return state; },
    // The bytes of the last session's recording, and a replay of given bytes.
    lastRecording: function () { return lastRecording ? Array.from(lastRecording) : null; },
    replay: function (name, bytes) {
      startReplay({name: name, bytes: new Uint8Array(bytes)});
    },
    // For the touch controls and gamepads (touch.js): the running game's
    // module, the start and a fresh game.
    game: function () { return state === 'running' ? game : null; },
    begin: function () { begin(); },
    playAgain: function () { if (state === 'ended') playAgain(); },
    ready: function () { return loaded; },
    screenRows: function () { return game ? game.zymoltScreenRows() : ''; },
    audio: function () { return game ? game.zymoltAudioState() : null; },
    audioState: function () { return page.audioContext ? page.audioContext.state : 'none'; },
    // The frame as the program drew it: [width, height, RGBA bytes].
    frame: function () {
      return [frame.width, frame.height,
              Array.from(frameContext.getImageData(0, 0, frame.width, frame.height).data)];
    },
    // The visible canvas at the middle of each frame pixel's place.
    shown: function () {
      var pixels = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
      var out = [];
      for (var y = 0; y < frame.height; ++y) {
        var sy = Math.floor((y + 0.5) * canvas.height / frame.height);
        for (var x = 0; x < frame.width; ++x) {
          var at = 4 * (sy * canvas.width + Math.floor((x + 0.5) * canvas.width / frame.width));
          out.push(pixels[at], pixels[at + 1], pixels[at + 2], 255);
        }
      }
      return [frame.width, frame.height, out];
    },
  };

  // The start screen shows at once; a gesture before the game is loaded
  // starts it as soon as it is.
  gameReady = prepare();
  gameReady.then(function () { loaded = true; }, fail);
  waitForStart();
})();
