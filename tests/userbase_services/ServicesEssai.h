#pragma once
// A user base made by the server-side instanciator in a temporary folder, with its services, a
// connected user published in the service locator and a record of the change notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "store/modele/PublisherBaseXi.h"
#include "tests/commun/JournalNotificationsBU.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/services/InstanciateurBaseUTIServeur.h"
#include "userbase/services/ProxiesServicesLocauxUTI.h"
#include "userbase/services/ServicesEtatServeursUTI.h"
#include "userbase/services/ServicesServeursUTI.h"
#include "userbase/services/ServicesUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

// What a refusal must leave untouched: the content of every table.
struct Cliche {
  std::vector<TBytes> Tables;
  explicit Cliche(TBaseXiUTI& ABase) : Tables(Contenu(ABase)) {}
  bool operator==(const Cliche&) const = default;
};

// The message of the exception AAppel raises, "(aucune exception)" when it returns.
inline std::string Message(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return Utf8Encode(e.Message());
  }
  return "(aucune exception)";
}

// The live base as the connected user sees it.
class TAccesBaseEssai : public TObjetInterfacable, public IAccesBaseUtilisateurs {
  INTERFACES(TAccesBaseEssai, TObjetInterfacable, IAccesBaseUtilisateurs)

 public:
  explicit TAccesBaseEssai(TBaseXiUTI* ABase) : TObjetInterfacable(true), B(ABase) {}
  Byte ModeBase() override { return 1; }
  TXiUtilisateur* XiUtilisateur() override { return B->XiUtilisateurs(); }
  TXiGroupeUtilisateurs* XiGroupeUtilisateurs() override { return B->XiGroupes(); }
  TXiAffectationUtilisateur* XiAffectationUtilisateur() override { return B->XiAffectations(); }
  TXiServeurDonnees* XiServeurDonnees() override { return B->XiServeursDonnees(); }
  TXiServeurSecondaire* XiServeurSecondaire() override { return B->XiServeursSecondaires(); }
  TXiBrisquel* XiBrisquel() override { return B->XiBrisquel(); }
  bool NetXiPresent() override { return true; }
  void AvantModificationNetXi(TypeGenreModifBU, Cardinal) override {}
  void ApresModificationNetXi(TypeGenreModifBU, Cardinal) override {}
  TBaseXiUTI* B;
};

// Every notification of the hub as "table/kind/Ident".
using TJournalNotifications = essai::TJournalNotificationsBU;

// A failure in the middle of a service: the ARang-th change of kind AGenre ("AvantSuppression",
// "ApresCreation"...) published for ATable inside the service raises "panne", while the service's
// transaction is still open.
class TSaboteurTable {
 public:
  TSaboteurTable(TBaseXi& ABase, TCustomXi* ATable, String AGenre, int ARang)
      : FBase(ABase), FTable(ATable), FGenre(std::move(AGenre)), FRang(ARang) {
    FBase.Publisher().AbonnerTable(FTable, Rappel());
  }
  ~TSaboteurTable() { FBase.Publisher().DesabonnerTable(FTable, Rappel()); }
  TSaboteurTable(const TSaboteurTable&) = delete;
  TSaboteurTable& operator=(const TSaboteurTable&) = delete;
  void Recevoir(TPublisher*, const TypeCheminEvenement& ASegments, void*) {
    if (std::find(ASegments.begin(), ASegments.end(), FGenre) != ASegments.end() && ++FCompte == FRang)
      throw Exception(u"panne");
  }

 private:
  TypeCallbackNotification Rappel() { return TypeCallbackNotification::De<&TSaboteurTable::Recevoir>(this); }
  TBaseXi& FBase;
  TCustomXi* FTable;
  String FGenre;
  int FRang;
  int FCompte = 0;
};

// One pair of the instanciator, its file created in the folder.
struct TPaireServices {
  std::unique_ptr<TBaseXiUTI> Base;
  std::unique_ptr<TNetBaseUTI> Net;
  TPaireServices(TInstanciateurBaseUTIServeur& AInstanciateur, Cardinal AOption, const String& AFichier) {
    AInstanciateur.CreerBases(AOption, Base, Net);
    Net->CreerBase(AFichier, {GOF_LectureEcriture});
    if (Base->XiUtilisateurs()->GetNombreArticles() == 0) Base->CreerArticlesInitiaux(nullptr, false);
  }
  ~TPaireServices() { Net.reset(); }
  TProxiesServicesLocauxUTI& Liste() const {
    return *dynamic_cast<TProxiesServicesLocauxUTI*>(ObjetDeInterface(Net->GetListeProxiesLocale().get()));
  }
  template <class I>
  Ref<I> Service() const {
    return Liste().GetServiceParType<I>();
  }
};

class ServicesEssai : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    P = std::make_unique<TPaireServices>(*Inst, OptionBase(), Chemin("base.profils"));
    Acces = Ref<TAccesBaseEssai>(Creer<TAccesBaseEssai>(P->Base.get()));
    Connecte = Ref<IGestionUtilisateurConnecte>(
        Creer<TGestionUtilisateurConnecte>(Ref<IAccesBaseUtilisateurs>(static_cast<IAccesBaseUtilisateurs*>(Acces.get()))));
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionUtilisateurConnecte::iid, Connecte.get());
    Connecte->DefinirSuperviseur();
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionUtilisateurConnecte::iid);
    P.reset();
    DossierTemporaire::TearDown();
  }
  // The instanciator's option of the pair: 1, a base whose changes are not saved at once.
  virtual Cardinal OptionBase() const { return 1; }
  TXiUtilisateur& Utilisateurs() { return *P->Base->XiUtilisateurs(); }
  TXiGroupeUtilisateurs& Groupes() { return *P->Base->XiGroupes(); }
  TXiAffectationUtilisateur& Affectations() { return *P->Base->XiAffectations(); }
  Cardinal Ident(TXiClientServeur_& ATable, Cardinal N) { return ATable.IdentParNumero(N); }
  Cardinal CreerUtilisateur(const String& ANom, const String& ALogin, TypeGenreUtilisateur AGenre = GU_Standard) {
    Cardinal n = 0;
    P->Service<IServiceUtilisateur>()->Creer(u"M.", ANom, u"", TypeLoginChiffre::DepuisTexte(ALogin), AGenre, n);
    return n;
  }
  Cardinal CreerGroupe(const String& ANom, TypeGenreAutorisation AAutorisation = GA_Modif) {
    Cardinal n = 0;
    P->Service<IServiceGroupeUtilisateurs>()->Creer(AAutorisation, ANom, {}, {}, n);
    return n;
  }
  Cardinal CreerServeur(const String& ANom) {
    TypeServeurDonnees s = P->Base->XiServeursDonnees()->NouvelArticle();
    s.GUID = ANom + u"-guid";
    s.NomSysteme = ANom;
    s.NomPublie = ANom;
    return P->Base->XiServeursDonnees()->CreerArticle(s);
  }
  Cardinal Affecter(Cardinal AServeur, Cardinal AUtilisateur, Cardinal AGroupe) {
    Cardinal n = 0;
    P->Service<IServiceAffectationUtilisateur>()->Creer(AServeur, AUtilisateur, AGroupe, n);
    return n;
  }

  Ref<TInstanciateurBaseUTIServeur> Inst{Creer<TInstanciateurBaseUTIServeur>(Byte(1))};
  std::unique_ptr<TPaireServices> P;
  Ref<TAccesBaseEssai> Acces;
  Ref<IGestionUtilisateurConnecte> Connecte;
};

}  // namespace essai
