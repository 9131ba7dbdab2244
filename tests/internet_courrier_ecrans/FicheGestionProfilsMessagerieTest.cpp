// The messaging profiles window on a real form, offscreen, over the real profile service of a
// settings file: the list in name order with its creation row, names typed in place (a new
// profile, a rename, a used name refused), the frame following the selection and committed into
// the row it showed, deletion, the read-only mode, and the whole dialogue with "Valider": what
// reaches the service, and the failures in one message.
#include "internet/courrier/ecrans/FicheGestionProfilsMessagerie.h"

#include <QLineEdit>
#include <QTest>

#include <deque>
#include <functional>

#include "foundation/support/Exception.h"
#include "internet/courrier/ecrans/FrameParametresMessagerie.h"
#include "platform/vcl/standard/ControleQt.h"
#include "tests/internet_courrier_ecrans/EcransCourrierEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

constexpr char16_t KProfilExiste[] = u"Un profil de messagerie existe déjà avec ce nom";

TypeProfilMessagerie Profil(const String& ANom, const String& AServeur, int APort) {
  TypeProfilMessagerie p;
  p.Nom = ANom;
  p.Parametres = ParametresSmtpParDefaut();
  p.Parametres.NomServeur = AServeur;
  p.Parametres.PortTcpServeur = static_cast<Word>(APort);
  return p;
}

// A service that records the calls it gets; a deletion of an identifier in Refus fails.
class TServiceNote : public TObjetInterfacable, public IServiceProfilsMessagerie {
  INTERFACES(TServiceNote, TObjetInterfacable, IServiceProfilsMessagerie)

 public:
  TServiceNote() : TObjetInterfacable(true) {}
  TArrayProfilMessagerie RecupererListe() override { return Profils; }
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override { Appels.push_back(u"ajout " + AProfil.Nom); }
  void ModifierProfil(const String& AId, const TypeProfilMessagerie& AProfil) override {
    Appels.push_back(u"modification " + AId + u" " + AProfil.Nom);
  }
  void SupprimerProfil(const String& AId) override {
    Appels.push_back(u"suppression " + AId);
    for (const String& refus : Refus)
      if (refus == AId) throw Exception(u"Le profil " + AId + u" est introuvable");
  }
  TArrayProfilMessagerie Profils;
  std::vector<String> Refus;
  std::vector<String> Appels;
};

