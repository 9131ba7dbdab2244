// The recovery of a previous version's user base: the versions offered, the file proposed for
// each, the supervisor alone allowed, and the base replaced by a file the test wrote, the
// administration locked afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/principale/ActivationControleur.h"
#include "admin/utilisateurs/TraitementImportProfilsDiffere.h"
#include "application/miseenservice/GestionPublicationControleur.h"
#include "comm/clientserveur/EvenementsClientServeur.h"
#include "comm/moduleserveur/ModuleServeurControleurSV.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "userbase/parametres/StockageParametresConnexionControleur.h"
#include "tests/admin_utilisateurs/UtilisateursEssai.h"
#include "tests/commun/ParametresConnexionEssai.h"
#include "tests/commun/PortLibre.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "foundation/support/String.h"

using namespace essai;

namespace {

// Proposes and Dossiers gain one entry together each time a treatment calls ChoisirFichier, so
// their size tells how often a run got as far as choosing a file. Logins tell the bases apart: one
// found in the written file but not in the live base shows, once it turns up again, that the
// replacement took place.
class Recuperation : public UtilisateursEssai {
 protected:
  // A copy of the live base's file as it holds a user of that login, which then leaves the base.
  String EcrireAutreBase(const String& ANom, const String& ALogin) {
    const Cardinal n = CreerUtilisateur(u"Ancien", ALogin);
    // The copy below is taken from the disk, so the new user has to be saved first.
    EXPECT_TRUE(Gestion->Enregistrer());
    const String fichier = Chemin(Utf8Encode(ANom).c_str());
    // Called without options, copy_file throws when the target exists, so a test can use a given
    // ANom once.
    std::filesystem::copy_file(Utf8Encode(Gestion->GetNomFichier()), Utf8Encode(fichier));
    // Removed after the copy, the login exists in the written file and no longer in the live base.
    Service<IServiceUtilisateur>()->Supprimer(n);
    return fichier;
  }
  // The treatment runs as the user held by Connecte, and its file choice is replaced by a function
  // that records what it is offered. An empty AFichier plays a cancelled dialog.
  Ref<TTraitementImportProfilsDiffere> Traitement(const String& AVersion, const String& AFichier) {
    Ref<TTraitementImportProfilsDiffere> t(
        Creer<TTraitementImportProfilsDiffere>(AVersion, Ref<IUtilisateurConnecte>(static_cast<IUtilisateurConnecte*>(Connecte.get()))));
    // AFichier is captured by value because callers pass temporaries such as String(). The fixture
    // is captured by pointer, so the treatment must not outlive the test.
    t->ChoisirFichier = [this, AFichier](String& AChoisi, const String& ADossier) {
      // AChoisi comes in holding the proposed file and goes out holding the chosen one, so it is
      // recorded before being overwritten.
      Proposes.push_back(AChoisi);
      Dossiers.push_back(ADossier);
      if (AFichier.empty()) return false;
      AChoisi = AFichier;
      return true;
    };
    return t;
  }
  std::vector<String> Proposes, Dossiers;
};

}  // namespace

TEST_F(Recuperation, TheComboOffersFourVersionsTheSecondSelected) {
  TFicheListeUtilisateurs& fiche = Fiche(Spr);
  const std::vector<std::u16string> attendus{u"2014", u"2013", u"2012", u"2011"};
  EXPECT_EQ(fiche.CBVersions().Items(), attendus);
  // The index counts from 0, so 1 is "2013".
  EXPECT_EQ(fiche.CBVersions().ItemIndex(), 1);
}

