#pragma once
// A live user base made by the services' instanciator, owned by the base manager, its file in a
// temporary folder; the supervisor as the connected user; every change notification recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/dossiers/DossierSpecial.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "tests/foundation/DossierTemporaire.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

// Every notification of the hub, whichever base it names.
struct TNotificationsRecues {
  std::vector<std::string> Appels;
  void U(TypeGenreModifBU G, Cardinal I, TXiUtilisateur*) { Noter("U", G, I); }
  void G(TypeGenreModifBU G, Cardinal I, TXiGroupeUtilisateurs*) { Noter("G", G, I); }
  void A(TypeGenreModifBU G, Cardinal I, TXiAffectationUtilisateur*) { Noter("A", G, I); }
  void D(TypeGenreModifBU G, Cardinal I, TXiServeurDonnees*) { Noter("D", G, I); }
  void S(TypeGenreModifBU G, Cardinal I, TXiServeurSecondaire*) { Noter("S", G, I); }
  void Noter(const char* T, TypeGenreModifBU G, Cardinal I) {
    Appels.push_back(std::string(T) + "/" + std::to_string(G) + "/" + std::to_string(I));
  }
  TNotificationsRecues() {
    AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TNotificationsRecues::U>(this));
    AjouterNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TNotificationsRecues::G>(this));
    AjouterNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs::De<&TNotificationsRecues::A>(this));
    AjouterNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees::De<&TNotificationsRecues::D>(this));
    AjouterNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires::De<&TNotificationsRecues::S>(this));
  }
  ~TNotificationsRecues() {
    RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs::De<&TNotificationsRecues::U>(this));
    RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs::De<&TNotificationsRecues::G>(this));
    RetirerNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs::De<&TNotificationsRecues::A>(this));
    RetirerNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees::De<&TNotificationsRecues::D>(this));
    RetirerNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires::De<&TNotificationsRecues::S>(this));
  }
};

class BaseVivanteEssai : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    Gestion = Ref<TGestionBaseUtilisateurs>(Creer<TGestionBaseUtilisateurs>(
        Ref<IInstanciateurBasesUTI>(static_cast<IInstanciateurBasesUTI*>(Inst.get())), String(), nullptr, nullptr));
    Gestion->SetNomFichier(Chemin("SrvLicSV.profils"));
    Gestion->Instancier();
    ASSERT_EQ(Gestion->Charger(true), RCB_Cree);
    Connecte = Ref<IGestionUtilisateurConnecte>(Creer<TGestionUtilisateurConnecte>(
        Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Gestion.get()))));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Connecte.get());
    Connecte->DefinirSuperviseur();
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    Connecte = nullptr;
    Gestion->Liberer();
    Gestion = nullptr;
    DossierTemporaire::TearDown();
  }
  TBaseXiUTI& Base() { return *Gestion->BaseXiUTI(); }

  Ref<TInstanciateurBaseUTIServeur> Inst{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  Ref<TGestionBaseUtilisateurs> Gestion;
  Ref<IGestionUtilisateurConnecte> Connecte;
};

}  // namespace essai
