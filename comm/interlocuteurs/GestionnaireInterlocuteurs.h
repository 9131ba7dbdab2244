#pragma once
// The registry of interlocutors by integer identifier (the identifier an order carries), published
// in the service locator by the application. Registering under an identifier already used fails
// and changes nothing (not even for the other identifiers of the call). Main thread only.
#include <map>
#include <vector>

#include "comm/proxies/Interlocuteur.h"
#include "foundation/objets/DictionnaireExtensions.h"

struct IGestionnaireInterlocuteurs : IInterface {
  DECLARE_IID(IGestionnaireInterlocuteurs, "{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}")
  // Raises EListError "Doublons non autorisés" when one of the identifiers is registered already.
  virtual void Ajouter(const std::vector<Integer>& AIdentifiants, const Ref<IInterlocuteur>& AInterlocuteur) = 0;
  virtual bool Trouver(Integer AIdentifiant, Ref<IInterlocuteur>& AInterlocuteur) = 0;
  // Empties the proxy lists of every interlocutor (its own and its manager's), then the registry.
  virtual void Vider() = 0;
};
DECLARE_OBTENIR(IGestionnaireInterlocuteurs)

class TGestionnaireInterlocuteurs : public TObjetInterfacable, public IGestionnaireInterlocuteurs {
  DECLARE_CLASS(TGestionnaireInterlocuteurs, TObjetInterfacable)
  INTERFACES(TGestionnaireInterlocuteurs, TObjetInterfacable, IGestionnaireInterlocuteurs)

 public:
  TGestionnaireInterlocuteurs() : TObjetInterfacable(true) {}
  void Ajouter(const std::vector<Integer>& AIdentifiants, const Ref<IInterlocuteur>& AInterlocuteur) override;
  bool Trouver(Integer AIdentifiant, Ref<IInterlocuteur>& AInterlocuteur) override;
  void Vider() override;
  std::size_t Count() const { return FInterlocuteurs.size(); }

 protected:
  ~TGestionnaireInterlocuteurs() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  std::map<Integer, Ref<IInterlocuteur>> FInterlocuteurs;
};

// The local proxy list of the interlocutor registered under the identifier; none when the
// registry is not published or the identifier unknown.
TListeProxiesServicesInvocables* ListeProxiesInterlocuteur(Integer AIdentifiant);
