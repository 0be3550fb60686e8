#!/usr/bin/python3
"""The browser test: the built page, served on 127.0.0.1, in headless
Chromium (DevTools protocol) and headless Firefox (WebDriver BiDi), driven
with real key presses and clicks.

  browser_test.py [--engine chromium|firefox]... WEB_FOLDER PICTURE_FOLDER
                  [SCREENSHOT_FOLDER [ZYMOLT_SIM]]

WEB_FOLDER is the built page (index.html, zymolt.js, .wasm, .data);
PICTURE_FOLDER holds the data files that were packed (the title picture is
compared with the canvas).  Without --engine both engines run, one after the
other.  Screenshots go to SCREENSHOT_FOLDER/<engine>.  With ZYMOLT_SIM (the
native headless host), the damaged table's ending is compared with the same
table's ending on Linux.

The steps are written once, against the small driver interface of
driver.py: a function under @step runs in every engine, in the order the
steps are written, on the page the step before left.  A step that an engine
cannot take names the engines it runs in, and says why.  After every step
the page's console must hold no new error (a step that provokes one on
purpose says which with `allow`)."""

import argparse
import collections
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import driver  # noqa: E402
import touch_steps  # noqa: E402

NAME = "WEBTEST"


def table(places):
    """A high-score file: four CR LF lines a place."""
    return "".join("%s\r\n %d \r\n %d \r\n %d \r\n" % p for p in places)


# Every place below zero: any finished game, even one of no points, gets in.
OPEN_TABLE = table([("NOBODY", -1, 1, 0)] * 10)
# Cut short after the first place: reading it runs past the end.
DAMAGED_TABLE = "ARDEN\r\n 20000 \r\n"

# Counts the timer callbacks that fire, by the name of the function
# (zymoltTestTimers): the sound's are the ones named zymoltAudio... and
# audio....  Run in every page before its own scripts.
COUNT_TIMERS = """
(function () {
  var fired = window.zymoltTestTimers = {};
  ['setTimeout', 'setInterval'].forEach(function (name) {
    var real = window[name];
    window[name] = function (callback) {
      var args = Array.prototype.slice.call(arguments);
      if (typeof callback === 'function') {
        var label = callback.name || 'anonymous';
        args[0] = function () {
          fired[label] = (fired[label] || 0) + 1;
          return callback.apply(this, arguments);
        };
      }
      return real.apply(window, args);
    };
  });
})();
"""

# An audio context that never starts: it stays suspended and its resume()
# never settles, as in a browser without a sound device.  Once
# zymoltTestAudio.startNext is set, the next resume() starts it; it then
# takes blocks (counted) without playing them.  Contexts closed are counted.
STUCK_AUDIO = """
(function () {
  var made = window.zymoltTestAudio = {resumes: 0, blocks: 0, closed: 0, startNext: false};
  function StuckAudio() {
    this.state = 'suspended';
    this.sampleRate = 48000;
    this.destination = {};
    this.onstatechange = null;
    this.began = 0;
  }
  Object.defineProperty(StuckAudio.prototype, 'currentTime', {get: function () {
    return this.state === 'running' ? performance.now() / 1000 - this.began : 0;
  }});
  StuckAudio.prototype.resume = function () {
    made.resumes++;
    if (!made.startNext) return new Promise(function () {});
    this.state = 'running';
    this.began = performance.now() / 1000;
    if (this.onstatechange) this.onstatechange();
    return Promise.resolve();
  };
  StuckAudio.prototype.suspend = function () {
    this.state = 'suspended';
    if (this.onstatechange) this.onstatechange();
    return Promise.resolve();
  };
  StuckAudio.prototype.close = function () {
    made.closed++;
    this.state = 'closed';
    return Promise.resolve();
  };
  StuckAudio.prototype.createBuffer = function () {
    made.blocks++;
    return {copyToChannel: function () {}};
  };
  StuckAudio.prototype.createBufferSource = function () {
    return {connect: function () {}, start: function () {}};
  };
  window.AudioContext = StuckAudio;
  window.webkitAudioContext = undefined;
})();
"""

NO_SOUND = "The sound could not start in this browser"


