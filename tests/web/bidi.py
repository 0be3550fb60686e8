"""The browser driver for Firefox: Debian's firefox-esr, headless, driven
through WebDriver BiDi, Firefox's own remote protocol (see driver.py).  No
separate driver program: Firefox listens on a WebSocket itself."""

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time

import websocket

from driver import Driver

# A fresh profile that stays quiet: no first-run pages, no updates, no
# reports, nothing fetched from the network but the pages the test loads.
PREFERENCES = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "media.volume_scale": "0.0",
    # The page's console goes to Firefox's standard output as well, where
    # errors reported outside the page's lifetime (a promise rejected as the
    # page is left) show too: the driver reads them there.
    "devtools.console.stdout.content": True,
    # Firefox stops the script of a page it leaves for another one, wherever
    # that script is ("Script terminated by timeout at: ..." in the old
    # page's console).  Off, so that a script stopped for running too long
    # is the only cause of that warning and the test can fail on it.
    "dom.ipc.cancel_content_js_when_navigating": False,
}

# What the page's console wrote to standard output: "JavaScript error: FILE,
# line N: TEXT" (FILE is empty for a promise rejected as the page is left),
# and the warning of a script that was stopped.
STDOUT_ERROR = re.compile(r"^JavaScript error: (?P<file>[^,]*), line \d+: (?P<text>.*)$|"
                          r"^JavaScript warning: (?P<wfile>[^,]*), line \d+: "
                          r"(?P<wtext>Script terminated.*)$")

# Named keys as WebDriver codes them.
NAMED_KEYS = {
    "Enter": "\ue007", "Escape": "\ue00c", "Backspace": "\ue003", "Tab": "\ue004",
    "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015",
    "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a", "Meta": "\ue03d",
}


def find_firefox():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("no Firefox found (Debian: apt-get install firefox-esr)")


class Firefox(Driver):
    """One headless Firefox with a fresh profile, one page."""

    engine = "firefox"

    def __init__(self, width=1024, height=768):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="zymolt-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in PREFERENCES.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.log = open(os.path.join(self.profile, "firefox.log"), "w+")
        self.process = subprocess.Popen(
            [find_firefox(), "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "about:blank"],
            stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "WebDriverBiDiServer.json")
        deadline = time.time() + 60
        port = None
        while port is None:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Firefox did not start")
            try:
                with open(port_file) as f:
                    port = json.load(f)["ws_port"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        # Firefox turns away a WebSocket request that names an origin.
        self.ws = websocket.create_connection("ws://127.0.0.1:%d/session" % port, timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.send("session.new", capabilities={})
        self.context = self.send("browsingContext.getTree", maxDepth=0)["contexts"][0]["context"]
        # Headless Firefox opens a window of the screen's size whatever it is told.
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})
        self.send("session.subscribe", events=["log.entryAdded"])

    def send(self, method, **params):
        """One BiDi command; its result."""
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("type") == "event":
                self._event(message)
            elif message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
                return message.get("result", {})

    def _event(self, message):
        if message.get("method") == "log.entryAdded":
            entry = message["params"]
            level = {"warning": "warn"}.get(entry.get("level"), entry.get("level"))
            text = entry.get("text") or ""
            if entry.get("type") == "javascript":
                text = "exception: " + text
            self.console.append((level if level in ("error", "warn", "info", "debug") else "log", text))

    def errors(self):
        """The console's errors, with those Firefox wrote to its standard
        output about the pages (not its own, from resource: or chrome: files)."""
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            lines = f.read().split("\n")
        printed = []
        for line in lines:
            found = STDOUT_ERROR.match(line)
            if not found:
                continue
            where = found.group("file") if found.group("file") is not None else found.group("wfile")
            if where == "" or where.startswith("http:"):
                printed.append("stdout: " + (found.group("text") or found.group("wtext")))
        return super().errors() + printed

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def add_init_script(self, source):
        return self.send("script.addPreloadScript",
                         functionDeclaration="() => {\n%s\n}" % source)["script"]

    def remove_init_script(self, handle):
        self.send("script.removePreloadScript", script=handle)

    def evaluate_json(self, expression):
        result = self.send("script.evaluate", target={"context": self.context}, awaitPromise=True,
                           resultOwnership="none",
                           expression="(async () => JSON.stringify(await (%s)))()" % expression)
        if result.get("type") == "exception":
            raise RuntimeError("%s: %s" % (expression[:80], result["exceptionDetails"].get("text")))
        value = result["result"]
        return value.get("value") if value.get("type") == "string" else None

    def key(self, key, modifiers=()):
        held = [NAMED_KEYS[m] for m in modifiers]
        value = NAMED_KEYS.get(key, key)
        actions = ([{"type": "keyDown", "value": m} for m in held] +
                   [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}] +
                   [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.send("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def click(self, x, y):
        self.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)),
                         "origin": "viewport"},
                        {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}])

    def emulate_phone(self, width, height):
        # Firefox has no coarse pointer or orientation to emulate: the page
        # finds the touch screen at the first touch.
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=3)

    def end_phone(self, width, height):
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=None)

    def _finger(self, finger, actions):
        self.send("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "finger%d" % finger, "parameters": {"pointerType": "touch"},
            "actions": actions}])

    def touch_down(self, finger, x, y):
        self._finger(finger, [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)),
                               "origin": "viewport"},
                              {"type": "pointerDown", "button": 0}])

    def touch_up(self, finger):
        self._finger(finger, [{"type": "pointerUp", "button": 0}])

    def screenshot(self, path):
        data = self.send("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if getattr(self, "ws", None):
            try:
                self.send("browser.close")
            except Exception:
                pass
            try:
                self.ws.close()
            except Exception:
                pass
        if self.process.poll() is None:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
