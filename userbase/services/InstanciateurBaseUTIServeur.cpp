/*
 * Builds user bases in pairs, a model and the network database over it, and wires them to local
 * services. The model is made first because the network database and the service list both receive
 * a pointer to it. One list of proxies then serves the network database, the notifications and the
 * creation of built-in articles. Publication comes last and goes through an adapter that forwards
 * the list to a registered interlocutor. Option word 0 decides which pair may be published, both
 * at creation and on a later request.
 */
#include "userbase/services/InstanciateurBaseUTIServeur.h"

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "userbase/notification/AssociationTransactionsNotificationsBU.h"
#include "userbase/initiaux/GestionnaireArticlesInitiauxUTI.h"
#include "userbase/services/ProxiesServicesLocauxUTI.h"
#include "userbase/services/ServicesUTI.h"

namespace {

// An interlocutor as the target of a published base: the base's list is registered with it.
class TCibleInterlocuteur : public TObjetInterfacable, public ICibleServicesBase {
  DECLARE_CLASS(TCibleInterlocuteur, TObjetInterfacable)
  INTERFACES(TCibleInterlocuteur, TObjetInterfacable, ICibleServicesBase)

 public:
  // The adapter shares ownership of the interlocutor, so the interlocutor lives at least as long
  // as the target.
  explicit TCibleInterlocuteur(Ref<IInterlocuteur> AInterlocuteur)
      : TObjetInterfacable(true), FInterlocuteur(std::move(AInterlocuteur)) {}
  void AjouterListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) override {
    FInterlocuteur->EnregistrerListeProxies(Liste(AListe));
  }
  void RetirerListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) override {
    FInterlocuteur->DesenregistrerListeProxies(Liste(AListe));
  }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override {
    FInterlocuteur->SetContexteSerialisation(AContexte);
  }

 private:
  // The interlocutor takes the concrete list class, so the interface is traced back to its object
  // and cast. An interface whose object is of another class gives a null pointer, which is passed
  // on as it is.
  static TListeProxiesServicesInvocables* Liste(const Ref<IListeProxiesServicesInvocables>& AListe) {
    return dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(AListe.get()));
  }
  Ref<IInterlocuteur> FInterlocuteur;
};

}  // namespace

void TInstanciateurBaseUTIServeur::CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase,
                                              std::unique_ptr<TNetBaseUTI>& ANetBase) {
  // The order matters: the pair must exist before the association is attached to the model, and
  // the services must be installed before the base is published, since publishing registers the
  // list.
  CreerPaire(AOption, ABase, ANetBase);
  // The changes made in a transaction of this pair reach the handlers when it commits; the model
  // owns the association, which ends before its tables are freed.
  ABase->AjouterObjet(new TAssociationTransactionsNotificationsBU(ABase.get()));
  ApresCreationBases(AOption, *ABase, *ANetBase);
  if (AOption == 0) PublierBase(ANetBase.get());
}

// A null database, or one without a model, is ignored. With option word 0 the inherited
// publication runs; with 1, for example, the call returns without effect.
void TInstanciateurBaseUTIServeur::PublierSiPossible(TNetBase* ABase) {
  // The model keeps the option word of its pair.
  if (ABase != nullptr && ABase->GetBaseXi() != nullptr && ABase->GetBaseXi()->Options() == 0)
    TInstanciateurBaseUTI::PublierSiPossible(ABase);
}

void TInstanciateurBaseUTIServeur::CreerPaire(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase,
                                              std::unique_ptr<TNetBaseUTI>& ANetBase) {
  ABase.reset(::Creer<TBaseXiUTI>(OptionModele(), AOption));
  // The instanciator passes itself as the customisation of the network database, which also gets
  // the plain pointer to the model created just above.
  ANetBase.reset(::Creer<TNetBaseUTI>(Ref<IPersonnalisationNetBase>(static_cast<IPersonnalisationNetBase*>(this)), ABase.get()));
}

void TInstanciateurBaseUTIServeur::ApresCreationBases(Cardinal, TBaseXiUTI& ABase, TNetBaseUTI& ANetBase) {
  Ref<TProxiesServicesLocauxUTI> liste(::Creer<TProxiesServicesLocauxUTI>(&ABase));
  ANetBase.SetListeProxies(Ref<IListeProxiesServicesInvocables>(liste.get()));
  // The invoker is installed on the list before the article handlers are declared, because those
  // handlers create users and groups through services of this same list.
  liste->SetInvocateurNotifications(Ref<IInvocateurService>(InstallerNotificationsBaseUtilisateurs(&ANetBase).get()));
  DeclarerGestionnairesArticlesInitiauxControleur(
      ABase, Ref<ICreationArticlesUtilisateurs>(::Creer<TCreationArticlesUtilisateursServices>(liste.get())));
}

Ref<ICibleServicesBase> TInstanciateurBaseUTIServeur::GetCibleServices() {
  Ref<IGestionnaireInterlocuteurs> registre;
  Ref<IInterlocuteur> interlocuteur;
  // The tests run left to right, so the registry is used only once it was obtained and is not
  // null. No registry, or no interlocutor under 8, gives a null target.
  if (!EssayerObtenirIGestionnaireInterlocuteurs(registre) || !registre || !registre->Trouver(kInterlocuteurBasePubliee, interlocuteur))
    return nullptr;
  return Ref<ICibleServicesBase>(::Creer<TCibleInterlocuteur>(std::move(interlocuteur)));
}
