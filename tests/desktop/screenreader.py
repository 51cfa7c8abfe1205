#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
"""The game as a blind player hears it, through the Orca screen reader.

Started by screenreader.sh with an accessibility bus, a sound server, speech
and Orca already running on an X display:

    screenreader.py --orca-debug FILE [--play PLAY.py] PROGRAM

Starts the game with Qt's accessibility bridge on, sends keys through the X
server with xdotool, and after each step collects what Orca spoke: the
"SPEECH OUTPUT: '...'" records of Orca's debug file, which orcalauncher.py has
Orca write line by line. A step ends once Orca has seen its keys and its
debug file has been quiet for a moment, so a step's speech is all of it.

The API, for tests:
    reader = OrcaLog(path); reader.wait_until_ready()
    game = Game(program, reader); game.start()
    game.step("Tab") -> the utterances Orca spoke for that key, in order
    game.wait_for(r"^Find ") -> the first utterance of the step matching it

By default it plays the game as a blind player does and checks what Orca
speaks: how to play after the window's name, the study map read marker by
marker, the question after Start and a skip, each open marker's reading (never
an unanswered state's name, never two alike), a miss, every hit with the next
question, the statistics read without a key press and by where-am-I and flat
review with nothing of the hidden map, the help page with its keys, a mode command and a capital read with its state. With --demonstration
it only prints what Orca spoke at a few steps; with --play FILE, FILE's
play(game) plays, and a true result fails.
"""

import argparse
import os
import re
import subprocess
import sys
import time

# A record of Orca's debug file starts with a time stamp; the lines of a
# record written with one are indented by this much when it spans lines.
STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d{6} - ")
CONTINUATION = " " * 18
# What Orca sent to speech: the text, maybe a voice's name, then the voice's
# settings as a Python dict, a list of them, or None.
SPEECH = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:[\[{].*[\]}]|None)?\s*$", re.DOTALL)
KEY_RECORD = re.compile(r"^KEYBOARD_EVENT:\s+type=(?:ATSPI_)?(KEY_PRESSED_EVENT|KEY_RELEASED_EVENT)")
KEY_NAME = re.compile(r"^\s*keyval_name=\((.*)\)\s*$")