def read_bmp(path):
    """An 8-bit BMP as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    assert bits == 8, "%s: %d bits a pixel" % (path, bits)
    palette = [tuple(data[54 + 4 * i + 2 - c] for c in range(3)) for i in range(256)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        line = data[offset + source * stride: offset + source * stride + width]
        rows.append([palette[i] for i in line])
    return width, abs(height), rows


class Page:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def state(self):
        return self.b.evaluate("window.zymoltPage ? zymoltPage.state() : 'none'")

    def rows(self):
        return self.b.evaluate("zymoltPage.screenRows()").split("\n")

    def message(self):
        return self.b.evaluate("document.getElementById('message').textContent")

    def load(self, query=""):
        self.b.navigate(self.url + query)
        self.b.wait_for("window.zymoltPage && zymoltPage.state() === 'waiting'", what="the start screen")

    def start(self):
        """Starts with a key and skips the start-up pauses with Enter."""
        self.b.key("Enter")
        self.b.wait_for("zymoltPage.state() === 'running'", what="the program to run")
        self.skip_to_title()

    def skip_to_title(self):
        deadline = time.time() + 30
        while not self.title_showing():
            assert time.time() < deadline, "no title screen"
            self.b.key("Enter")
            time.sleep(0.3)

    def click_button(self, name, timeout=5):
        """A real click in the middle of a button, once the button is what a
        click there would reach (nothing laid over it, nothing moving it)."""
        aim = ("(function () { var b = document.getElementById(%s), r = b.getBoundingClientRect();"
               " var x = r.x + r.width / 2, y = r.y + r.height / 2;"
               " return [x, y, b.contains(document.elementFromPoint(x, y))]; })()" % json.dumps(name))
        deadline = time.time() + timeout
        while True:
            x, y, reached = self.b.evaluate(aim)
            if reached:
                break
            if time.time() > deadline:
                raise AssertionError("the %s button cannot be clicked at (%g, %g)" % (name, x, y))
            time.sleep(0.1)
        self.b.click(x, y)

    def viewport(self):
        return tuple(self.b.evaluate("[innerWidth, innerHeight]"))

    def settled(self, wanted, what, timeout=10):
        """Waits until the viewport is as wanted and the page's layout has
        stopped moving: the full-screen button in the same place twice in a row."""
        where = "JSON.stringify(document.getElementById('fullscreen').getBoundingClientRect())"
        deadline = time.time() + timeout
        last = None
        while True:
            now = (self.viewport(), self.b.evaluate(where))
            if wanted(now[0]) and now == last:
                return
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s (viewport %s, button at %s)"
                                     % (what, now[0], now[1]))
            last = now
            time.sleep(0.1)

    def frame(self):
        """The frame the program drew, before it is enlarged."""
        return self.b.evaluate("zymoltPage.frame()")

    def shown(self):
        """The visible canvas sampled at the middle of each frame pixel's place."""
        return self.b.evaluate("zymoltPage.shown()")

    def audio_timers(self):
        """How many times a timer of the sound has fired in this page."""
        return self.b.evaluate("Object.keys(zymoltTestTimers).filter(function (k) {"
                               " return /audio/i.test(k); }).reduce(function (n, k) {"
                               " return n + zymoltTestTimers[k]; }, 0)")

    def title_showing(self):
        return self.b.evaluate("zymoltPage.frame()[0]") == 320

    def wait_rows(self, predicate, what, timeout=20):
        deadline = time.time() + timeout
        while True:
            rows = self.rows()
            if predicate(rows):
                return rows
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, "\n".join(rows)))
            time.sleep(0.1)

    def store_table(self, text):
        """Puts a high-score file into the browser's storage, as the game stores it."""
        self.b.evaluate("""new Promise(function (resolve, reject) {
          var open = indexedDB.open('/zymolt', 21);
          open.onupgradeneeded = function () {
            var store = open.result.objectStoreNames.contains('FILE_DATA')
                ? open.transaction.objectStore('FILE_DATA') : open.result.createObjectStore('FILE_DATA');
            if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
          };
          open.onerror = function () { reject(open.error); };
          open.onsuccess = function () {
            var db = open.result;
            var tx = db.transaction(['FILE_DATA'], 'readwrite');
            tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,
                contents: new TextEncoder().encode(%s)}, '/zymolt/ZYMOLT.DA4');
            tx.oncomplete = function () { db.close(); resolve(true); };
            tx.onerror = function () { reject(tx.error); };
          };
        })""" % json.dumps(text))

    def stored_table(self):
        return self.b.evaluate("""new Promise(function (resolve, reject) {
          var open = indexedDB.open('/zymolt', 21);
          open.onerror = function () { reject(open.error); };
          open.onsuccess = function () {
            var db = open.result;
            var get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/zymolt/ZYMOLT.DA4');
            get.onsuccess = function () {
              db.close();
              resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
            };
          };
        })""")


