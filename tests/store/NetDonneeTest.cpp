/*
 * Exercises the data of a network base below the file format: the fixed order of reading and
 * writing steps, table conversion and encryption, result messages, reading exceptions and the
 * opening of a work session. Small subclasses record the calls they receive, so that order and
 * number of calls can be checked and not just the outcome. Table encryption and developer checks
 * are driven by library-wide settings, which the tests change in place; a test that switches
 * encryption on has to put the defaults back for those that follow.
 */
#include <gtest/gtest.h>

#include "foundation/chiffrement/ChiffreurAES128.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/OptionsLibrairies.h"
#include "store/tables/AgregationErreurs.h"
#include "store/netbase/ChiffrementTables.h"
#include "store/netbase/NetException.h"
#include "store/netbase/NetResultat.h"
#include "store/netbase/NetSessionDeTravail.h"
#include "store/netbase/NetTable.h"
#include "tests/foundation/FormateurTestUtil.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

using essai::Formateur;

// A datum whose steps fail on request and record their order.
class TDonneeTest : public TCustomNetDonnee {
  DECLARE_CLASS(TDonneeTest, TCustomNetDonnee)

 public:
  TDonneeTest() : TCustomNetDonnee(nullptr, u"DONNEE") {}
  // Failing is the default; a test sets this to false to see the same steps succeed.
  bool Echouer = true;
  std::vector<String> Etapes;
  int Debuts = 0, Fins = 0;

  void LireEntete(IFormatter*, Ref<IErreur>& E) override { Etape(u"LireEntete", E); }
  void LireDonnees(IFormatter*, Ref<IErreur>& E) override { Etape(u"LireDonnees", E); }
  void AvantLecture(IFormatter*, Ref<IErreur>& E) override { Etape(u"AvantLecture", E); }
  void ApresLecture(IFormatter*, Ref<IErreur>& E) override { Etape(u"ApresLecture", E); }
  void EcrireEntete(IFormatter*, Ref<IErreur>& E) override { Etape(u"EcrireEntete", E); }
  void EcrireDonnees(IFormatter*, Ref<IErreur>& E) override { Etape(u"EcrireDonnees", E); }
  void AvantEcriture(IFormatter*, Ref<IErreur>& E) override { Etape(u"AvantEcriture", E); }
  void ApresEcriture(IFormatter*, Ref<IErreur>& E) override { Etape(u"ApresEcriture", E); }
  void DebutEnvoiPartiel() override { ++Debuts; }
  void FinEnvoiPartiel() override { ++Fins; }

 private:
  // The step is recorded before it fails, so a failing step is listed too. Its name becomes the
  // error message, which lets a sub-result be traced to its step. When Echouer is false, AErreur
  // is left as it came.
  void Etape(const String& ANom, Ref<IErreur>& AErreur) {
    Etapes.push_back(ANom);
    if (Echouer) AErreur = CreerErreur(ANom);
  }
};

// A failing step does not stop the next ones: all four run, their errors are gathered under one
// result, and a single exception carries it. The list of steps therefore proves both the order and
// that none was skipped.
TEST(NetDonnee, FourFailingReadStepsRaiseOnceWithFourSubResults) {
  TDonneeTest d;
  Formateur<TBinaryFormatter> f;
  try {
    d.Deserialiser(f.get(), TFSTout::Classe());
    FAIL();
  } catch (const EExceptionDeserializationNetDonnee& e) {
    // The exception is caught by const reference; the cast allows GetResultat to be called on it.
    Ref<IResultat> r = const_cast<EExceptionDeserializationNetDonnee&>(e).GetResultat();
    EXPECT_EQ(r->GetMessage(), u"Erreur de désérialisation NetDonnee DONNEE");
    EXPECT_EQ(e.Message(), r->GetMessage());
    ASSERT_EQ(r->NbResultats(), 4);
    EXPECT_EQ(r->GetResultats()[3]->GetMessage(), u"ApresLecture");
  }
  EXPECT_EQ(d.Etapes, (std::vector<String>{u"AvantLecture", u"LireEntete", u"LireDonnees", u"ApresLecture"}));

  // Etapes grows from call to call, so the reading steps are removed before the writing order is
  // compared.
  d.Etapes.clear();
  EXPECT_THROW(d.Serialiser(f.get(), TFSTout::Classe()), EExceptionSerializationNetDonnee);
  EXPECT_EQ(d.Etapes, (std::vector<String>{u"AvantEcriture", u"EcrireEntete", u"EcrireDonnees", u"ApresEcriture"}));
  d.Echouer = false;
  EXPECT_NO_THROW(d.Serialiser(f.get(), TFSTout::Classe()));
  EXPECT_NO_THROW(d.Deserialiser(f.get(), TFSTout::Classe()));
}

