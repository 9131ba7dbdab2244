"""The scripted HTTP(S) server of the HTTP client's tests: standard library only, one loopback
port chosen by the system and printed on the first line of the output, answers chosen by path.

usage: serveur_http_essai.py [certificate key]   (https when both are given)
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

ENVELOPPE_FAUTE = (
    b'<?xml version="1.0" encoding="utf-8"?>'
    b'<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>'
    b'<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Refus du service</faultstring></soap:Fault>'
    b'</soap:Body></soap:Envelope>')


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    demandes_ntlm = 0
    autorisations_recues = 0

    def log_message(self, *args):
        pass

    def repondre(self, statut, corps=b"", type_mime="text/plain", entetes=(), version=None):
        ligne = "%s %d %s\r\n" % (version or self.protocol_version, statut, self.responses.get(statut, ("",))[0])
        texte = ligne + "Content-Length: %d\r\n" % len(corps)
        if type_mime:
            texte += "Content-Type: %s\r\n" % type_mime
        for nom, valeur in entetes:
            texte += "%s: %s\r\n" % (nom, valeur)
        self.wfile.write(texte.encode("latin-1") + b"\r\n" + corps)
        self.wfile.flush()

    def corps_recu(self):
        longueur = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(longueur) if longueur else b""

    def traiter(self):
        recu = self.corps_recu()
        chemin = self.path.split("?")[0]
        if chemin.startswith("/corps/"):
            taille = int(chemin[len("/corps/"):])
            self.repondre(200, bytes((i * 7) % 251 for i in range(taille)), "application/octet-stream")
        elif chemin.startswith("/corps-lent/"):
            # The body in ten pieces a little apart: the client's wait lasts a while.
            taille = int(chemin[len("/corps-lent/"):])
            corps = bytes((i * 7) % 251 for i in range(taille))
            self.wfile.write(("HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Type: application/octet-stream\r\n\r\n"
                              % taille).encode("latin-1"))
            piece = max(1, taille // 10)
            for debut in range(0, taille, piece):
                self.wfile.write(corps[debut:debut + piece])
                self.wfile.flush()
                time.sleep(0.05)
        elif chemin == "/vide":
            self.repondre(200, b"", None)
        elif chemin.startswith("/proxy407/"):
            jeton = chemin[len("/proxy407/"):]
            entetes = [("Proxy-Authenticate", "NTLM")]
            if jeton:
                entetes.append(("Via", "1.0 passerelle (squid/%s.STABLE9)" % jeton))
            self.repondre(407, b"refus", "text/html", entetes, "HTTP/1.0")
        elif chemin == "/ntlm":
            # A server asking for a Windows logon: the client must not answer it by itself.
            Gestionnaire.demandes_ntlm += 1
            entetes = [("WWW-Authenticate", "NTLM")]
            if self.headers.get("Authorization"):
                entetes.append(("X-Authorization-Recue", "oui"))
            self.repondre(401, b"refus", "text/plain", entetes)
        elif chemin.startswith("/fichier/") or chemin == "/wpad.dat":
            # A file of the server's folder (a proxy auto-configuration script, a test page).
            nom = chemin[len("/fichier/"):] if chemin.startswith("/fichier/") else "wpad.dat"
            if "/" in nom or nom.startswith(".") or not os.path.isfile(nom):
                self.repondre(404, b"inconnu")
            else:
                with open(nom, "rb") as f:
                    self.repondre(200, f.read(), "application/x-ns-proxy-autoconfig")
        elif chemin == "/authentification":
            # Asks for a logon by every scheme; counts the requests that came with credentials.
            if self.headers.get("Authorization"):
                Gestionnaire.autorisations_recues += 1
            self.repondre(401, b"refus", "text/plain",
                          [("WWW-Authenticate", "Negotiate"), ("WWW-Authenticate", "NTLM"),
                           ("WWW-Authenticate", 'Basic realm="essai"')])
        elif chemin == "/autorisations-recues":
            self.repondre(200, str(Gestionnaire.autorisations_recues).encode("ascii"), "text/plain")
        elif chemin == "/ntlm-demandes":
            self.repondre(200, str(Gestionnaire.demandes_ntlm).encode("ascii"), "text/plain")
        elif chemin == "/entete-long":
            self.repondre(200, b"ok", "text/plain", [("X-Long", "x" * 600)])
        elif chemin == "/soap-faute":
            self.repondre(500, ENVELOPPE_FAUTE, "text/xml; charset=utf-8")
        elif chemin == "/soap-html":
            self.repondre(500, "<html>Page d'erreur</html>".encode("utf-8"), "text/html")
        elif chemin == "/echo":
            # The request as received: its line, its headers, a blank line, its body.
            texte = ("%s %s %s\r\n" % (self.command, self.path, self.request_version)).encode("latin-1")
            for nom, valeur in self.headers.items():
                texte += ("%s: %s\r\n" % (nom, valeur)).encode("latin-1")
            texte += b"\r\n" + recu
            self.repondre(200, texte, "text/plain")
        else:
            self.repondre(404, b"inconnu")

    do_GET = traiter
    do_POST = traiter


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    serveur = Serveur(("127.0.0.1", 0), Gestionnaire)
    if len(sys.argv) == 3:
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(sys.argv[1], sys.argv[2])
        serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print(serveur.server_address[1], flush=True)
    # Stops when its output is closed or it is signalled.
    threading.Thread(target=serveur.serve_forever, daemon=True).start()
    threading.Event().wait()


if __name__ == "__main__":
    main()