def well_piece_columns(rows):
    """Grid columns (0-based) of the piece's cells in the well's columns (2 to
    15), from its top row down to where the pieces enter below it: any
    character there (a block, or the bomb's sign) but the empty well's
    spaces."""
    columns = set()
    for row in rows[2:24]:
        for c in range(1, 15):
            if c < len(row) and row[c] not in (" ", "\ufffd"):
                columns.add(c)
    return columns


def pixels_off(pixels, picture):
    """How many pixels are not the picture's (the display keeps 6 bits a
    component: within 4 of the picture counts as the same)."""
    off = 0
    for y in range(200):
        for x in range(320):
            i = 4 * (y * 320 + x)
            if max(abs(pixels[i + k] - picture[y][x][k]) for k in range(3)) > 4:
                off += 1
    return off


def play_to_name_entry(page, shot):
    """From the title menu: a game at level 1 in which the piece moves two
    columns with the arrow keys, ended with Esc, up to the name field of the
    new high score."""
    browser = page.b
    title = page.rows()
    browser.type_text("1")
    page.wait_rows(lambda r: r != title, "the level picture")
    browser.type_text("1")
    rows = page.wait_rows(lambda r: well_piece_columns(r), "a piece in the well")
    before = min(well_piece_columns(rows))
    direction, delta = ("ArrowLeft", -2) if before > 3 else ("ArrowRight", 2)
    browser.key(direction)
    browser.key(direction)
    page.wait_rows(lambda r: well_piece_columns(r) and min(well_piece_columns(r)) == before + delta,
                   "the piece to move two columns " + direction, timeout=5)
    if shot:
        shot("web-game.png")
    browser.key("Escape")
    page.wait_rows(lambda r: ">" in r[22], "the name field", timeout=30)


def check_title(page, pictures):
    bw, bh, picture = read_bmp(os.path.join(pictures, "ZYMOLT.DA1"))
    assert (bw, bh) == (320, 200)
    width, height, pixels = page.frame()
    assert (width, height) == (320, 200), (width, height)
    off = pixels_off(pixels, picture)
    assert off == 0, "%d pixels of the title differ from the picture" % off
    # On the page every picture pixel keeps its colour in the middle of its
    # place: only the edges between pixels are blended.
    width, height, pixels = page.shown()
    off = pixels_off(pixels, picture)
    assert off == 0, "%d pixels of the title are shown in a colour not their own" % off


def linux_ending(sim, pictures, table_text):
    """The final text screen of zymolt-sim in a game folder with this table,
    asked for the high scores at the menu."""
    folder = tempfile.mkdtemp(prefix="zymolt-web-test-")
    try:
        for name in os.listdir(pictures):
            shutil.copy(os.path.join(pictures, name), folder)
        with open(os.path.join(folder, "ZYMOLT.DA4"), "w", newline="") as f:
            f.write(table_text)
        script = os.path.join(folder, "script")
        with open(script, "w") as f:
            f.write("300 key 2\n")
        run = subprocess.run([sim, "--dir", folder, "--script", script, "--max-seconds", "60"],
                             capture_output=True, text=True)
        return run.returncode, run.stdout
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# ---- The steps ---------------------------------------------------------------------

STEPS = []


def step(text, engines=driver.ENGINES, allow=None):
    """Registers the function below as the next step of the test, run in the
    engines named.  `allow`: a pattern of console errors the step provokes
    on purpose."""
    def register(function):
        STEPS.append((text, engines, allow, function))
        return function
    return register