// Partial sending is off at first, so setting false does nothing. Of the two calls with true the
// first starts it, and the last call ends it: one start and one end for four calls.
TEST(NetDonnee, PartialSendingStartsAndEndsOnlyOnAChange) {
  TDonneeTest d;
  d.SetEnvoiPartiel(false);
  EXPECT_EQ(d.Debuts + d.Fins, 0);
  d.SetEnvoiPartiel(true);
  d.SetEnvoiPartiel(true);
  d.SetEnvoiPartiel(false);
  EXPECT_EQ(d.Debuts, 1);
  EXPECT_EQ(d.Fins, 1);
}

// A table datum over TypeLigneTest records; it counts the deletion calls and sees its container.
class TNetTableTest : public TCustomNetTable {
  DECLARE_CLASS(TNetTableTest, TCustomNetTable)

 public:
  TNetTableTest() : TCustomNetTable(nullptr, {1, 2}, u"LIGNES") {}
  // The serialiser is derived from the type information of TypeLigneTest, so the container it
  // serves holds a value of that type. The two conversions below cast to it on this ground.
  void GetSerialisateurEnregistrement(bool, Ref<ISerialisateurParametre>& S) override {
    S = CreerSerialisateurEnregistrement(TypeInfo<TypeLigneTest>());
  }
  // Assigns the record as a typed value, not as raw bytes, because it holds a text. The record
  // behind E must already be constructed.
  void ConteneurVersEnregistrement(TConteneurParametre* C, void* E, Ref<IErreur>&, Integer, bool) override {
    *static_cast<TypeLigneTest*>(E) = *static_cast<TypeLigneTest*>(C->AdresseValeur());
  }
  void EnregistrementVersConteneur(const void* E, TConteneurParametre* C, Ref<IErreur>&, Cardinal, bool) override {
    *static_cast<TypeLigneTest*>(C->AdresseValeur()) = *static_cast<const TypeLigneTest*>(E);
  }
  // No articles and empty reading and writing steps: this class serves to test conversion,
  // encryption and deletion.
  Cardinal GetNombreArticles() override { return 0; }
  void LireEntete(IFormatter*, Ref<IErreur>&) override {}
  void LireDonnees(IFormatter*, Ref<IErreur>&) override {}
  void EcrireEntete(IFormatter*, Ref<IErreur>&) override {}
  void EcrireDonnees(IFormatter*, Ref<IErreur>&) override {}
};

struct Temoin {
  int Appels = 0;
  bool ConteneurPresent = false;
  // The datum arrives as its base type, so the cast is valid only for subscriptions made on a
  // table datum.
  void Supprime(TCustomNetDonnee* D) {
    ++Appels;
    ConteneurPresent = static_cast<TCustomNetTable*>(D)->ConteneurTravail() != nullptr;  // called from the base destructor
  }
};

