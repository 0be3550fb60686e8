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
  var image = null;
  var problems = [];      // messages that stay on the bar

  function say(text) {
    message.textContent = problems.concat(text ? [text] : []).join(' ');
    message.className = problems.length ? 'problem' : '';
  }
  function problem(text) {
    if (problems.indexOf(text) < 0) problems.push(text);
    say('');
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
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  var page = {
    storage: storage,
    audioContext: null,
    show: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height || !image) {
        canvas.width = width;
        canvas.height = height;
        image = context2d.createImageData(width, height);
      }
      image.data.set(rgba);
      context2d.putImageData(image, 0, 0);
    },
    ended: function (status, text, interrupted) {
      state = 'ended';
      finalText.textContent = text;
      var why = interrupted ? 'The game was stopped with Ctrl-C.' : 'The game has ended.';
      if (!interrupted && status !== 0) why += ' (status ' + status + ')';
      say(why);
      again.hidden = false;
      again.focus();
      document.title = 'Zymolt (ended)';
    },
    storageFailed: function (text) {
      problem(text);
    },
    stored: function () {},
  };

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

  // Runs on the player's gesture: the audio context may start only now.
  function begin() {
    if (state !== 'waiting') return;
    state = 'starting';
    start.hidden = true;
    if (!page.audioContext) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (Context) {
        try {
          page.audioContext = new Context({latencyHint: 'interactive'});
        } catch (e) {
          page.audioContext = null;
        }
      }
      if (!page.audioContext) problem('This browser offers no Web Audio: the game plays without sound.');
    }
    if (page.audioContext && page.audioContext.state === 'suspended') page.audioContext.resume();
    say('');
    gameReady.then(function (module) {
      game = module;
      state = 'running';
      document.title = 'Zymolt';
      module.callMain([]);
    }, fail);
  }

  function playAgain() {
    again.hidden = true;
    finalText.textContent = '';
    var last = game;
    game = null;
    // The last game's save is written before the next game reads the table.
    var written = last && last.zymoltStored ? last.zymoltStored() : Promise.resolve();
    gameReady = written.then(prepare);
    state = 'waiting';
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
  start.addEventListener('click', begin);
  fullScreen.addEventListener('click', function () {
    toggleFullScreen();
    fullScreen.blur();
  });
  again.addEventListener('click', playAgain);

  // What the browser test reads.
  var loaded = false;
  window.zymoltPage = {
    state: function () { return state; },
    ready: function () { return loaded; },
    screenRows: function () { return game ? game.zymoltScreenRows() : ''; },
  };

  // The start screen shows at once; a gesture before the game is loaded
  // starts it as soon as it is.
  gameReady = prepare();
  gameReady.then(function () { loaded = true; }, fail);
  waitForStart();
})();