class OrcaLog:
    """Follows Orca's debug file as Orca writes it."""

    def __init__(self, path):
        self.path = path
        self._file = None
        self._partial = ""
        self._record = None  # lines of the record being read
        self._key = None  # the keyboard event being read: [type, name]
        self.utterances = []  # everything spoken so far, in order
        self.keys_released = []  # key names, in order
        self.listening = False  # Orca has started listening to events
        self.last_growth = time.monotonic()

    def poll(self):
        """Reads what Orca has written since the last poll; True if anything."""
        if self._file is None:
            try:
                self._file = open(self.path, encoding="utf-8", errors="replace")
            except FileNotFoundError:
                return False
        data = self._file.read()
        if not data:
            return False
        self.last_growth = time.monotonic()
        data = self._partial + data
        lines = data.split("\n")
        self._partial = lines.pop()
        for line in lines:
            self._line(line)
        return True

    def _line(self, line):
        if self._record is not None and line.startswith(CONTINUATION):
            self._record.append(line[len(CONTINUATION):])
            return
        self._end_record()
        self._follow_key(line)
        if "ORCA: Starting ATSPI registry" in line:
            self.listening = True
        if STAMP.match(line):
            self._record = [STAMP.sub("", line, count=1)]

    def _end_record(self):
        if self._record is None:
            return
        text = "\n".join(self._record)
        self._record = None
        match = SPEECH.match(text)
        if match:
            self.utterances.append(match.group(1))

    def _follow_key(self, line):
        match = KEY_RECORD.match(line)
        if match:
            self._key = [match.group(1), None]
            return
        if self._key is None:
            return
        match = KEY_NAME.match(line)
        if match:
            if self._key[0] == "KEY_RELEASED_EVENT":
                self.keys_released.append(match.group(1))
            self._key = None

    def settle(self, quiet=0.5, timeout=20.0):
        """Waits until Orca has written nothing for `quiet` seconds; the last
        record read then counts as complete. False on timeout."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.poll()
            if time.monotonic() - self.last_growth >= quiet:
                self._end_record()
                return True
            time.sleep(0.05)
        self._end_record()
        return False

    def wait_until(self, condition, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.poll()
            if condition():
                return True
            time.sleep(0.05)
        return False

    def text(self):
        """The whole file as written so far."""
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_until_ready(self, timeout=30.0):
        """Orca is ready once it has said that it is on and listens to events."""
        return self.wait_until(lambda: self.utterances and self.listening, timeout) and self.settle()


# The names Orca logs for the modifiers that xdotool names in lower case.
MODIFIER_NAMES = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}


def key_name(xdotool_key):
    """The key name Orca logs for an xdotool key such as "ctrl+Tab" or "alt"."""
    last = xdotool_key.split("+")[-1]
    return MODIFIER_NAMES.get(last, last)


class Game:
    """The game, played with keys, heard through Orca."""

    def __init__(self, program, orca, quiet=0.5):
        self.program = program
        self.orca = orca
        self.quiet = quiet
        self.process = None
        self.mark = 0  # where the last step's utterances start
        self.problems = []  # steps that did not go as a harness expects
        self.keys_sent = 0

    def start(self):
        """Starts the game; returns what Orca spoke until it settled."""
        mark = len(self.orca.utterances)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([self.program], env=env)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "Veltrana"],
                       check=True, capture_output=True, timeout=30)
        # The window is up; Orca speaks once the window is active and start-up
        # has placed the markers.
        if not self.orca.wait_until(lambda: len(self.orca.utterances) > mark, 20):
            self.problems.append("Orca spoke nothing when the game started")
        self.orca.settle(self.quiet)
        return self.orca.utterances[mark:]

    def step(self, *keys):
        """Sends the keys one after the other, each once Orca has seen the one
        before (and handled it, unless it is the same key), and returns what
        Orca spoke once it settled."""
        self.mark = len(self.orca.utterances)
        self.keys_sent += len(keys)
        for k, key in enumerate(keys):
            name = key_name(key)
            before = self.orca.keys_released.count(name)
            subprocess.run(["xdotool", "key", key], check=True)
            # Qt holds each key until the screen reader has seen it (or for at
            # most 100 ms); keys sent faster than Orca takes them reach the
            # game late and out of step with what Orca says.
            if not self.orca.wait_until(lambda: self.orca.keys_released.count(name) > before, 10):
                self.problems.append("Orca did not see the key %s" % key)
            elif k < len(keys) - 1 and keys[k + 1] != key:
                # Orca skips a focus event when a newer one of the same kind
                # waits: another key waits until this one's are handled. A
                # key repeated (Tab, Tab...) goes on at once.
                self.orca.settle(self.quiet / 2)
        if not self.orca.settle(self.quiet):
            self.problems.append("Orca did not settle after %s" % " ".join(keys))
        return self.orca.utterances[self.mark:]

    def wait_for(self, pattern, timeout=10.0):
        """The first utterance since the last step's keys that matches the
        regular expression, waiting for it up to `timeout` seconds; or None."""
        regex = re.compile(pattern)
        found = []

        def match():
            found[:] = [u for u in self.orca.utterances[self.mark:] if regex.search(u)]
            return bool(found)

        self.orca.wait_until(match, timeout)
        return found[0] if found else None

    def stop(self):
        if self.process is None:
            return
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def show(label, utterances):
    print("%-28s | %s" % (label, " / ".join(repr(u) for u in utterances) or "(nothing)"))
    sys.stdout.flush()


def demonstration(game):
    """Plays a short sequence and prints what Orca spoke at each step."""
    show("start-up", game.start())
    steps = [
        ("F10", ["F10"]),
        ("Return (Start)", ["Return"]),
        ("Tab", ["Tab"]),
        ("Tab", ["Tab"]),
        ("Tab", ["Tab"]),
        ("Return", ["Return"]),
        ("space", ["space"]),
        ("Escape", ["Escape"]),
        ("F10, Left (Help)", ["F10", "Left"]),
        ("Return (Help)", ["Return"]),
        # Down on the Game menu opens it on its second command.
        ("F10, Right, Down (Capitals)", ["F10", "Right", "Down"]),
        ("Return (Capitals)", ["Return"]),
        ("Tab", ["Tab"]),
    ]
    for label, keys in steps:
        show(label, game.step(*keys))


def words(text):
    return " ".join(text.split())


class Round:
    """A whole States round played by ear, checking what Orca speaks."""

    def __init__(self, game):
        self.game = game
        self.failures = []
        self.order = []  # the states in the keyboard's reading order
        self.open = set()
        self.at = None  # the state whose marker has the ring
        self.places = {}  # state: its reading, without the counts that change

    def check(self, condition, message, heard=None):
        if not condition:
            if heard is not None:
                message += "; Orca said: %s" % " / ".join(repr(u) for u in heard)
            self.failures.append(message)
            print("FAIL: " + message, file=sys.stderr)
            sys.stderr.flush()
        return condition

    def heard(self, pattern, what, timeout=10.0):
        """The first utterance of the last step matching pattern, waited for."""
        found = self.game.wait_for(pattern, timeout)
        self.check(found is not None, what, self.game.orca.utterances[self.game.mark:])
        return found

    def last_reading(self):
        """The last marker read in the last step: its name and description."""
        spoken = self.game.orca.utterances[self.game.mark:]
        for k in range(len(spoken) - 1, -1, -1):
            if spoken[k].endswith(" push button."):
                name = spoken[k][: -len(" push button.")]
                description = spoken[k + 1] if k + 1 < len(spoken) else ""
                return name, description.rstrip(".")
        return None, None

    def play(self):
        spoken = self.game.start()
        show("start-up", spoken)
        self.check("Veltrana frame." in spoken, "the window is named at start-up", spoken)
        self.check(any(u.startswith("F10 opens the menu") for u in spoken),
                   "how to play is told after the window's name", spoken)
        self.study()
        first_key = self.game.keys_sent
        self.start()
        self.skip()
        self.miss()
        while self.open:
            self.answer()
        print("the round, from F10 to the statistics page, took %d key presses "
              "(one skip and one miss among them)" % (self.game.keys_sent - first_key))
        self.statistics()
        self.help()
        self.capitals()
        return self.failures

    def study(self):
        """Tab over the study map: every marker reads its own state."""
        for _ in range(50):
            self.game.step("Tab")
            self.game.wait_for(r" push button\.$")
            name, description = self.last_reading()
            if not self.check(name is not None, "Tab reads a marker on the study map"):
                return
            self.order.append(name)
        show("study map, 50 Tabs", ["%s (%s)" % (n, "...") for n in self.order[:3]] + ["..."])
        self.check(len(set(self.order)) == 50, "the study map reads fifty different states")
        self.check(self.order[0] == "Washington", "reading starts in the north-west corner")
        show("Escape", self.game.step("Escape"))

    def question(self, utterance, prefix=""):
        match = re.match(r"^notification " + re.escape(prefix) + r"Find (.+)\.$", utterance or "")
        return match.group(1) if match else None

    def start(self):
        spoken = self.game.step("F10", "Return")
        show("F10, Return (Start)", spoken)
        told = self.heard(r"^notification Find ", "Start tells the question")
        self.asked = self.question(told)
        self.check(self.asked in self.order, "the question names a state", spoken)
        self.open = set(self.order)

    def skip(self):
        spoken = self.game.step("space")
        show("space", spoken)
        told = self.heard(r"^notification Find ", "a skip tells the question")
        self.asked = self.question(told)
        self.check(self.asked in self.order, "the question after a skip names a state", spoken)

    def tab_to(self, state):
        """Tab until the ring is on state's marker, over the open ones."""
        after = self.order.index(self.at) + 1 if self.at is not None else 0
        ahead = [self.order[(after + j) % 50] for j in range(50)]
        presses = [s for s in ahead if s in self.open].index(state) + 1
        spoken = self.game.step(*["Tab"] * presses)
        self.at = state
        self.game.wait_for(r" push button\.$")
        name, description = self.last_reading()
        self.check_reading(state, name, description, spoken)
        return spoken

    def check_reading(self, state, name, description, spoken):
        if not self.check(name is not None and name.startswith("Unanswered marker, "),
                          "an open marker reads as unanswered", spoken):
            return
        parts = description.split("; ")
        neighbours = [] if len(parts) < 3 else [
            re.sub(r" to the [a-z-]+$", "", n) for n in parts[0].split(", ")]
        self.check(all(n in self.order and n not in self.open for n in neighbours),
                   "an open marker names only answered markers: %r" % description, spoken)
        self.check(not any(s in name for s in self.open), "an open marker's name names no state",
                   spoken)
        self.check(parts[-1] == "%d left" % len(self.open), "an open marker counts those left",
                   spoken)
        place = (name, parts[-2])
        self.check(self.places.setdefault(state, place) == place,
                   "a marker's place reads the same each time", spoken)
        others = [s for s, p in self.places.items() if p == place and s != state]
        self.check(not others, "%s's marker reads as %s's does" % (state, others), spoken)

    def miss(self):
        wrong = next(s for s in self.order if s != self.asked)
        self.tab_to(wrong)
        spoken = self.game.step("Return")
        show("Return on a wrong marker", spoken)
        self.heard(r"^notification Not %s\. Find %s\.$" % (re.escape(self.asked),
                                                           re.escape(self.asked)),
                   "a miss is told with the question again")

    def answer(self):
        spoken = self.tab_to(self.asked)
        if len(self.open) in (50, 49):
            show("Tab to the answer", spoken[-2:])
        spoken = self.game.step("Return")
        answered = self.asked
        self.open.discard(answered)
        if self.open:
            told = self.heard(r"^notification %s\. Find " % re.escape(answered),
                              "a hit on %s is told with the next question" % answered)
            self.asked = self.question(told, "%s. " % answered)
            if len(self.open) == 48:
                show("Return on the answer", spoken)
            if not self.check(self.asked in self.open, "the next question is open", spoken):
                self.open.clear()
        else:
            self.heard(r"^notification %s\.$" % re.escape(answered), "the last hit is told")
            self.last = spoken

    def statistics(self):
        self.game.orca.settle(1.0)
        spoken = " ".join(words(u) for u in self.game.orca.utterances[self.game.mark:])
        show("Return on the last question", [spoken[:160] + "..."])
        for line in ["GAME STATISTICS", "Game mode : States", "Total Shots : 51",
                     "Missed : 1", "Hits : 50"]:
            self.check(words(line) in spoken, "the statistics page reads '%s'" % line,
                       [spoken])
        # The page holds the focus: Orca's where-am-I (the keypad's Enter) and
        # its flat review of the current line read the page, nothing of the
        # hidden map.
        for key, what in (("KP_Enter", "where-am-I"), ("KP_8", "flat review")):
            heard = " ".join(words(u) for u in self.game.step(key))
            show(key + " (%s)" % what, [heard[:100] + "..."])
            self.check("GAME STATISTICS" in heard, "%s reads the statistics page" % what,
                       [heard])
            self.check("Unanswered" not in heard and "Map of the United States" not in heard
                       and not any(state in heard for state in self.order),
                       "%s reads nothing of the hidden map" % what, [heard])

    def help(self):
        spoken = self.game.step("F10", "Left", "Return")
        show("F10, Left, Return (Help)", [spoken[-1][:100] + "..."] if spoken else [])
        self.heard(r"Click START to begin", "the help page is read when it appears")
        self.heard(r"Keys: Tab and Shift\+Tab", "the help page tells the keys")

    def capitals(self):
        self.game.step("F10", "Right", "Down")
        spoken = self.game.step("Return")
        show("Capitals chosen", spoken)
        self.heard(r"^notification Capitals\.$", "a mode command is told")
        spoken = self.game.step("Tab")
        show("Tab", spoken)
        self.heard(r"^Olympia, Washington push button\.$",
                   "a capital is read with its state on the study map")


