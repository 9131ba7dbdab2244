"""A fake SMS gateway for the SMS client's tests: the documented exchange (one ISMS document,
scrambled, posted to a path; the answer scrambled the same way), with its own implementation of
the scrambling. Standard library only; one loopback port chosen by the system, printed first.
Every request received is kept in plain form in the folder given as argument (1.xml, 2.xml...).

Answers: REPONSE 2 when CLIENT is "inconnu" or a packet holds an SMS whose PNSMID begins with
"refus"; the text "abc" when CLIENT is "bizarre"; an unscrambled body when CLIENT is "clair";
otherwise 0, with one SMS element per SMS asked (state 2 when sent, 3 when asked for).
"""
import http.server
import os
import socketserver
import sys
import threading
import xml.etree.ElementTree as ET

CLE_INITIALE = 0x3B5E


def brouiller(octets):
    cle = CLE_INITIALE
    sortie = bytearray(b"xml=")
    for p in octets:
        c = p ^ (cle >> 8)
        sortie.append(c)
        cle = ((cle + c) * 69413 + 79403) & 0xFFFF
    return bytes(sortie)


def debrouiller(octets):
    if octets[:4] != b"xml=":
        raise ValueError("not scrambled")
    cle = CLE_INITIALE
    sortie = bytearray()
    for c in octets[4:]:
        sortie.append(c ^ (cle >> 8))
        cle = ((cle + c) * 69413 + 79403) & 0xFFFF
    return bytes(sortie)


class Gestionnaire(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    compteur = 0
    verrou = threading.Lock()

    def log_message(self, *args):
        pass

    def do_POST(self):
        corps = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        texte = debrouiller(corps)
        with Gestionnaire.verrou:
            Gestionnaire.compteur += 1
            with open(os.path.join(sys.argv[1], "%d.xml" % Gestionnaire.compteur), "wb") as f:
                f.write(texte)
        requete = ET.fromstring(texte)
        client = requete.get("CLIENT")
        reponse = ET.Element("ISMS", VERSION=requete.get("VERSION") or "")
        ET.SubElement(reponse, "MESSAGE").text = "message de la passerelle"
        code = "0"
        sms = list(requete.findall("SMS")) + list(requete.findall("MAJ/SMS"))
        if client == "inconnu" or any((s.get("PNSMID") or "").startswith("refus") for s in sms):
            code = "2"
        elif client == "bizarre":
            code = "abc"
        ET.SubElement(reponse, "REPONSE").text = code
        etat = "3" if self.path.endswith("req_maj.php") else "2"
        if self.path.endswith("MAJGLOBALE"):
            sms = [ET.Element("SMS", PNSMID="g1", TEL="0600000001"), ET.Element("SMS", PNSMID="g2", TEL="0600000002")]
        for s in sms:
            e = ET.SubElement(reponse, "SMS", PNSMID=s.get("PNSMID"), TEL=s.get("TEL") or "", STATUT=etat,
                              ERREUR="", COUT="0.07")
            e.text = s.text or ""
        sortie = ET.tostring(reponse, encoding="ISO-8859-1")
        if client != "clair":
            sortie = brouiller(sortie)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(sortie)))
        self.end_headers()
        self.wfile.write(sortie)


class Serveur(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    serveur = Serveur(("127.0.0.1", 0), Gestionnaire)
    print(serveur.server_address[1], flush=True)
    serveur.serve_forever()


if __name__ == "__main__":
    main()