class FicheGestionProfilsMessagerie : public essai::EcransCourrier {
 public:
  void SetUp() override {
    EcransCourrier::SetUp();
    // Actions run one at a time while the loop is idle: an entry or a modal window runs meanwhile.
    FApplication->SetOnIdle([this](bool& ADone) {
      ADone = false;
      if (FActions.empty()) {
        if (TSingletonGestionSaisies::SortirSiEnSaisie(true)) ADD_FAILURE() << "an entry outlived its script";
        return;
      }
      auto action = std::move(FActions.front());
      FActions.pop_front();
      action();
    });
  }
  void TearDown() override {
    Fiche.reset();
    FApplication->SetOnIdle(nullptr);
    EcransCourrier::TearDown();
  }
  TFicheGestionProfilsMessagerie& Ouvrir(const TArrayProfilMessagerie& AProfils, bool AModifiable = true) {
    Fiche = TFicheGestionProfilsMessagerie::Nouvelle();
    Fiche->Remplir(AProfils);
    Fiche->SetModifiable(AModifiable);
    F = Fiche.get();
    Fiche->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Fiche->Handle()));
    return *Fiche;
  }
  TQuilloStringList& Liste() const { return F->ListeProfils->Liste(); }
  // The names as the list shows them.
  std::vector<String> Noms() const {
    std::vector<String> noms;
    for (int i = 1; F->NumeroALaLigne(i) != 0; ++i) noms.push_back(F->Affichage().Ligne(F->NumeroALaLigne(i))->Profil.Nom);
    return noms;
  }
  QPoint Centre(int ARow) const {
    const TRect r = Liste().CellRect(0, ARow);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // A click on data row ALigne (from 1).
  void Cliquer(int ALigne) {
    QTest::mouseClick(Liste().ClientHandle(), Qt::LeftButton, Qt::NoModifier, Centre(ALigne + Liste().FixedRows() - 1));
  }
  static QWidget* Champ() {
    IControleDynamiqueSaisie* champ = TSingletonGestionSaisies::ControleDynamiqueSaisie();
    auto* controle = champ != nullptr ? dynamic_cast<TControleQt*>(champ->GetHandle()) : nullptr;
    return controle != nullptr ? controle->Interieur() : nullptr;
  }
  // The name typed in the entry that the next gesture opens, then Enter.
  void TaperNom(const std::string& ANom) {
    FActions.push_back([ANom] {
      QWidget* champ = Champ();
      ASSERT_NE(champ, nullptr);
      // Typed as one insertion (the field's length limit applies).
      static_cast<QLineEdit*>(champ)->insert(QString::fromStdString(ANom));
    });
    FActions.push_back([] { QTest::keyClick(Champ(), Qt::Key_Return); });
  }
  void CreerProfil(const std::string& ANom) {
    TaperNom(ANom);
    QTest::mouseClick(Liste().ClientHandle(), Qt::LeftButton, Qt::NoModifier, Centre(Liste().FixedRows() - 1));
  }
  void Renommer(int ALigne, const std::string& ANom) {
    FActions.push_back([] {
      QTest::keyClick(Champ(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(Champ(), Qt::Key_Delete);
    });
    TaperNom(ANom);
    Liste().BoucleModification({0, ALigne + Liste().FixedRows() - 1});
  }
  const TypeAffProfilMessagerie& LigneSelectionnee() const {
    const TypeAffProfilMessagerie* ligne = F->Affichage().Ligne(F->NumeroSelectionne());
    EXPECT_NE(ligne, nullptr);
    static const TypeAffProfilMessagerie vide;
    return ligne != nullptr ? *ligne : vide;
  }
  // "Valider" (or "Annuler") clicked on the window once it shows, after AAvant.
  void RepondreALaFiche(bool AValider, std::function<void(FicheGestionProfilsMessagerie&, TFicheGestionProfilsMessagerie&)> AAvant) {
    TApplication::PosterAppel([this, AValider, AAvant] {
      for (TCustomForm* forme : TCustomForm::Formes())
        if (auto* fiche = dynamic_cast<TFicheGestionProfilsMessagerie*>(forme); fiche != nullptr && fiche->Visible()) {
          ++Affichages;
          if (AAvant) AAvant(*this, *fiche);
          (AValider ? fiche->BtnValider : fiche->BtnAnnuler)->ExecuterClic();
        }
    });
  }
  std::unique_ptr<TFicheGestionProfilsMessagerie> Fiche;
  // The window the gestures go to: the one opened here, or the dialogue's.
  TFicheGestionProfilsMessagerie* F = nullptr;
  std::deque<std::function<void()>> FActions;
  int Affichages = 0;
};

TEST_F(FicheGestionProfilsMessagerie, TheListShowsTheNamesInOrderAndTheFrameFollowsTheSelection) {
  TArrayProfilMessagerie profils = {Profil(u"rectorat", u"smtp.rectorat.fr", 465), Profil(u"Académie", u"smtp.ac.fr", 587),
                                    Profil(u"Mairie", u"smtp.mairie.fr", 25)};
  Ouvrir(profils);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Académie", u"Mairie", u"rectorat"}));
  // A title row and the creation row; nothing selected, the frame hidden behind the panel's caption.
  EXPECT_EQ(Liste().FixedRows(), 2);
  EXPECT_EQ(Liste().LibelleCreationCourt, u"Nouveau profil de messagerie");
  EXPECT_FALSE(Fiche->Frame().Visible());
  EXPECT_EQ(Fiche->PanelParametres->Caption(), u"Sélectionner un profil de messagerie dans la liste");
  EXPECT_EQ(Fiche->ClientHeight(), Fiche->Frame().ClientRect().Height() + Fiche->PanelBoutons->Height());
  EXPECT_EQ(Fiche->ClientWidth(), Fiche->Frame().ClientRect().Width() + Fiche->PanelListe->Width());
  Cliquer(3);
  EXPECT_TRUE(Fiche->Frame().Visible());
  EXPECT_EQ(Fiche->Frame().EditSmtp->Text(), u"smtp.rectorat.fr");
  EXPECT_EQ(Fiche->Frame().EditPortSmtp->Text(), u"465");
  FApplication->ProcessMessages();
  EXPECT_EQ(ComparerAReference(Fiche->Capturer(), "fiche-gestion-profils-messagerie-azur.png"), "");
  // A server typed, then another row: the first row keeps what was typed and is marked modified;
  // the frame shows the second.
  Fiche->Frame().EditSmtp->SetText(u"relais.rectorat.fr");
  Cliquer(1);
  EXPECT_EQ(Fiche->Frame().EditSmtp->Text(), u"smtp.ac.fr");
  const TypeAffProfilMessagerie* rectorat = Fiche->Affichage().Ligne(Fiche->NumeroALaLigne(3));
  ASSERT_NE(rectorat, nullptr);
  EXPECT_EQ(rectorat->Profil.Parametres.NomServeur, u"relais.rectorat.fr");
  EXPECT_EQ(rectorat->Statut, SMP_Modifie);
  // Changed and changed back before leaving the row: still unchanged.
  Fiche->Frame().EditSmtp->SetText(u"autre.ac.fr");
  Fiche->Frame().EditSmtp->SetText(u"smtp.ac.fr");
  Cliquer(2);
  EXPECT_EQ(Fiche->Affichage().Ligne(Fiche->NumeroALaLigne(1))->Statut, SMP_NonModifie);
  // The hint of a row is its name.
  std::u16string nomColonne;
  int largeurSup = 0;
  EXPECT_EQ(Fiche->ListeProfils->SurAccederHint(nullptr, 1, 2, nomColonne, largeurSup), u"Mairie");
}

TEST_F(FicheGestionProfilsMessagerie, APortThatIsNotOneKeepsTheRowAndTheSelection) {
  Ouvrir({Profil(u"Académie", u"smtp.ac.fr", 587), Profil(u"Mairie", u"smtp.mairie.fr", 25)});
  Cliquer(1);
  Fiche->Frame().EditPortSmtp->SetText(u"70000");
  Cliquer(2);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Message, u"'70000' n'est pas un numéro de port correct : il doit être compris entre 1 et 65535.");
  EXPECT_EQ(LigneSelectionnee().Profil.Nom, u"Académie");
  EXPECT_EQ(LigneSelectionnee().Profil.Parametres.PortTcpServeur, 587);
  EXPECT_EQ(LigneSelectionnee().Statut, SMP_NonModifie);
  // "Valider" does not close either; an empty port is the default one.
  Fiche->BtnValiderClick();
  EXPECT_EQ(Fiche->ModalResult(), mrNone);
  Fiche->Frame().EditPortSmtp->SetText(u"");
  Cliquer(2);
  EXPECT_EQ(Fiche->Affichage().Ligne(Fiche->NumeroALaLigne(1))->Profil.Parametres.PortTcpServeur, 25);
}

TEST_F(FicheGestionProfilsMessagerie, NamesTypedInPlaceCreateAndRenameAndAUsedNameIsRefused) {
  Ouvrir({Profil(u"Mairie", u"smtp.mairie.fr", 25)});
  CreerProfil("Collège");
  EXPECT_EQ(Noms(), (std::vector<String>{u"Collège", u"Mairie"}));
  // The new profile is selected, the frame showing its default settings.
  EXPECT_EQ(LigneSelectionnee().Profil.Nom, u"Collège");
  EXPECT_EQ(LigneSelectionnee().Statut, SMP_Cree);
  EXPECT_TRUE(LigneSelectionnee().Profil.Identifiant.empty());
  EXPECT_TRUE(Fiche->Frame().Visible());
  EXPECT_EQ(Fiche->Frame().EditPortSmtp->Text(), u"25");
  EXPECT_TRUE(Messages().empty());

  // A name used already, whatever its case: refused with its message, nothing added.
  CreerProfil("MAIRIE");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Message, KProfilExiste);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Collège", u"Mairie"}));
  OublierMessages();

  // Renamed: the service's profile becomes modified and moves in the list; the selection follows.
  Renommer(2, "Ancienne mairie");
  EXPECT_EQ(Noms(), (std::vector<String>{u"Ancienne mairie", u"Collège"}));
  EXPECT_EQ(LigneSelectionnee().Profil.Nom, u"Ancienne mairie");
  EXPECT_EQ(LigneSelectionnee().Statut, SMP_Modifie);
  EXPECT_EQ(Fiche->Frame().EditSmtp->Text(), u"smtp.mairie.fr");
  Renommer(1, "collège");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Ancienne mairie", u"Collège"}));

  // A name longer than 100 characters is cut at 100.
  CreerProfil(std::string(130, 'x'));
  EXPECT_EQ(LigneSelectionnee().Profil.Nom, String(100, u'x'));
}

