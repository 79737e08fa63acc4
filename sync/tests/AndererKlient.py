#!/usr/bin/python3
# Another program on the same calendar, with python's CalDAV client: it
# stores an appointment again in its own bytes, as phones and other desktop
# programs do (its PRODID, a new DTSTAMP and LAST-MODIFIED, its own order of
# properties, LF line ends, no VTIMEZONE), optionally with a new title.
#
#   AndererKlient.py URL BENUTZER PASSWORT UID [TITEL]
import sys
from datetime import datetime, timezone

import caldav


def entfaltet(text):
    return text.replace("\r\n", "\n").replace("\n ", "").replace("\n\t", "")


def umgeschrieben(text, titel):
    stempel = datetime.now(timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    aus, ereignis, zone = [], None, False
    for zeile in entfaltet(text).split("\n"):
        if zeile == "BEGIN:VTIMEZONE":
            zone = True
        if zone:
            zone = zeile != "END:VTIMEZONE"
            continue
        if zeile.startswith("PRODID:"):
            zeile = "PRODID:-//Anderes Programm//python-caldav//DE"
        if zeile == "BEGIN:VEVENT":
            ereignis = []
            continue
        if ereignis is not None and zeile == "END:VEVENT":
            eigen = [z for z in ereignis if not z.startswith(("DTSTAMP", "LAST-MODIFIED"))]
            if titel is not None:
                eigen = [("SUMMARY:" + titel) if z.startswith("SUMMARY") else z for z in eigen]
            eigen.reverse()
            aus += ["BEGIN:VEVENT", "DTSTAMP:" + stempel, "LAST-MODIFIED:" + stempel] + eigen + ["END:VEVENT"]
            ereignis = None
            continue
        if ereignis is not None:
            ereignis.append(zeile)
        elif zeile:
            aus.append(zeile)
    return "\n".join(aus) + "\n"


def main():
    url, benutzer, passwort, uid = sys.argv[1:5]
    titel = sys.argv[5] if len(sys.argv) > 5 else None
    klient = caldav.DAVClient(url=url, username=benutzer or None, password=passwort or None)
    kalender = caldav.Calendar(client=klient, url=url)
    ereignis = kalender.event_by_uid(uid)
    ereignis.load()
    ereignis.data = umgeschrieben(ereignis.data, titel)
    ereignis.save()


main()
