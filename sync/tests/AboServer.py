#!/usr/bin/python3
"""A web server of calendar feeds for the subscription tests, as a typical
one answers: each file of FOLDER with an ETag (a hash of its bytes) and a
Last-Modified (its modification time), 304 for If-None-Match or
If-Modified-Since when unchanged. Each request is logged to
FOLDER/anfragen.log as "METHOD PATH STATUS". Usage: AboServer.py PORT FOLDER"""
import email.utils
import hashlib
import http.server
import os
import socketserver
import sys

ordner = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def antwort(self, status, body=b"", kopf=()):
        self.send_response(status)
        # Logged before the answer goes out: a client that has its answer finds the line.
        with open(os.path.join(ordner, "anfragen.log"), "a") as log:
            log.write("%s %s %d\n" % (self.command, self.path, status))
        for k, v in kopf:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        pfad = os.path.join(ordner, os.path.basename(self.path.split("?")[0]))
        if not pfad.endswith(".ics") or not os.path.isfile(pfad):
            return self.antwort(404)
        with open(pfad, "rb") as f:
            inhalt = f.read()
        etag = '"%s"' % hashlib.sha1(inhalt).hexdigest()[:16]
        mtime = int(os.stat(pfad).st_mtime)
        geaendert = email.utils.formatdate(mtime, usegmt=True)
        kopf = [("ETag", etag), ("Last-Modified", geaendert)]
        wenn_nicht = self.headers.get("If-None-Match")
        seit = self.headers.get("If-Modified-Since")
        if wenn_nicht is not None:
            if wenn_nicht.strip() in (etag, "*"):
                return self.antwort(304, b"", kopf)
        elif seit is not None:
            try:
                if mtime <= email.utils.parsedate_to_datetime(seit).timestamp():
                    return self.antwort(304, b"", kopf)
            except (TypeError, ValueError):
                pass
        self.antwort(200, inhalt, kopf + [("Content-Type", "text/calendar; charset=utf-8")])

    do_HEAD = do_GET


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


Server(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