TEST_F(FicheGestionProfilsMessagerie, ReadOnlyShowsTheSettingsWithoutCreationNorChanges) {
  Ouvrir({Profil(u"Mairie", u"smtp.mairie.fr", 25)}, false);
  EXPECT_EQ(Liste().FixedRows(), 1);
  EXPECT_EQ(Liste().QuilloOptions() & (AvecCreation | AvecSuppression | AvecModification), 0);
  Cliquer(1);
  EXPECT_TRUE(Fiche->Frame().Visible());
  EXPECT_EQ(Fiche->Frame().EditSmtp->Text(), u"smtp.mairie.fr");
  EXPECT_FALSE(Fiche->PanelParametres->Enabled());
  QTest::keyClick(Liste().ClientHandle(), Qt::Key_Delete);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Mairie"}));
}

TEST_F(FicheGestionProfilsMessagerie, ValidatingSendsDeletionsThenRowsAndNothingForAProfileMadeAndDeleted) {
  Ref<TServiceNote> service(Creer<TServiceNote>());
  TypeProfilMessagerie mairie = Profil(u"Mairie", u"smtp.mairie.fr", 25);
  mairie.Identifiant = u"{M}";
  TypeProfilMessagerie lycee = Profil(u"Lycée", u"smtp.lycee.fr", 25);
  lycee.Identifiant = u"{L}";
  TypeProfilMessagerie annexe = Profil(u"Annexe", u"smtp.annexe.fr", 25);
  annexe.Identifiant = u"{A}";
  service->Profils = {mairie, lycee, annexe};
  RepondreALaFiche(true, [](FicheGestionProfilsMessagerie& T, TFicheGestionProfilsMessagerie& F) {
    T.F = &F;
    // Made, given a server, then deleted: never sent.
    T.CreerProfil("Provisoire");
    F.Frame().EditSmtp->SetText(u"smtp.provisoire.fr");
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
    // "Lycée" deleted; "Mairie" given another server, committed by "Valider"; one created.
    T.Cliquer(2);
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
    T.CreerProfil("Collège");
    T.Cliquer(3);
    EXPECT_EQ(T.LigneSelectionnee().Profil.Nom, u"Mairie");
    F.Frame().EditSmtp->SetText(u"relais.mairie.fr");
  });
  TFicheGestionProfilsMessagerie::Gerer(true, Ref<IServiceProfilsMessagerie>(service.get()));
  EXPECT_EQ(Affichages, 1);
  // The deletion first; then the rows by the order they were made in the window.
  EXPECT_EQ(service->Appels, (std::vector<String>{u"suppression {L}", u"modification {M} Mairie", u"ajout Collège"}));
  EXPECT_TRUE(Messages().empty());

  // Cancelled, or read only: nothing is sent.
  service->Appels.clear();
  RepondreALaFiche(false, [](FicheGestionProfilsMessagerie& T, TFicheGestionProfilsMessagerie& F) {
    T.F = &F;
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
    T.Cliquer(1);
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
  });
  TFicheGestionProfilsMessagerie::Gerer(true, Ref<IServiceProfilsMessagerie>(service.get()));
  RepondreALaFiche(true, [](FicheGestionProfilsMessagerie&, TFicheGestionProfilsMessagerie& F) {
    F.Selectionner(1);
    F.Frame().EditSmtp->SetText(u"ailleurs.fr");
  });
  TFicheGestionProfilsMessagerie::Gerer(false, Ref<IServiceProfilsMessagerie>(service.get()));
  EXPECT_EQ(Affichages, 3);
  EXPECT_TRUE(service->Appels.empty());
  // Without a service, no window.
  TFicheGestionProfilsMessagerie::Gerer(true, nullptr);
  EXPECT_EQ(Affichages, 3);
}

