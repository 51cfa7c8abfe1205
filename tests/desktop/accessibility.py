#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
"""The game as assistive technology sees it, through AT-SPI.

Started by accessibility.sh with an accessibility bus and an X display. Starts
the game, finds its map and fifty marker buttons in reading order, follows the
focus that Tab sends, checks that the markers' extents move with the map and
cover their red question marks on the screen, that a lone Alt enters the menu
bar, and then plays a whole round of the States mode with the keys alone, sent
through the X server: Start chosen with F10 and Return, each question answered
with Tab and Return and the verdict shown by the game's notification, to the
statistics page read as text and holding the focus while the map hides; and in
a new round, pressing a marker through its AT-SPI action answers it.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

MAP_NAME = "Map of the United States"
failures = []
# The events a screen reader announces from: (type, role, name), in order,
# the name read as the event arrives, as a screen reader reads it.
events = []


def note_event(event):
    try:
        events.append((event.type, event.source.getRole(), event.source.name))
    except Exception:  # the source may be gone already
        pass


# Every event of the game's objects while a command runs.
burst = []


def note_burst(event):
    burst.append(event.type)


def notified(text):
    """Whether the game's notification showed with this text."""
    return any(e[0].startswith("object:state-changed:showing")
               and e[1] == pyatspi.ROLE_NOTIFICATION and words(e[2]) == text for e in events)


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return condition


def wait_for(condition, seconds=20.0, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        try:
            value = condition()
        except Exception:  # the tree may be rebuilt meanwhile
            value = None
        if value:
            return value
        time.sleep(step)
    return None


def keys(*names, repeat=1):
    args = ["xdotool", "key", "--delay", "15"]
    if repeat > 1:
        args += ["--repeat", str(repeat)]
    subprocess.run(args + list(names), check=True)


def words(text):
    return " ".join(text.split())


def find(root, predicate):
    """The first object under root, breadth first, for which predicate holds."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        if node is None:
            continue
        try:
            if node is not root and predicate(node):
                return node
            queue.extend(node.getChildAtIndex(k) for k in range(node.childCount))
        except Exception:  # a popup may come and go meanwhile
            continue
    return None


def game_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name.lower() == "veltrana":
            return app
    return None


def frame_of(app):
    return find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME)


def focused(markers):
    return [k for k, m in enumerate(markers) if m.getState().contains(pyatspi.STATE_FOCUSED)]


def screenshot():
    """The root window's pixels as (width, height, rgb bytes)."""
    data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                          check=True, capture_output=True).stdout
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def red_pixels(shot, x, y, w, h):
    width, height, rgb = shot
    count = 0
    for yy in range(max(0, y), min(height, y + h)):
        row = yy * width * 3
        for xx in range(max(0, x), min(width, x + w)):
            r, g, b = rgb[row + 3 * xx:row + 3 * xx + 3]
            if r > 180 and g < 90 and b < 90:
                count += 1
    return count


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    game = subprocess.Popen([program], env=env)
    try:
        run(game)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    print("PASS: the game read and played through AT-SPI")
    return 0


