/*
 * Compares two SMTP settings field by field and writes the differences as one line of text. A
 * local function does each comparison and words both values through the Texte overload for their
 * type; the scrambled ones first go through EnClair.
 */
#include "internet/courrier/ModificationsParametresSmtp.h"

#include <vector>

#include "foundation/support/String.h"

namespace {

// An empty text is shown as a word, so that a setting being filled or emptied still reads on both
// sides of the arrow.
String Texte(const String& AValeur) { return AValeur.empty() ? String(u"(vide)") : AValeur; }
String Texte(bool AValeur) { return AValeur ? String(u"oui") : String(u"non"); }
String Texte(Cardinal AValeur) { return IntToStr(Int64(AValeur)); }

// The clear text of a scrambled value; empty when it is not set or cannot be read.
template <class T>
String EnClair(const T& AValeur) {
  // An unset value and one that cannot be read both count as empty, so a failed reading does not
  // stop the description.
  if (AValeur.EstVide()) return String();
  try {
    return AValeur.GetValeur();
  } catch (...) {
    return String();
  }
}

}  // namespace

String DecrireModificationsParametresSmtp(const TypeParametresSmtp& AAncien, const TypeParametresSmtp& ANouveau) {
  std::vector<String> changements;
  const auto changement = [&](const char16_t* ANom, const auto& AAvant, const auto& AApres) {
    // A port going from 25 to 587 gives "port : 25 → 587"; equal values add nothing.
    if (AAvant != AApres) changements.push_back(String(ANom) + u" : " + Texte(AAvant) + u" → " + Texte(AApres));
  };
  changement(u"serveur SMTP", AAncien.NomServeur, ANouveau.NomServeur);
  // The conversion to Cardinal selects the number overload of Texte.
  changement(u"port", Cardinal(AAncien.PortTcpServeur), Cardinal(ANouveau.PortTcpServeur));
  changement(u"nom de l'expéditeur", AAncien.NomExpediteur, ANouveau.NomExpediteur);
  changement(u"adresse de l'expéditeur", AAncien.AdresseExpediteur, ANouveau.AdresseExpediteur);
  changement(u"adresse de réponse", AAncien.AdresseReponse, ANouveau.AdresseReponse);
  changement(u"copie conservée", AAncien.ConserverUneCopie, ANouveau.ConserverUneCopie);
  changement(u"adresse des copies", AAncien.AdresseDesCopies, ANouveau.AdresseDesCopies);
  changement(u"destinataires en copie cachée", AAncien.TousEnCopieCachee, ANouveau.TousEnCopieCachee);
  changement(u"authentification", AAncien.AvecAuthentification, ANouveau.AvecAuthentification);
  changement(u"identifiant", EnClair(AAncien.Identifiant), EnClair(ANouveau.Identifiant));
  // Kept out of changement, which would write both values.
  if (EnClair(AAncien.MotDePasse) != EnClair(ANouveau.MotDePasse)) changements.push_back(u"mot de passe modifié");
  changement(u"TLS implicite", AAncien.TLSImplicite, ANouveau.TLSImplicite);
  changement(u"STARTTLS ignoré", AAncien.IgnorerStartTls, ANouveau.IgnorerStartTls);
  changement(u"délai de réponse (ms)", AAncien.TimeOut, ANouveau.TimeOut);
  String texte;
  for (const String& c : changements) texte += (texte.empty() ? String() : String(u"; ")) + c;
  return texte;
}
