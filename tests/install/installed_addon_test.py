# SPDX-License-Identifier: LGPL-2.1-or-later
"""Types into the fcitx5 daemon started as a desktop session starts it, on the addon
as installed into the system: run by system_install_test.sh."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import fcitx_daemon as fd  # noqa: E402


class InstalledAddon(unittest.TestCase):
    def test_bopomofo_types_with_no_further_setting(self):
        with fd.FcitxDaemon(None, None, session_environment=True) as daemon:
            ic = daemon.create_context()
            ic.set_capability(fd.PREEDIT | fd.FORMATTED_PREEDIT)
            ic.focus_in()
            ic.set_input_method(fd.BOPOMOFO)
            ic.type("ji3ap7")
            self.assertEqual(ic.preedit(), "我們", daemon.log())
            ic.type("<Return>")
            self.assertEqual(ic.take_commits(), ["我們"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
