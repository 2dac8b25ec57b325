#!/usr/bin/env python3
"""HTTPS server of the updater's tests, on 127.0.0.1 only.

Serves the files of a folder that the tests fill. A file may have beside it
"<name>.comportement", a JSON object that changes how it is served:
  {"tronquer": N}        announce the whole length, send N bytes, close
                         (without TLS close_notify)
  {"sans_longueur": 1}   no Content-Length; the end of the body is the close,
                         announced with TLS close_notify (with "tronquer": N,
                         N bytes, then a bare close: a cut)
  {"longueur": N}        announce N bytes and send them: the file's bytes
                         again and again (a large body without a large file)
  {"gzip": 1}            the body compressed, "Content-Encoding: gzip"
  {"entetes": N}         N headers in all (Content-Length and small ones)
  {"lent": S, "morceau": B}  send B bytes (default 4096), then wait S seconds,
                         and so on ({"lent": 5, "morceau": 1}: one byte every
                         5 s, a server trickling)
  {"sans_fin": 1}        no Content-Length, the file's bytes sent again and
                         again until the client goes (an endless body)
  {"rediriger": URL, "code": C}  answer C (default 302) with "Location: URL";
                         in URL, {port} is the port the request came to and
                         {autre_port} the server's second port
  {"morcele": 1, "morceau": B}  the body in the chunked transfer coding
                         (HTTP/1.1), chunks of B bytes (default 4096), with
                         its last empty chunk unless "tronquer": N cuts the
                         body after N bytes
  {"entetes_sans_fin": 1}  "200 OK", then header lines without end (a flood)
  {"ligne_sans_fin": 1}  "200 OK", then one header line that never ends
  {"entetes_lents": S}   "200 OK" and one header line, then one byte of the
                         next header every S seconds, never ending them
  {"pas_http": 1}        a line that is no HTTP status line, then the close
A missing file is answered "404 Not Found". The server listens on two ports
of 127.0.0.1 serving the same files (the second one for redirections to
another port); the first port is written into the file given by
--fichier-port once both listen, the second into the same name + ".autre".
With --client, two more ports serve the same files but require a client
certificate (which no test has), one in TLS 1.3 (its port into the name +
".client"), one in TLS 1.2 at most (".client12"); with --certificat-expire
and --cle-expire, one more port presents that certificate (".expire"); with
--certificat-nom and --cle-nom, one more presents that certificate, made for
other names (".nom"). With --clair, one more port serves the same files in
plain HTTP, no TLS (".clair").

With --proxy, an HTTP proxy listens too (".proxy"; the same on ::1,
".proxy6", where the machine has IPv6): it answers CONNECT only, as the host
asked for says, and opens a tunnel to the port of --certificat-nom whatever
the host; what does not start as an HTTP request does (a SOCKS5 greeting) is
answered "400" at once:
  entetes-sans-fin.*   "200", then header lines without end (a flood)
  ligne-sans-fin.*     "200", then one header line that never ends
  entetes-lents.*      "200", then one byte every 0.2 s, never ending
  entetes-nombreux.*   "200" with 300 small headers
  bavard.*             "200", then bytes of its own before the tunnel
  refus.*              "502 Bad Gateway"
  mot-de-passe.*       "407" unless "Proxy-Authorization: Basic" gives
                       moi:secret, then the tunnel
  mot-de-passe-401.*   as tinyproxy 1.11 does: "407" without an account,
                       "401" with WWW-Authenticate to another account than
                       moi:secret, the tunnel to that one
  ferme-tunnel.*       "200", then the close: a tunnel that leads nowhere
  any other host       the tunnel
  muet.*               nothing: the proxy still trying to reach the server
The accounts the proxies take (mot-de-passe.*, ".socks-compte") are
moi:secret, rené:mötdépasse (written in UTF-8) and ":secret" (an empty name).
With --proxy, a SOCKS5 proxy listens too (".socks"), without account (one
offered is taken whatever it is), and another one that requires one of those
accounts (".socks-compte"); both take the server's name from the client (the
proxy finds its address) and tunnel to the same port whatever the host:
  refus.*              "connection refused" (reply 5)
  ferme-tunnel.*       success, then the close
  muet.*               no answer to the request: still trying to reach it
  any other host       the tunnel
And a port where nobody ever answers (".muet"): a listening socket whose
queue is full and is never emptied, so that a connection to it never
completes, as behind a firewall that drops.

Where the machine has IPv6, the paths of a name with both kinds of address,
one of which drops every packet: such a port of nobody on ::1 at the same
port as the name-certificate server (".nom"), the HTTP and SOCKS5 proxies
and ".muet" of 127.0.0.1 (".trous6" written once all are there); and a
server of the name certificate on ::1 (".nom6") and the HTTP proxy on ::1
(".proxy6") each with such a port on 127.0.0.1 at its port. And a port where
::1 drops every packet and 127.0.0.1 refuses, nobody listening there
(".ferme4", with --proxy): a server down behind a broken IPv6 network.
"""
import argparse
import base64
import gzip
import http.server
import json
import os
import posixpath
import select
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