def whole_round(game):
    return Round(game).play()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orca-debug", required=True, help="Orca's debug file")
    parser.add_argument("--play", metavar="FILE",
                        help="a Python file whose play(game) plays instead of the whole round")
    parser.add_argument("--demonstration", action="store_true",
                        help="only print what Orca speaks at a few steps")
    parser.add_argument("program")
    args = parser.parse_args()
    play = demonstration if args.demonstration else whole_round
    if args.play:
        scope = {"__file__": args.play, "__name__": "veltrana_play"}
        with open(args.play, encoding="utf-8") as f:
            exec(compile(f.read(), args.play, "exec"), scope)
        play = scope["play"]
    started = time.monotonic()
    orca = OrcaLog(args.orca_debug)
    if not orca.wait_until_ready():
        print("FAIL: Orca did not start; its debug file ends with:", file=sys.stderr)
        try:
            print(orca.text()[-3000:], file=sys.stderr)
        except FileNotFoundError:
            print("(no debug file)", file=sys.stderr)
        return 1
    print("Orca ready after %.1f s" % (time.monotonic() - started))
    game = Game(args.program, orca)
    try:
        failed = play(game)
    finally:
        game.stop()
    print("run took %.1f s" % (time.monotonic() - started))
    for problem in game.problems:
        print("FAIL: " + problem, file=sys.stderr)
    return 1 if game.problems or failed else 0


if __name__ == "__main__":
    sys.exit(main())
