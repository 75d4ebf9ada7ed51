# SPDX-License-Identifier: GPL-3.0-or-later
# Starts Debian's Orca with its settings read from a folder of the test's own and its debug
# log written line by line to a file, so that the session script can follow what it says.
#   python3 orca-run.py DEBUG_LOG PREFS_DIR
# /usr/bin/orca is not used: it refuses to start while any process of the same user is named
# "orca", which another screen reader session on the machine would be.
import sys

from gi.repository import GLib
from orca import debug

debug_log, prefs_dir = sys.argv[1:3]
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(debug_log, "w", buffering=1)

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
# No braille display and no sound: the machine has neither.
manager.activate(prefs_dir, {"enableBraille": False, "enableSound": False})
sys.path.insert(0, manager.getPrefsDir())
# Python runs a signal handler only between bytecodes; with no AT-SPI event arriving, Orca's
# main loop would never run any, and SIGTERM would not stop it. A timer wakes it.
GLib.timeout_add(200, lambda: True)
sys.exit(orca.main())
