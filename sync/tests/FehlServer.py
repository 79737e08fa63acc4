#!/usr/bin/python3
"""A server that answers as a broken or hostile CalDAV server, feed or proxy
would, one fault per path, for the sync's and the subscriptions' fault tests.
Usage: FehlServer.py PORT"""
import http.server
import socketserver
import sys
import threading
import time
import zlib

_bombe = None
_bombe_sperre = threading.Lock()


def bombe():
    """A gzip body of 200 MB that is a few hundred KB on the wire, made once."""
    global _bombe
    with _bombe_sperre:
        if _bombe is None:
            z = zlib.compressobj(1, zlib.DEFLATED, 31)  # 31: the gzip format
            teile = [z.compress(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")]
            leer = b" " * (1 << 20)
            for _ in range(200):
                teile.append(z.compress(leer))
            teile.append(z.flush())
            _bombe = b"".join(teile)
        return _bombe

# A calendar whose one item has an ETag with a line break and a header line after it.
CRLF_ETAG = '"e1"&#13;&#10;X-Eingeschleust: ja'
CRLF_ICS = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Fehl//DE\r\nBEGIN:VEVENT\r\nUID:crlf-1\r\n"
            "DTSTAMP:20261201T000000Z\r\nDTSTART:20261210T090000Z\r\nDTEND:20261210T100000Z\r\n"
            "SUMMARY:Eingeschleust\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")

# A feed with terminal control sequences and line breaks in its texts.
ESCAPE_ICS = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Fehl//DE\r\nX-WR-CALNAME:Steuer\x1b[2Jzeichen\r\n"
              "BEGIN:VEVENT\r\nUID:esc-1\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261210T090000Z\r\n"
              "DTEND:20261210T100000Z\r\nSUMMARY:Titel\x1b]0;gekapert\x07 und\x1b[2J weg\r\n"
              "LOCATION:Ort\\nFr 11.12.2026 ganztägig Gefälscht\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        # One line per request in the access log's form ('"PUT /x HTTP/1.1" 201'), which the tests count.
        if format.startswith('"%s"'):
            sys.stderr.write('"%s" %s\n' % (args[0], args[1]))
            sys.stderr.flush()

    def antwort(self, status, body=b"", kopf=()):
        self.send_response(status)
        for k, v in kopf:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def chunk(self, daten):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(daten), daten))
        self.wfile.flush()

    def endlos(self, typ, anfang, zeile, pause):
        """Chunked, never ending: Zeile after Zeile, Pause seconds apart, until the client goes."""
        self.send_response(200 if typ == "text/calendar" else 207)
        self.send_header("Content-Type", typ)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        try:
            self.chunk(anfang)
            while True:
                self.chunk(zeile)
                if pause:
                    time.sleep(pause)
        except OSError:
            self.close_connection = True

    def crlf(self, methode, inhalt):
        if methode == "REPORT" and b"sync-collection" in inhalt:
            self.antwort(207, ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response>'
                               '<D:href>/crlf/a.ics</D:href><D:propstat><D:prop><D:getetag>%s</D:getetag></D:prop>'
                               '<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>'
                               '<D:sync-token>http://x/1</D:sync-token></D:multistatus>' % CRLF_ETAG).encode(),
                         [("Content-Type", "application/xml")])
        elif methode == "REPORT":
            self.antwort(207, ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" '
                               'xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>/crlf/a.ics</D:href>'
                               '<D:propstat><D:prop><D:getetag>%s</D:getetag><C:calendar-data>%s</C:calendar-data>'
                               '</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>'
                               '</D:multistatus>' % (CRLF_ETAG, CRLF_ICS.replace("\r", "&#13;"))).encode(),
                         [("Content-Type", "application/xml")])
        elif self.headers.get("X-Eingeschleust"):
            self.antwort(500, b"eingeschleust")
        else:
            self.antwort(201, b"", [("ETag", '"e2"')])

    def ohne_sync(self, methode, inhalt, pfad="/ohne-sync/"):
        """A calendar whose server refuses sync-collection (403), as some do: PROPFIND and multiget only."""
        if methode == "REPORT" and b"sync-collection" in inhalt:
            self.antwort(403, b"sync-collection ist hier abgeschaltet")
        elif methode == "PROPFIND":
            self.antwort(207, ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response>'
                               '<D:href>%s</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>'
                               '</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>'
                               '</D:response><D:response><D:href>%sa.ics</D:href><D:propstat><D:prop>'
                               '<D:getetag>"v1"</D:getetag><D:resourcetype/></D:prop>'
                               '<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>'
                               '</D:multistatus>' % (pfad, pfad)).encode(), [("Content-Type", "application/xml")])
        elif methode == "REPORT":
            self.antwort(207, ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" '
                               'xmlns:C="urn:ietf:params:xml:ns:caldav"><D:response><D:href>%sa.ics</D:href>'
                               '<D:propstat><D:prop><D:getetag>"v1"</D:getetag><C:calendar-data>%s</C:calendar-data>'
                               '</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>'
                               '</D:multistatus>' % (pfad, CRLF_ICS.replace("\r", "&#13;"))).encode(),
                         [("Content-Type", "application/xml")])
        else:
            self.antwort(405, b"")

    def alles(self):
        laenge = int(self.headers.get("Content-Length") or 0)
        inhalt = self.rfile.read(laenge) if laenge else b""
        p = self.path
        if p.startswith("/endlos/"):
            self.endlos("application/xml", b'<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">',
                        b"<!-- " + b"x" * 65536 + b" -->", 0)
        elif p.startswith("/endlos.ics"):
            self.endlos("text/calendar", b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n",
                        (b"X-FUELLUNG:" + b"x" * 60 + b"\r\n") * 1000, 0)
        elif p.startswith("/troepfelnd.ics"):
            self.endlos("text/calendar", b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", b"X-FUELLUNG:x\r\n", 0.2)
        elif p.startswith("/bombe.ics"):
            self.antwort(200, bombe(), [("Content-Type", "text/calendar"), ("Content-Encoding", "gzip")])
        elif p.startswith("/escape.ics"):
            self.antwort(200, ESCAPE_ICS.encode(), [("Content-Type", "text/calendar")])
        elif p.startswith("/ohne-sync/"):
            self.ohne_sync(self.command, inhalt)
        elif p.startswith("/mit-anmeldung/"):
            # The same calendar behind Basic authentication (anna, geheim).
            if self.headers.get("Authorization") == "Basic YW5uYTpnZWhlaW0=":
                self.ohne_sync(self.command, inhalt, "/mit-anmeldung/")
            else:
                self.antwort(401, b"", [("WWW-Authenticate", 'Basic realm="kalender"')])
        elif p.startswith("/crlf/"):
            self.crlf(self.command, inhalt)
        elif p.startswith("/fehler500/"):
            self.antwort(500, b"Internal Server Error")
        elif p.startswith("/kaputt/"):
            self.antwort(207, b'<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/kaputt/a.ics'
                         b'</D:hre></D:response></D:multistatus>', [("Content-Type", "application/xml")])
        elif p.startswith("/schleife/"):
            self.antwort(301, b"", [("Location", "/schleife/")])
        elif p.startswith("/anderes-schema/"):
            self.antwort(301, b"", [("Location", "https://127.0.0.1:1/")])
        elif p.startswith("/abbruch/"):
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b'<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/abbruch/a.ics')
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif p.startswith("/riesig/"):
            self.send_response(207)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", str(64 * 65536))
            self.end_headers()
            try:
                for _ in range(64):
                    self.wfile.write(b" " * 65536)
            except OSError:
                pass
        elif p.startswith("/fremd/"):
            # The same server under another host name: another origin.
            self.antwort(307, b"", [("Location", "http://localhost:%d/fang/" % self.server.server_address[1])])
        elif p.startswith("/eigen/"):
            self.antwort(307, b"", [("Location", "/fang/")])
        elif p.startswith("/fang/"):
            if self.headers.get("Authorization"):
                self.antwort(200, b"mit Passwort")
            else:
                self.antwort(401, b"", [("WWW-Authenticate", 'Basic realm="fang"')])
        elif p.startswith("/stumm/"):
            time.sleep(30)
        else:
            self.antwort(404, b"")

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_OPTIONS = alles


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
