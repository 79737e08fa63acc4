#!/usr/bin/python3
"""A notification service of the tests' own on the session bus: owns
org.freedesktop.Notifications, answers GetCapabilities, GetServerInformation,
Notify and CloseNotification, and writes each Notify call as one JSON line to
standard output ({"id", "zeit" (Unix seconds), "app", "titel", "text",
"aktionen", "hinweise", "ablauf"}). A method of its own,
de.kalender.TestDienst.Ausloesen(id, key), sends ActionInvoked(id, key) and
then NotificationClosed(id, 2), as a user's click would.

Usage: notification_service.py [--schlicht]   (--schlicht: a service without
the capabilities "actions" and "body-markup"). Runs with Debian's
/usr/bin/python3 and python3-dbus, python3-gi."""
import json
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"


class Dienst(dbus.service.Object):
    def __init__(self, bus, faehig):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.faehig = faehig
        self.zaehler = 0

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return self.faehig

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("testdienst", "kalender", "1.0", "1.2")

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, ersetzt, symbol, titel, text, aktionen, hinweise, ablauf):
        self.zaehler += 1
        print(json.dumps({"id": self.zaehler, "zeit": time.time(), "app": str(app), "titel": str(titel),
                          "text": str(text), "aktionen": [str(a) for a in aktionen],
                          "hinweise": {str(k): str(v) for k, v in hinweise.items()}, "ablauf": int(ablauf)}),
              flush=True)
        return self.zaehler

    @dbus.service.method(IFACE, in_signature="u", out_signature="")
    def CloseNotification(self, nr):
        self.NotificationClosed(nr, 3)

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nr, schluessel):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nr, grund):
        pass

    @dbus.service.method("de.kalender.TestDienst", in_signature="us", out_signature="")
    def Ausloesen(self, nr, schluessel):
        self.ActionInvoked(nr, schluessel)
        self.NotificationClosed(nr, 2)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    faehig = ["body"] + ([] if "--schlicht" in sys.argv else ["body-markup", "actions"])
    dienst = Dienst(bus, faehig)
    name = dbus.service.BusName(IFACE, bus, do_not_queue=True)
    print(json.dumps({"bereit": True}), flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
