// What the administration journal says of a change of the security settings: each setting that
// changed with its old and new value, each range added or removed, for a person to read.
#include <gtest/gtest.h>

#include "admin/securite/PlagesParametresSecurite.h"
#include "foundation/support/String.h"

namespace {

const std::u16string KDebut = u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;";
const std::u16string KPrivilegiee =
    u"IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;";
const std::u16string KUneAdresse =
    u"IP:10.0.0.5:10.0.0.5:ParametreSecuriteClientServeur_AdresseInderdite:ParametreSecuriteClientServeur_Aucune;";
const std::u16string KRegle = u"IP:::ParametreSecuriteClientServeur_AdresseServeur:ParametreSecuriteClientServeur_AdresseClient;";

TEST(ModificationsParametresSecurite, EachChangeIsNamedWithItsOldAndNewValue) {
  const struct {
    std::u16string Ancien;
    std::u16string Nouveau;
    const char16_t* Attendu;
  } cas[] = {
      {KDebut + u";", KDebut + u";", u""},
      {KDebut + u";", u"version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;",
       u"niveau de sécurité : Moyen → Élevé"},
      {KDebut + u";", u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:0;BOOLEAN:FiltrageDesApplications:1;;",
       u"gestion des adresses contrôlées : par interdiction → par autorisation; filtrage des applications : non → oui"},
      {KDebut + u";", KDebut + KPrivilegiee + u";", u"adresses privilégiées : ajout de 10.0.0.1 - 10.0.0.9"},
      {KDebut + KUneAdresse + u";", KDebut + u";", u"adresses contrôlées (par interdiction) : retrait de 10.0.0.5"},
      {KDebut + u";", KDebut + KRegle + u";", u"adresses de SV Serveur interdites pour SVClient : non → oui"},
      // A text that does not read stands for the default settings.
      {u"version 2.0;NiveauSecurite:1;;", KDebut + u";", u""},
      {u"version 1.0;NiveauSecurite:x;;", KDebut + KPrivilegiee + u";", u"adresses privilégiées : ajout de 10.0.0.1 - 10.0.0.9"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(DecrireModificationsParametresSecurite(c.Ancien, c.Nouveau), std::u16string(c.Attendu)) << Utf8Encode(c.Nouveau);
}

}  // namespace
