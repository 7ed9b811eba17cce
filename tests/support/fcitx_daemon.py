# SPDX-License-Identifier: LGPL-2.1-or-later
"""fcitx_daemon.py — runs the real fcitx5 daemon headless on a private session bus
and drives it as a client would, through Fcitx's DBus input-context protocol.

    with FcitxDaemon(addon) as daemon:          # addon = install_addon(build_dir, scratch)
        ic = daemon.create_context()
        ic.set_capability(PREEDIT | FORMATTED_PREEDIT)
        ic.focus_in()
        ic.type("ji3ap7")
        ic.focus_out()
        assert ic.take_commits() == ["我們"]

Everything the daemon writes (HOME, XDG directories, profile, bus socket) lives in
a scratch directory removed by stop(); the bus has no service directories, so nothing
is started on demand. Every process is started here and stopped here by its pid.
Calls wait at most `call_timeout` seconds; start() waits at most `start_timeout`.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

from gi.repository import Gio, GLib

# Fcitx capability flags (fcitx-utils/capabilityflags.h).
PREEDIT = 1 << 1
PASSWORD = 1 << 3
FORMATTED_PREEDIT = 1 << 4
CLIENT_UNFOCUS_COMMIT = 1 << 5
SURROUNDING_TEXT = 1 << 6
KEY_EVENT_ORDER_FIX = 1 << 37
CLIENT_SIDE_INPUT_PANEL = 1 << 39  # the panel's contents arrive as UpdateClientSideUI

# The preedit piece a client leaves out when it commits its preedit (fcitx-utils/textformatflags.h).
DONT_COMMIT = 1 << 5

# Key states and symbols the tests use (fcitx-utils/keysym.h).
SHIFT = 1 << 0
CONTROL = 1 << 2
KEYS = {
    "Return": 0xFF0D, "Escape": 0xFF1B, "BackSpace": 0xFF08, "Tab": 0xFF09, "space": 0x20,
    "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "Page_Up": 0xFF55,
    "Page_Down": 0xFF56, "Home": 0xFF50, "End": 0xFF57, "Delete": 0xFFFF,
    "Shift_L": 0xFFE1, "Control_L": 0xFFE3,
}

BOPOMOFO = "marigold-tinkle-bopomofo"
CANGJIE = "marigold-tinkle-cangjie"
SIMPLEX = "marigold-tinkle-simplex"
DEFAULT_INPUT_METHODS = ("keyboard-us", BOPOMOFO, CANGJIE, SIMPLEX)

_SERVICE = "org.fcitx.Fcitx5"
_INPUT_METHOD_PATH = "/org/freedesktop/portal/inputmethod"
_INPUT_METHOD = "org.fcitx.Fcitx.InputMethod1"
_INPUT_CONTEXT = "org.fcitx.Fcitx.InputContext1"
_CONTROLLER_PATH = "/controller"
_CONTROLLER = "org.fcitx.Fcitx.Controller1"

_BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "private-session-bus.conf")


@dataclass
class Addon:
    """Where an installed copy of the addon lives: the directory holding
    marigold-tinkle.so and the data directory holding fcitx5/{addon,inputmethod}."""

    library_dir: str
    share_dir: str


def install_addon(build_dir, destination, library=None):
    """Installs the addon component of a CMake build tree under `destination` (as its
    DESTDIR). `library`, when given, replaces the installed marigold-tinkle.so; a
    sanitized build passes its plain copy, since the daemon cannot load ASan code."""
    root = os.path.join(destination, "root")
    subprocess.run(["cmake", "--install", build_dir, "--component", "marigold-tinkle"],
                   env=dict(os.environ, DESTDIR=root), check=True, stdout=subprocess.DEVNULL, timeout=120)
    installed, conf = None, None
    for directory, _, files in os.walk(root):
        if "marigold-tinkle.so" in files:
            installed = os.path.join(directory, "marigold-tinkle.so")
        if "marigold-tinkle.conf" in files and directory.endswith(os.path.join("fcitx5", "addon")):
            conf = os.path.join(directory, "marigold-tinkle.conf")
    if not installed or not conf:
        raise RuntimeError("cmake --install did not place the addon")
    if library:
        shutil.copyfile(library, installed)
    return Addon(os.path.dirname(installed), os.path.dirname(os.path.dirname(os.path.dirname(conf))))


def system_addon_dir():
    """Where the system's Fcitx addon libraries are."""
    libdir = subprocess.run(["pkg-config", "--variable=libdir", "Fcitx5Core"], check=True, capture_output=True,
                            text=True, timeout=30).stdout.strip()
    return os.path.join(libdir, "fcitx5")