TEST_F(Recuperation, EachVersionProposesItsOwnFile) {
  // The setting lives outside the fixture, so the last line of the test gives it a value again.
  // Here it makes the paths expected for 2012 and 2011 predictable.
  DossierAnciennesVersions() = Chemin("anciennes");
  // Fin is compared with the end of the proposed path, which leaves the beginning free where it
  // depends on the system folders.
  struct TCas {
    const char16_t* Nom;
    Integer Version;
    String Fin;
  };
  // The version is the year less 2002: 2014 gives 12 and 2011 gives 9. A year that is not offered,
  // 2010, gives 0; its empty Fin matches the end of whatever path is proposed, so that row checks
  // the version alone.
  const TCas cas[] = {
      {u"2014", 12, u"/SrvLicSV.Profils"},
      {u"2013", 11, u"/SrvLicSV2013.Profils"},
      {u"2012", 10, Chemin("anciennes") + u"/SOLVARA 2012/Réseau/SrvLicSV2012.Profils"},
      {u"2011", 9, Chemin("anciennes") + u"/SOLVARA 2011/Réseau/SrvLicSV2011.Profils"},
      {u"2010", 0, u""},
  };
  for (const TCas& c : cas) {
    Ref<TTraitementImportProfilsDiffere> t = Traitement(c.Nom, String());
    EXPECT_EQ(t->Version(), c.Version) << String(c.Nom).size();
    const String propose = t->FichierPropose();
    // The subtraction below is unsigned: a path shorter than Fin would wrap round and make substr
    // throw, so the test stops here instead.
    ASSERT_GE(propose.size(), c.Fin.size());
    EXPECT_EQ(propose.substr(propose.size() - c.Fin.size()), c.Fin);
  }
  // The versioned folders of 11 and 12 are those of this program's versions.
  EXPECT_NE(Traitement(u"2014", String())->FichierPropose().find(u"VERSION 12-0"), String::npos);
  EXPECT_NE(Traitement(u"2013", String())->FichierPropose().find(u"VERSION 11-0"), String::npos);
  DossierAnciennesVersions() = RacineDossiersSysteme() + u"/";
}

TEST_F(Recuperation, OnlyTheSupervisorReplacesTheUserBase) {
  const String fichier = EcrireAutreBase(u"ancienne.profils", u"ancien");
  // A potential administrator has rights of his own but is not the user NumeroSuperviseur gives,
  // which is the distinction under test.
  const Cardinal admin = CreerPotentiel(u"Admin", u"admin");
  // Refused at the button and again when the treatment runs.
  TFicheListeUtilisateurs& fiche = Fiche(admin);
  fiche.BtnValiderClick();
  Connecte->Numero = admin;
  Ref<TTraitementImportProfilsDiffere> t = Traitement(u"2013", fichier);
  // With Yes ready as the answer, an unchanged base can't be put down to a declined confirmation.
  Messages.Gestion->Reponse = mrYes;
  // Executer returns true here although the recovery is refused, as it also does for a cancelled
  // or declined one. Its result doesn't tell whether the base was replaced, hence the checks on
  // the users.
  EXPECT_TRUE(t->Executer());
  // One refusal comes from the button, the other from the treatment run directly.
  ASSERT_EQ(Messages.Gestion->Recus.size(), 2u);
  for (const TMessageAffiche& m : Messages.Gestion->Recus) {
    EXPECT_EQ(m.Message, u"Seul le SPR peut récupérer les utilisateurs d'une version précédente.");
    EXPECT_EQ(m.Titre, u"Récupération impossible !");
  }
  // The refusal comes before the file choice, so the recording function was not called.
  EXPECT_TRUE(Proposes.empty());
  // A search that finds no user gives 0.
  EXPECT_EQ(Utilisateurs().ChercherParLogin(std::u16string_view(u"ancien")), 0u);
  EXPECT_EQ(Connecte->Numero, admin);
}

