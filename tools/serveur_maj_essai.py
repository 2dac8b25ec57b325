#!/usr/bin/env python3
"""HTTPS server of the updater's tests, on 127.0.0.1 only.

Serves the files of a folder that the tests fill. A file may have beside it
"<name>.comportement", a JSON object that changes how it is served:
  {"tronquer": N}        announce the whole length, send N bytes, close
  {"sans_longueur": 1}   no Content-Length; the end of the body is the close
  {"lent": S, "morceau": B}  send B bytes (default 4096), then wait S seconds,
                         and so on ({"lent": 5, "morceau": 1}: one byte every
                         5 s, a server trickling)
  {"sans_fin": 1}        no Content-Length, the file's bytes sent again and
                         again until the client goes (an endless body)
  {"rediriger": URL, "code": C}  answer C (default 302) with "Location: URL";
                         in URL, {port} is the port the request came to and
                         {autre_port} the server's second port
A missing file is answered "404 Not Found". The server listens on two ports
of 127.0.0.1 serving the same files (the second one for redirections to
another port); the first port is written into the file given by
--fichier-port once both listen, the second into the same name + ".autre".
"""
import argparse
import http.server
import json
import os
import posixpath
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    racine = "."
    ports = (0, 0)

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
        if "rediriger" in comportement:
            vers = comportement["rediriger"]
            vers = vers.replace("{port}", str(self.server.server_address[1]))
            vers = vers.replace("{autre_port}", str(self.ports[1]))
            code = comportement.get("code", 302)
            self.send_response(code)
            self.send_header("Location", vers)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        taille = os.path.getsize(f)
        if comportement.get("sans_fin"):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            with open(f, "rb") as source:
                contenu = source.read() or b"\0"
            while True:
                self.wfile.write(contenu)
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
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(args.certificat, args.cle)
    serveurs = []
    for _ in range(2):
        s = Serveur(("127.0.0.1", 0), Gestionnaire)
        s.socket = contexte.wrap_socket(s.socket, server_side=True)
        serveurs.append(s)
    Gestionnaire.ports = tuple(s.server_address[1] for s in serveurs)
    second = threading.Thread(target=serveurs[1].serve_forever, daemon=True)
    second.start()
    for nom, port in ((args.fichier_port + ".autre", Gestionnaire.ports[1]),
                      (args.fichier_port, Gestionnaire.ports[0])):
        tmp = nom + ".tmp"
        with open(tmp, "w") as p:
            p.write(str(port))
        os.replace(tmp, nom)
    try:
        serveurs[0].serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