TEST_F(FicheGestionProfilsMessagerie, AFailedFirstDeletionStopsTheDeletionsAndIsCountedWithTheOtherFailures) {
  Ref<TServiceNote> service(Creer<TServiceNote>());
  for (const char16_t* nom : {u"A", u"B", u"C"}) {
    TypeProfilMessagerie p = Profil(nom, u"smtp.exemple.fr", 25);
    p.Identifiant = String(u"{") + nom + u"}";
    service->Profils.push_back(p);
  }
  service->Refus = {u"{A}"};
  RepondreALaFiche(true, [](FicheGestionProfilsMessagerie& T, TFicheGestionProfilsMessagerie& F) {
    T.F = &F;
    T.Cliquer(1);
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
    T.Cliquer(1);
    QTest::keyClick(T.Liste().ClientHandle(), Qt::Key_Delete);
  });
  TFicheGestionProfilsMessagerie::Gerer(true, Ref<IServiceProfilsMessagerie>(service.get()));
  EXPECT_EQ(service->Appels, (std::vector<String>{u"suppression {A}"}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Message, u"1 échec(s)\r\nLe profil {A} est introuvable");
}

TEST_F(FicheGestionProfilsMessagerie, ProfilesMadeInTheWindowReachTheRealServiceAndItsRefusalIsCounted) {
  Ref<IServiceProfilsMessagerie> service = ServiceProfils();
  service->AjouterProfil(Profil(u"Mairie", u"smtp.mairie.fr", 25));
  RepondreALaFiche(true, [service](FicheGestionProfilsMessagerie& T, TFicheGestionProfilsMessagerie& F) {
    T.F = &F;
    T.CreerProfil("Rectorat");
    F.Frame().EditSmtp->SetText(u"smtp.rectorat.fr");
    F.Frame().EditPortSmtp->SetText(u"465");
    // Another administrator makes the same name meanwhile.
    service->AjouterProfil(Profil(u"RECTORAT", u"ailleurs.fr", 25));
  });
  TFicheGestionProfilsMessagerie::Gerer(true, service);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].Message, u"1 échec(s)\r\nUn profil de messagerie existe déjà avec ce nom (Rectorat)");
  // The other one gone, the same gestures make the profile with its settings.
  OublierMessages();
  for (const TypeProfilMessagerie& p : service->RecupererListe())
    if (p.Nom == u"RECTORAT") service->SupprimerProfil(p.Identifiant);
  RepondreALaFiche(true, [](FicheGestionProfilsMessagerie& T, TFicheGestionProfilsMessagerie& F) {
    T.F = &F;
    T.CreerProfil("Rectorat");
    F.Frame().EditSmtp->SetText(u"smtp.rectorat.fr");
    F.Frame().EditPortSmtp->SetText(u"465");
  });
  TFicheGestionProfilsMessagerie::Gerer(true, service);
  EXPECT_TRUE(Messages().empty());
  const TArrayProfilMessagerie lus = service->RecupererListe();
  ASSERT_EQ(lus.size(), 2u);
  const TypeProfilMessagerie& rectorat = lus[0].Nom == u"Rectorat" ? lus[0] : lus[1];
  EXPECT_EQ(rectorat.Nom, u"Rectorat");
  EXPECT_FALSE(rectorat.Identifiant.empty());
  EXPECT_EQ(rectorat.Parametres.NomServeur, u"smtp.rectorat.fr");
  EXPECT_EQ(rectorat.Parametres.PortTcpServeur, 465);
}

}  // namespace
