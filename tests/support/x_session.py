# SPDX-License-Identifier: LGPL-2.1-or-later
"""x_session.py — a headless X server (Xvfb) and the GTK window of gtk_entries.py
on it, typed into with xdotool, for tests of real input-method modules.

    with XServer() as x, EntriesApp(x, daemon, "xim") as app:
        x.keys("j", "i", "3", "Return", "Return")  # the first commits 我, the second is let through
        app.wait_for_activate(0)
        assert app.texts == ("我", "")

Each process is started here and stopped here by its pid; every wait has a deadline.
"""

import os
import select
import subprocess
import sys
import time

from fcitx_daemon import stop_process

_APP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gtk_entries.py")


class XServer:
    """Xvfb on a display number it picks itself, without TCP."""

    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.display = None
        self._process = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self._process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            # Xvfb writes the display number once it accepts clients.
            number = _read_line(read_end, self.timeout)
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        stop_process(self._process)
        self._process = None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), check=True,
                       stdout=subprocess.DEVNULL, timeout=self.timeout)

    def keys(self, *names):
        """Presses and releases each key (X key names: "j", "3", "Return") in turn."""
        self.xdotool("key", "--delay", "10", *names)


def _read_line(fd, timeout):
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
            return ""
        chunk = os.read(fd, 64)
        if not chunk:
            return ""
        data += chunk
    return data.decode().strip()


class ClientStalled(TimeoutError):
    """The window's event loop stopped, as when its input-method module waits for good
    in a synchronous exchange with the input method."""


class EntriesApp:
    """gtk_entries.py on `x`, with the input-method module `module` ("fcitx" for
    Fcitx's GTK module, "xim" for the XIM module talking to Fcitx's XIM server)."""

    def __init__(self, x, daemon, module, timeout=30.0, stall_timeout=5.0):
        self.x = x
        self.daemon = daemon
        self.module = module
        self.timeout = timeout
        self.stall_timeout = stall_timeout  # how long a late window has to answer a sync
        self.texts = ("", "")
        self.activated = []
        self._process = None
        self._buffer = b""

    def __enter__(self):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.daemon.home,
            "DISPLAY": self.x.display,
            "DBUS_SESSION_BUS_ADDRESS": self.daemon.bus_address,
            "NO_AT_BRIDGE": "1",  # no accessibility bus on the private session bus
            "LANG": "C.UTF-8",
            "GTK_IM_MODULE": self.module,
        }
        if self.module == "xim":
            env["XMODIFIERS"] = "@im=fcitx"
        self._process = subprocess.Popen([sys.executable, _APP], env=env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            ready = self._next_line(lambda words: words[0] == "ready")
            self.x.xdotool("windowfocus", "--sync", ready[1])
            self.command("sync")
            self._wait_for_focused_context()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self._process is None:
            return
        self._process.stdin.close()  # the window quits at the end of its input
        stop_process(self._process)
        self._process.stdout.close()
        self._process = None

    def _wait_for_focused_context(self):
        # Fcitx's GTK module connects in the background and now and then misses the
        # first focus; moving the focus away and back, as a user would, sends it again.
        frontend = "xim" if self.module == "xim" else "dbus"
        for _ in range(2):
            try:
                self.daemon.wait_for_focused_context(frontend, timeout=5.0)
                return
            except TimeoutError:
                self.command("focus 1")
                self.command("focus 0")
        self.daemon.wait_for_focused_context(frontend)

    def command(self, text):
        """Sends a command and waits until the window has carried it out."""
        self._send(text)
        self._next_line(lambda words: words[0] == "done")

    def _send(self, text):
        self._process.stdin.write((text + "\n").encode())
        self._process.stdin.flush()

    def wait_for_activate(self, entry):
        """Waits until Return has reached `entry`: every event sent before it was handled."""
        self._next_line(lambda words: words[0] == "activate" and words[1] == str(entry))

    def settle(self):
        """Taps Control, which the input method lets through, and waits until its press
        and its release come back: the input method has then handled every key typed
        before it, and the window has received every commit and preedit sent for them."""
        self.x.keys("Control_L")
        self._next_line(lambda words: words[:2] == ["passed", "Control_L"])
        self._next_line(lambda words: words[:2] == ["released", "Control_L"])

    def _next_line(self, wanted, timeout=None):
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        while True:
            while b"\n" not in self._buffer:
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([self._process.stdout], [], [], remaining)[0]:
                    raise self._late_report(timeout is None)
                chunk = os.read(self._process.stdout.fileno(), 4096)
                if not chunk:
                    raise RuntimeError("the GTK window exited")
                self._buffer += chunk
            line, self._buffer = self._buffer.split(b"\n", 1)
            words = line.decode().split("\t")
            if words[0] == "texts":
                self.texts = tuple(words[1:3])
            elif words[0] == "activate":
                self.activated.append(int(words[1]))
            if wanted(words):
                return words

    def _late_report(self, may_ask):
        """The error for a report that did not come in time: ClientStalled when the
        window does not even answer a sync any more (its event loop is blocked)."""
        late = f"the GTK window did not report in time (last texts {self.texts})"
        if not may_ask:
            return TimeoutError(late)
        try:
            self._send("sync")
            self._next_line(lambda words: words[0] == "done", timeout=self.stall_timeout)
        except TimeoutError:
            return ClientStalled(f"{late}, nor answer at all: its event loop is blocked")
        return TimeoutError(late)