def run(game):
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "Veltrana"],
                   check=True, capture_output=True, timeout=30)
    app = wait_for(game_application)
    if not check(app is not None, "the game is on the accessibility bus"):
        print([a.name for a in pyatspi.Registry.getDesktop(0) if a is not None], file=sys.stderr)
        return
    map_ = wait_for(lambda: find(app, lambda a: a.name == MAP_NAME))
    if not check(map_ is not None, "the map is an accessible object named '%s'" % MAP_NAME):
        return
    # Start-up has settled once the study map names the states; its children
    # come in reading order, from the north-west corner.
    wait_for(lambda: map_.getChildAtIndex(0).name == "Washington")
    time.sleep(1.5)
    frame = frame_of(app)
    check(map_.childCount == 50, "the map has fifty children, not %d" % map_.childCount)
    markers = [map_.getChildAtIndex(k) for k in range(map_.childCount)]
    check(all(m.getRole() == pyatspi.ROLE_PUSH_BUTTON for m in markers),
          "every marker is a button")
    check(all(m.queryAction().getName(0).lower() == "press" for m in markers),
          "every marker can be pressed")
    check(all(m.getState().contains(pyatspi.STATE_FOCUSABLE) for m in markers),
          "every marker is focusable")
    # What the study map teaches: which marker holds which state.
    where = {words(m.name): k for k, m in enumerate(markers)}
    check(len(where) == 50, "the study map names fifty different states")

    for kind in ("focus:", "object:state-changed:showing"):
        pyatspi.Registry.registerEventListener(note_event, kind)
    # The Tab order, read back through the focus.
    order = []
    for _ in range(50):
        keys("Tab")
        now = wait_for(lambda: focused(markers), seconds=5, step=0.02)
        check(now is not None and len(now) == 1, "one marker has the focus after Tab")
        if not now:
            return
        order.append(now[0])
        if len(order) == 1:
            first = markers[now[0]].name
            check(wait_for(lambda: ("focus:", pyatspi.ROLE_PUSH_BUTTON, first) in events, 5),
                  "Tab sends a focus event from the marker '%s'" % first)
    check(order == list(range(50)),
          "Tab visits the fifty markers in the order of the map's children")
    keys("Escape")
    check(wait_for(lambda: not focused(markers), seconds=5), "Escape takes the focus away")

    # The extents follow the map: "6" moves it 1000 twips (66.7 pixels) right.
    def extents():
        return [m.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for m in markers]

    fitted = extents()
    keys("6")
    check(wait_for(lambda: all(66 <= a.x - b.x <= 67 and a.y == b.y
                               for a, b in zip(extents(), fitted)), 5),
          "every marker's extents move with the map")
    keys("4")
    check(wait_for(lambda: [tuple(e) for e in extents()] == [tuple(e) for e in fitted], 5),
          "the extents come back with the map")

    # A lone Alt enters the menu bar at Start, and Escape leaves it.
    start = find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "Start")
    keys("alt")
    check(wait_for(lambda: start.getState().contains(pyatspi.STATE_FOCUSED), 5),
          "Alt pressed and released alone puts the focus on Start")
    keys("Escape")
    check(wait_for(lambda: not start.getState().contains(pyatspi.STATE_FOCUSED), 5),
          "Escape leaves the menu bar")
    check(words(frame.name) == "Veltrana", "the menu bar left, no round has started")

    # Start, chosen from the keyboard. Relabelling every marker sends no
    # burst of events: a screen reader drops what it is sent beyond fifty at
    # once.
    keys("F10")
    time.sleep(0.3)
    pyatspi.Registry.registerEventListener(note_burst, "object:")
    del burst[:]
    keys("Return")
    question = wait_for(lambda: words(frame.name) if words(frame.name) != "Veltrana" else None)
    if not check(question is not None, "F10 and Return start a round"):
        return
    wait_for(lambda: notified("Find %s." % question), 5)
    time.sleep(0.5)
    pump()
    pyatspi.Registry.deregisterEventListener(note_burst, "object:")
    check(len(burst) <= 20, "Start sends %d events, no burst: %s" % (len(burst), burst[:8]))
    check(all(m.name.startswith("Unanswered marker, ") for m in markers),
          "every question mark reads as an unanswered marker")
    readings = [(words(m.name), words(m.description)) for m in markers]
    check(len(set(readings)) == 50, "no two question marks read alike")
    check(not any(state in name + " " + description
                  for name, description in readings for state in where),
          "no question mark's reading names a state")
    check(notified("Find %s." % question), "the first question is told by the notification")

    # Each marker's extents cover its red question mark on the screen.
    time.sleep(0.5)
    shot = screenshot()
    showing = [m.getState().contains(pyatspi.STATE_SHOWING) for m in markers]
    check(all(showing), "all fifty markers show on the fitted map")
    for k, m in enumerate(markers):
        x, y, w, h = m.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if showing[k]:
            check(w > 0 and h > 0 and red_pixels(shot, x, y, w, h) > 20,
                  "marker %d's extents %s cover its question mark" % (k + 1, (x, y, w, h)))

    # The whole round, with Tab and Return only.
    open_ = set(range(50))
    current = None
    shots = 0
    while open_:
        question = words(frame.name)
        if question == "Veltrana":
            break
        target = where.get(question)
        if not check(target is not None, "the question '%s' names a state" % question):
            return
        # Tab goes on from the focus in reading order, over the open markers.
        after = order.index(current) + 1 if current is not None else 0
        ahead = [order[(after + j) % 50] for j in range(50)]
        presses = [k for k in ahead if k in open_].index(target) + 1
        keys("Tab", repeat=presses)
        now = wait_for(lambda: focused(markers) == [target], seconds=5, step=0.02)
        if not check(now, "Tab brings the focus to '%s'" % question):
            return
        del events[:]
        keys("Return")
        shots += 1
        open_.discard(target)
        current = target
        if open_:
            check(wait_for(lambda: words(markers[target].name) == question, seconds=5),
                  "the answered marker reads '%s'" % question)
            # The answer and the next question are told together.
            following = wait_for(lambda: words(frame.name) if words(frame.name) != question
                                 else None, seconds=5)
            check(wait_for(lambda: notified("%s. Find %s." % (question, following)), 5),
                  "the notification tells '%s' and the next question" % question)
    page = wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_FRAME
                                 and "GAME STATISTICS" in a.queryText().getText(0, -1)))
    if not check(page is not None, "the statistics page is readable as text"):
        return
    text = page.queryText().getText(0, -1)
    print(text)
    check(wait_for(lambda: page.getState().contains(pyatspi.STATE_FOCUSED), 5),
          "the statistics page has the focus")
    check(not map_.getState().contains(pyatspi.STATE_SHOWING)
          and not map_.getState().contains(pyatspi.STATE_VISIBLE),
          "the map is hidden behind the statistics page")
    check(" States" in text, "the statistics name the States mode")
    check(any(line.split(":")[0].strip() == "Hits" and line.split(":")[1].split(",")[0].strip()
              == "50" for line in text.splitlines()), "the statistics count 50 hits")
    check(any(line.split(":")[0].strip() == "Missed" and line.split(":")[1].split(",")[0].strip()
              == "0" for line in text.splitlines()), "the statistics count 0 misses")
    check(shots == 50, "fifty Returns answered fifty questions")

    # A new round; pressing a marker through its action answers it.
    keys("F10")
    time.sleep(0.3)
    keys("Return")
    question = wait_for(lambda: words(frame.name) if words(frame.name) != "Veltrana" else None)
    if not check(question is not None and question in where, "F10 and Return start again"):
        return
    target = markers[where[question]]
    target.queryAction().doAction(0)
    check(wait_for(lambda: words(target.name) == question, 5),
          "pressing the marker of '%s' through AT-SPI answers it" % question)
    check(wait_for(lambda: words(frame.name) != question, 5), "the next question follows")


if __name__ == "__main__":
    sys.exit(main())
