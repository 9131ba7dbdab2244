#pragma once
// The frame of the services that change the user base: the checks of built-in articles, the
// transactions the services open themselves, the binding of article-number parameters and the
// check of the caller of a call that came from another process.
#include "comm/proxies/ServiceGestionProxies.h"
#include "store/modele/TransactionBase.h"
#include "userbase/base/BaseXiUTI.h"

class TListeProxiesServicesInvocables;

// The base of every service of an object model: the user base and its client/server multi-invoker
// manager, taken from the base at construction.
class TServiceBase : public TServiceInvocable {
  DECLARE_CLASS(TServiceBase, TServiceInvocable)

 public:
  TServiceBase(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase);

 protected:
  // EExceptionArticleInexistant when N is not a live article (0 included), then the exception of
  // TResultatBaseArticleParDefaut ("Le traitement n'est pas autorisé sur un article par défaut")
  // when the table refuses to modify (delete) it.
  static void VerifierModificationAutorisee(TXiClientServeur_* ATable, Cardinal N);
  static void VerifierSuppressionAutorisee(TXiClientServeur_* ATable, Cardinal N);
  // Installs the number serialiser of ATable on parameter AParametre (a dotted name) of AMethode;
  // raises when the description has no such parameter.
  static void LierParametreNumero(IInfoServiceInvocable* ADescription, const String& AMethode, const String& AParametre,
                                  TXiClientServeur_* ATable);
  // The description of the service I with the bindings made by ALier, offered to the client kinds
  // of AMasque, declared into the list under I's GUID.
  template <class I, class F>
  void DeclarerService(Cardinal AMasque, F&& ALier) {
    Ref<IInfoServiceInvocable> description = TInfoServiceInvocableAuto::Pour<I>();
    ALier(description.get());
    DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(description, AMasque, false)));
  }

  TBaseXiUTI* Base() const { return FBase; }
  const Ref<IGestionnaireInvocateursMultiplesCS>& GestionnaireInvocateurs() const { return FGestInvocateursCS; }

 private:
  TBaseXiUTI* FBase;  // not owned: the base outlives its services
  Ref<IGestionnaireInvocateursMultiplesCS> FGestInvocateursCS;
};

class TServiceBaseTransactionnel : public TServiceBase {
  DECLARE_CLASS(TServiceBaseTransactionnel, TServiceBase)

 public:
  using TServiceBase::TServiceBase;

 protected:
  // A transaction on the base in normal mode.
  Ref<ITransactionBase> CreerTransaction();
  // Runs AOperation in a transaction of its own: committed when it returns, rolled back (and the
  // exception raised again) when it raises.
  template <class F>
  void EnTransaction(F&& AOperation) {
    Ref<ITransactionBase> transaction = CreerTransaction();
    try {
      AOperation();
    } catch (...) {
      if (transaction) transaction->Annuler();
      throw;
    }
    if (transaction) transaction->Valider();
  }
};

// The services that work on the whole user base.
class TServiceBaseUtilisateurs : public TServiceBaseTransactionnel {
  DECLARE_CLASS(TServiceBaseUtilisateurs, TServiceBaseTransactionnel)

 public:
  using TServiceBaseTransactionnel::TServiceBaseTransactionnel;

 protected:
  // A service of the same list, by interface.
  template <class I>
  Ref<I> Service() const {
    Ref<I> service = Liste()->template GetServiceParType<I>();
    if (!service) throw Exception(u"Service non recensé");
    return service;
  }
};

// Who may call the services from another process. A call runs for the connection recorded in
// the connected-user context (none: a local call, never checked). Management needs an
// administrator of the base or a logged-in server process of the suite (GP_Serveur,
// GP_ServeurHttp); the online accounts also accept a logged-in relay or web service; the run
// states of the servers take a logged-in server process alone (GP_Serveur, GP_ServeurHttp,
// GP_Relais, GP_ServiceWeb), never a user for being an administrator.
enum TypeDroitAppelServicesUTI : Byte { DASU_Gestion, DASU_Brisquel, DASU_EtatServeur };
// Raises "Opération refusée : l'appelant n'a pas les droits nécessaires" when the caller may not.
void VerifierAppelantServicesUTI(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit);
struct TypeClientIP;
// Whether a logged-in connection (the kind its login was granted for, the user it logged in
// with) may call what takes ADroit: the same rule, before anything is called (the TCP server
// gives the messages of a whole-base import only to the connections that may make one).
bool ConnexionAutoriseeServicesUTI(TBaseXiUTI* ABase, TypeDroitAppelServicesUTI ADroit, const TypeClientIP& AClient);
// Whether the current work runs for a connection of another process.
bool AppelDistantServicesUTI();
