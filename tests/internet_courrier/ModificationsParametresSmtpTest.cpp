// The description of a change of the SMTP settings that the administration journal keeps: each
// setting changed with its old and new values, in a fixed order, and never the password itself.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/support/String.h"
#include "internet/courrier/ModificationsParametresSmtp.h"

namespace {

// Each call builds a fresh value, so the test compares an untouched set with a second one that a
// case has altered. Settings not assigned here keep what ParametresSmtpParDefaut gives, which is
// where the old values 25 for the port and 10000 for the timeout come from.
TypeParametresSmtp Base() {
  TypeParametresSmtp p = ParametresSmtpParDefaut();
  p.NomServeur = u"smtp.exemple.fr";
  p.NomExpediteur = u"Scolarité";
  p.AdresseExpediteur = u"scolarite@exemple.fr";
  p.AvecAuthentification = true;
  p.Identifiant.SetValeur(u"compte");
  // Shares the word "Secret" with the new password of the password case, so one search in the test
  // catches either of them.
  p.MotDePasse.SetValeur(u"Ancien-Secret-1");
  return p;
}

TEST(ModificationsParametresSmtp, ChaqueReglageChangeSeDecritAvecSesDeuxValeurs) {
  const struct {
    const char* Nom;
    std::function<void(TypeParametresSmtp&)> Changer;
    String Attendu;
  } cas[] = {
      {"rien", [](TypeParametresSmtp&) {}, u""},
      {"serveur", [](TypeParametresSmtp& P) { P.NomServeur = u"relais.pirate.net"; },
       u"serveur SMTP : smtp.exemple.fr → relais.pirate.net"},
      {"port", [](TypeParametresSmtp& P) { P.PortTcpServeur = 587; }, u"port : 25 → 587"},
      {"expediteur vide", [](TypeParametresSmtp& P) { P.AdresseExpediteur.clear(); },
       u"adresse de l'expéditeur : scolarite@exemple.fr → (vide)"},
      {"copies", [](TypeParametresSmtp& P) {
         // Two settings change in one case, which fixes both the "; " separator and the order of
         // the parts. An empty old address is written "(vide)".
         P.ConserverUneCopie = true;
         P.AdresseDesCopies = u"copie@ailleurs.net";
       },
       u"copie conservée : non → oui; adresse des copies : (vide) → copie@ailleurs.net"},
      {"identifiant", [](TypeParametresSmtp& P) { P.Identifiant.SetValeur(u"autre"); }, u"identifiant : compte → autre"},
      {"mot de passe", [](TypeParametresSmtp& P) { P.MotDePasse.SetValeur(u"Nouveau-Secret-2"); }, u"mot de passe modifié"},
      {"tls et délai", [](TypeParametresSmtp& P) {
         P.TLSImplicite = true;
         P.TimeOut = 30000;
       },
       u"TLS implicite : non → oui; délai de réponse (ms) : 10000 → 30000"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeParametresSmtp nouveaux = Base();
    c.Changer(nouveaux);
    const String texte = DecrireModificationsParametresSmtp(Base(), nouveaux);
    // Both sides are turned into UTF-8, so a failure prints readable accents and arrows.
    EXPECT_EQ(Utf8Encode(texte), Utf8Encode(c.Attendu));
    // Checked in each case, including those where the password did not change.
    EXPECT_EQ(texte.find(u"Secret"), String::npos);
  }
}

}  // namespace
