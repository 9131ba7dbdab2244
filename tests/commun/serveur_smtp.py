"""An SMTP server for the tests, over aiosmtpd, on 127.0.0.1 and a port the system picks (written
on standard output). Each mail received is written to its own file in the folder given (envelope
lines, an empty line, then the data as received); every command is appended to "commandes.log".
It stops by itself after its time limit."""
import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Gestionnaire:
    def __init__(self, dossier):
        self.dossier = dossier
        self.nombre = 0

    def noter(self, texte):
        with open(os.path.join(self.dossier, "commandes.log"), "a", encoding="utf-8") as f:
            f.write(texte + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.noter("EHLO " + hostname)
        session.host_name = hostname
        return responses

    async def handle_RSET(self, server, session, envelope):
        self.noter("RSET")
        return "250 OK"

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        tls = session.ssl or server.transport.get_extra_info("ssl_object") is not None
        self.noter("MAIL " + address + (" TLS" if tls else ""))
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.noter("RCPT " + address)
        if "refuse" in address:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.nombre += 1
        nom = os.path.join(self.dossier, "courrier%d.eml" % self.nombre)
        with open(nom + ".tmp", "wb") as f:
            f.write(("MAIL FROM:%s\n" % envelope.mail_from).encode())
            for r in envelope.rcpt_tos:
                f.write(("RCPT TO:%s\n" % r).encode())
            f.write(("AUTH:%s\n" % (session.authenticated and "oui" or "non")).encode())
            f.write(b"\n")
            f.write(envelope.original_content)
        os.rename(nom + ".tmp", nom)
        self.noter("DATA")
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dossier", required=True)
    p.add_argument("--mode", choices=["clair", "starttls", "implicite"], default="starttls")
    p.add_argument("--certificat")
    p.add_argument("--cle")
    p.add_argument("--identifiant", default="")
    p.add_argument("--motdepasse", default="")
    p.add_argument("--limite", type=float, default=120)
    a = p.parse_args()

    contexte = None
    if a.mode != "clair":
        contexte = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexte.load_cert_chain(a.certificat, a.cle)
    gestionnaire = Gestionnaire(a.dossier)

    def authentifier(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.identifiant
              and auth_data.password.decode() == a.motdepasse)
        gestionnaire.noter("AUTH " + mechanism + (" ok" if ok else " refus"))
        return AuthResult(success=ok)

    def fabrique():
        options = dict(hostname="smtp.essai", ident="ESMTP essai")
        if a.identifiant:
            options.update(authenticator=authentifier, auth_require_tls=(a.mode == "starttls"),
                           auth_required=True)
        if a.mode == "starttls":
            options.update(tls_context=contexte, require_starttls=True)
        return SMTP(gestionnaire, **options)

    boucle = asyncio.new_event_loop()
    serveur = boucle.run_until_complete(boucle.create_server(
        fabrique, host="127.0.0.1", port=0, ssl=contexte if a.mode == "implicite" else None))
    print(serveur.sockets[0].getsockname()[1], flush=True)
    boucle.call_later(a.limite, boucle.stop)
    boucle.run_forever()


if __name__ == "__main__":
    main()
