# SPDX-License-Identifier: LGPL-2.1-or-later
"""The addon as installed, in the real fcitx5 daemon on a private session bus, on the
generated language data: typed into through Fcitx's DBus input-context protocol as
GTK and Qt clients do, and, when Xvfb, xdotool and GTK 3 are there, into a real
GtkEntry through Fcitx's GTK module and through GTK's XIM module.

Usage: real_client_test.py <build dir> <plain addon library or ""> <data dir>
"""

import os
import shutil
import signal
import sys
import tempfile
import unittest

from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

import fcitx_daemon as fd  # noqa: E402
from x_session import ClientStalled, EntriesApp, XServer  # noqa: E402

BUILD_DIR, PLAIN_LIBRARY, DATA_DIR = sys.argv[1:4]
del sys.argv[1:4]

PREEDIT = fd.PREEDIT | fd.FORMATTED_PREEDIT  # what Debian 12's GTK3 module sends
TIME_LIMIT = 240  # seconds; below CTest's limit, so the daemon and the bus still get stopped


def _out_of_time(*_):
    raise TimeoutError("the real-client test ran out of time")


class RealClient(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="tinkle-real-client-")
        addon = fd.install_addon(BUILD_DIR, cls.scratch.name, PLAIN_LIBRARY or None)
        cls.daemon = fd.FcitxDaemon(addon, DATA_DIR)
        cls.daemon.start()

    @classmethod
    def tearDownClass(cls):
        log = cls.daemon.log()
        cls.daemon.stop()
        cls.scratch.cleanup()
        for line in log.splitlines():
            if line.startswith(("E", "F")):  # Fcitx's error and fatal lines
                print("daemon:", line)

    def setUp(self):
        self.daemon.set_options("")
        self.assertTrue(self.daemon.running(), self.daemon.log())

    def tearDown(self):
        self.assertTrue(self.daemon.running(), self.daemon.log())

    def context(self, capability=PREEDIT, input_method=fd.BOPOMOFO):
        ic = self.daemon.create_context()
        ic.set_capability(capability)
        ic.focus_in()
        ic.set_input_method(input_method)  # a switch is the group's: set it every time
        return ic

    def test_sentence_is_committed_on_return(self):
        ic = self.context()
        ic.type("su3cl3")
        self.assertEqual(ic.preedit(), "你好")
        self.assertEqual(ic.commits, [])
        ic.type("<Return>")
        self.assertEqual(ic.take_commits(), ["你好"])
        self.assertEqual(ic.preedit(), "")

    def test_candidate_is_chosen_by_number(self):
        ic = self.context(PREEDIT | fd.CLIENT_SIDE_INPUT_PANEL)
        ic.type("5j/ <Down>")  # a reading no other test types: the choice is learned
        self.assertTrue(ic.wait_for(lambda: len(ic.candidates) >= 2), "no candidate list was shown")
        second = ic.candidates[1]
        ic.type("2<Return>")
        self.assertEqual(ic.take_commits(), [second])

    def test_focus_loss_commits_the_composition_once(self):
        # What the client shows when it loses the focus lands in it once, per
        # capability: the daemon commits unless the client commits its preedit itself
        # (ClientUnfocusCommit).
        capabilities = [
            ("preedit", PREEDIT),
            ("preedit, no format", fd.PREEDIT),
            ("no preedit", 0),
            ("client commits", PREEDIT | fd.CLIENT_UNFOCUS_COMMIT),
        ]
        states = [
            ("", "ji3ap7", "我們"),
            ("", "ji3ap7<Down>", "我們"),  # with the candidate list open
            ("", "ji3a", "我ㄇ"),  # a syllable half typed
            ("BopomofoMode=Traditional\n", "ji3", "我"),
            ("BopomofoMode=Traditional\n", "ji", "ㄨㄛ"),
            ("TraditionalToSimplified=True\n", "2u04u/3", "电影"),  # ㄉㄧㄢˋ ㄧㄥˇ, 電影
        ]
        for options, keys, text in states:
            self.daemon.set_options(options)
            for name, capability in capabilities:
                with self.subTest(options=options, keys=keys, capability=name):
                    ic = self.context(capability)
                    ic.type(keys)
                    ic.focus_out()
                    self.assertEqual(ic.take_commits(), [text])
                    ic.focus_in()
                    ic.type("<Return>")  # nothing of the old composition is left to commit
                    self.assertEqual(ic.take_commits(), [])
                    ic.destroy()

    def test_switching_input_method_commits_the_composition(self):
        ic = self.context()
        ic.type("ji3ap7")
        ic.set_input_method(fd.CANGJIE)
        self.assertEqual(ic.take_commits(), ["我們"])
        ic.type("hqi ")
        self.assertEqual(ic.take_commits(), ["我"])
        ic.type("hqi")
        ic.set_input_method(fd.BOPOMOFO)  # a table code alone is dropped, not committed
        self.assertEqual(ic.take_commits(), [])
        ic.type("su3cl3<Return>")
        self.assertEqual(ic.take_commits(), ["你好"])

    def test_cangjie_and_simplex(self):
        cangjie = self.context(input_method=fd.CANGJIE)
        cangjie.type("hqi ")
        self.assertEqual(cangjie.take_commits(), ["我"])
        simplex = self.context(input_method=fd.SIMPLEX)
        simplex.type("hi7")  # seventh of its list
        self.assertEqual(simplex.take_commits(), ["我"])


