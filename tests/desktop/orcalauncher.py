#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
"""Starts the installed Orca as its own launcher does, changed for a test.

    orcalauncher.py PATH/TO/orca ORCA'S OWN ARGUMENTS...

Three things differ from running PATH/TO/orca:
- the debug file (--debug-file) is written line by line: Orca opens it with
  Python's block buffering, so what it speaks could otherwise only be read
  once it ends;
- it does not look for other processes named "orca" of the user, and does not
  take that name itself: it runs on a D-Bus session and accessibility bus of
  its own, so a screen reader on the user's desktop neither stops it nor is
  stopped by it (orca --replace kills every process named orca);
- nothing else: Orca's own main() runs, with its own argument parsing.
"""

import builtins
import importlib.machinery
import sys
import types


def line_buffered_open(path, mode="r", *args, **kwargs):
    if "w" in mode or "a" in mode:
        kwargs["buffering"] = 1
    return builtins.open(path, mode, *args, **kwargs)


def main():
    if len(sys.argv) < 2:
        print("usage: orcalauncher.py PATH/TO/orca [ORCA ARGUMENTS...]", file=sys.stderr)
        return 2
    path = sys.argv[1]
    # The launcher is a Python script without the .py ending: loaded as a
    # module, its main() does not run until called.
    loader = importlib.machinery.SourceFileLoader("orca_launcher", path)
    launcher = types.ModuleType(loader.name)
    launcher.__file__ = path
    loader.exec_module(launcher)
    # The launcher's main() opens the debug file, checks for other Orcas and
    # names the process; its module globals stand in for those three.
    launcher.open = line_buffered_open
    launcher.otherOrcas = lambda: []
    launcher.setProcessName = lambda name: False
    sys.argv = [path] + sys.argv[2:]
    return launcher.main()


if __name__ == "__main__":
    sys.exit(main())
