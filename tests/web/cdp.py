"""The browser driver for Chromium: Debian's chromium, headless, driven
through the DevTools protocol (see driver.py)."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

from driver import Driver

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-default-browser-check", "--mute-audio", "--remote-debugging-port=0",
]

# Named keys: DOM key, code, Windows key code, the text the key types.
NAMED_KEYS = {
    "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, None),
    "Backspace": ("Backspace", 8, None), "Tab": ("Tab", 9, None),
    "ArrowLeft": ("ArrowLeft", 37, None), "ArrowUp": ("ArrowUp", 38, None),
    "ArrowRight": ("ArrowRight", 39, None), "ArrowDown": ("ArrowDown", 40, None),
}
MODIFIER_BITS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("no Chromium found (Debian: apt-get install chromium)")


class Chromium(Driver):
    """One headless Chromium with a fresh profile, one page."""

    engine = "chromium"

    def __init__(self, width=1024, height=768, extra_flags=()):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="zymolt-chromium-")
        self.process = subprocess.Popen(
            [find_chromium(), *CHROMIUM_FLAGS, "--user-data-dir=" + self.profile,
             "--window-size=%d,%d" % (width, height), *extra_flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Chromium did not start")
            time.sleep(0.1)
        with open(port_file) as f:
            port = int(f.readline())
        pages = []
        while not pages:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as r:
                pages = [t for t in json.load(r) if t["type"] == "page"]
            time.sleep(0.05)
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.loaded = False
        self.send("Page.enable")
        self.send("Runtime.enable")

    def send(self, method, **params):
        """One DevTools command; its result."""
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            params = message["params"]
            level = {"warning": "warn"}.get(params["type"], params["type"])
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((level if level in ("error", "warn", "info", "debug") else "log", text))
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append(("error", "exception: " + json.dumps(details.get("exception", details))[:500]))
        elif method == "Page.loadEventFired":
            self.loaded = True

    def navigate(self, url):
        self.loaded = False
        self.send("Page.navigate", url=url)
        deadline = time.time() + 30
        while not self.loaded:
            if time.time() > deadline:
                raise AssertionError("%s did not load" % url)
            self.send("Runtime.evaluate", expression="0")  # reads the events that came meanwhile
            time.sleep(0.05)

    def add_init_script(self, source):
        return self.send("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]

    def remove_init_script(self, handle):
        self.send("Page.removeScriptToEvaluateOnNewDocument", identifier=handle)

    def evaluate_json(self, expression):
        result = self.send("Runtime.evaluate", awaitPromise=True, returnByValue=True,
                           expression="(async () => JSON.stringify(await (%s)))()" % expression)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        return result["result"].get("value")

    def key(self, key, modifiers=()):
        bits = sum(MODIFIER_BITS[m] for m in modifiers)
        if key in NAMED_KEYS:
            code, key_code, text = NAMED_KEYS[key]
        else:
            text = key
            code = ("Key" + key.upper() if key.isalpha() else
                    "Digit" + key if key.isdigit() else "")
            key_code = ord(key.upper())
        if bits & ~MODIFIER_BITS["Shift"]:
            text = None  # a shortcut types nothing
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "modifiers": bits}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=key_code, modifiers=bits)

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def emulate_phone(self, width, height):
        landscape = width > height
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=3, mobile=True,
                  screenOrientation={"type": "landscapePrimary" if landscape else "portraitPrimary",
                                     "angle": 90 if landscape else 0})
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.fingers = {}

    def end_phone(self, width, height):
        self.send("Emulation.setTouchEmulationEnabled", enabled=False)
        self.send("Emulation.clearDeviceMetricsOverride")

    def _touch_points(self):
        return [{"x": x, "y": y, "id": finger} for finger, (x, y) in sorted(self.fingers.items())]

    def touch_down(self, finger, x, y):
        self.fingers[finger] = (x, y)
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=self._touch_points())

    def touch_up(self, finger):
        x, y = self.fingers.pop(finger)
        # A touchEnd that names a finger lifts that one alone.
        self.send("Input.dispatchTouchEvent", type="touchEnd",
                  touchPoints=[{"x": x, "y": y, "id": finger}] if self.fingers else [])

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
