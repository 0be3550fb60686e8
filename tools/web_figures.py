#!/usr/bin/python3
"""Figures of the browser version, measured the same way each time (not a
timed test): the size of the files the page loads, raw and gzipped; the time
from loading the page to the start screen and to the title screen in
headless Chromium; the CPU used by the page's renderer process (and by the
whole browser) while the title menu waits, over 20 s, and then, in the same
browser, at about:blank.

  tools/web_figures.py [WEB_FOLDER]       (default: build-web/web)"""

import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402
import driver  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def sizes(folder):
    print("| file | bytes | gzip -9 |")
    print("| --- | ---: | ---: |")
    for name in ("zymolt.wasm", "zymolt.js", "zymolt.data", "index.html", "page.js"):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        print("| %s | %d | %d |" % (name, len(data), len(gzip.compress(data, 9))))


def descendants(pid):
    """Every process below `pid`."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND
    except OSError:
        return 0.0


def is_renderer(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"--type=renderer" in f.read()
    except OSError:
        return False


def script_seconds(browser):
    """The time the page's main thread has spent running script."""
    metrics = browser.send("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")


def measure_cpu(browser, script):
    """CPU of the renderer processes and of the whole browser over 20 s, in %
    of a core, and of the page's scripts when `script`."""
    processes = descendants(browser.process.pid)
    renderers = [p for p in processes if is_renderer(p)]
    if script:
        browser.send("Performance.enable")
        script_before = script_seconds(browser)
    before = {p: cpu_seconds(p) for p in processes}
    start = time.monotonic()
    time.sleep(20)
    elapsed = time.monotonic() - start
    used = {p: cpu_seconds(p) - before[p] for p in processes}
    renderer = sum(used[p] for p in renderers)
    scripts = 100 * (script_seconds(browser) - script_before) / elapsed if script else None
    return 100 * renderer / elapsed, 100 * sum(used.values()) / elapsed, scripts, elapsed


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web/web"
    sizes(folder)
    server = driver.Server(folder)
    browser = cdp.Chromium(width=960, height=760)
    try:
        t0 = time.monotonic()
        browser.navigate(server.url)
        browser.wait_for("window.zymoltPage && zymoltPage.ready()", timeout=60)
        ready = time.monotonic() - t0
        # The start key, then one key for each of the two start-up pauses that
        # a key may cut short (the opening scroll always takes its 25 ticks).
        browser.key("Enter")
        browser.key("Enter")
        browser.key("Enter")
        # The title picture drawn: the frame is 320 x 200 and its top rows
        # hold more than black.
        browser.wait_for("(function () { var f = zymoltPage.frame();"
                         " return f[0] === 320 && f[2].slice(0, 4 * 320 * 40)"
                         ".some(function (v, i) { return i % 4 < 3 && v > 0; }); })()",
                         timeout=60)
        title = time.monotonic() - t0
        print()
        print("load to start screen ready: %.2f s" % ready)
        print("load to title screen (start key and two keys at once): %.2f s" % title)
        time.sleep(3)  # the title's tones end; the menu waits
        at_title = measure_cpu(browser, script=True)
        # The same browser with nothing in it: what the page adds is the
        # difference.
        browser.navigate("about:blank")
        time.sleep(3)
        blank = measure_cpu(browser, script=False)
        for what, (renderer, whole, script, elapsed) in (("the title menu", at_title),
                                                         ("about:blank", blank)):
            print("renderer CPU at %s: %.2f %% of a core over %.0f s" % (what, renderer, elapsed))
            if script is not None:
                print("  of which the page's scripts (the game included): %.2f %%" % script)
            print("whole browser CPU at %s: %.2f %% of a core" % (what, whole))
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