TEST_F(Recuperation, TheSupervisorsConfirmedRecoveryReplacesTheBaseAndLocks) {
  const String fichier = EcrireAutreBase(u"ancienne.profils", u"ancien");
  // Created after the copy, "actuel" is in the live base and not in the file, while "ancien" is
  // the reverse. Together they show which base is in use.
  CreerUtilisateur(u"Actuel", u"actuel");
  Fiche(Spr);
  // Cancelled at the dialog, then answered No: nothing changes.
  Messages.Gestion->Reponse = mrNo;
  // The empty name cancels the file choice.
  EXPECT_TRUE(Traitement(u"2013", String())->Executer());
  EXPECT_TRUE(Traitement(u"2013", fichier)->Executer());
  // Two runs but one message: the cancelled run ended before the confirmation, and the other one
  // asked it and got No.
  ASSERT_EQ(Messages.Gestion->Recus.size(), 1u);
  // The question names the chosen file without its folder.
  EXPECT_EQ(Messages.Gestion->Recus[0].Message,
            u"Tous les utilisateurs, profils et plannings déjà existants vont être remplacés par ceux définis dans le fichier "
            u"ancienne.profils.\r\nConfirmez-vous cette récupération ?");
  EXPECT_NE(Utilisateurs().ChercherParLogin(std::u16string_view(u"actuel")), 0u);
  EXPECT_EQ(Connecte->Numero, Spr);
  // Both runs reached the file choice, including the one that was declined afterwards.
  ASSERT_EQ(Proposes.size(), 2u);
  EXPECT_EQ(Proposes[0], Traitement(u"2013", String())->FichierPropose());

  Messages.Gestion->Reponse = mrYes;
  EXPECT_TRUE(Traitement(u"2013", fichier)->Executer());
  // The number goes from Spr to 0, nobody connected, which is how the lock shows in the holder.
  EXPECT_EQ(Connecte->Numero, 0u);
  EXPECT_EQ(Utilisateurs().ChercherParLogin(std::u16string_view(u"actuel")), 0u);
  EXPECT_NE(Utilisateurs().ChercherParLogin(std::u16string_view(u"ancien")), 0u);
}

TEST_F(Recuperation, AnActiveControllerIsDeactivatedThenActivatedAgainAroundTheReplacement) {
  // The controller's server module over a settings file of the folder (TCP on a free loopback
  // port), published with its publication facade.
  std::ofstream(Utf8Encode(Chemin("ControleurSV.xcfg"))) << ParametresConnexionLoopback(PortLibre());
  // The stream that wrote the settings was a temporary, closed at the end of its statement, so the
  // file is complete when it is read here.
  Ref<IPersistanceParametresApplicatif> fichier = TPersistanceParametresApplicatif::Creer(Chemin("ControleurSV.xcfg"), nullptr);
  Ref<IStockageParametresConnexionServeur> stockage(Creer<TStockageParametresConnexionControleur>(fichier));
  // The test hands the treatment no controller: it publishes the settings storage, the publication
  // facade and the server under their interface identifiers.
  TSingletonDictionnaireExtensions::AjouterExtension(IStockageParametresConnexionServeur::iid, stockage.get());
  TGestionnaireInvocateursMultiples evenements;
  // The module receives a pointer to evenements, which is declared before it and is therefore
  // destroyed after it.
  TPossede<TModuleServeurControleurSV> module = CreerPossede<TModuleServeurControleurSV>(nullptr, &evenements, Chemin(""));
  Ref<IGestionPublicationControleur> publication(Creer<TGestionPublicationControleur>(Ref<IServeur>(module->Serveur()), stockage));
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionPublicationControleur::iid, publication.get());
  TSingletonDictionnaireExtensions::AjouterExtension(IServeur::iid, static_cast<IServeur*>(module->Serveur()));
  // Without an active server at the start there would be no deactivation to observe.
  ASSERT_TRUE(ActiverControleur(publication.get()));
  ASSERT_TRUE(module->Serveur()->EstActif());
  // Deactivated and activated again, as the server's own event says.
  std::vector<bool> etats;
  // The subscriber carries a bare pointer to etats, given back to the function as void*. The cast
  // must name the same vector type, and etats must live as long as the subscription.
  TEvenementChangementActivationTcp abonne{&etats, [](void* AEtats, const TEvenementChangementActivationTcp_Marque*, bool AActif) {
                                             static_cast<std::vector<bool>*>(AEtats)->push_back(AActif);
                                           }};
  auto activation = module->Serveur()->GestionnaireEvenements().GetInvocateur<TEvenementChangementActivationTcp>();
  // Subscribing after the first activation keeps that one out of etats, which then holds just the
  // changes made by the recovery.
  activation->AjouterAbonne(abonne);

  const String ancienne = EcrireAutreBase(u"ancienne.profils", u"ancien");
  // No screen is opened in this test, so the connected user is set directly.
  Connecte->Numero = Spr;
  Messages.Gestion->Reponse = mrYes;
  EXPECT_TRUE(Traitement(u"2013", ancienne)->Executer());
  ASSERT_FALSE(Messages.Gestion->Recus.empty());
  EXPECT_NE(Messages.Gestion->Recus[0].Message.find(u"\r\nPour cela le contrôleur va être désactivé.\r\n"), String::npos);
  // One deactivation followed by one activation, in that order and without repeats.
  EXPECT_EQ(etats, (std::vector<bool>{false, true}));
  EXPECT_TRUE(module->Serveur()->EstActif());
  EXPECT_EQ(Connecte->Numero, 0u);
  EXPECT_NE(Utilisateurs().ChercherParLogin(std::u16string_view(u"ancien")), 0u);

  // Unsubscribed first, so the deactivation below adds nothing to etats.
  activation->RetirerAbonne(abonne);
  DesactiverControleur(publication.get(), true);
  // The dictionary is reached through static calls and outlasts the test, while the published
  // objects are its locals; the entries go before they do.
  for (const TGUID& guid : {IServeur::iid, IGestionPublicationControleur::iid, IStockageParametresConnexionServeur::iid})
    TSingletonDictionnaireExtensions::SupprimerExtension(guid);
}