def _profile(input_methods, default_im):
    lines = ["[Groups/0]", "Name=Default", "Default Layout=us", f"DefaultIM={default_im}", ""]
    for index, name in enumerate(input_methods):
        lines += [f"[Groups/0/Items/{index}]", f"Name={name}", "Layout=", ""]
    lines += ["[GroupOrder]", "0=Default", ""]
    return "\n".join(lines)


def stop_process(process, grace=5.0):
    """Stops one child by its pid: SIGTERM, then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    os.kill(process.pid, signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        os.kill(process.pid, signal.SIGKILL)
        process.wait()


class FcitxDaemon:
    """The fcitx5 daemon with the addon, the keyboard and the DBus front end, and a
    private session bus.

    `addon`: the installed addon, or None for a daemon without it (only the keyboard,
    or a peer addon named in `enable`). `input_methods`: the profile's one group,
    keyboard first (Fcitx's inactive state);
    `default_im`: the one new contexts start in. `data_dir`: the addon's language data
    (MARIGOLD_TINKLE_DATA_DIR). `options`: the text of conf/marigold-tinkle.conf.
    `extra_env`: more environment for the daemon (a display, a user database path).
    `enable`: further Fcitx addons to load (for example "xim", "xcb"). `verbose`: a
    log rule for fcitx5's --verbose (for example "xim=5"). `fcitx_config`: more files
    of Fcitx's configuration directory, by relative path ({"conf/xim.conf": "..."}).
    `session_environment`: start the daemon as a desktop session does, with every
    addon and no setting that points at the addon or its data (for an addon installed
    into the system; `addon` and `data_dir` are then None)."""

    def __init__(self, addon, data_dir, input_methods=DEFAULT_INPUT_METHODS, default_im=BOPOMOFO, options="",
                 extra_env=None, enable=(), verbose="", fcitx_config=None, session_environment=False,
                 start_timeout=60.0, call_timeout=20.0):
        self.addon = addon
        self.data_dir = data_dir
        self.input_methods = tuple(input_methods)
        self.default_im = default_im
        self.options = options
        self.extra_env = dict(extra_env or {})
        self.enable = tuple(enable)
        self.verbose = verbose
        self.fcitx_config = dict(fcitx_config or {})
        self.session_environment = session_environment
        self.start_timeout = start_timeout
        self.call_timeout = call_timeout
        self.scratch = None
        self.home = None
        self.bus_address = None
        self.log_path = None
        self.bus = None
        self._bus_process = None
        self._daemon = None
        self._log = None
        self._final_log = ""
        self.start_seconds = None  # from starting fcitx5 until its first answered call

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self.scratch = tempfile.mkdtemp(prefix="tinkle-fcitx-")
        try:
            self._start_bus()
            self._start_daemon()
        except BaseException:
            self.stop()
            raise

    def stop(self):
        """Stops the daemon, then the bus, and removes the scratch directory."""
        if self.bus is not None:
            self.bus.close_sync(None)
            self.bus = None
        stop_process(self._daemon)
        self._daemon = None
        stop_process(self._bus_process)
        if self._bus_process is not None:
            self._bus_process.stdout.close()
        self._bus_process = None
        if self._log is not None:
            self._log.close()
            self._log = None
        if self.scratch:
            self._final_log = self.log()
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None

    def log(self):
        """What the daemon has written to stdout and stderr so far."""
        if self.log_path and os.path.exists(self.log_path):
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        return self._final_log

    @property
    def pid(self):
        return self._daemon.pid

    def running(self):
        return self._daemon is not None and self._daemon.poll() is None

    def _start_bus(self):
        socket = os.path.join(self.scratch, "bus")
        self._bus_process = subprocess.Popen(
            ["dbus-daemon", "--nofork", f"--config-file={_BUS_CONFIG}", f"--address=unix:path={socket}",
             "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        # The address line is printed once the socket listens.
        line = self._bus_process.stdout.readline().strip()
        if not line:
            raise RuntimeError("dbus-daemon did not start")
        self.bus_address = line
        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def _start_daemon(self):
        self.home = os.path.join(self.scratch, "home")
        config_home = os.path.join(self.home, ".config")
        os.makedirs(os.path.join(config_home, "fcitx5", "conf"))
        with open(os.path.join(config_home, "fcitx5", "profile"), "w", encoding="utf-8") as f:
            f.write(_profile(self.input_methods, self.default_im))
        # New contexts start in the profile's DefaultIM rather than in the keyboard.
        with open(os.path.join(config_home, "fcitx5", "config"), "w", encoding="utf-8") as f:
            f.write("[Behavior]\nActiveByDefault=True\n")
        files = dict(self.fcitx_config)
        if self.options:
            files["conf/marigold-tinkle.conf"] = self.options
        for name, text in files.items():
            with open(os.path.join(config_home, "fcitx5", name), "w", encoding="utf-8") as f:
                f.write(text)
        addon_dirs = system_addon_dir()
        data_dirs = "/usr/local/share:/usr/share"
        if self.addon is not None:
            addon_dirs = f"{self.addon.library_dir}:{addon_dirs}"
            data_dirs = f"{self.addon.share_dir}:{data_dirs}"
        runtime = os.path.join(self.scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        # What every desktop session gives its programs; the XDG directories default to
        # these under HOME.
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "LANG": "C.UTF-8",
        }
        command = ["fcitx5"]
        if not self.session_environment:
            env.update({
                "XDG_CONFIG_HOME": config_home,
                "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                "XDG_DATA_DIRS": data_dirs,
                "FCITX_ADDON_DIRS": addon_dirs,
                "MARIGOLD_TINKLE_DATA_DIR": self.data_dir,
            })
            own = ("marigold-tinkle",) if self.addon is not None else ()
            addons = ",".join(("dbus", "dbusfrontend", "keyboard") + own + self.enable)
            command += ["--disable=all", f"--enable={addons}"]
        env.update(self.extra_env)
        self.log_path = os.path.join(self.scratch, "fcitx5.log")
        self._log = open(self.log_path, "w", encoding="utf-8")
        if self.verbose:
            command.append(f"--verbose={self.verbose}")
        started = time.monotonic()
        self._daemon = subprocess.Popen(command, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + self.start_timeout
        while not self._owns_service():
            if not self.running():
                raise RuntimeError("fcitx5 exited at start-up:\n" + self.log())
            if time.monotonic() > deadline:
                raise RuntimeError("fcitx5 did not take its bus name in time:\n" + self.log())
            time.sleep(0.01)
        # The first call is answered once the daemon's event loop runs, that is after
        # the addons and the input-method groups have loaded.
        self.controller("CurrentInputMethod")
        self.start_seconds = time.monotonic() - started

    def _owns_service(self):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", GLib.Variant("(s)", (_SERVICE,)), GLib.VariantType("(b)"),
                                   Gio.DBusCallFlags.NONE, int(self.call_timeout * 1000), None)
        return reply.unpack()[0]

    def call(self, path, interface, method, args=None, reply_type=None):
        """One synchronous call to the daemon; answers the unpacked reply tuple."""
        reply = self.bus.call_sync(_SERVICE, path, interface, method, args,
                                   GLib.VariantType(reply_type) if reply_type else None,
                                   Gio.DBusCallFlags.NO_AUTO_START, int(self.call_timeout * 1000), None)
        dispatch_pending()
        return reply.unpack() if reply is not None else ()

    def set_options(self, text):
        """Rewrites conf/marigold-tinkle.conf and has the addon reload it."""
        self.options = text
        with open(os.path.join(self.home, ".config", "fcitx5", "conf", "marigold-tinkle.conf"), "w",
                  encoding="utf-8") as f:
            f.write(text)
        self.controller("ReloadAddonConfig", GLib.Variant("(s)", ("marigold-tinkle",)))

    def controller(self, method, args=None):
        """A call on Fcitx's controller, e.g. controller("SetCurrentIM", GLib.Variant("(s)", (name,)))."""
        return self.call(_CONTROLLER_PATH, _CONTROLLER, method, args)

    def wait_for_focused_context(self, frontend, timeout=None):
        """Waits until a context of `frontend` ("dbus", "xim") has the focus, as a
        client that connects on its own (a GTK module) does some time after it starts."""
        deadline = time.monotonic() + (timeout if timeout is not None else self.call_timeout)
        wanted = f" frontend:{frontend} "
        while True:
            info = self.controller("DebugInfo")[0]
            if any(wanted in line and line.endswith(" focus:1") for line in info.splitlines()):
                return
            if time.monotonic() > deadline:
                raise TimeoutError(f"no {frontend} context got the focus:\n{info}")
            time.sleep(0.05)

    def create_context(self, program="tinkle-test"):
        path, _uuid = self.call(_INPUT_METHOD_PATH, _INPUT_METHOD, "CreateInputContext",
                                GLib.Variant("(a(ss))", ([("program", program)],)), "(oay)")
        return InputContext(self, path)


def dispatch_pending():
    """Runs the handlers of every signal already received. A signal the daemon emits
    while it handles a call reaches the bus before that call's reply, so after a
    synchronous call this delivers everything the call caused."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


@dataclass
class InputContext:
    """One input context of the DBus front end, recording what the daemon sends it.
    Like Fcitx's Qt module, a context with the Preedit and ClientUnfocusCommit
    capabilities commits its preedit itself as it loses the focus; `commits` has that
    commit too."""

    daemon: FcitxDaemon
    path: str
    capability: int = 0
    commits: list = field(default_factory=list)
    preedits: list = field(default_factory=list)  # (text, cursor) per UpdateFormattedPreedit
    forwarded: list = field(default_factory=list)  # (keysym, state, is_release) per ForwardKey
    candidates: list = field(default_factory=list)  # texts of the last UpdateClientSideUI
    aux_down: str = ""  # the status line of the last UpdateClientSideUI
    current_im: str = ""
    _preedit_commit: str = field(default="", init=False)  # what committing the shown preedit puts in the document

    def __post_init__(self):
        self._subscription = self.daemon.bus.signal_subscribe(
            None, _INPUT_CONTEXT, None, self.path, None, Gio.DBusSignalFlags.NONE, self._on_signal)

    def _on_signal(self, _bus, _sender, _path, _interface, name, parameters):
        values = parameters.unpack()
        if name == "CommitString":
            self.commits.append(values[0])
        elif name == "UpdateFormattedPreedit":
            segments, cursor = values
            self.preedits.append(("".join(text for text, _format in segments), cursor))
            self._preedit_commit = "".join(text for text, flags in segments if not flags & DONT_COMMIT)
        elif name == "ForwardKey":
            self.forwarded.append(tuple(values))
        elif name == "UpdateClientSideUI":
            self.aux_down = "".join(text for text, _format in values[3])
            self.candidates = [text for _label, text in values[4]]
        elif name == "CurrentIM":
            self.current_im = values[1]

    def _call(self, method, args=None, reply_type=None):
        return self.daemon.call(self.path, _INPUT_CONTEXT, method, args, reply_type)

    def set_capability(self, flags):
        self._call("SetCapability", GLib.Variant("(t)", (flags,)))
        self.capability = flags

    def focus_in(self):
        self._call("FocusIn")

    def focus_out(self):
        commits_preedit = PREEDIT | CLIENT_UNFOCUS_COMMIT
        if (self.capability & commits_preedit) == commits_preedit and self._preedit_commit:
            self.commits.append(self._preedit_commit)
            self._preedit_commit = ""
        self._call("FocusOut")

    def reset(self):
        self._call("Reset")

    def destroy(self):
        self._call("DestroyIC")
        self.daemon.bus.signal_unsubscribe(self._subscription)

    def key(self, sym, state=0, release=False, time_ms=0):
        """Sends one key event; answers whether the daemon handled it."""
        if isinstance(sym, str):
            sym = KEYS[sym] if sym in KEYS else ord(sym)
        return self._call("ProcessKeyEvent", GLib.Variant("(uuubu)", (sym, 0, state, release, time_ms)), "(b)")[0]

    def tap(self, sym, state=0):
        """Press and release; answers whether the press was handled."""
        handled = self.key(sym, state)
        self.key(sym, state, release=True)
        return handled

    def type(self, keys):
        """Taps each key of `keys`: a character, or a key name in angle brackets
        ("su3cl3<Return>", "ji3<Down>")."""
        index = 0
        while index < len(keys):
            if keys[index] == "<" and ">" in keys[index + 1:]:
                end = keys.index(">", index)
                self.tap(keys[index + 1:end])
                index = end + 1
            else:
                self.tap(keys[index])
                index += 1

    def set_input_method(self, name):
        """Makes `name` the input method of this context (it must have the focus)."""
        self.daemon.controller("SetCurrentIM", GLib.Variant("(s)", (name,)))

    def preedit(self):
        """The text of the last preedit the client was sent ("" when none yet)."""
        return self.preedits[-1][0] if self.preedits else ""

    def wait_for(self, condition, timeout=None):
        """Handles signals until `condition()` holds; False when `timeout` seconds
        (the daemon's call timeout by default) pass first. For what Fcitx sends
        later than the call that caused it, such as the client-side panel."""
        deadline = time.monotonic() + (timeout if timeout is not None else self.daemon.call_timeout)
        context = GLib.MainContext.default()
        while not condition():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return False
            wake = GLib.timeout_source_new(int(remaining * 1000) + 1)
            wake.set_callback(lambda *_: False)
            wake.attach(context)
            context.iteration(True)
            wake.destroy()
        return True

    def take_commits(self):
        commits, self.commits = self.commits, []
        return commits
