#!/usr/bin/python3
"""A server that answers as a broken CalDAV server or proxy would, one fault
per path, for the sync's fault tests. Usage: FehlServer.py PORT"""
import http.server
import socketserver
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def antwort(self, status, body=b"", kopf=()):
        self.send_response(status)
        for k, v in kopf:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def alles(self):
        laenge = int(self.headers.get("Content-Length") or 0)
        if laenge:
            self.rfile.read(laenge)
        p = self.path
        if p.startswith("/fehler500/"):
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
