// The working copy of the messaging profiles window over the real profile service (a manager on a
// settings file of the test's folder), seen through a manager that records every call reaching it
// and can refuse a deletion: nothing is sent before validation, a profile created and deleted
// meanwhile is never sent, deletions stop at their first failure, a row changed and changed back
// stays unchanged.
#include "internet/courrier/ecrans/AffichageProfilMessagerie.h"

#include "foundation/support/Exception.h"
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"
#include "tests/internet_courrier_ecrans/EcransCourrierEssai.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"

namespace {

// Forwards to the real manager and notes each call ("A:name", "M:name", "S:identifier").
class TGestionObservee : public TObjetInterfacable, public IGestionProfilsMessagerie {
  INTERFACES(TGestionObservee, TObjetInterfacable, IGestionProfilsMessagerie)

 public:
  // Holds its own reference to the real manager, which therefore lives at least as long as this
  // object.
  explicit TGestionObservee(Ref<IGestionProfilsMessagerie> AReelle) : TObjetInterfacable(true), FReelle(std::move(AReelle)) {}
  // Loading and listing pass through without being noted, so Appels contains only calls meant to
  // change something, and reading the list cannot disturb a comparison.
  void Charger() override { FReelle->Charger(); }
  TArrayProfilMessagerie RecupererListe() override { return FReelle->RecupererListe(); }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override {
    // Noted before forwarding, so a call that then fails still appears in the list.
    Appels.push_back(u"A:" + AProfil.Nom);
    FReelle->AjouterProfil(AProfil);
  }
  void ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) override {
    Appels.push_back(u"M:" + AProfil.Nom);
    FReelle->ModifierProfil(AIdentifiant, AProfil);
  }
  void SupprimerProfil(const String& AIdentifiant) override {
    Appels.push_back(u"S:" + AIdentifiant);
    // Thrown after the call is noted and before it is forwarded: the attempt is visible in Appels
    // while the profile stays in the real manager.
    if (AIdentifiant == Refuse) throw Exception(u"Suppression refusée par le contrôleur");
    FReelle->SupprimerProfil(AIdentifiant);
  }
  std::vector<String> Appels;
  String Refuse;

 private:
  Ref<IGestionProfilsMessagerie> FReelle;
};

// Copie holds the edits and Envoyer passes them to Service, which reaches the real manager through
// Gestion. A test can thus check both ends: what was sent in Gestion->Appels, and what was kept
// through the service's list.
class AffichageProfilMessagerie : public essai::EcransCourrier {
 protected:
  void SetUp() override {
    EcransCourrier::SetUp();
    Gestion = Ref<TGestionObservee>(Creer<TGestionObservee>(Ref<IGestionProfilsMessagerie>(
        Creer<TGestionProfilsMessagerie>(TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr)))));
    FListe = Ref<TListeProxiesServicesInvocables>(Creer<TListeProxiesServicesInvocables>());
    // The new service is not kept from this call; the next line obtains it through the list, as an
    // interface.
    Creer<TServiceProfilsMessagerie>(FListe.get(), Ref<IGestionProfilsMessagerie>(Gestion.get()));
    Service = ObtenirServiceProfilsMessagerie(FListe.get());
    // The names are deliberately out of alphabetical order. No identifier is set here, so tests
    // take it from the rows filled after the profiles were added.
    for (const char16_t* nom : {u"Rectorat", u"Académie", u"Université"}) {
      TypeProfilMessagerie p;
      p.Nom = nom;
      p.Parametres = ParametresSmtpParDefaut();
      p.Parametres.NomServeur = u"smtp.exemple.fr";
      p.Parametres.AvecAuthentification = true;
      p.Parametres.Identifiant.SetValeur(u"Compte");
      p.Parametres.MotDePasse.SetValeur(u"Secret");
      Service->AjouterProfil(p);
    }
    // The three additions above went through the observer too, and would otherwise stand at the
    // head of each expected list.
    Gestion->Appels.clear();
    Copie.Remplir(Service->RecupererListe());
  }
  void TearDown() override {
    // The references are dropped before the base class takes down what it set up.
    Service = nullptr;
    Gestion = nullptr;
    EcransCourrier::TearDown();
  }
  // The row number of the profile of that name (0: none).
  int Numero(const String& ANom) const {
    // The comparison is exact, so after a change of case a row is found only under its new
    // spelling. 0 can mean "none" because Creer also returns it for a refusal and never for a row.
    for (int n : Copie.NumerosParNom())
      if (Copie.Ligne(n)->Profil.Nom == ANom) return n;
    return 0;
  }
  std::vector<String> Noms() const {
    // Keeps the order NumerosParNom gives, so a test can check the sorting as well as the names.
    std::vector<String> noms;
    for (int n : Copie.NumerosParNom()) noms.push_back(Copie.Ligne(n)->Profil.Nom);
    return noms;
  }
  Ref<TGestionObservee> Gestion;
  Ref<IServiceProfilsMessagerie> Service;
  TAffichageProfilMessagerie Copie;
};

TEST_F(AffichageProfilMessagerie, AProfileCreatedEditedAndDeletedBeforeValidationIsNeverSent) {
  const int cree = Copie.Creer(u"Temporaire");
  ASSERT_NE(cree, 0);
  TypeParametresSmtp p = Copie.Ligne(cree)->Profil.Parametres;
  p.NomServeur = u"smtp.temporaire.fr";
  // Editing or renaming a created row must leave it SMP_Cree. Were it to become modified, sending
  // would ask the manager to change a profile it has never had.
  Copie.ValiderSaisie(cree, p);
  EXPECT_EQ(Copie.Ligne(cree)->Statut, SMP_Cree);
  ASSERT_TRUE(Copie.Renommer(cree, u"Provisoire"));
  EXPECT_EQ(Copie.Ligne(cree)->Statut, SMP_Cree);
  Copie.Supprimer(cree);
  // Only profiles the service knows need a deletion sent, so a created row simply disappears.
  EXPECT_TRUE(Copie.Supprimes().empty());
  EXPECT_TRUE(Copie.Envoyer(*Service).empty());
  EXPECT_TRUE(Gestion->Appels.empty());
  EXPECT_EQ(Service->RecupererListe().size(), 3u);
}

