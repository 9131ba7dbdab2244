#pragma once
// The users tab's tests: a real user base in a temporary folder (published, its services live),
// the skin "Azur" published, a form that hosts the screens offscreen, the in-place entries driven
// by a script run while the loop is idle, every message box recorded (answered by Reponse), and the
// connected administrator of the main window played by a plain holder of a user number.
#include <QTest>

#include <memory>

#include "admin/utilisateurs/FicheListeUtilisateurs.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/import_ecrans/EcransEssai.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "tests/userbase_acces/GestionEssai.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/tables/XiAffectationUtilisateur.h"

namespace essai {

// Holds the number the main window would hold; a user unlocks, none locks.
class TUtilisateurConnecteEssai : public TObjetInterfacable, public IUtilisateurConnecte {
  INTERFACES(TUtilisateurConnecteEssai, TObjetInterfacable, IUtilisateurConnecte)

 public:
  TUtilisateurConnecteEssai() : TObjetInterfacable(true) {}
  Cardinal Utilisateur() override { return Numero; }
  void SetUtilisateur(Cardinal ANumero) override { Numero = ANumero; }
  String LoginUtilisateur() override { return String(); }
  Cardinal Numero = 0;
};

class UtilisateursEssai : public GestionEssai {
 protected:
  void SetUp() override {
    GestionEssai::SetUp();
    Publier();
    Ouvrir();
    Skin = std::make_unique<TSkinPublie>();
    Skin->Gestion->AppliquerSkin(&Hote, 1);
    Hote.SetBounds(10, 10, 820, 360);
    Spr = Utilisateurs().NumeroSuperviseur();
    Connecte = Ref<TUtilisateurConnecteEssai>(Creer<TUtilisateurConnecteEssai>());
  }
  void TearDown() override {
    FFiche.reset();
    Skin.reset();
    GestionEssai::TearDown();
  }
  // The users tab in the host, the given user connected.
  TFicheListeUtilisateurs& Fiche(Cardinal AConnecte) {
    Connecte->Numero = AConnecte;
    FFiche = CreerKvFrame<TFicheListeUtilisateurs>(&Hote);
    FFiche->SetBounds(0, 0, Hote.ClientWidth(), Hote.ClientHeight());
    FFiche->SetUtilisateurConnecte(Connecte.get());
    Hote.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Hote.Handle()));
    return *FFiche;
  }
  TQuilloStringList& Liste() { return FFiche->ListeUtilisateurs().Liste(); }
  // The edit of a cell of a user's row, as the list runs it.
  bool Editer(const std::u16string& AColonne, Cardinal AUtilisateur) {
    TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
    bool continuer = false;
    FFiche->EditerCellule(AColonne, FFiche->RangeeDeUtilisateur(AUtilisateur), touche, continuer);
    return continuer;
  }
  std::vector<String> Textes() const {
    std::vector<String> r;
    for (const TMessageAffiche& m : Messages.Gestion->Recus) r.push_back(m.Message);
    return r;
  }
  Cardinal CreerPotentiel(const String& ANom, const String& ALogin) {
    const Cardinal n = CreerUtilisateur(ANom, ALogin);
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(n, true);
    return n;
  }
  void Affecter(Cardinal AUtilisateur, Cardinal AGroupe, Cardinal AServeur) {
    Cardinal a = 0;
    Service<IServiceAffectationUtilisateur>()->Creer(AServeur, AUtilisateur, AGroupe, a);
  }

  TScriptSaisie Script;
  TPileMessagesEnregistres Messages;
  std::unique_ptr<TSkinPublie> Skin;
  TFicheKv Hote;
  Ref<TUtilisateurConnecteEssai> Connecte;
  Cardinal Spr = 0;
  std::unique_ptr<TFicheListeUtilisateurs> FFiche;
};

}  // namespace essai
