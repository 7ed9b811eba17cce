#!/usr/bin/env python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""daemon_bench.py — what an input method costs a user in the real fcitx5 daemon: start-up,
memory per input context and every key, for this addon, for the peer addon fcitx5-chewing
(when installed) and for a daemon with only the keyboard, in alternating runs.

Usage: bench/daemon_bench.py <build dir> [--runs N] [--data DIR] [--plain LIBRARY]

<build dir> is a configured and built tree (a Release one for figures worth keeping); the
addon is installed from it into a scratch directory, and --plain replaces its library (a
sanitized tree's plain copy). --data is the language data (default: the tree's generated
data). Each daemon runs on a private session bus without service activation, with a
private HOME and profile (tests/support/fcitx_daemon.py), and is typed into through Fcitx's
DBus input-context protocol. Prints the machine's load, then a table of medians.
"""

import argparse
import os
import re
import statistics
import sys
import tempfile
import time
from datetime import datetime

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

import fcitx_daemon as fd  # noqa: E402

CHEWING = "chewing"
KEYBOARD = "keyboard-us"

# The Standard Bopomofo layout, which both addons use by default: ten syllables each
# ended by its tone key (the space bar types the first tone).
SYLLABLES = ["su3", "cl3", "ji3", "ap7", "5j/ ", "m4", "ru ", "fu4", "2k7", "xu4"]
SAMPLES = 15  # timed keys per figure and run
CONTEXTS = 50


def rss_mb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmRSS")


def timed(action):
    start = time.perf_counter()
    action()
    return (time.perf_counter() - start) * 1000


def settle(daemon):
    """A round trip to the daemon, so that what the last key left for its event loop
    (deferred panel updates) is done before the next key is timed."""
    daemon.call("/", "org.freedesktop.DBus.Peer", "Ping")


class Variant:
    def __init__(self, name, input_method, addon, enable=()):
        self.name = name
        self.input_method = input_method
        self.addon = addon  # the installed marigold-tinkle, or None
        self.enable = enable
        self.figures = {}

    def add(self, key, value):
        self.figures.setdefault(key, []).append(value)

    def median(self, key):
        values = self.figures.get(key)
        return statistics.median(values) if values else None


LOG_STAMP = re.compile(r"^[IDWEF](\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+) ")


def loaded_at(log, addon):
    """From the daemon's log: when the line "Loaded addon <addon>" was written (the
    daemon's local time, as datetime.now() gives it here), or None."""
    for line in log.splitlines():
        found = LOG_STAMP.match(line)
        if found and line.rstrip().endswith(f"Loaded addon {addon}"):
            return datetime.strptime(found.group(1), "%Y-%m-%d %H:%M:%S.%f")
    return None


def context(daemon, input_method, focused=None):
    """A new context of `input_method`; `focused` is called right before it is
    focused, which activates the input method new contexts start in."""
    ic = daemon.create_context()
    ic.set_capability(fd.PREEDIT | fd.FORMATTED_PREEDIT)
    if focused:
        focused()
    ic.focus_in()
    ic.set_input_method(input_method)
    return ic


def first_activation(variant, daemon):
    """The first context of a fresh daemon and its first key press. An addon loaded on
    demand is loaded then; its load is timed from the focusing call to its log line."""
    focusing = []
    start = time.perf_counter()
    ic = context(daemon, variant.input_method, lambda: focusing.append(datetime.now()))
    ic.key("s")
    variant.add("activation", (time.perf_counter() - start) * 1000)
    ic.key("s", release=True)
    addon = {fd.BOPOMOFO: "marigold-tinkle", CHEWING: "chewing"}.get(variant.input_method)
    loaded = loaded_at(daemon.log(), addon) if addon else None
    if loaded is not None:
        variant.add("load", (loaded - focusing[0]).total_seconds() * 1000)
    return ic


def clear(ic):
    ic.tap("Escape")
    ic.tap("Escape")


def type_readings(ic, count):
    for index in range(count):
        ic.type(SYLLABLES[index % len(SYLLABLES)])


def press_ms(ic, key):
    settle(ic.daemon)
    ms = timed(lambda: ic.key(key))
    ic.key(key, release=True)
    return ms


def measure_keys(variant, daemon, ic):
    """Key presses, releases and the candidate list, each over SAMPLES keys."""
    typing = variant.input_method != KEYBOARD
    for readings in (0, 10, 20) if typing else (0,):
        values = []
        for _ in range(SAMPLES):
            clear(ic)
            type_readings(ic, readings)
            ic.type("j")
            values.append(press_ms(ic, "3" if typing else "a"))  # completes ㄨˇ
        variant.add(f"press{readings}", statistics.median(values))
    clear(ic)
    releases = []
    for index in range(SAMPLES):
        key = "xa"[index % 2]
        ic.key(key)
        settle(daemon)
        releases.append(timed(lambda: ic.key(key, release=True)))
    variant.add("release", statistics.median(releases))
    clear(ic)
    if not typing:
        return
    opens, chooses = [], []
    for _ in range(SAMPLES):
        clear(ic)
        ic.type("5j/ ")
        opens.append(press_ms(ic, "Down"))
        chooses.append(press_ms(ic, "1"))
        ic.tap("Return")
    variant.add("open", statistics.median(opens))
    variant.add("choose", statistics.median(chooses))
    clear(ic)


