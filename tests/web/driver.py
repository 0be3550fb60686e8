"""What the browser test asks of a browser, whatever drives it, and the static
file server on 127.0.0.1 that the test and the figures script share.

A `Driver` is one headless browser with a fresh profile and one page.  Two
implementations: `cdp.Chromium` (Debian's chromium, through the DevTools
protocol) and `bidi.Firefox` (Debian's firefox-esr, through WebDriver BiDi,
its own remote protocol).  Both use Debian's python3-websocket; nothing is
downloaded.  `open_browser(engine)` starts either.

Values cross as JSON: `evaluate` gives back what JSON.stringify makes of the
expression's value (a promise is awaited first).  Keys are named by their DOM
`key` value ("Enter", "Escape", "ArrowLeft", "a", "3") with modifiers from
"Control", "Alt", "Shift"; every press is a real key-down and key-up that the
page receives as trusted events."""

import functools
import http.server
import json
import socketserver
import threading
import time

ENGINES = ("chromium", "firefox")


class Driver:
    """One browser, one page.  `engine` names it; `console` collects what the
    page wrote to its console and the errors it threw, as (level, text)
    pairs, level being "error", "warn", "info", "log" or "debug"."""

    engine = None

    def __init__(self):
        self.console = []

    # -- Pages ---------------------------------------------------------------

    def navigate(self, url):
        """Loads `url` in the page; returns once it has loaded."""
        raise NotImplementedError

    def add_init_script(self, source):
        """Runs the JavaScript `source` in every page loaded from now on,
        before the page's own scripts.  Returns a handle for remove_init_script."""
        raise NotImplementedError

    def remove_init_script(self, handle):
        raise NotImplementedError

    def evaluate_json(self, expression):
        """The JSON text of an expression's value, a promise awaited (None for undefined)."""
        raise NotImplementedError

    def evaluate(self, expression):
        """The value of a JavaScript expression, as JSON gives it back."""
        text = self.evaluate_json(expression)
        return None if text is None else json.loads(text)

    def wait_for(self, expression, timeout=30, what=None):
        """Polls `expression` until it is true (and returns its value)."""
        deadline = time.time() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + (what or expression))
            time.sleep(0.1)

    # -- Input ---------------------------------------------------------------

    def key(self, key, modifiers=()):
        """A real press of `key` (its DOM key value) with the modifiers held."""
        raise NotImplementedError

    def type_text(self, text):
        for ch in text:
            self.key(ch)

    def click(self, x, y):
        """A left click of the mouse at (x, y) CSS pixels of the viewport."""
        raise NotImplementedError

    # -- A phone -------------------------------------------------------------

    def emulate_phone(self, width, height):
        """A phone's screen: a viewport of width x height CSS pixels at three
        device pixels each, touch input (and, where the engine can, a coarse
        pointer and a phone's orientation)."""
        raise NotImplementedError

    def end_phone(self, width, height):
        """Back to a computer's viewport of width x height, without touch."""
        raise NotImplementedError

    def touch_down(self, finger, x, y):
        """Finger `finger` (a small number) touches (x, y) CSS pixels of the
        viewport; other fingers stay as they are."""
        raise NotImplementedError

    def touch_up(self, finger):
        """Finger `finger` lifts; other fingers stay down."""
        raise NotImplementedError

    def tap(self, x, y, hold=0.05):
        self.touch_down(1, x, y)
        time.sleep(hold)
        self.touch_up(1)

    # -- Output --------------------------------------------------------------

    def screenshot(self, path):
        """The viewport as a PNG file."""
        raise NotImplementedError

    def errors(self):
        """The console's errors so far: thrown, rejected or console.error."""
        return [text for level, text in self.console if level == "error"]

    def close(self):
        raise NotImplementedError


def open_browser(engine, width=1024, height=768):
    """A headless browser of the engine named (one of ENGINES) with a
    viewport of about width x height."""
    if engine == "chromium":
        import cdp
        return cdp.Chromium(width, height)
    if engine == "firefox":
        import bidi
        return bidi.Firefox(width, height)
    raise ValueError("unknown engine %r (known: %s)" % (engine, ", ".join(ENGINES)))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def send_response(self, code, message=None):
        self.server.requests.append((self.path, code))
        super().send_response(code, message)


class Server:
    """Serves `folder` on 127.0.0.1 at a free port, as python3 -m http.server
    does.  `requests` lists every (path, status) it answered."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.httpd.requests = self.requests = []
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def failed(self):
        """The requests it could not answer (a missing file, say)."""
        return [(path, code) for path, code in self.requests if code >= 400]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