COMPTES = {(b"moi", b"secret"), ("rené".encode(), "mötdépasse".encode()), (b"", b"secret")}


def muet(famille, hote, port):
    """A port where no connection ever completes (the queue of a socket that
    never accepts, full), or None when that port cannot be had."""
    m = socket.socket(famille)
    try:
        m.bind((hote, port))
    except OSError:
        m.close()
        return None
    m.listen(0)
    remplissage = []
    for _ in range(3):
        r = socket.socket(famille)
        r.setblocking(False)
        r.connect_ex(m.getsockname()[:2])
        remplissage.append(r)
    return (m, remplissage)


def muet6_ferme4():
    """A port where ::1 drops every packet and 127.0.0.1 refuses: a port of
    nobody on ::1, and on 127.0.0.1 a socket bound there that never listens
    (a connection refused, the port kept from others). (port, the sockets
    to keep) or None."""
    for _ in range(30):
        trou = muet(socket.AF_INET6, "::1", 0)
        if not trou:
            return None
        port = trou[0].getsockname()[1]
        f = socket.socket(socket.AF_INET)
        try:
            f.bind(("127.0.0.1", port))
        except OSError:
            f.close()
            for s in [trou[0]] + trou[1]:
                s.close()
            continue
        return port, (trou, f)
    return None