class Run:
    """What a step works with: `browser` (a driver.Driver), `page` (a Page
    on the served folder), `server`, `pictures`, `sim`, `recording`, `sessions`, and
    shot(name)."""

    def __init__(self, browser, server, pictures, shots, sim):
        self.browser = browser
        self.server = server
        self.page = Page(browser, server.url)
        self.pictures = pictures
        self.shots = shots
        self.sim = sim
        self.recording = None  # the bytes of the last session's recording
        self.sessions = []  # the ended sessions of this engine: recording, final text, table

    def shot(self, name):
        if self.shots:
            self.browser.screenshot(os.path.join(self.shots, name))


@step("the start screen asks for a gesture")
def start_screen(t):
    t.page.load()
    assert t.browser.evaluate("document.getElementById('start-text').textContent") == \
        "press a key or click to start"
    # Until the first key, click or touch the page listens for gamepads.
    assert t.browser.evaluate("zymoltControls.listensForPads()")


# Headless Firefox denies every request for full screen ("Fullscreen request
# denied"), a click or not.
@step("the full-screen button fills the screen and gives it back", engines=("chromium",))
def full_screen(t):
    page, browser = t.page, t.browser
    window = page.viewport()
    page.click_button("fullscreen")
    browser.wait_for("!!document.fullscreenElement", timeout=5, what="full screen")
    # The headless screen is smaller than the window: the page is laid out
    # again after the switch, and a click aimed at the button's old place
    # would miss it.
    page.settled(lambda viewport: viewport != window, "the full-screen layout")
    assert page.state() == "waiting", "the button started the game"
    page.click_button("fullscreen")
    browser.wait_for("!document.fullscreenElement", timeout=5, what="the end of full screen")
    page.settled(lambda viewport: viewport == window, "the window's layout again")


@step("a key starts the program; the title matches the title picture")
def title(t):
    t.page.store_table(OPEN_TABLE)
    t.page.load()
    t.page.start()
    # Played from the keyboard, the page no longer has Chromium look for
    # gamepads 60 times a second.
    assert not t.browser.evaluate("zymoltControls.listensForPads()")
    time.sleep(0.5)  # the title's tones; the picture is already whole
    check_title(t.page, t.pictures)
    t.shot("web-title.png")


# Firefox on a machine without a sound device (a CI runner) never starts its
# audio context; the step where sound cannot start covers that in both.
@step("the title's tones go to Web Audio, and the scheduler rests after them", engines=("chromium",))
def title_tones(t):
    t.browser.wait_for("zymoltPage.audio().blocks > 0", what="sound blocks")
    t.browser.wait_for("!zymoltPage.audio().running", timeout=10, what="the audio scheduler to rest")
    # Once the last block has played the context is suspended, and then no
    # timer of the sound runs while nothing plays.
    t.browser.wait_for("zymoltPage.audioState() === 'suspended'", timeout=5,
                       what="the audio context to be suspended")
    resting = t.page.audio_timers()
    time.sleep(2)
    assert t.page.audio_timers() == resting, "a timer of the sound ran while nothing played"


@step("Ctrl-C at the menu is held by the break guard")
def break_guard(t):
    t.browser.key("c", modifiers=("Control",))
    time.sleep(0.3)
    assert t.page.state() == "running", t.page.state()


@step("a short game: the piece moves with the arrow keys; Esc ends it and a new "
      "high score asks for a name that is kept in IndexedDB; 3 at the menu ends the session")
def game(t):
    play_to_name_entry(t.page, t.shot)
    t.browser.type_text(NAME)
    t.browser.key("Enter")
    deadline = time.time() + 20
    while NAME not in (t.page.stored_table() or ""):
        assert time.time() < deadline, "the table was not written to IndexedDB"
        time.sleep(0.2)
    # The session ends here (the table's "any key", then 3 at the menu), so
    # that its recording, a new high score in it, can be replayed later.
    t.page.wait_rows(lambda r: any(NAME in line for line in r), "the name on the high-score screen")
    t.browser.key("Enter")
    deadline = time.time() + 20
    while not t.page.title_showing():
        assert time.time() < deadline, "no title screen after the high scores"
        time.sleep(0.2)
    t.browser.type_text("3")
    t.browser.wait_for("zymoltPage.state() === 'ended'", what="the end of the program")
    t.sessions.append(ended_session(t))


@step("after a reload the name is in the high-score table")
def reload_keeps_name(t):
    t.page.load()
    t.page.start()
    t.browser.type_text("2")
    t.page.wait_rows(lambda r: any(NAME in line for line in r), "the name on the high-score screen")
    t.shot("web-scores.png")
    t.browser.key("Enter")
    time.sleep(0.5)