TEST(NetTable, ATableDatumConvertsThroughItsContainerAndTellsItsDeletionOnce) {
  Temoin temoin;
  TNetTableTest* t = Creer<TNetTableTest>();
  // The subscription keeps the address of temoin, which is declared before the table is created
  // and is still alive when Free raises the event.
  t->EvenementSuppression()->AjouterAbonne(TOnDeleteCustomNetDonnee::De<&Temoin::Supprime>(&temoin));
  EXPECT_FALSE(t->Chiffrement());
  EXPECT_EQ(t->Chiffreur(), nullptr);
  EXPECT_EQ(t->Version(), (TypeVersion{1, 2}));
  EXPECT_EQ(t->ConteneurTravail()->Nom(), u"TNetTableTest");

  TypeLigneTest ligne{7, u"sept"}, relue{};
  Ref<IErreur> erreur;
  // The record goes into the container and from there into relue, which starts out zeroed, so
  // equality can only come from the two conversions.
  t->ConvertirAEcrire(&ligne, t->ConteneurTravail(), erreur, 1, true);
  t->ConvertirLu(t->ConteneurTravail(), &relue, erreur, 0);
  EXPECT_EQ(relue, ligne);
  EXPECT_FALSE(erreur);
  t->Free();
  EXPECT_EQ(temoin.Appels, 1);
  EXPECT_TRUE(temoin.ConteneurPresent) << "subscribers are called before the fields are released";
}