def avec_trou(creer, famille, hote):
    """A server made by creer(), with a port of nobody on the address `hote`
    of the other family at the same port number (tried again on another
    port when that one is taken there): (server, port of nobody or None)."""
    for _ in range(30):
        s = creer()
        t = muet(famille, hote, s.server_address[1])
        if t:
            return s, t
        s.server_close()
    return creer(), None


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
        if self.inonder(comportement):
            return
        if comportement.get("gzip"):
            with open(f, "rb") as source:
                corps = gzip.compress(source.read())
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(corps)))
            self.end_headers()
            self.wfile.write(corps)
            return
        if "longueur" in comportement:
            self.longueur(f, comportement["longueur"])
            return
        if "entetes" in comportement:
            with open(f, "rb") as source:
                corps = source.read()
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n" % len(corps)
                             + b"".join(b"X-Essai-%d: e\r\n" % i for i in range(comportement["entetes"] - 1))
                             + b"\r\n" + corps)
            return
        if comportement.get("morcele"):
            self.morceler(f, taille, comportement)
            return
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
        if comportement.get("sans_longueur") and "tronquer" not in comportement:
            self.annoncer_fin()

    def annoncer_fin(self):
        """Ends the connection with TLS close_notify, as a server announces
        the end of a body that lasts up to it (without waiting long for the
        client's own)."""
        self.wfile.flush()
        if isinstance(self.connection, ssl.SSLSocket):
            try:
                self.connection.settimeout(2)
                self.connection.unwrap()
            except (ssl.SSLError, OSError):
                pass

    def longueur(self, f, n):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(n))
        self.end_headers()
        with open(f, "rb") as source:
            contenu = source.read() or b"\0"
        bloc = contenu * max(1, (1 << 20) // len(contenu))
        while n > 0:
            b = bloc[:n]
            self.wfile.write(b)
            n -= len(b)


    def inonder(self, comportement):
        """The header floods: True when one of them was asked for."""
        if comportement.get("entetes_sans_fin"):
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            ligne = b"X-Remplissage: " + b"a" * 200 + b"\r\n"
            while True:
                self.wfile.write(ligne * 64)
        if comportement.get("ligne_sans_fin"):
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Sans-Fin: ")
            bloc = b"a" * 16384
            while True:
                self.wfile.write(bloc)
        if comportement.get("pas_http"):
            self.wfile.write(b"SSH-2.0-OpenSSH_9.2\r\n")
            return True
        if comportement.get("entetes_lents"):
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n")
            self.wfile.flush()
            while True:
                time.sleep(comportement["entetes_lents"])
                self.wfile.write(b"X")
                self.wfile.flush()
        return False

    def morceler(self, f, taille, comportement):
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         b"Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n")
        morceau = comportement.get("morceau", 4096)
        a_envoyer = min(taille, comportement.get("tronquer", taille))
        with open(f, "rb") as source:
            while a_envoyer > 0:
                b = source.read(min(morceau, a_envoyer))
                if not b:
                    break
                self.wfile.write(b"%x;ext=1\r\n" % len(b) + b + b"\r\n")
                a_envoyer -= len(b)
        if "tronquer" not in comportement:
            self.wfile.write(b"0\r\nX-Annexe: fin\r\n\r\n")


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class Proxy(socketserver.BaseRequestHandler):
    """The HTTP proxy of the tests (see the head of this file)."""
    tunnel = ("127.0.0.1", 0)

    def handle(self):
        c = self.request
        c.settimeout(30)
        demande = b""
        try:
            while b"\r\n\r\n" not in demande and len(demande) < 16384:
                b = c.recv(4096)
                if not b:
                    return
                demande += b
                if not demande[:1].isalpha():
                    c.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                    return
            premiere = demande.split(b"\r\n", 1)[0].split()
            if len(premiere) != 3 or premiere[0] != b"CONNECT":
                c.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
                return
            hote = premiere[1].rsplit(b":", 1)[0].decode("latin-1")
            comportement = hote.split(".", 1)[0]
            self.repondre(c, comportement, demande)
        except (BrokenPipeError, ConnectionResetError, socket.timeout, OSError):
            pass

    def repondre(self, c, comportement, demande):
        if comportement == "entetes-sans-fin":
            c.sendall(b"HTTP/1.1 200 Connection established\r\n")
            ligne = b"X-Remplissage: " + b"a" * 200 + b"\r\n"
            while True:
                c.sendall(ligne * 64)
        if comportement == "ligne-sans-fin":
            c.sendall(b"HTTP/1.1 200 Connection established\r\nX-Sans-Fin: ")
            while True:
                c.sendall(b"a" * 16384)
        if comportement == "entetes-lents":
            c.sendall(b"HTTP/1.1 200 Connection established\r\n")
            while True:
                time.sleep(0.2)
                c.sendall(b"X")
        if comportement == "entetes-nombreux":
            c.sendall(b"HTTP/1.1 200 Connection established\r\n"
                      + b"".join(b"X-E-%d: e\r\n" % i for i in range(300)) + b"\r\n")
            self.attendre_fin(c)
            return
        if comportement == "bavard":
            c.sendall(b"HTTP/1.1 200 Connection established\r\n\r\nBienvenue sur le proxy !\r\n")
            self.attendre_fin(c)
            return
        if comportement == "refus":
            c.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            return
        if comportement == "ferme-tunnel":
            c.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            return
        if comportement == "muet":
            self.attendre_fin(c)
            return
        if comportement in ("mot-de-passe", "mot-de-passe-401"):
            lignes = [l.strip() for l in demande.split(b"\r\n")]
            attendus = [b"proxy-authorization: basic " + base64.b64encode(n + b":" + m) for n, m in COMPTES]
            donne = any(l.lower().startswith(b"proxy-authorization:") for l in lignes)
            if not any(l.lower()[:27] == a[:27] and l[27:] == a[27:] for l in lignes for a in attendus):
                if donne and comportement == "mot-de-passe-401":
                    c.sendall(b"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"essai\"\r\n"
                              b"Content-Length: 0\r\n\r\n")
                else:
                    c.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                              b"Proxy-Authenticate: Basic realm=\"essai\"\r\nContent-Length: 0\r\n\r\n")
                return
        serveur = socket.create_connection(self.tunnel, timeout=30)
        c.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        self.relayer(c, serveur)

    @staticmethod
    def attendre_fin(c):
        """Until the client goes."""
        while c.recv(4096):
            pass

    @staticmethod
    def relayer(a, b):
        """Both ways, until both sides have ended."""
        ouverts = {a: b, b: a}
        try:
            while ouverts:
                prets, _, _ = select.select(list(ouverts), [], [], 60)
                if not prets:
                    return
                for s in prets:
                    donnees = s.recv(65536)
                    if donnees:
                        ouverts[s].sendall(donnees)
                    else:
                        try:
                            ouverts[s].shutdown(socket.SHUT_WR)
                        except OSError:
                            pass
                        del ouverts[s]
        finally:
            b.close()


