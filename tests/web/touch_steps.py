"""The browser test's steps without a keyboard (browser_test.py registers
them with add_steps), run in every engine through the driver interface:

- on a phone's screen (390 x 844) in portrait and in landscape, with real
  touch input: the controls leave the picture whole and uncovered, are
  thumb-sized, the picture keeps 4:3 and the page does not scroll; a tap
  starts, the Enter control cuts the start-up pauses short, the keypad
  chooses "1" and level 1, the move buttons move the piece, a move held by
  one finger repeats to the wall while a second finger taps turn, End ends
  the game, the keypad types a name and its Enter enters it (it is stored),
  Enter leaves the table, the keypad's "3" quits, and the closing text shows
  as readable text;
- on a computer with a stubbed navigator.getGamepads: the touch controls
  stay hidden, and a gamepad alone starts the game, opens the keypad with
  Start and chooses the level, moves the piece with the D-pad and the stick,
  ends the game with Back and types a name that X enters."""

import json
import time

COMPUTER = (960, 760)  # the viewport of the other steps


class Touch:
    """Touch input on the page's controls and keypad."""

    def __init__(self, t):
        self.b = t.browser
        self.page = t.page

    def middle(self, selector, index=0):
        return self.b.evaluate(
            "(function () { var r = document.querySelectorAll(%s)[%d].getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % (json.dumps(selector), index))

    def tap(self, selector, index=0):
        x, y = self.middle(selector, index)
        self.b.tap(x, y)
        time.sleep(0.12)

    def control(self, name):
        self.tap('[data-control="%s"]' % name)

    def key(self, label):
        """Taps the keypad's key with this label."""
        index = self.b.evaluate(
            "Array.prototype.map.call(document.querySelectorAll('#keypad .key'),"
            " function (k) { return k.textContent; }).indexOf(%s)" % json.dumps(label))
        assert index >= 0, "no key %r on the keypad" % label
        self.tap("#keypad .key", index)


def rect(browser, selector):
    return browser.evaluate("(function () { var r = document.querySelector(%s).getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector))


def piece(page):
    """The piece's cells (row, column) on the grid, in the well's columns from
    its top row down to where the pieces enter."""
    cells = []
    for r, row in enumerate(page.rows()[2:24]):
        for c in range(1, 15):
            if c < len(row) and row[c] not in (" ", "\ufffd"):
                cells.append((r, c))
    return cells


def wait_piece(page, predicate, what, timeout=6):
    deadline = time.time() + timeout
    while True:
        cells = piece(page)
        if cells and predicate(cells):
            return cells
        assert time.time() < deadline, "timed out waiting for %s; the piece: %s" % (what, cells)
        time.sleep(0.05)


def leftmost(cells):
    return min(c for _, c in cells)


def shape(cells):
    top, left = min(r for r, _ in cells), leftmost(cells)
    return sorted((r - top, c - left) for r, c in cells)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_layout(browser, what):
    """The controls and the bar stay off the picture and on the screen and
    are thumb-sized; the picture keeps 4:3 and fits; nothing scrolls."""
    width, height = browser.evaluate("[innerWidth, innerHeight]")
    canvas = rect(browser, "#screen")
    x, y, w, h = canvas
    assert abs(w * 3 - h * 4) <= 4, "%s: the picture is %g x %g, not 4:3" % (what, w, h)
    assert x >= -0.5 and y >= -0.5 and x + w <= width + 0.5 and y + h <= height + 0.5, \
        "%s: the picture %s leaves the screen %dx%d" % (what, canvas, width, height)
    boxes = browser.evaluate(
        "Array.prototype.map.call(document.querySelectorAll('.control, #bar button:not([hidden])'),"
        " function (b) { var r = b.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })")
    assert boxes, "%s: no controls" % what
    for r in boxes:
        assert not overlaps(r, canvas), "%s: a control at %s covers the picture %s" % (what, r, canvas)
        assert r[0] >= -0.5 and r[1] >= -0.5 and r[0] + r[2] <= width + 0.5 and r[1] + r[3] <= height + 0.5, \
            "%s: a control at %s is off the screen" % (what, r)
    smallest = browser.evaluate(
        "Math.min.apply(null, Array.prototype.map.call(document.querySelectorAll('.control'),"
        " function (b) { var r = b.getBoundingClientRect(); return Math.min(r.width, r.height); }))")
    assert smallest >= 44, "%s: a control is only %g pixels across" % (what, smallest)
    scroll = browser.evaluate("[document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]")
    assert scroll[0] <= width and scroll[1] <= height, "%s: the page scrolls (%s)" % (what, scroll)
    assert browser.evaluate("getComputedStyle(document.body).touchAction") == "none", \
        "%s: the page still pans and zooms" % what


def touch_session(t, width, height, name, tag, open_table):
    browser, page = t.browser, t.page
    touch = Touch(t)
    browser.emulate_phone(width, height)
    try:
        page.load()
        page.store_table(open_table)
        page.load()
        # A tap on the picture starts (and shows the controls, if the coarse
        # pointer did not already); the Enter control cuts the pauses short.
        x, y, w, h = rect(browser, "#stage")
        browser.tap(x + w / 2, y + h / 2)
        browser.wait_for("zymoltPage.state() === 'running'", what="a tap to start the game")
        browser.wait_for("document.body.classList.contains('touch')", what="the touch controls")
        time.sleep(0.5)
        t.shot("phone-%s-start.png" % tag)
        deadline = time.time() + 30
        while not page.title_showing():
            assert time.time() < deadline, "no title screen"
            touch.control("enter")
            time.sleep(0.3)
        check_layout(browser, tag + ", the title")

        # The keypad: "1" plays, "1" is level 1.
        touch.control("keypad")
        browser.wait_for("!document.getElementById('keypad').hidden", what="the keypad")
        check_layout(browser, tag + ", the keypad open")
        title = "\n".join(page.rows())
        touch.key("1")
        browser.wait_for("zymoltPage.screenRows() !== %s" % json.dumps(title), what="the level choice")
        touch.key("1")
        touch.control("keypad")
        browser.wait_for("document.getElementById('keypad').hidden", what="the keypad to close")
        left = leftmost(wait_piece(page, lambda c: True, "a piece in the well"))

        touch.control("right")
        touch.control("right")
        wait_piece(page, lambda c: leftmost(c) == left + 2, "two taps to move the piece two right")
        t.shot("phone-%s-game.png" % tag)

        # Two fingers: left held (it repeats to the wall) while the other taps turn.
        before = shape(piece(page))
        lx, ly = touch.middle('[data-control="left"]')
        tx, ty = touch.middle('[data-control="turn"]')
        browser.touch_down(1, lx, ly)
        time.sleep(0.25)
        browser.touch_down(2, tx, ty)
        time.sleep(0.05)
        browser.touch_up(2)
        time.sleep(1.4)
        browser.touch_up(1)
        after = shape(wait_piece(page, lambda c: leftmost(c) == 1, "the held move to repeat to the wall"))
        if len(before) > 1 and before != [(0, 0), (0, 1), (1, 0), (1, 1)]:
            assert after != before, "the second finger's tap did not turn the piece (%s)" % before

        # End; the name with the keypad; its Enter.
        touch.control("end")
        browser.wait_for("zymoltPage.screenRows().split('\\n')[22].indexOf('>') >= 0",
                         timeout=30, what="the name field")
        touch.control("keypad")
        browser.wait_for("!document.getElementById('keypad').hidden", what="the keypad")
        for letter in name:
            touch.key(letter)
        browser.wait_for("zymoltPage.screenRows().split('\\n')[22].indexOf(%s) >= 0" % json.dumps(name),
                         what="the name in the field")
        t.shot("phone-%s-name.png" % tag)
        check_layout(browser, tag + ", the name")
        touch.key("Enter")
        deadline = time.time() + 20
        while name + "\r\n" not in (page.stored_table() or ""):
            assert time.time() < deadline, "the name was not stored"
            time.sleep(0.2)
        browser.wait_for("zymoltPage.screenRows().indexOf(%s) >= 0" % json.dumps(name),
                         what="the name on the high-score table")

        # A key leaves the table; the keypad's 3 quits; the closing text is text.
        touch.key("Enter")
        browser.wait_for("zymoltPage.frame()[0] === 320 && zymoltPage.screenRows().indexOf(%s) < 0"
                         % json.dumps(name), what="the title again")
        time.sleep(0.3)
        touch.key("3")
        browser.wait_for("zymoltPage.state() === 'ended'", what="the end of the program")
        browser.wait_for("!document.getElementById('text-view').hidden", what="the closing text as text")
        assert browser.evaluate("document.getElementById('keypad').hidden")
        size = browser.evaluate("parseFloat(getComputedStyle(document.getElementById('text-view')).fontSize)")
        assert size >= 11, "the closing text is %g pixels high" % size
        t.shot("phone-%s-ended.png" % tag)
    finally:
        browser.end_phone(*COMPUTER)


PAD_STUB = """
var buttons = [];
for (var i = 0; i < 17; ++i) buttons.push({pressed: false, touched: false, value: 0});
window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard',
                  timestamp: 0, axes: [0, 0, 0, 0], buttons: buttons};
navigator.getGamepads = function () { return [window.testPad, null, null, null]; };
"""

# Gamepad.buttons of the standard layout.
STANDARD = {"a": 0, "b": 1, "x": 2, "y": 3, "back": 8, "start": 9,
            "up": 12, "down": 13, "left": 14, "right": 15}


def pad_read(browser, change):
    """Changes the stub's state and waits until the page has read it (a
    busy page reads the gamepads late, and a press it never saw would be
    lost)."""
    seen = browser.evaluate("(function () { %s; window.dispatchEvent(new Event('gamepadconnected'));"
                            " return zymoltControls.polls(); })()" % change)
    browser.wait_for("zymoltControls.polls() > %d" % (seen + 1), timeout=10, what="the gamepads read")


def pad_press(browser, button):
    index = STANDARD[button]
    pad_read(browser, "testPad.buttons[%d].pressed = true; testPad.buttons[%d].value = 1" % (index, index))
    time.sleep(0.05)
    pad_read(browser, "testPad.buttons[%d].pressed = false; testPad.buttons[%d].value = 0" % (index, index))
    time.sleep(0.1)


def pad_session(t, open_table):
    browser, page = t.browser, t.page
    stub = browser.add_init_script(PAD_STUB)
    try:
        page.load()
        page.store_table(open_table)
        page.load()
        assert not browser.evaluate("document.body.classList.contains('touch')"), \
            "touch controls on a computer that did not ask for them"
        assert browser.evaluate("document.getElementById('controls').hidden")
        pad_press(browser, "a")  # starts, as a key does
        browser.wait_for("zymoltPage.state() === 'running'", what="a button to start the game")
        deadline = time.time() + 30
        while not page.title_showing():
            assert time.time() < deadline, "no title screen"
            pad_press(browser, "a")
            time.sleep(0.3)
        time.sleep(1.2)  # the title's tones
        pad_press(browser, "start")
        browser.wait_for("!document.getElementById('keypad').hidden", what="Start to open the keypad")
        assert browser.evaluate("document.querySelector('#keypad .key.lit').textContent") == "1"
        title = "\n".join(page.rows())
        pad_press(browser, "a")
        browser.wait_for("zymoltPage.screenRows() !== %s" % json.dumps(title), what="the level choice")
        pad_press(browser, "a")
        pad_press(browser, "start")
        browser.wait_for("document.getElementById('keypad').hidden", what="Start to close the keypad")
        left = leftmost(wait_piece(page, lambda c: True, "a piece in the well"))
        pad_press(browser, "right")
        pad_press(browser, "right")
        wait_piece(page, lambda c: leftmost(c) == left + 2, "the D-pad to move the piece two right")
        pad_read(browser, "testPad.axes[0] = -0.9")
        pad_read(browser, "testPad.axes[0] = 0")
        wait_piece(page, lambda c: leftmost(c) == left + 1, "the stick to move the piece one left")
        pad_press(browser, "back")
        browser.wait_for("zymoltPage.screenRows().split('\\n')[22].indexOf('>') >= 0",
                         timeout=30, what="the name field")
        pad_press(browser, "start")
        pad_press(browser, "down")  # "A"
        pad_press(browser, "a")
        pad_press(browser, "right")  # "B"
        pad_press(browser, "a")
        t.shot("web-gamepad-keypad.png")
        pad_press(browser, "x")  # Enter
        # A pad player's page goes on listening for gamepads.
        assert browser.evaluate("zymoltControls.listensForPads()")
        deadline = time.time() + 20
        while "AB\r\n" not in (page.stored_table() or ""):
            assert time.time() < deadline, "the name typed with the pad was not stored"
            time.sleep(0.2)
    finally:
        browser.remove_init_script(stub)


def add_steps(step, open_table):
    """Registers the steps, in this order, with browser_test's `step`."""

    @step("on a phone in portrait, touch alone: start, the keypad's level, moves, two fingers, "
          "End, a name typed on the keypad and stored, quitting")
    def touch_portrait(t):
        touch_session(t, 390, 844, "THUMBP", "portrait", open_table)

    @step("on a phone in landscape, the same with touch alone")
    def touch_landscape(t):
        touch_session(t, 844, 390, "THUMBL", "landscape", open_table)

    @step("a gamepad alone (a stubbed navigator.getGamepads): start, the keypad's level, "
          "D-pad and stick, Back, a name")
    def gamepad(t):
        pad_session(t, open_table)