TEST_F(AffichageProfilMessagerie, AFailedFirstDeletionStopsTheDeletionsAndIsCountedWithItsError) {
  // The identifiers are read now because the rows can no longer be found by name once deleted.
  const String rectorat = Copie.Ligne(Numero(u"Rectorat"))->Profil.Identifiant;
  const String academie = Copie.Ligne(Numero(u"Académie"))->Profil.Identifiant;
  Copie.Supprimer(Numero(u"Rectorat"));
  Copie.Supprimer(Numero(u"Académie"));
  ASSERT_NE(Copie.Creer(u"Nouveau"), 0);
  // Rectorat was deleted first in the copy, and its deletion is also sent first, though Académie
  // comes before it by name.
  Gestion->Refuse = rectorat;
  const std::vector<String> echecs = Copie.Envoyer(*Service);
  // One error and not two: a deletion that was never tried is not counted as a failure.
  ASSERT_EQ(echecs.size(), 1u);
  EXPECT_EQ(MessageEchecsProfils(echecs), u"1 échec(s)\r\nSuppression refusée par le contrôleur");
  // The second deletion was not tried; the creation was still sent.
  EXPECT_EQ(Gestion->Appels, (std::vector<String>{u"S:" + rectorat, u"A:Nouveau"}));
  std::vector<String> restants;
  for (const TypeProfilMessagerie& p : Service->RecupererListe()) restants.push_back(p.Identifiant);
  EXPECT_NE(std::find(restants.begin(), restants.end(), academie), restants.end());
  // Three profiles at the start, none deleted and one created, which makes four.
  EXPECT_EQ(restants.size(), 4u);
}

TEST_F(AffichageProfilMessagerie, ARowShownInTheFrameAndReadBackStaysUnchangedUntilReallyChanged) {
  auto frame = TFrameParametresMessagerie::Nouvelle(nullptr);
  const int rectorat = Numero(u"Rectorat");
  frame->AfficherParametres(Copie.Ligne(rectorat)->Profil.Parametres);
  // Changed and set back to the stored name, so a status based on edits rather than on values
  // would wrongly report a change.
  frame->EditSmtp->SetText(u"smtp.autre.fr");
  frame->EditSmtp->SetText(u"smtp.exemple.fr");
  TypeParametresSmtp lu;
  frame->RecupererParametres(lu);
  // Login and password scrambled anew from the fields compare as the same values.
  Copie.ValiderSaisie(rectorat, lu);
  EXPECT_EQ(Copie.Ligne(rectorat)->Statut, SMP_NonModifie);
  // The stored password is "Secret". Only the first letter's case differs, and that must count,
  // unlike in profile names.
  frame->EditMotDePasseSMTP->SetText(u"secret");
  frame->RecupererParametres(lu);
  Copie.ValiderSaisie(rectorat, lu);
  EXPECT_EQ(Copie.Ligne(rectorat)->Statut, SMP_Modifie) << "the password differs in case only";
  EXPECT_TRUE(Copie.Envoyer(*Service).empty());
  // The two rows left alone send nothing, and the two validations of this row result in a single
  // call.
  EXPECT_EQ(Gestion->Appels, (std::vector<String>{u"M:Rectorat"}));
  for (const TypeProfilMessagerie& p : Service->RecupererListe()) {
    if (p.Nom == u"Rectorat") {
      // Checks that the new password reached the real manager, beyond the call having been made.
      EXPECT_EQ(p.Parametres.MotDePasse.GetValeur(), u"secret");
    }
  }
}

TEST_F(AffichageProfilMessagerie, NamesAreUniqueWithoutRegardToCaseAndListedInTheirOrder) {
  EXPECT_EQ(Noms(), (std::vector<String>{u"Académie", u"Rectorat", u"Université"}));
  // 0 is the refusal: the first name differs from "Rectorat" only in case, and the second is
  // empty.
  EXPECT_EQ(Copie.Creer(u"RECTORAT"), 0);
  EXPECT_EQ(Copie.Creer(u""), 0);
  const int rectorat = Numero(u"Rectorat");
  // Clashes with "Université" in another case. The refused renaming must leave the row's status as
  // it was.
  EXPECT_FALSE(Copie.Renommer(rectorat, u"université"));
  EXPECT_EQ(Copie.Ligne(rectorat)->Statut, SMP_NonModifie);
  // Its own name in other case is accepted, and is a change.
  EXPECT_TRUE(Copie.Renommer(rectorat, u"RECTORAT"));
  EXPECT_EQ(Copie.Ligne(rectorat)->Statut, SMP_Modifie);
  ASSERT_NE(Copie.Creer(u"Bibliothèque"), 0);
  // The new row takes its place by name at once, before anything is sent.
  EXPECT_EQ(Noms(), (std::vector<String>{u"Académie", u"Bibliothèque", u"RECTORAT", u"Université"}));
  EXPECT_TRUE(Copie.Envoyer(*Service).empty());
  // The refused creations and the refused renaming left no call. The modification carries the new
  // name, which works because the manager is told which profile to change by its identifier.
  EXPECT_EQ(Gestion->Appels, (std::vector<String>{u"M:RECTORAT", u"A:Bibliothèque"}));
}

}  // namespace
