# SPDX-License-Identifier: LGPL-2.1-or-later
"""gtk_entries.py — a GTK 3 window with two entries, for typing into through a real
input-method module under an X server. Run by the system's Python (PyGObject).

Reports on stdout, one line each:
  ready <window id>          the window is mapped and the first entry has the focus
  texts <entry 0> <entry 1>  (tab-separated) after every change and every command
  done                       a command was carried out, and the window has since
                             laid itself out and drawn itself
  activate <n>               Return reached entry n, so every earlier event was handled
  passed <key name>          a key press the input method let through reached an entry
  released <key name>        so did a key release
Commands on stdin, one a line:
  focus <n>                  moves the keyboard focus to entry n
  sync                       handles every event the X server has sent so far
The window finishes a command only after its next frame, so that the layout the
command caused (with its requests to the input method) is over when the next key
comes, as it is when a person types.
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    window = Gtk.Window(title="tinkle-entries")
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    entries = [Gtk.Entry(), Gtk.Entry()]
    for entry in entries:
        box.pack_start(entry, False, False, 0)
    window.add(box)

    def say(*words):
        print("\t".join(words), flush=True)

    def report(*_):
        say("texts", *(entry.get_text() for entry in entries))

    def drain():
        Gdk.Display.get_default().sync()
        while Gtk.events_pending():
            Gtk.main_iteration_do(False)

    def after_next_frame(callback):
        clock = window.get_frame_clock()
        if clock is None:  # not mapped yet: nothing to lay out
            callback()
            return

        def painted(*_):
            clock.disconnect(handler)
            callback()

        handler = clock.connect("after-paint", painted)
        clock.request_phase(Gdk.FrameClockPhase.AFTER_PAINT)

    def finish_command():
        report()
        say("done")

    def on_command(channel, _condition):
        line = channel.readline()
        if not line:
            Gtk.main_quit()
            return False
        words = line.split()
        if words and words[0] == "focus":
            entries[int(words[1])].grab_focus()
        drain()
        after_next_frame(finish_command)
        return True

    def on_map(*_):
        entries[0].grab_focus()
        drain()
        say("ready", str(window.get_window().get_xid()))
        return False

    for index, entry in enumerate(entries):
        entry.connect("changed", report)
        entry.connect("activate", lambda _entry, n=index: say("activate", str(n)))
        # Runs only when the entry, and so its input method, left the key alone.
        entry.connect_after("key-press-event", lambda _entry, event: say("passed", Gdk.keyval_name(event.keyval)))
        entry.connect_after("key-release-event", lambda _entry, event: say("released", Gdk.keyval_name(event.keyval)))
    window.connect("map-event", on_map)
    window.connect("destroy", Gtk.main_quit)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_command)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
