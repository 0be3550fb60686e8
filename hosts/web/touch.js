// Playing without a keyboard on the page: touch controls, the keypad and
// gamepads.  The controls show on a touch screen (a coarse pointer, or the
// first touch), or when the player asks with the bar's "Touch controls"
// button; a mouse and keyboard player sees none of them.  What each control,
// key and gamepad button queues is decided in the module (the shared table
// of hosts/common/controls.h), which this file only feeds.
'use strict';

(function () {
  var body = document.body;
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var controls = document.getElementById('controls');
  var keypad = document.getElementById('keypad');
  var textView = document.getElementById('text-view');
  var toggle = document.getElementById('touch-toggle');
  var startText = document.getElementById('start-text');

  var touchMode = false;
  var frameWidth = 0;           // the program's last frame: 640 (text) or 320
  var repeatTimer = 0;
  var keypadBuiltFor = null;    // the module whose labels the keypad shows
  var keypadKeys = [];          // [row][column] -> button

  function game() {
    return window.zymoltPage ? window.zymoltPage.game() : null;
  }

  // ---- The layout ------------------------------------------------------------------
  // Portrait: the picture across the whole width, the controls below it.
  // Landscape: the picture the whole height, the controls either side.  The
  // picture keeps 4:3 (page.js fits the canvas into the stage) and leaves
  // the controls at least their thumb-sized room.

  var ControlsHeight = 250;  // portrait: the bar, the small buttons and the thumbs' row
  var SideWidth = 176;       // landscape: each side column, two thumb buttons wide

  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    body.classList.toggle('touch', touchMode);
    controls.hidden = !touchMode;
    toggle.setAttribute('aria-pressed', touchMode ? 'true' : 'false');
    body.classList.remove('portrait', 'landscape');
    if (touchMode) {
      var portrait = h >= w;
      body.classList.add(portrait ? 'portrait' : 'landscape');
      if (portrait) {
        var stageHeight = Math.max(120, Math.min(Math.floor(w * 3 / 4), h - ControlsHeight));
        body.style.setProperty('--stage-height', stageHeight + 'px');
      } else {
        var stageWidth = Math.max(160, Math.min(Math.floor(h * 4 / 3), w - 2 * SideWidth));
        body.style.setProperty('--stage-width', stageWidth + 'px');
      }
      startText.textContent = 'tap to start';
    } else {
      startText.textContent = 'press a key or click to start';
    }
    // page.js fits the canvas into the stage again (its resize handler).
    window.dispatchEvent(new Event('resize'));
    placeKeypad();
    showTextView();
  }

  function setTouchMode(on) {
    if (touchMode === on) return;
    touchMode = on;
    layout();
    // The canvas is fitted on the next frame, once the grid has its sizes.
    requestAnimationFrame(function () { window.dispatchEvent(new Event('resize')); });
  }

  window.addEventListener('resize', function (event) {
    if (event.isTrusted) layout();
  });
  toggle.addEventListener('click', function () {
    setTouchMode(!touchMode);
    toggle.blur();
  });
  // A touch anywhere shows the controls (a laptop with a touch screen),
  // once the touch is over, so that the tap still lands where it was aimed.
  // A tap on the start screen starts the game.
  document.addEventListener('pointerup', function (event) {
    if (event.pointerType !== 'touch') return;
    var page = window.zymoltPage;
    if (page && page.state() === 'waiting' && document.getElementById('start').contains(event.target))
      page.begin();
    setTimeout(function () { setTouchMode(true); }, 0);
  }, true);

  // No page zoom, scrolling or double-tap delay while the controls show.
  document.addEventListener('touchmove', function (event) {
    if (touchMode) event.preventDefault();
  }, {passive: false});
  document.addEventListener('dblclick', function (event) {
    if (touchMode) event.preventDefault();
  });

  // ---- Touch controls ----------------------------------------------------------------
  // Pointer events, one pointer per control: two thumbs hold two controls at
  // once.  A control stays held while its finger is down, even if the finger
  // slides off it.

  var sources = 1000;  // the module tells held controls apart by these

  function afterControl(result) {
    if (result.keypad) drawKeypad();
    scheduleRepeats();
  }

  function scheduleRepeats() {
    if (repeatTimer) clearTimeout(repeatTimer);
    repeatTimer = 0;
    var module = game();
    if (!module) return;
    var ms = module.zymoltControlsDue();
    if (ms >= 0) {
      repeatTimer = setTimeout(function () {
        repeatTimer = 0;
        var m = game();
        if (!m) return;
        var r = m.zymoltControlsDue();
        if (r >= 0) scheduleRepeats();
      }, Math.max(1, Math.ceil(ms)));
    }
  }

  Array.prototype.forEach.call(controls.querySelectorAll('[data-control]'), function (button) {
    var source = sources++;
    var name = button.getAttribute('data-control');
    var pointer = null;

    function press(event) {
      event.preventDefault();
      if (pointer !== null) return;
      // Before the game runs (or after it ended) a control starts it, as a key does.
      var page = window.zymoltPage;
      if (page && page.state() === 'waiting') { page.begin(); return; }
      if (page && page.state() === 'ended') { page.playAgain(); return; }
      var module = game();
      if (!module) return;
      pointer = event.pointerId;
      try { button.setPointerCapture(pointer); } catch (e) { /* a pointer already gone */ }
      button.classList.add('held');
      afterControl(module.zymoltControl(name, source, true));
    }
    function release(event) {
      if (pointer === null || event.pointerId !== pointer) return;
      pointer = null;
      button.classList.remove('held');
      var module = game();
      if (module) module.zymoltControl(name, source, false);
    }
    button.addEventListener('pointerdown', press);
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    // The keyboard still belongs to the game, not to a focused button.
    button.addEventListener('focus', function () { button.blur(); });
  });

  // ---- The keypad ------------------------------------------------------------------
  // The same keys as the window's keypad: tapped where they are, or steered
  // with a gamepad (the highlight).  Below the picture in portrait; over the
  // top of the picture otherwise, so that the name field stays in sight.

  function buildKeypad(module) {
    if (keypadBuiltFor === module) return;
    keypadBuiltFor = module;
    keypad.textContent = '';
    keypadKeys = module.zymoltKeypadLabels().map(function (labels, row) {
      var line = document.createElement('div');
      line.className = 'keyrow';
      keypad.appendChild(line);
      return labels.map(function (label, column) {
        var key = document.createElement('button');
        key.type = 'button';
        key.className = 'key';
        key.textContent = label;
        key.addEventListener('pointerdown', function (event) {
          event.preventDefault();
          var m = game();
          if (!m) return;
          key.classList.add('held');
          afterControl(m.zymoltKeypadTap(row, column));
        });
        var up = function () { key.classList.remove('held'); };
        key.addEventListener('pointerup', up);
        key.addEventListener('pointercancel', up);
        key.addEventListener('focus', function () { key.blur(); });
        line.appendChild(key);
        return key;
      });
    });
  }

  function placeKeypad() {
    if (keypad.hidden) return;
    var area;
    if (touchMode && body.classList.contains('portrait')) {
      // Below the picture, the bar and the small buttons (Keys closes it
      // again), over the thumbs' row.
      var top = controls.querySelector('.cluster.small').getBoundingClientRect().bottom;
      area = {left: 0, top: top, width: window.innerWidth, height: window.innerHeight - top};
    } else {
      var r = canvas.getBoundingClientRect();
      area = {left: r.left, top: r.top, width: r.width, height: Math.round(r.height * 0.62)};
    }
    keypad.style.left = area.left + 'px';
    keypad.style.top = area.top + 'px';
    keypad.style.width = area.width + 'px';
    keypad.style.height = area.height + 'px';
  }

  function drawKeypad() {
    var module = game();
    var state = module ? module.zymoltKeypad() : {open: false};
    keypad.hidden = !state.open;
    var toggleButton = controls.querySelector('[data-control="keypad"]');
    toggleButton.classList.toggle('held', state.open);
    if (!state.open) return;
    buildKeypad(module);
    keypadKeys.forEach(function (keys, row) {
      keys.forEach(function (key, column) {
        key.classList.toggle('lit', row === state.row && column === state.column);
      });
    });
    placeKeypad();
  }

  // ---- Text screens on a small picture -----------------------------------------------
  // The program's text screens have 80 columns: on a phone's picture that is
  // a few pixels a character.  There they show as text, as large as the
  // stage allows, long lines wrapped.

  function showTextView() {
    var page = window.zymoltPage;
    var state = page ? page.state() : 'loading';
    var small = canvas.getBoundingClientRect().width < 600;
    var show = touchMode && small && frameWidth === 640 && (state === 'running' || state === 'ended');
    textView.hidden = !show;
    if (!show) return;
    var rows = page.screenRows().split('\n').map(function (row) {
      return row.replace(/\s+$/, '');
    });
    while (rows.length && rows[rows.length - 1] === '') rows.pop();
    var longest = rows.reduce(function (n, row) { return Math.max(n, row.length); }, 1);
    var width = stage.clientWidth - 12, height = stage.clientHeight - 12;
    var size = Math.min(width / (longest * 0.6), height / (Math.max(rows.length, 1) * 1.2), 22);
    textView.style.fontSize = Math.max(11, Math.floor(size)) + 'px';
    textView.textContent = rows.join('\n');
  }

  // ---- Gamepads ----------------------------------------------------------------------
  // The Gamepad API is polled while a gamepad is known: its buttons (in the
  // standard layout) and the left stick go to the module as they change.
  //
  // While a page listens for gamepads, Chromium looks for them some 60 times
  // a second, pad or no pad: about 2.5 % of a core for a page that only
  // waits.  So the page listens from its start until the player's first key,
  // click or touch, and from then on only if a gamepad has been seen: a pad
  // player starts the game with a button on the pad (any button starts it),
  // and everyone else pays nothing.

  var pads = [];          // per gamepad index: {buttons: [...], axes: [...]}
  var polling = 0;

  function gamepads() {
    try {
      return navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads() || []) : [];
    } catch (e) {
      return [];
    }
  }

  var polls = 0;           // how many times the gamepads were read

  function pollPads() {
    polling = 0;
    ++polls;
    var list = gamepads();
    var page = window.zymoltPage;
    var module = game();
    var any = false;
    for (var i = 0; i < 4; ++i) {
      var pad = list[i];
      var known = pads[i];
      if (!pad || pad.connected === false) {
        if (known && module) module.zymoltPadGone(i);
        pads[i] = null;
        continue;
      }
      any = true;
      if (!known) known = pads[i] = {buttons: [], axes: [0, 0]};
      for (var b = 0; b < pad.buttons.length && b < 17; ++b) {
        var button = pad.buttons[b];
        var down = typeof button === 'object' ? (button.pressed || button.value > 0.5) : button > 0.5;
        if (down === !!known.buttons[b]) continue;
        known.buttons[b] = down;
        if (down && page && page.state() === 'waiting') { page.begin(); continue; }
        if (down && page && page.state() === 'ended') { page.playAgain(); continue; }
        if (module) afterControl(module.zymoltPadButton(i, b, down));
      }
      for (var a = 0; a < 2 && a < pad.axes.length; ++a) {
        if (pad.axes[a] === known.axes[a]) continue;
        known.axes[a] = pad.axes[a];
        if (module) afterControl(module.zymoltPadAxis(i, a, pad.axes[a]));
      }
    }
    if (any) {
      padSeen = true;
      polling = setTimeout(pollPads, 16);
    }
  }

  function startPolling() {
    if (!polling) polling = setTimeout(pollPads, 0);
  }

  var padSeen = false;       // a gamepad has been read on this page
  var listening = true;

  function stopListening() {
    if (padSeen || !listening) return;
    listening = false;
    window.removeEventListener('gamepadconnected', startPolling);
    window.removeEventListener('gamepaddisconnected', startPolling);
  }

  window.addEventListener('gamepadconnected', startPolling);
  window.addEventListener('gamepaddisconnected', startPolling);
  window.addEventListener('keydown', stopListening, true);
  window.addEventListener('pointerdown', stopListening, true);
  window.addEventListener('touchstart', stopListening, {capture: true, passive: true});

  // ---- What page.js tells --------------------------------------------------------------

  window.zymoltControls = {
    // A frame was shown (its size tells text mode from graphics).
    shown: function (width) {
      frameWidth = width;
      showTextView();
      if (!keypad.hidden || (game() && game().zymoltKeypad().open)) drawKeypad();
    },
    // The program has ended: the keypad goes, held controls stop.
    ended: function () {
      if (repeatTimer) clearTimeout(repeatTimer);
      repeatTimer = 0;
      keypad.hidden = true;
      showTextView();  // the last text screen stays readable
      Array.prototype.forEach.call(document.querySelectorAll('.held'), function (b) {
        b.classList.remove('held');
      });
    },
    touchMode: function () { return touchMode; },
    // For the browser test: a gamepad's state is read after this grows, and
    // whether the page still listens for gamepads.
    polls: function () { return polls; },
    listensForPads: function () { return listening; },
  };

  // A page whose game is gone lets go of everything.
  document.addEventListener('visibilitychange', function () {
    var module = game();
    if (document.hidden && module) module.zymoltControlsRelease();
  });

  setTouchMode(!!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches));
  layout();
})();