@step("3 quits: the closing text and a button to play again")
def quit_(t):
    browser, page = t.browser, t.page
    browser.type_text("3")
    browser.wait_for("zymoltPage.state() === 'ended'", what="the end of the program")
    with open(os.path.join(t.pictures, "ZYMOLT.DA6"), "rb") as f:
        first_line = f.read().decode("cp437").split("\r\n")[0].strip()
    final = browser.evaluate("document.getElementById('final-text').textContent")
    assert first_line in final, "closing text %r not in %r" % (first_line, final)
    assert page.rows()[0].strip() == final.split("\n")[0].strip()
    assert browser.evaluate("!document.getElementById('again').hidden")
    assert "has ended" in page.message(), page.message()
    assert NO_SOUND not in page.message(), "the ended page still asks for a click for sound"
    t.shot("web-ended.png")


def ended_session(t):
    """The ended session's recording as the page offers it, with its final
    text and the stored table it left."""
    browser = t.browser
    data = browser.evaluate("zymoltPage.lastRecording()")
    assert data, "no recording was kept at the end"
    assert browser.evaluate("!document.getElementById('download').hidden"), "no download offered"
    name = browser.evaluate("document.getElementById('download').download")
    assert re.match(r"^zymolt-\d{8}-\d{6}\.zrc$", name), name
    return {"name": name, "bytes": bytes(data),
            "final": browser.evaluate("document.getElementById('final-text').textContent"),
            "table": t.page.stored_table()}


@step("each session is recorded: its recording is offered, and zymolt-sim replays it to the "
      "same final screen and high-score table (a game with a new high score, and a short one)")
def recording_replays_on_linux(t):
    t.sessions.append(ended_session(t))
    t.recording = t.sessions[-1]["bytes"]
    if not t.sim:
        return
    folder = tempfile.mkdtemp(prefix="zymolt-web-replay-")
    try:
        for n, session in enumerate(t.sessions):
            recording = os.path.join(folder, session["name"])
            with open(recording, "wb") as f:
                f.write(session["bytes"])
            table = os.path.join(folder, "table-%d.da4" % n)
            run = subprocess.run([t.sim, "--dir", t.pictures, "--replay", recording,
                                  "--final-table", table, "--max-seconds", "60"],
                                 capture_output=True, text=True)
            assert run.returncode == 0, \
                "zymolt-sim ended with %d: %s" % (run.returncode, run.stderr)
            assert run.stdout == session["final"], \
                "the page ends on %r, the replay on %r" % (session["final"], run.stdout)
            with open(table, "rb") as f:
                replayed_table = f.read().decode("utf-8")
            assert replayed_table == session["table"], \
                "the replay's table differs from the page's (session %d)" % (n + 1)
        assert NAME in t.sessions[0]["table"], "the first session made no new high score"
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@step("the page replays the recording at its speed to the same end, and writes no table")
def recording_replays_on_the_page(t):
    browser, page = t.browser, t.page
    final = browser.evaluate("document.getElementById('final-text').textContent")
    table = page.stored_table()
    browser.evaluate("zymoltPage.replay('session.zrc', %s)" % json.dumps(list(t.recording)))
    browser.wait_for("zymoltPage.state() === 'running'", what="the replay")
    assert "Replaying session.zrc" in page.message(), page.message()
    browser.wait_for("zymoltPage.state() === 'ended'", timeout=90, what="the end of the replay")
    assert browser.evaluate("document.getElementById('final-text').textContent") == final
    assert "replay has ended" in page.message(), page.message()
    assert page.stored_table() == table, "the replay wrote the stored table"
    t.shot("web-replayed.png")


@step("play again starts a fresh game")
def play_again(t):
    t.page.click_button("again")
    t.browser.wait_for("zymoltPage.state() === 'running'", what="the new game")
    t.page.skip_to_title()
    check_title(t.page, t.pictures)


@step("a sound that cannot start: the page says so once, no timer of the sound runs, and "
      "the game plays; a click on the game tries again")