TEST(NetTable, EncryptionNeedsAKeyFromTheSettings) {
  // With encryption on and no key set, construction must end in an exception rather than give a
  // table that writes in clear.
  ParametresChiffrementTables().Actif = true;
  EXPECT_THROW(TNetTableTest().AfterConstruction(), EExceptionChiffrement);
  ParametresChiffrementTables().Cle = TGUID::Parse("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  TNetTableTest* t = Creer<TNetTableTest>();
  ASSERT_TRUE(t->Chiffrement());
  ASSERT_NE(t->Chiffreur(), nullptr);
  EXPECT_EQ(t->Chiffreur()->VecteurInitialisation(), TGUID::Parse("{D17C49E0-6A25-4B8D-8E3F-F05B2A97C613}"));
  const TBytes clair{1, 2, 3};
  EXPECT_EQ(TChiffreurAES128(*ParametresChiffrementTables().Cle, CRYPT_MODE_CBC).Cle(), t->Chiffreur()->Cle());
  // A second cipher built from the same key, mode and initialisation vector must decrypt what the
  // table encrypted. CBC needs all three to agree, so this shows that the table takes them from
  // the settings.
  TChiffreurAES128 autre(*ParametresChiffrementTables().Cle, CRYPT_MODE_CBC);
  autre.SetVecteurInitialisation(ParametresChiffrementTables().VecteurInitialisation);
  EXPECT_EQ(autre.Dechiffrer(t->Chiffreur()->Chiffrer(clair)), clair);
  EXPECT_NE(t->FormateurChiffrement(), nullptr);
  t->Free();
  // The settings are shared by the whole program; putting the defaults back turns encryption off
  // for the tests that follow.
  ParametresChiffrementTables() = TypeParametresChiffrementTables{};
}

TEST(NetResultat, DetailsShowOnlyWhenPresentAndDeveloperChecksAreOn) {
  auto* creation = Creer<TResultatBaseCreationImpossible>();
  // This reference keeps the object alive, while the bare pointer beside it is used to reach the
  // setters.
  Ref<IResultat> garde(InterfaceResultat(creation));
  OptionsLibrairies().VerificationsDeveloppeur = true;
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà");
  creation->SetDetails(u"Nom = Dupont");
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà: Nom = Dupont (???" u")");
  TDonneeTest d;
  creation->SetTable(&d);
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà: Nom = Dupont (DONNEE)");
  OptionsLibrairies().VerificationsDeveloppeur = false;
  EXPECT_EQ(creation->GetMessage(), u"Cet article existe déjà");
  // d is destroyed before garde, so the result has to let go of it while both still exist.
  creation->SetTable(nullptr);

  // Details travel with the result.
  Formateur<TBinaryFormatter> f;
  f->EcrireObjetInterface(garde.get(), TFSTout::Classe());
  auto lecteur = Formateur<TBinaryFormatter>::Lecteur(f.Octets());
  Ref<IInterface> lu;
  lecteur->LireObjetInterface(TFSTout::Classe(), lu);
  auto* relu = dynamic_cast<TResultatBaseCreationImpossible*>(ObjetDeInterface(lu.get()));
  ASSERT_NE(relu, nullptr);
  // The details are compared through their getter, because with developer checks off the message
  // would not show them.
  EXPECT_EQ(relu->Details(), u"Nom = Dupont");
  EXPECT_TRUE(Supports<IErreur>(lu));
}

// Each row gives a cause, the message set beforehand and the message expected afterwards.
// VersionUlterieure replaces "v" with the general text, CausePreRenseignee keeps a message that is
// already there and falls back on the general text when it is empty, and ResterSilencieux leaves
// an empty message empty.
TEST(NetException, AbandonedReadingGetsItsTitleAndMessageFromItsCause) {
  struct Cas {
    TypeCauseAbandonLecture Cause;
    const char16_t* Message;
    const char16_t* MessageAttendu;
  };
  const char16_t* inconnu = u"Lecture de ce fichier de données impossible !";
  for (const Cas& c : {Cas{PasDErreur, u"", inconnu}, Cas{VersionUlterieure, u"v", inconnu}, Cas{ErreurInconnue, u"", inconnu},
                       Cas{CausePreRenseignee, u"", inconnu}, Cas{CausePreRenseignee, u"déjà dit", u"déjà dit"},
                       Cas{ResterSilencieux, u"", u""}}) {
    EExceptionAbandonLecture e(c.Cause, nullptr);
    e.SetMessage(c.Message);
    e.DeterminerMessageEtTitreSelonCause();
    EXPECT_EQ(e.Message(), c.MessageAttendu) << int(c.Cause);
    // This compares pointers, not texts: rows expecting the general message all hold the pointer
    // inconnu itself. A row repeating that text as its own literal could be taken for an unchanged
    // one.
    const bool inchange = c.MessageAttendu != inconnu;
    EXPECT_EQ(e.Titre(), inchange ? u"" : u"Lecture de la base impossible") << int(c.Cause);
  }
  EExceptionArretServeurNecessaire arret(CreerResultat<TErreur>(u"arrêt"));
  EXPECT_TRUE(Supports<IArretServeurNecessaire>(arret.InterfaceObjet()));
}

class TSessionOuvrable : public TNetSessionDeTravail {
 public:
  using TNetSessionDeTravail::TNetSessionDeTravail;
  // The plain session class stays closed when opened with the arguments used here; this override
  // lets the opening go through.
  bool PeutOuvrir() override { return true; }
};

struct Observateur {
  std::vector<bool> Etats;
  // Reads the state during the event, so the recorded value shows that the session had already
  // changed when subscribers were called.
  void Changement(ISessionDeTravail* ASession) { Etats.push_back(ASession->EstOuverte()); }
};

TEST(NetSessionDeTravail, OpeningAndClosingRaiseTheChangeEventOnlyWhenTheStateChanges) {
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = essai::TGestionnaireInvocateursMultiplesCSTest::Fabrique();
  Observateur obs;
  gestionnaire->GetInvocateur<TSessionDeTravailChangeEvent>()->AjouterAbonne(
      TSessionDeTravailChangeEvent::De<&Observateur::Changement>(&obs));

  // Both sessions share the manager being observed. This one refuses to open, and since Etats ends
  // up with just two entries, a refused opening raises no event.
  Ref<ISessionDeTravail> fermee(Creer<TNetSessionDeTravail>(gestionnaire, nullptr));
  fermee->Ouvrir();
  EXPECT_FALSE(fermee->EstOuverte());

  Ref<ISessionDeTravail> session(Creer<TSessionOuvrable>(gestionnaire, nullptr));
  session->Fermer();
  session->Ouvrir();
  session->Ouvrir();
  session->Fermer();
  // Closing a closed session and opening an open one leave no entry: four calls, two changes.
  EXPECT_EQ(obs.Etats, (std::vector<bool>{true, false}));
}

}  // namespace