def _gtk_tools_missing():
    missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
    try:
        import gi

        gi.require_version("Gtk", "3.0")
    except (ImportError, ValueError):
        missing.append("GTK 3 for Python")
    return missing


@unittest.skipIf(_gtk_tools_missing(), f"missing: {_gtk_tools_missing()}")
class GtkEntries(unittest.TestCase):
    """A GtkEntry under Xvfb, typed into with xdotool through Fcitx's GTK module and
    through GTK's XIM module; the focus then moves to a second entry and back."""

    modules = ("fcitx", "xim")
    xim_config = ""  # Fcitx's default XIM style: Fcitx draws the preedit, not the entry

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="tinkle-gtk-client-")
        cls.x = XServer().__enter__()
        try:
            addon = fd.install_addon(BUILD_DIR, cls.scratch.name, PLAIN_LIBRARY or None)
            cls.daemon = fd.FcitxDaemon(addon, DATA_DIR, extra_env={"DISPLAY": cls.x.display}, enable=("xcb", "xim"),
                                        fcitx_config={"conf/xim.conf": cls.xim_config} if cls.xim_config else None)
            cls.daemon.start()
        except BaseException:
            cls.x.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.daemon.stop()
        cls.x.stop()
        cls.scratch.cleanup()

    def in_new_window(self, module, steps):
        """Runs steps(app) in a new window. GTK's XIM module now and then waits for good
        on a synchronous request: libX11 holds back preedit callbacks that come
        during one request, runs them inside the wait of a later one, GTK answers
        them with a request of its own, and that wait throws the other reply away.
        Any input method that draws its preedit on the spot meets this. A window
        stalled so, while the daemon still answers, is stopped and its round run once
        more in a new window; a second stall in a row fails."""
        for attempt in (1, 2):
            try:
                with EntriesApp(self.x, self.daemon, module) as app:
                    steps(app)
                return
            except ClientStalled as stall:
                if module != "xim" or not self.daemon_answers():
                    raise
                if attempt == 2:
                    self.fail(f"the XIM client stalled twice in a row: {stall}")
                print(f"\n{self.id()} ({module}): the XIM client stalled ({stall}); its round is run once more "
                      "in a new window", file=sys.stderr, flush=True)

    def daemon_answers(self):
        try:
            self.daemon.controller("CurrentInputMethod")
        except GLib.Error:
            return False
        return self.daemon.running()

    def test_focus_loss_leaves_the_composition_in_its_entry_once(self):
        compositions = [
            ("j", "i", "3", "a", "p", "7"),
            ("j", "i", "3", "a", "p", "7", "Down"),  # with the candidate list open
        ]
        for module in self.modules:
            for keys in compositions:
                with self.subTest(module=module, keys=" ".join(keys)):
                    self.in_new_window(module, lambda app, keys=keys: self.leave_and_come_back(app, keys))

    def leave_and_come_back(self, app, keys):
        self.x.keys(*keys)
        app.settle()
        self.assertEqual(app.texts, ("", ""))
        app.command("focus 1")
        app.command("focus 0")
        self.x.keys("Return")
        app.wait_for_activate(0)  # every commit sent before it has arrived
        self.assertEqual(app.texts, ("我們", ""))


class GtkEntriesOnTheSpot(GtkEntries):
    """The same over XIM in Fcitx's on-the-spot style, where the entry draws the preedit."""

    modules = ("xim",)
    xim_config = "UseOnTheSpot=True\n"


if __name__ == "__main__":
    signal.signal(signal.SIGALRM, _out_of_time)
    signal.signal(signal.SIGTERM, _out_of_time)
    signal.alarm(TIME_LIMIT)
    unittest.main(verbosity=2)