class ServeurProxy6(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True
    address_family = socket.AF_INET6


class Socks(socketserver.BaseRequestHandler):
    """The SOCKS5 proxies of the tests (see the head of this file)."""
    comptes = None  # the accounts (name, password) taken, or None for none required

    def handle(self):
        c = self.request
        c.settimeout(30)
        try:
            self.servir(c)
        except (BrokenPipeError, ConnectionResetError, socket.timeout, OSError, ValueError):
            pass

    @staticmethod
    def lire(c, n):
        b = b""
        while len(b) < n:
            d = c.recv(n - len(b))
            if not d:
                raise ValueError("fin")
            b += d
        return b

    def servir(self, c):
        version, n = self.lire(c, 2)
        methodes = self.lire(c, n)
        if version != 5:
            return
        if self.comptes is None and 0 in methodes:
            c.sendall(b"\x05\x00")
        elif 2 in methodes:
            c.sendall(b"\x05\x02")
            _, n = self.lire(c, 2)
            nom = self.lire(c, n)
            n = self.lire(c, 1)[0]
            mot = self.lire(c, n)
            if self.comptes is not None and (nom, mot) not in self.comptes:
                c.sendall(b"\x01\x01")
                return
            c.sendall(b"\x01\x00")
        else:
            c.sendall(b"\x05\xff")
            return
        _, commande, _, type_adresse = self.lire(c, 4)
        if type_adresse == 1:
            hote = socket.inet_ntoa(self.lire(c, 4))
        elif type_adresse == 4:
            hote = socket.inet_ntop(socket.AF_INET6, self.lire(c, 16))
        else:
            hote = self.lire(c, self.lire(c, 1)[0]).decode("latin-1")
        self.lire(c, 2)
        reponse = b"\x00\x01\x7f\x00\x00\x01\x00\x00"
        comportement = hote.split(".", 1)[0]
        if commande != 1:
            c.sendall(b"\x05\x07" + reponse)
            return
        if comportement == "refus":
            c.sendall(b"\x05\x05" + reponse)
            return
        if comportement == "ferme-tunnel":
            c.sendall(b"\x05\x00" + reponse)
            return
        if comportement == "muet":
            Proxy.attendre_fin(c)
            return
        serveur = socket.create_connection(Proxy.tunnel, timeout=30)
        c.sendall(b"\x05\x00" + reponse)
        Proxy.relayer(c, serveur)


class SocksCompte(Socks):
    comptes = COMPTES


class ServeurProxy(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def ipv6():
    """The machine has IPv6 (on its loopback)."""
    try:
        with socket.socket(socket.AF_INET6) as s:
            s.bind(("::1", 0))
        return True
    except OSError:
        return False


class ServeurPoignee(Serveur):
    """TLS negotiated in the request's own thread, not while accepting: a
    refused handshake is closed cleanly (its alert sent, what the client sent
    read), so that the client sees why and the other requests go on."""
    contexte = None

    def finish_request(self, request, client_address):
        tls = self.contexte.wrap_socket(request, server_side=True, do_handshake_on_connect=False)
        try:
            tls.settimeout(30)
            try:
                tls.do_handshake()
            except (ssl.SSLError, OSError):
                try:
                    tls.shutdown(socket.SHUT_WR)
                    tls.settimeout(5)
                    while tls.recv(65536):
                        pass
                except (ssl.SSLError, OSError):
                    pass
                return
            self.RequestHandlerClass(tls, client_address, self)
        finally:
            tls.close()


class ServeurPoignee6(ServeurPoignee):
    address_family = socket.AF_INET6


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--racine", required=True)
    a.add_argument("--certificat", required=True)
    a.add_argument("--cle", required=True)
    a.add_argument("--fichier-port", required=True)
    a.add_argument("--client", action="store_true")
    a.add_argument("--certificat-expire")
    a.add_argument("--cle-expire")
    a.add_argument("--certificat-nom")
    a.add_argument("--cle-nom")
    a.add_argument("--clair", action="store_true")
    a.add_argument("--proxy", action="store_true")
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
    # The other ports: their own certificate or demand, the same files.
    autres = []
    if args.client:
        exige = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        exige.load_cert_chain(args.certificat, args.cle)
        exige.load_verify_locations(cafile=args.certificat)
        exige.verify_mode = ssl.CERT_REQUIRED
        autres.append((".client", exige))
        exige12 = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        exige12.load_cert_chain(args.certificat, args.cle)
        exige12.load_verify_locations(cafile=args.certificat)
        exige12.verify_mode = ssl.CERT_REQUIRED
        exige12.maximum_version = ssl.TLSVersion.TLSv1_2
        autres.append((".client12", exige12))
    if args.certificat_expire:
        expire = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        expire.load_cert_chain(args.certificat_expire, args.cle_expire)
        autres.append((".expire", expire))
    if args.certificat_nom:
        nom = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        nom.load_cert_chain(args.certificat_nom, args.cle_nom)
        autres.append((".nom", nom))
    fichiers = [(args.fichier_port + ".autre", Gestionnaire.ports[1])]
    # The ports of nobody of the names with both kinds of address, kept
    # open; trous6 those on ::1, every one needed for them there.
    a_ipv6 = ipv6()
    trous6 = []
    trous4 = []

    def serveur_poignee(adresse, ctx, classe=None):
        def creer():
            s = (classe or ServeurPoignee)(adresse, Gestionnaire)
            s.contexte = ctx
            return s
        return creer

    for suffixe, ctx in autres:
        creer = serveur_poignee(("127.0.0.1", 0), ctx)
        if suffixe == ".nom" and a_ipv6:
            s, trou = avec_trou(creer, socket.AF_INET6, "::1")
            trous6.append(trou)
        else:
            s = creer()
        serveurs.append(s)
        fichiers.append((args.fichier_port + suffixe, s.server_address[1]))
        if suffixe == ".nom":
            Proxy.tunnel = ("127.0.0.1", s.server_address[1])
            if a_ipv6:
                # The same on ::1, 127.0.0.1 dropping at its port.
                s, trou = avec_trou(serveur_poignee(("::1", 0), ctx, ServeurPoignee6), socket.AF_INET, "127.0.0.1")
                if trou:
                    trous4.append(trou)
                    serveurs.append(s)
                    fichiers.append((args.fichier_port + ".nom6", s.server_address[1]))
    if args.clair:
        s = Serveur(("127.0.0.1", 0), Gestionnaire)
        serveurs.append(s)
        fichiers.append((args.fichier_port + ".clair", s.server_address[1]))
    if args.proxy:
        for suffixe, classe in ((".proxy", Proxy), (".socks", Socks), (".socks-compte", SocksCompte)):
            creer = lambda classe=classe: ServeurProxy(("127.0.0.1", 0), classe)
            if a_ipv6:
                s, trou = avec_trou(creer, socket.AF_INET6, "::1")
                trous6.append(trou)
            else:
                s = creer()
            serveurs.append(s)
            fichiers.append((args.fichier_port + suffixe, s.server_address[1]))
        if a_ipv6:
            s, trou = avec_trou(lambda: ServeurProxy6(("::1", 0), Proxy), socket.AF_INET, "127.0.0.1")
            trous4.append(trou)
            serveurs.append(s)
            fichiers.append((args.fichier_port + ".proxy6", s.server_address[1]))
        # Nobody answers: the queue of a socket that never accepts, full.
        trou = None
        for _ in range(30):
            muet4 = muet(socket.AF_INET, "127.0.0.1", 0)
            port_muet = muet4[0].getsockname()[1]
            if not a_ipv6:
                break
            trou = muet(socket.AF_INET6, "::1", port_muet)
            if trou:
                break
        trous6.append(trou)
        fichiers.append((args.fichier_port + ".muet", port_muet))
        if a_ipv6:
            ferme4 = muet6_ferme4()
            trous6.append(ferme4)
            if ferme4:
                fichiers.append((args.fichier_port + ".ferme4", ferme4[0]))
        if a_ipv6 and all(trous6) and all(trous4):
            fichiers.append((args.fichier_port + ".trous6", 1))
    for s in serveurs[1:]:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    fichiers.append((args.fichier_port, Gestionnaire.ports[0]))
    for nom, port in fichiers:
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
