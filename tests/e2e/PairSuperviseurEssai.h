#pragma once
// A peer of the built controller logged in with the supervisor's login over the loopback, and the
// orders of a class that the replication sends it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comm/ordres/TransportOrdres.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/String.h"
#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

// A connection announced as AGenre on APort and logged in as the supervisor with AMotDePasse: a
// client as "SPR", a server process in the extended mode ("INV", then "SPR"). A failed step fails
// the test; the connection is answered all the same. AIdent, when given, gets the connection's
// identifier (0 when none was given).
inline std::unique_ptr<essai::ClientBloquant> ConnecterSuperviseur(int APort, TypeGenreProcess AGenre, const String& AMotDePasse,
                                                                   Integer* AIdent = nullptr) {
  auto pair = std::make_unique<essai::ClientBloquant>(static_cast<Word>(APort));
  // Each reply, and each order the replication sends, is waited for up to a minute: the wait only
  // bounds a controller that does not answer (under the sanitizers on a loaded machine a reply, a
  // login's key derivation included, takes seconds).
  pair->DelaiMs = 60'000;
  const auto ident = essai::AnnoncerClient(*pair, AGenre);
  EXPECT_TRUE(ident.has_value());
  if (AIdent != nullptr) *AIdent = ident.value_or(0);
  if (!ident) return pair;
  essai::ClientLogin etat;
  const bool serveur = AGenre != GP_Client;
  etat.CleIdentifiants =
      serveur ? essai::CleIdentifiants(u"INV", u"", u"SPR", AMotDePasse) : essai::CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
  EXPECT_TRUE(serveur ? essai::SeLoguer(*pair, *ident, etat, u"INV", u"SPR") : essai::SeLoguer(*pair, *ident, etat, u"SPR"));
  return pair;
}

// The network order of the class AClasse that AMessage carries; none when it carries another
// thing. ARecus, when given, gets the message's order number and a network order's class name.
inline TOrdreReseauPossede OrdreReseauRecu(const essai::MessageLu& AMessage, const String& AClasse, std::string* ARecus = nullptr) {
  // The network order follows the envelope of its message.
  constexpr std::size_t KEnveloppe = 277;
  if (ARecus != nullptr) *ARecus += std::to_string(AMessage.Ordre) + " ";
  if (AMessage.Ordre != OrdreEnvoyerOrdreReseau || AMessage.Parametre.size() <= KEnveloppe) return nullptr;
  const TBytes octets(AMessage.Parametre.begin() + KEnveloppe, AMessage.Parametre.end());
  const String classe = NomClasseRequete(octets);
  if (ARecus != nullptr) *ARecus += Utf8Encode(classe) + "; ";
  if (!SameText(classe, AClasse)) return nullptr;
  bool attendue = false;
  return LireRequeteOrdre(octets, nullptr, attendue);
}

// The next order of the class AClasse that the controller sent APair as a network order (none when
// nothing more comes first). ARecus, when given, gets what came meanwhile: each message's order
// number and each network order's class name.
inline TOrdreReseauPossede OrdreRepliqueSuivant(essai::ClientBloquant& APair, const String& AClasse, std::string* ARecus = nullptr) {
  for (;;) {
    const auto m = APair.Recevoir();
    if (!m) return nullptr;
    if (TOrdreReseauPossede ordre = OrdreReseauRecu(*m, AClasse, ARecus)) return ordre;
  }
}

// The same, as the order's own class.
template <class TOrdre>
TPossede<TOrdre> OrdreRepliqueSuivant(essai::ClientBloquant& APair, std::string* ARecus = nullptr) {
  TOrdreReseauPossede ordre = OrdreRepliqueSuivant(APair, TOrdre::StaticClass()->ClassName(), ARecus);
  auto* propre = dynamic_cast<TOrdre*>(ordre.get());
  if (propre == nullptr) return nullptr;
  ordre.release();
  return TPossede<TOrdre>(propre);
}

}  // namespace e2e