def stuck_audio(t):
    browser, page = t.browser, t.page
    page.store_table(OPEN_TABLE)
    stuck = browser.add_init_script(STUCK_AUDIO)
    page.load()
    page.start()
    browser.wait_for("document.getElementById('message').textContent.indexOf(%s) >= 0"
                     % json.dumps(NO_SOUND), timeout=10, what="the message that there is no sound")
    t.shot("web-no-sound.png")
    # The title's tones have been asked for by now; none of them starts a
    # timer, nor does the game's.
    resting = page.audio_timers()
    time.sleep(1)
    play_to_name_entry(page, None)
    assert page.audio_timers() == resting, "a timer of the sound ran without sound"
    assert not browser.evaluate("zymoltPage.audio().running")
    assert page.message().count(NO_SOUND) == 1, page.message()
    assert browser.evaluate("zymoltTestAudio.resumes") == 1, "the page asked again without a click"
    # The context that did not start is closed (a waiting one keeps the
    # browser's audio threads busy).
    assert browser.evaluate("zymoltTestAudio.closed") == 1
    # A click on the game tries again: this time the context starts, the
    # message goes, and the tones are heard (the title's, after the table).
    browser.evaluate("zymoltTestAudio.startNext = true")
    x, y = browser.evaluate("(function () { var r = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    browser.click(x, y)
    browser.wait_for("document.getElementById('message').textContent.indexOf(%s) < 0"
                     % json.dumps(NO_SOUND), timeout=5, what="the message to go")
    browser.type_text(NAME)
    browser.key("Enter")
    page.wait_rows(lambda r: any(NAME in line for line in r), "the high-score table")
    browser.key("Enter")
    browser.wait_for("zymoltTestAudio.blocks > 0", what="the title's tones after the click")
    browser.remove_init_script(stuck)


@step("the switches come from the address: ?/Q, ?/I, ?/? and more than one; nothing else "
      "of the address reaches the program")
def switches(t):
    browser, page = t.browser, t.page
    sound_off = "Sounds are off."
    report = "-= INFORMATION SPECS =-"
    usage = "Slash (/) commands listed below:"
    cases = [  # the address's end; what the start-up screen shows; what it does not
        ("?/Q", [sound_off], [report, usage]),
        ("?/i", [report, "Est. CPU speed="], [sound_off, usage]),
        ("?/?", [usage, "ZYMOLT /Q   (Runs program without sounds.)"], [sound_off, report]),
        ("?/q%20/I+/%3F", [sound_off, report, "ZYMOLT /Q   (Runs program without sounds.)"], []),
        ("?x#/Q/I/?", [], [sound_off, report, usage]),
    ]
    for query, shown, not_shown in cases:
        page.load(query)
        browser.key("Enter")
        browser.wait_for("zymoltPage.state() === 'running'", what="the program to run")
        # Every line the start-up screen shows until the file check, which
        # follows the switches' answers and the pause after them (a key
        # shortens the pause once the lines looked for are there).
        seen = set()
        shortened = False
        deadline = time.time() + 30
        while "Checking for files..." not in seen:
            assert time.time() < deadline, "%s: no file check; seen:\n%s" % (query, "\n".join(sorted(seen)))
            seen.update(line.strip() for line in page.rows())
            if not shortened and all(any(want in line for line in seen) for want in shown) and \
                    any(line.startswith("(Use /?") for line in seen):
                if query == "?/i":
                    t.shot("web-switch-i.png")
                browser.key("Enter")
                shortened = True
            time.sleep(0.05)
        text = "\n".join(sorted(seen))
        for line in shown:
            assert line in text, "%s: %r was not on the start-up screen:\n%s" % (query, line, text)
        for line in not_shown:
            assert line not in text, "%s: %r was on the start-up screen:\n%s" % (query, line, text)
        if query == "?/Q":
            # With the sound off the title plays no tones.
            page.skip_to_title()
            time.sleep(1.5)
            assert browser.evaluate("zymoltPage.audio().blocks") == 0


@step("a save the browser refuses to store is reported on the page")
def refused_save(t):
    browser, page = t.browser, t.page
    refuse = browser.add_init_script(
        "IDBObjectStore.prototype.put = function () {"
        " throw new DOMException('the test refuses to store', 'QuotaExceededError'); };")
    page.load()
    page.start()
    play_to_name_entry(page, None)
    browser.type_text("REFUSED")
    browser.key("Enter")
    browser.wait_for("document.getElementById('message').textContent.indexOf('could not be saved') >= 0",
                     what="the page to report the failed save")
    browser.remove_init_script(refuse)
    page.load()  # a page that stores again


@step("a damaged table in IndexedDB ends the program as a damaged file does")
def damaged_table(t):
    browser, page = t.browser, t.page
    page.store_table(DAMAGED_TABLE)
    page.load()
    page.start()
    browser.type_text("2")
    browser.wait_for("zymoltPage.state() === 'ended'", what="the end of the program")
    final = browser.evaluate("document.getElementById('final-text').textContent")
    assert "Input past end of file" in final, final
    assert "status 1" in page.message(), page.message()
    if t.sim:
        status, linux = linux_ending(t.sim, t.pictures, DAMAGED_TABLE)
        assert status == 1, status
        assert final == linux, "the browser ends on %r, Linux on %r" % (final, linux)


@step("Ctrl-C before the break guard stops the program at once")
def early_break(t):
    browser, page = t.browser, t.page
    page.load()
    browser.key("Enter")
    browser.wait_for("zymoltPage.state() === 'running'", what="the program to run")
    browser.key("c", modifiers=("Control",))
    browser.wait_for("zymoltPage.state() === 'ended'", timeout=5, what="the program to stop")
    assert "stopped with Ctrl-C" in page.message(), page.message()


@step("without IndexedDB the game runs and says scores are not kept")
def without_indexeddb(t):
    hide = t.browser.add_init_script("Object.defineProperty(window, 'indexedDB', {value: undefined});")
    t.page.load()
    assert "high scores will not be kept" in t.page.message(), t.page.message()
    t.page.start()
    check_title(t.page, t.pictures)
    t.browser.remove_init_script(hide)


@step("without WebAssembly the page says so")
def without_webassembly(t):
    hide = t.browser.add_init_script("delete window.WebAssembly;")
    t.browser.navigate(t.server.url)
    t.browser.wait_for("document.readyState === 'complete'")
    assert "cannot run WebAssembly" in t.page.message(), t.page.message()
    assert t.browser.evaluate("document.getElementById('start').hidden")
    t.browser.remove_init_script(hide)


# Touch controls on a phone's screen, and a gamepad (touch_steps.py).
touch_steps.add_steps(step, OPEN_TABLE)


@step("every file the page asked for was there")
def files_found(t):
    assert not t.server.failed(), "not found: %s" % t.server.failed()


# ---- Running them ------------------------------------------------------------------

def run_engine(engine, web, pictures, shots, sim):
    """Every step in one engine; True when all passed."""
    print("== %s" % engine, flush=True)
    if shots:
        shots = os.path.join(shots, engine)
        os.makedirs(shots, exist_ok=True)
    server = driver.Server(web)
    browser = driver.open_browser(engine, width=960, height=760)
    browser.add_init_script(COUNT_TIMERS)
    run = Run(browser, server, pictures, shots, sim)
    taken = 0
    text = "starting"
    try:
        for text, engines, allow, function in STEPS:
            if engine not in engines:
                continue
            print("--", text, flush=True)
            seen = collections.Counter(browser.errors())
            function(run)
            taken += 1
            new = [e for e in collections.Counter(browser.errors()) - seen
                   if not (allow and re.search(allow, e))]
            assert not new, "the console has errors:\n  " + "\n  ".join(new)
    except Exception:
        traceback.print_exc()
        print("%s FAILED at: %s" % (engine, text), file=sys.stderr)
        print("browser console:\n  " + "\n  ".join("%s: %s" % e for e in browser.console[-30:]),
              file=sys.stderr)
        return False
    finally:
        browser.close()
        server.close()
    print("%s: browser test passed (%d steps)" % (engine, taken), flush=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", action="append", choices=driver.ENGINES,
                        help="run in this engine only (may be given twice; default: every engine)")
    parser.add_argument("web")
    parser.add_argument("pictures")
    parser.add_argument("shots", nargs="?")
    parser.add_argument("sim", nargs="?")
    args = parser.parse_args()
    results = [run_engine(engine, args.web, args.pictures, args.shots, args.sim)
               for engine in args.engine or driver.ENGINES]
    if not all(results):
        sys.exit(1)


if __name__ == "__main__":
    main()