def measure_once(variant, data_dir):
    daemon = fd.FcitxDaemon(variant.addon, data_dir, input_methods=(KEYBOARD, variant.input_method),
                            default_im=variant.input_method, enable=variant.enable)
    try:
        daemon.start()
        listed = [entry[0] for entry in daemon.controller("AvailableInputMethods")[0]]
        if variant.input_method not in listed:
            raise RuntimeError(f"{variant.input_method} is not listed:\n" + daemon.log())
        variant.add("start", daemon.start_seconds * 1000)
        pid = daemon.pid
        time.sleep(0.5)
        variant.add("rss_idle", rss_mb(pid))

        ic = first_activation(variant, daemon)
        clear(ic)
        measure_keys(variant, daemon, ic)
        keys = "".join(SYLLABLES)  # 10 syllables, 30 keys; Return after each sentence
        for index in range(200):
            if index % 31 == 30:
                ic.tap("Return")
            else:
                ic.tap(keys[index % 31])
        ic.tap("Return")
        variant.add("rss_200", rss_mb(pid))

        firsts = []
        contexts = []
        for _ in range(CONTEXTS):
            def first_key():
                contexts.append(context(daemon, variant.input_method))
                contexts[-1].key("s")
            firsts.append(timed(first_key))
            contexts[-1].key("s", release=True)
            contexts[-1].type("u3<Down>")
        variant.add("first", statistics.median(firsts))
        variant.add("rss_contexts", rss_mb(pid))
        for other in contexts:
            other.destroy()
        fd.dispatch_pending()
        time.sleep(0.5)
        variant.add("rss_destroyed", rss_mb(pid))
        ic.destroy()
    finally:
        daemon.stop()


def cell(variant, *keys, unit="ms", digits=2):
    values = [variant.median(key) for key in keys]
    if all(value is None for value in values):
        return ""
    return " / ".join("–" if value is None else f"{value:.{digits}f}" for value in values) + f" {unit}"


ROWS = [
    ("daemon start until the input method is listed", ("start",), "ms", 0),
    ("first context and key of a fresh daemon", ("activation",), "ms", 1),
    ("the addon's own load (at its first activation)", ("load",), "ms", 1),
    ("RSS idle / after 200 keys", ("rss_idle", "rss_200"), "MB", 1),
    (f"RSS with {CONTEXTS} input contexts / after they are destroyed", ("rss_contexts", "rss_destroyed"), "MB", 1),
    ("key press at 0 / 10 / 20 readings", ("press0", "press10", "press20"), "ms", 2),
    ("key release", ("release",), "ms", 2),
    ("candidate list open / choose", ("open", "choose"), "ms", 2),
    ("new input context and its first key", ("first",), "ms", 1),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data")
    parser.add_argument("--plain", help="the addon library to run instead of the installed one")
    args = parser.parse_args()
    data_dir = args.data or os.path.join(args.build_dir, "data", "generated")

    with tempfile.TemporaryDirectory(prefix="tinkle-daemon-bench-") as scratch:
        addon = fd.install_addon(args.build_dir, scratch, args.plain)
        variants = [Variant("this addon", fd.BOPOMOFO, addon)]
        if os.path.exists(os.path.join(fd.system_addon_dir(), "libchewing.so")):
            variants.append(Variant("fcitx5-chewing", CHEWING, None, enable=("chewing",)))
        else:
            print("fcitx5-chewing is not installed: its column stays empty", file=sys.stderr)
        variants.append(Variant("keyboard-us only", KEYBOARD, None))

        load_before = os.getloadavg()
        for run in range(args.runs):
            for variant in variants:
                measure_once(variant, data_dir)
            print(f"run {run + 1} of {args.runs} done, load {os.getloadavg()[0]:.2f}", file=sys.stderr)
        load_after = os.getloadavg()

    print(f"{args.runs} alternating runs, {os.cpu_count()} cores, load average "
          f"{load_before[0]:.2f} before and {load_after[0]:.2f} after (1 min)\n")
    print("| | " + " | ".join(variant.name for variant in variants) + " |")
    print("|---|" + "---|" * len(variants))
    for title, keys, unit, digits in ROWS:
        print(f"| {title} | " + " | ".join(cell(variant, *keys, unit=unit, digits=digits) for variant in variants)
              + " |")


if __name__ == "__main__":
    main()
