// The directory settings of the LDAP preview in an import format.
#include <gtest/gtest.h>

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/String.h"
#include "import/ldap/ViewImportSimulationLDAP.h"
#include "userbase/chiffrement/Brouillage.h"

namespace {

// Round-trips the LDAP preview settings through property trees and checks both the written keys
// and the values read back. The general options go directly into the tree given to EcrireOptions
// and LireOptions, while the per-table options sit under the root's REQUETES child, which this
// helper fetches for the checks. Trees and views are reused from one call to the next, so the
// tests also see whether stale keys and stale fields disappear.
const TProprietes& Requetes(const TProprietes& ARacine) { return ARacine.GetAvecException(u"REQUETES").AsProprietes(); }

TEST(ViewImportSimulationLDAP, LesReglagesSeRelisentEtLeMotDePasseNEstEcritQueMemorise) {
  TViewImportSimulationLDAP vue;
  TViewSourceImportLDAP& s = vue.ViewSourceLDAP();
  s.FURLServeur = u"LDAP://annuaire:389/";
  s.FRacine = u"dc=essai,dc=test";
  s.FLogin.SetValeur(u"cn=admin,dc=essai,dc=test");
  s.FPwd.SetValeur(u"secret");
  s.FAnonyme = false;
  s.FMemoPwd = true;
  TProprietes general;
  vue.EcrireOptions(general);
  EXPECT_EQ(general.Get(u"VERSION", Integer(0)), 2);
  EXPECT_TRUE(general.ProprieteExiste(u"PWD"));
  // Nothing in clear.
  EXPECT_EQ(general.Get(u"LOGIN", String()).find(u"admin"), String::npos);
  EXPECT_EQ(general.Get(u"PWD", String()).find(u"secret"), String::npos);

  TViewImportSimulationLDAP relue;
  relue.LireOptions(general);
  const TViewSourceImportLDAP& r = relue.ViewSourceLDAP();
  EXPECT_EQ(r.FURLServeur, u"LDAP://annuaire:389/");
  EXPECT_EQ(r.FRacine, u"dc=essai,dc=test");
  EXPECT_EQ(r.FLogin.GetValeur(), u"cn=admin,dc=essai,dc=test");
  EXPECT_EQ(r.FLogin.FModeComparaison, 0u);
  EXPECT_EQ(r.FPwd.GetValeur(), u"secret");
  EXPECT_FALSE(r.FAnonyme);

  // Remembering off: the password left by the earlier save goes.
  s.FMemoPwd = false;
  // This writes into the tree that already holds PWD, so the save has to remove the key, not just
  // skip writing it.
  vue.EcrireOptions(general);
  EXPECT_FALSE(general.ProprieteExiste(u"PWD"));
  // relue still holds "secret" from the first read; the empty value shows that a missing PWD
  // clears the field.
  relue.LireOptions(general);
  EXPECT_EQ(relue.ViewSourceLDAP().FPwd.GetValeur(), u"");
}

TEST(ViewImportSimulationLDAP, UnFormatDeVersionUnSeLitAvecSonLoginEnClairEtSonAncienMotDePasse) {
  Byte ancien[28];
  ChiffrerChaineAncienFormat(u"vieux", 1234, ancien, sizeof ancien);
  for (const bool memorise : {true, false}) {
    SCOPED_TRACE(memorise);
    // No VERSION key is set, so LOGIN is taken as plain text and PWD as a blob in the older form.
    TProprietes general;
    general.Affecter(u"LOGIN", String(u"cn=ancien"));
    general.Affecter(u"MEMORISERMDP", memorise);
    general.Affecter(u"PWD", TProprietes::TypeValeurProp::DeBlob(ancien, sizeof ancien));
    TViewImportSimulationLDAP vue;
    vue.LireOptions(general);
    EXPECT_EQ(vue.ViewSourceLDAP().FLogin.GetValeur(), u"cn=ancien");
    // The blob is present in both passes; MEMORISERMDP alone decides whether it is used.
    EXPECT_EQ(vue.ViewSourceLDAP().FPwd.GetValeur(), memorise ? u"vieux" : u"");
    EXPECT_TRUE(vue.ViewSourceLDAP().FAnonyme);  // the default
  }
  // A malformed scrambled text reads as no login, never as an error.
  TProprietes general;
  general.Affecter(u"VERSION", Integer(2));
  general.Affecter(u"LOGIN", String(u"pas de l'hexadécimal"));
  TViewImportSimulationLDAP vue;
  EXPECT_NO_THROW(vue.LireOptions(general));
  EXPECT_EQ(vue.ViewSourceLDAP().FLogin.GetValeur(), u"");
}

TEST(ViewImportSimulationLDAP, LesClassesDUneTableSontRemplaceesEnBloc) {
  TProprietes racine;
  auto requetes = std::make_unique<TProprietes>();
  for (Integer i = 0; i < 3; ++i) requetes->Affecter(u"OBJET_Users_" + IntToStr(i), String(u"classe") + IntToStr(i));
  requetes->Affecter(u"OBJET_Groupes_0", String(u"groupOfNames"));
  requetes->Affecter(u"FILTRE_Users", String(u"(uid=a*)"));
  // The move empties requetes, so later checks must reach the subtree through racine.
  racine.Affecter(u"REQUETES", std::move(requetes));

  TViewImportSimulationLDAP vue;
  vue.LireOptionsTable(racine, u"Users");
  EXPECT_EQ(vue.ViewSourceLDAP().FObjet, (std::vector<String>{u"classe0", u"classe1", u"classe2"}));
  EXPECT_EQ(vue.ViewSourceLDAP().FFiltre, u"(uid=a*)");

  vue.ViewSourceLDAP().FObjet = {u"person", u"essaiCompte"};
  vue.ViewSourceLDAP().FFiltre = u"";
  // The list shrinks from three classes to two. If OBJET_Users_2 stayed, the next read would bring
  // classe2 back as a third class.
  vue.EcrireOptionsTable(racine, u"Users");
  const TProprietes& r = Requetes(racine);
  EXPECT_EQ(r.Get(u"OBJET_Users_0", String()), u"person");
  EXPECT_EQ(r.Get(u"OBJET_Users_1", String()), u"essaiCompte");
  EXPECT_FALSE(r.ProprieteExiste(u"OBJET_Users_2"));
  EXPECT_EQ(r.Get(u"OBJET_Groupes_0", String()), u"groupOfNames");
  // The fallback "absent" tells an empty filter that was written from a key that was dropped.
  EXPECT_EQ(r.Get(u"FILTRE_Users", String(u"absent")), u"");

  // A gap ends the list.
  TProprietes trou;
  auto t = std::make_unique<TProprietes>();
  t->Affecter(u"OBJET_Users_0", String(u"a"));
  t->Affecter(u"OBJET_Users_2", String(u"c"));
  trou.Affecter(u"REQUETES", std::move(t));
  // Index 1 is missing, so reading stops after "a" and never reaches "c".
  vue.LireOptionsTable(trou, u"Users");
  EXPECT_EQ(vue.ViewSourceLDAP().FObjet, std::vector<String>{u"a"});
  EXPECT_EQ(vue.ViewSourceLDAP().FFiltre, u"");
}

}  // namespace
