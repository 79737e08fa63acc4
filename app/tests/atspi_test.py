#!/usr/bin/python3
# The window as a screen reader finds it over AT-SPI: the tree's names and
# labels, then arrow, page and Home keys on the calendar, each of which must
# put the focus on the cell named after the new day.
# Started by run_atspi_test.sh with the program's process id.
import datetime
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WEEKDAYS = ["Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"]
MONTHS = ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
          "Oktober", "November", "Dezember"]
failures = []


def check(condition, message):
    print(("ok     " if condition else "FAILED ") + message)
    if not condition:
        failures.append(message)


def long_date(day):
    return "%s, %02d. %s %d" % (WEEKDAYS[day.weekday()], day.day, MONTHS[day.month - 1], day.year)


def find_application(pid):
    for _ in range(300):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def walk(node, found):
    found.append(node)
    for child in node:
        if child is not None:
            walk(child, found)
    return found


def first(nodes, role, name=None):
    for node in nodes:
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


focus_events = []
notifications = []


def on_focus(event):
    if event.detail1 and event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
        focus_events.append(event.source.name)


def on_showing(event):
    if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        notifications.append(event.source.name)


def next_month(day):
    month = day.month % 12 + 1
    year = day.year + (1 if day.month == 12 else 0)
    after = datetime.date(year + (1 if month == 12 else 0), month % 12 + 1, 1)
    last = (after - datetime.timedelta(days=1)).day
    return datetime.date(year, month, min(day.day, last))


