#pragma once
// A small instanciator of user-base pairs for the tests: the user base's customisation, the
// built-in article managers over the tables, and an optional rights hook.
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/instanciation/InstanciateurBaseUTI.h"
#include "userbase/netbase/InstanciateurBasesUTI.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

namespace essai {

class TInstanciateurBasesEssai : public TInstanciateurBaseUTI, public IInstanciateurBasesUTI {
  DECLARE_CLASS(TInstanciateurBasesEssai, TInstanciateurBaseUTI)
  INTERFACES(TInstanciateurBasesEssai, TInstanciateurBaseUTI, IInstanciateurBasesUTI)

 public:
  TInstanciateurBasesEssai() : TInstanciateurBaseUTI(Byte(1), false) {}
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }
  void CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) override {
    ABase.reset(::Creer<TBaseXiUTI>(OptionModele(), AOption));
    DeclarerGestionnairesArticlesInitiauxControleur(
        *ABase, Ref<ICreationArticlesUtilisateurs>(
                    ::Creer<TCreationArticlesUtilisateursTables>(ABase->XiUtilisateurs(), ABase->XiGroupes())));
    ANetBase.reset(::Creer<TNetBaseUTI>(Ref<IPersonnalisationNetBase>(static_cast<IPersonnalisationNetBase*>(this)), ABase.get()));
    ANetBase->SetInterventions(Interventions);
    if (ProduitsAcceptes != 0) ANetBase->DefinirProduitEtVersion(4, 2, ProduitsAcceptes);
    ++NombrePaires;
  }
  Ref<IInterventionsBaseUtilisateurs> Interventions;
  // Other products whose files the bases accept (bit n for product n); none by default.
  Word ProduitsAcceptes = 0;
  int NombrePaires = 0;
};

// The rights hook: counts its calls, gives administration groups a mark.
class TInterventionsEssai : public TObjetInterfacable, public IInterventionsBaseUtilisateurs {
  DECLARE_CLASS(TInterventionsEssai, TObjetInterfacable)
  INTERFACES(TInterventionsEssai, TObjetInterfacable, IInterventionsBaseUtilisateurs)

 public:
  TInterventionsEssai() : TObjetInterfacable(true) {}
  void AjusterGroupeAdministration(IInfosNetBase*, TypeGroupeUtilisateurs& AGroupe) override {
    ++Administration;
    AGroupe.Droits[GCM_VIESCOLAIRE] = {0xAD};
  }
  void MettreAJourDroitsGroupe(IInfosNetBase*, TypeGroupeUtilisateurs&) override { ++MisesAJour; }
  void FinLectureBase(const TypeVersion& AVersion) override { Versions.push_back(AVersion); }
  int Administration = 0;
  int MisesAJour = 0;
  std::vector<TypeVersion> Versions;
};

// A pair, the network database freed first.
struct Paire {
  std::unique_ptr<TBaseXiUTI> Base;
  std::unique_ptr<TNetBaseUTI> Net;
  Paire(TInstanciateurBasesEssai& AInstanciateur, Cardinal AOption = 0) { AInstanciateur.CreerBases(AOption, Base, Net); }
  ~Paire() { Net.reset(); }
};

}  // namespace essai
