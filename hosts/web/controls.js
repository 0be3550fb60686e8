// The browser's side of the controls without a keyboard, inside the module
// (emcc --pre-js, after host.js): the page's touch controls, gamepads and
// keypad call these; what they queue wakes the sleeping program as a key
// does.  Every call is made straight, not through ccall, which would wait
// for the program to finish.

function zymoltControlsSeconds() {
  return performance.now() / 1000;
}

// What a call did: {queued, keypad} (the keypad changed).
function zymoltControlsResult(r) {
  if ((r & 1) && !zymoltStopped) Promise.resolve().then(zymoltWakeUp);
  return {queued: (r & 1) !== 0, keypad: (r & 2) !== 0};
}

Module['zymoltControl'] = function (name, source, down) {
  if (zymoltStopped) return {queued: false, keypad: false};
  var stack = stackSave();
  var r = _zymolt_control(zymoltStackString(name), source, down ? 1 : 0, zymoltControlsSeconds());
  stackRestore(stack);
  return zymoltControlsResult(r);
};

Module['zymoltPadButton'] = function (pad, index, down) {
  if (zymoltStopped) return {queued: false, keypad: false};
  return zymoltControlsResult(_zymolt_pad_button(pad, index, down ? 1 : 0, zymoltControlsSeconds()));
};

Module['zymoltPadAxis'] = function (pad, axis, value) {
  if (zymoltStopped) return {queued: false, keypad: false};
  return zymoltControlsResult(_zymolt_pad_axis(pad, axis, value, zymoltControlsSeconds()));
};

Module['zymoltPadGone'] = function (pad) {
  _zymolt_pad_gone(pad);
};

Module['zymoltControlsRelease'] = function () {
  _zymolt_controls_release();
};

Module['zymoltKeypadTap'] = function (row, column) {
  if (zymoltStopped) return {queued: false, keypad: false};
  return zymoltControlsResult(_zymolt_keypad_tap(row, column));
};

// The repeats due now; returns the milliseconds to the next one, or -1.
Module['zymoltControlsDue'] = function () {
  if (zymoltStopped) return -1;
  var now = zymoltControlsSeconds();
  zymoltControlsResult(_zymolt_controls_due(now));
  var next = _zymolt_controls_next();
  return next < 0 ? -1 : Math.max(0, (next - now) * 1000);
};

// {open, row, column} of the keypad.
Module['zymoltKeypad'] = function () {
  var s = _zymolt_keypad_state();
  return s < 0 ? {open: false, row: 0, column: 0} : {open: true, row: Math.floor(s / 100), column: s % 100};
};

// The keypad's labels, row by row.
Module['zymoltKeypadLabels'] = function () {
  return UTF8ToString(_zymolt_keypad_labels()).replace(/\n$/, '').split('\n').map(function (row) {
    return row.split('\t');
  });
};