def pump(seconds, until=None):
    """Delivers events for the given time, or until `until()` holds."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.iteration(False):
            pass
        if until is not None and until():
            return
        time.sleep(0.02)


def press(key):
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)


def main():
    pid = int(sys.argv[1])
    app = find_application(pid)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return 1
    # One application for the one process, also under a GTK platform theme
    # (whose GTK would register an empty second one of its own).
    pump(1.0)
    same = []
    for other in pyatspi.Registry.getDesktop(0):
        try:
            if other is not None and other.get_process_id() == pid:
                same.append(other.name)
        except Exception:
            pass
    check(len(same) == 1, "one application on the bus for the process: %r" % same)
    nodes = walk(app, [])
    window = app[0]
    check(window.name == "Kalender", "window caption: %r" % window.name)

    state = first(nodes, pyatspi.ROLE_COMBO_BOX, "Bundesland des Kalenders")
    check(state is not None, "the state list is named by its accessible name")
    if state:
        check(labels_of(state) == ["Bundesland:"], "the state list is labelled: %r" % labels_of(state))
        text = state.queryText()
        shown = text.getText(0, text.characterCount)
        check(shown == "Nordrhein-Westfalen", "the state list shows %r" % shown)
    for name, label in [("Erster Wochentag", "Erster Wochentag:"), ("Zeichenstil", "Stil:"),
                        ("Startdatum", "Startdatum"), ("Enddatum", "Enddatum:")]:
        node = next((n for n in nodes if n.name == name and n.getRole() != pyatspi.ROLE_LABEL), None)
        check(node is not None and labels_of(node) == [label],
              "%s is labelled %r: %r" % (name, label, node and labels_of(node)))
    for name in ["Nächster Monat", "Vorheriger Monat", "Nächstes Jahr", "Vorheriges Jahr", "Heute auswählen"]:
        check(first(nodes, pyatspi.ROLE_PUSH_BUTTON, name) is not None, "button %r" % name)
    panel = next((n for n in nodes if n.name == "Astronomische Daten"), None)
    check(panel is not None and panel.description.startswith("Mondaufgang: "),
          "astronomical panel reads %r" % (panel and panel.description[:60]))
    check(panel is not None and panel.getRole() == pyatspi.ROLE_PANEL,
          "astronomical panel is a panel: %s" % (panel and panel.getRoleName()))

    today = datetime.date.today()
    table = first(nodes, pyatspi.ROLE_TABLE)
    check(table is not None and table.name == "Kalender %s %d" % (MONTHS[today.month - 1], today.year),
          "calendar table %r" % (table and table.name))
    if table is None:
        return 1
    check(table.childCount == 49, "49 cells: %d" % table.childCount)
    check([table[i].name for i in range(7)] == WEEKDAYS, "weekday headers %r" % [table[i].name for i in range(7)])

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # Keyboard focus to the window (no window manager here), then the calendar.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", "^Kalender$",
                    "windowfocus", "--sync"], check=True)
    pump(0.5)
    table.queryComponent().grabFocus()
    pump(10.0, lambda: focus_events)
    check(focus_events[-1:] and focus_events[-1].startswith(long_date(today)),
          "tabbing in speaks today: %r" % focus_events[-1:])

    day = today
    steps = [("Right", lambda d: d + datetime.timedelta(days=1)),
             ("Down", lambda d: d + datetime.timedelta(days=7)),
             ("Left", lambda d: d - datetime.timedelta(days=1)),
             ("Up", lambda d: d - datetime.timedelta(days=7)),
             ("Next", None),  # Page Down: the same day of the next month where it has one
             ("Home", lambda d: today)]
    for key, step in steps:
        if step is None:
            day = next_month(day)
        else:
            day = step(day)
        del focus_events[:]
        press(key)
        pump(10.0, lambda: focus_events)
        pump(0.3)
        spoken = focus_events[-1] if focus_events else None
        check(spoken is not None and spoken.startswith(long_date(day)),
              "%s: focused cell %r, expected %r" % (key, spoken, long_date(day)))
        focused = [c for c in table if c is not None and c.getState().contains(pyatspi.STATE_FOCUSED)]
        check(len(focused) == 1 and focused[0].name == spoken, "%s: the focused cell is the one announced" % key)

    # On the "next month" button the new day comes as a notification.
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    button = first(nodes, pyatspi.ROLE_PUSH_BUTTON, "Nächster Monat")
    button.queryComponent().grabFocus()
    pump(0.5)
    press("Return")
    pump(10.0, lambda: notifications)
    expected = long_date(next_month(today))
    check(notifications[-1:] and notifications[-1].startswith(expected),
          "next month button: notification %r, expected %r" % (notifications[-1:], expected))

    # The entry field reads a phrase as it is typed: the line under it, read
    # as the field's description, says what Return will make; Return makes it
    # and says so, with the day it lies on.
    entry = next((n for n in walk(app, []) if n.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
                  and n.name.startswith("Neuer Termin am")), None)
    check(entry is not None, "the entry field is named %r" % (entry and entry.name))
    if entry is not None:
        entry.queryComponent().grabFocus()
        pump(0.5)
        subprocess.run(["xdotool", "type", "--delay", "30", "morgen 9 Uhr Friseur"], check=True)
        preview = "morgen, 09:00\u201310:00 \u00b7 Friseur"
        pump(10.0, lambda: entry.description == preview)
        check(entry.description == preview, "the preview before Return: %r" % entry.description)
        tomorrow = today + datetime.timedelta(days=1)
        said = "Termin angelegt: %s, %d. %s, 09:00 bis 10:00, Friseur" % (
            WEEKDAYS[tomorrow.weekday()], tomorrow.day, MONTHS[tomorrow.month - 1])
        del notifications[:]
        press("Return")
        pump(10.0, lambda: said in notifications)
        check(said in notifications, "Return makes it and says so: %r" % notifications[-2:])
        check(entry.queryText().characterCount == 0, "the field is empty after Return")
        # (Without a preview the field describes itself by its tooltip.)
        check(not entry.description.startswith("morgen,"), "no preview once the field is empty: %r" % entry.description)

    # The week (Ctrl+2) in a window of its own: its day headings and its
    # blocks named as the screen reader speaks them, the new one among them.
    if entry is not None:
        press("ctrl+2")
        week = None
        for _ in range(100):
            week = next((w for w in app if w is not None and w.name.startswith("Woche \u2013 KW")), None)
            if week is not None:
                break
            pump(0.1)
        check(week is not None, "Ctrl+2 opens the week: %r" % [w.name for w in app if w is not None])
        if week is not None:
            tomorrow = today + datetime.timedelta(days=1)
            # The week of the selected day (a month ahead by now): "Heute" goes to today's.
            def button(name):
                node = first(walk(week, []), pyatspi.ROLE_PUSH_BUTTON, name)
                check(node is not None, "the week's button %r" % name)
                if node is not None:
                    node.queryAction().doAction(0)
                    pump(0.5)
            button("Heute")
            if tomorrow.weekday() == 0:  # the next week, from Monday as the calendar begins
                button("Eine Woche vor")
            block = "%s, %d. %s, 09:00 bis 10:00, Friseur" % (
                WEEKDAYS[tomorrow.weekday()], tomorrow.day, MONTHS[tomorrow.month - 1])
            pump(10.0, lambda: any(n.name == block for n in walk(week, [])))
            names = [n.name for n in walk(week, [])]
            check(block in names, "the week names the block %r: %r in %r" % (block, [n for n in names if "Friseur" in n], week.name))
            if tomorrow.weekday() != 0:
                heading = "%s, %d. %s, heute" % (WEEKDAYS[today.weekday()], today.day, MONTHS[today.month - 1])
                check(any(n.startswith(heading) for n in names), "today's heading %r: %r" % (heading, names[:40]))
                free = "%s, %d. %s, 09:00, frei" % (WEEKDAYS[today.weekday()], today.day, MONTHS[today.month - 1])
                check(free in names, "the free hour is named with today: %r" % [n for n in names if "frei" in n])

    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
