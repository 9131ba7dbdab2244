#pragma once
// TModuleServeurControleurSV: the controller's network server module. It owns the server object
// (TKvServeurControleur: kind GP_Controleur, product PKV_SV, name "SV", both ports "49300"), its
// blacklist, its presence-request limit, its activation guard and its security parameters
// (published as IAdminParametresSecuriteClientServeur while the module lives). It gives the server
// to the connection settings (published IStockageParametresConnexionServeur, read at once), empties
// the file name of every host announcement, deactivates the server silently when another
// controller answers the UDP server's request at activation, and marks a launched data server or secondary server stopped
// (for the controller itself, IdentConnexionControleur) when its connection goes away.
// Not freed at zero count (its owner frees it). Main thread only.
#include <functional>
#include <memory>

#include "comm/serveur/KvServeur.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "userbase/parametres/StockageParametresConnexionServeur.h"

class TClassBlackListageClientServeur;
class TClassLimitationDemandeDePresence;
class TControleurBlacklistageAvantActivation;
class TParametreSecuriteClientServeur;

// IServeur as the connection settings see it.
class TParametresConnexionIServeur : public IParametresConnexionServeur {
 public:
  explicit TParametresConnexionIServeur(IServeur& AServeur) : FServeur(AServeur) {}
  virtual ~TParametresConnexionIServeur() = default;
  bool GetDeconnecterClientsMorts() override { return FServeur.GetDeconnecterClientsMorts(); }
  void SetDeconnecterClientsMorts(bool AValeur) override { FServeur.SetDeconnecterClientsMorts(AValeur); }
  bool GetUdpAutorise() override { return FServeur.GetUdpAutorise(); }
  void SetUdpAutorise(bool AValeur) override { FServeur.SetUdpAutorise(AValeur); }
  String GetPortLocalUdp() override { return FServeur.GetPortLocalUdp(); }
  void SetPortLocalUdp(const String& APort) override { FServeur.SetPortLocalUdp(APort); }
  String GetPortLocalTcp() override { return FServeur.GetPortLocalTcp(); }
  void SetPortLocalTcp(const String& APort) override { FServeur.SetPortLocalTcp(APort); }
  String GetAdresseLocaleTcp() override { return FServeur.GetAdresseLocaleTcp(); }
  void SetAdresseLocaleTcp(const String& AAdresse) override { FServeur.SetAdresseLocaleTcp(AAdresse); }
  void SetPortUdp(const String& APort) override { FServeur.SetPortUdp(APort); }
  void SetPortTcp(const String& APort) override { FServeur.SetPortTcp(APort); }

 private:
  IServeur& FServeur;
};

class TModuleServeurControleurSV : public TObjetInterfacable {
  DECLARE_CLASS(TModuleServeurControleurSV, TObjetInterfacable)

 public:
  static constexpr char16_t PortParDefaut[] = u"49300";

  // AParametres: the application's settings file (security section); AEvenements kept, not owned;
  // ADossierApplication: where the connection logs go ("<it>Journaux/connexions_controleur").
  // Raises when no IStockageParametresConnexionServeur is published.
  TModuleServeurControleurSV(Ref<IPersistanceParametresApplicatif> AParametres, TGestionnaireInvocateursMultiples* AEvenements,
                             const String& ADossierApplication);

  TKvServeurControleur* Serveur() const { return FServeur.get(); }
  TClassBlackListageClientServeur* BlackListe() const { return FBlackList.get(); }
  TParametreSecuriteClientServeur* ParametresSecurite() const { return FParametresSecurite.get(); }

  // The state services that mark a server stopped (number, connection standing for the caller);
  // the user-base services set them. Unset, a lost server changes no state.
  using TArretServeur = std::function<void(Cardinal ANumero, Integer AIdentConnexion)>;
  TArretServeur ServeurDonneesArrete, ServeurSecondaireArrete;
  // What the two above are in every module created afterwards (set once by the user-base
  // components at start-up; none by default).
  static void DefinirArretsParDefaut(TArretServeur AServeurDonnees, TArretServeur AServeurSecondaire);
  // The user base whose server tables are read; unset, the published one.
  void SetBaseUtilisateurs(Ref<IAccesBaseUtilisateurs> ABase) { FBase = std::move(ABase); }

  // Handler of the UDP communication: another server answered on the same port.
  void SurAutreControleurDetecte(const sockaddr_in& AAdresse, const TypeClientIP& AServeur);

 protected:
  ~TModuleServeurControleurSV() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void SurChangementsClientsConnectes(const TEvenementChangementsClientsConnectes_Marque*,
                                      TypeGenreChangementTableCommunication AChangement,
                                      const TypeTableauInfosConnexions& AInfos);
  Ref<IAccesBaseUtilisateurs> BaseUtilisateurs() const;

  // Freed last to first: the limit and the blacklist outlive the server that uses them.
  std::unique_ptr<TClassLimitationDemandeDePresence> FLimitation;
  std::unique_ptr<TClassBlackListageClientServeur> FBlackList;
  TPossede<TKvServeurControleur> FServeur;
  Ref<TParametreSecuriteClientServeur> FParametresSecurite;
  std::unique_ptr<TControleurBlacklistageAvantActivation> FGarde;
  Ref<IPersistanceParametresApplicatif> FParametres;
  TGestionnaireInvocateursMultiples* FEvenements;
  Ref<IAccesBaseUtilisateurs> FBase;
};