// Looking for the users of an earlier version creates none of its folders: the file dialog starts
// in the nearest folder above the proposed file that exists.
TEST_F(Recuperation, LookingForAnEarlierVersionCreatesNoFolder) {
  Fiche(Spr);
  // The special folders below a root of the test's own, which no other program fills.
  const std::filesystem::path racine = std::filesystem::path(Utf8Encode(Chemin("racine")));
  // The root has to exist so that the search for an existing folder above the proposed file can
  // end inside the test's own tree.
  std::filesystem::create_directories(racine);
  const char* avant = std::getenv("SOLVARA_RACINE");
  // The value is copied before setenv, which may invalidate the pointer getenv returned. An absent
  // variable gives a null pointer, from which no string may be built.
  const std::string ancienne = avant != nullptr ? avant : "";
  ::setenv("SOLVARA_RACINE", racine.c_str(), 1);
  // A destructor puts the variable back even when an ASSERT leaves the test early. Definie keeps a
  // variable that was absent apart from one that was set but empty.
  struct TRestitution {
    bool Definie;
    std::string Valeur;
    ~TRestitution() {
      if (Definie) ::setenv("SOLVARA_RACINE", Valeur.c_str(), 1);
      else ::unsetenv("SOLVARA_RACINE");
    }
  } restitution{avant != nullptr, ancienne};
  const String propose = Traitement(u"2013", String())->FichierPropose();
  const std::filesystem::path dossierVersion = std::filesystem::path(Utf8Encode(propose)).parent_path();
  // rfind from position 0 tests for a prefix. This check and the next make sure that the folder
  // whose absence is verified is the version's own, below the test's root.
  ASSERT_EQ(dossierVersion.string().rfind(racine.string(), 0), 0u);
  ASSERT_NE(dossierVersion.string().find("VERSION 11-0"), std::string::npos);
  // Working out the proposed path has created nothing; the same check after the run covers the
  // treatment itself.
  EXPECT_FALSE(std::filesystem::exists(dossierVersion));
  Messages.Gestion->Reponse = mrNo;
  EXPECT_TRUE(Traitement(u"2013", String())->Executer());
  EXPECT_FALSE(std::filesystem::exists(dossierVersion));
  ASSERT_EQ(Dossiers.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(Utf8Encode(Dossiers[0])));
  // The added slash makes the match end at a folder boundary, so the starting folder is a true
  // ancestor of the proposed file and not a neighbour whose name begins alike.
  EXPECT_EQ(propose.rfind(Dossiers[0] + u"/", 0), 0u);
}
