#!/usr/bin/env python3
"""HTTPS server of the updater's tests, on 127.0.0.1 only.

Serves the files of a folder that the tests fill. A file may have beside it
"<name>.comportement", a JSON object that changes how it is served:
  {"tronquer": N}        announce the whole length, send N bytes, close
  {"sans_longueur": 1}   no Content-Length; the end of the body is the close
  {"lent": S, "morceau": B}  send B bytes (default 4096), then wait S seconds,
                         and so on
A missing file is answered "404 Not Found". The port it listens on is written
into the file given by --fichier-port once it listens.
"""
import argparse
import http.server
import json
import os
import posixpath
import socketserver
import ssl
import sys
import time
import urllib.parse


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    racine = "."

    def log_message(self, *args):
        pass

    def chemin(self):
        p = urllib.parse.urlsplit(self.path).path
        p = posixpath.normpath(urllib.parse.unquote(p))
        parties = [x for x in p.split("/") if x and x not in (".", "..")]
        return os.path.join(self.racine, *parties)

    def do_GET(self):
        try:
            self.servir()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def servir(self):
        f = self.chemin()
        if not os.path.isfile(f):
            corps = b"<html><body>Not Found</body></html>"
            self.send_response(404)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(corps)))
            self.end_headers()
            self.wfile.write(corps)
            return
        comportement = {}
        if os.path.isfile(f + ".comportement"):
            with open(f + ".comportement") as c:
                comportement = json.load(c)
        taille = os.path.getsize(f)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if not comportement.get("sans_longueur"):
            self.send_header("Content-Length", str(taille))
        self.end_headers()
        a_envoyer = min(taille, comportement.get("tronquer", taille))
        lent = comportement.get("lent", 0)
        morceau = comportement.get("morceau", 4096) if lent else 1 << 20
        with open(f, "rb") as source:
            while a_envoyer > 0:
                b = source.read(min(morceau, a_envoyer))
                if not b:
                    break
                self.wfile.write(b)
                a_envoyer -= len(b)
                if lent:
                    self.wfile.flush()
                    time.sleep(lent)


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--racine", required=True)
    a.add_argument("--certificat", required=True)
    a.add_argument("--cle", required=True)
    a.add_argument("--fichier-port", required=True)
    args = a.parse_args()
    Gestionnaire.racine = os.path.abspath(args.racine)
    serveur = Serveur(("127.0.0.1", 0), Gestionnaire)
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(args.certificat, args.cle)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    tmp = args.fichier_port + ".tmp"
    with open(tmp, "w") as p:
        p.write(str(serveur.server_address[1]))
    os.replace(tmp, args.fichier_port)
    try:
        serveur.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
