#pragma once
// The settings of an SMTP sender: server, port, sender, copies, authentication (login and password
// kept scrambled), TLS choices and the time a reply may take.
#include "foundation/types/TypeInfo.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

struct TypeParametresSmtp {
  bool Confirmes = false;  // the user has confirmed these settings
  String NomServeur;       // host name or IP address
  Word PortTcpServeur = 0;
  String NomExpediteur;
  String AdresseExpediteur;  // used in MAIL FROM
  String AdresseReponse;
  bool ConserverUneCopie = false;  // a copy of every mail to AdresseDesCopies
  String AdresseDesCopies;
  bool TousEnCopieCachee = false;     // recipients in blind copy
  bool AvecAuthentification = false;  // AUTH LOGIN
  TypeLoginChiffre Identifiant;
  TypeMotDePasseChiffre MotDePasse;
  bool TLSImplicite = false;     // TLS from the connection on
  bool IgnorerStartTls = false;  // never STARTTLS
  Cardinal TimeOut = 0;          // milliseconds a reply may take; 0: no limit

  // Not usable to send: not confirmed, no server, port 0, no sender name or address, no copy
  // address while copies are kept, or, with authentication, an empty account name or (read only
  // after a non-empty name) an empty password. The reply-to address, TLS choices and time-out are
  // not looked at. A login or password that cannot be read counts as empty.
  bool SontIncomplets() const {
    if (!Confirmes || NomServeur.empty() || PortTcpServeur == 0 || NomExpediteur.empty() || AdresseExpediteur.empty())
      return true;
    if (ConserverUneCopie && AdresseDesCopies.empty()) return true;
    return AvecAuthentification && (SansTexte(Identifiant) || SansTexte(MotDePasse));
  }
  // Never set, empty, or not readable.
  template <class T>
  static bool SansTexte(const T& AValeur) {
    if (AValeur.EstVide()) return true;
    try {
      return AValeur.GetValeur().empty();
    } catch (...) {
      return true;
    }
  }
};
DECLARE_RECORD(TypeParametresSmtp, Confirmes, NomServeur, PortTcpServeur, NomExpediteur, AdresseExpediteur,
               AdresseReponse, ConserverUneCopie, AdresseDesCopies, TousEnCopieCachee, AvecAuthentification,
               Identifiant, MotDePasse, TLSImplicite, IgnorerStartTls, TimeOut)

// The password kept in the older scrambled form (all its bytes), scrambled anew (exact
// comparison); never set when the bytes do not descramble.
inline TypeMotDePasseChiffre MotDePasseDepuisAncienFormat(const TBytes& AOctets) {
  TypeMotDePasseChiffre mdp;
  try {
    mdp.SetValeur(DechiffrerChaineAncienFormat(AOctets.data(), AOctets.size()));
  } catch (const Exception&) {
    mdp = TypeMotDePasseChiffre();
  }
  return mdp;
}

// Port 25, recipients in blind copy, 10 s; everything else empty or false.
inline TypeParametresSmtp ParametresSmtpParDefaut() {
  TypeParametresSmtp p;
  p.PortTcpServeur = 25;
  p.TousEnCopieCachee = true;
  p.TimeOut = 10000;
  return p;
}
