#pragma once
// The confirmation before deactivating the controller: subscribed to the server's question before
// each deactivation, it refuses one asked with client verification while a data server is
// connected, with a recoverable error whose message says who is connected and asks for
// confirmation. The ten counts of connected clients (data servers, HTTP servers, web services,
// relays, then six kinds of users) come from a source the server layer gives. Main thread.
#include <array>
#include <functional>

#include "comm/clientserveur/KvClientServeur.h"

using TypeNombresClientsConnectes = std::array<Integer, 10>;
using TSourceClientsConnectes = std::function<TypeNombresClientsConnectes()>;

struct IControleurClientsConnectesAvantDesactivation : IInterface {
  DECLARE_IID(IControleurClientsConnectesAvantDesactivation, "{1B6ADD4B-A336-471C-A8C2-D54987E6EACA}")
};

class EErreurArretMiseEnServiceClientsConnectesSVControleur : public EErreurArretMiseEnServiceClientsConnectes {
  DECLARE_EXCEPTION_MEMBERS(EErreurArretMiseEnServiceClientsConnectesSVControleur,
                            EErreurArretMiseEnServiceClientsConnectes)

 public:
  EErreurArretMiseEnServiceClientsConnectesSVControleur(const String& ANomServeurDonnees,
                                                        const TypeNombresClientsConnectes& ANombres);
  const TypeNombresClientsConnectes& Nombres() const { return FNombres; }

 protected:
  String ConstruireTitre(const String&) const override { return String(); }
  String ConstruireMessage(const std::vector<String>& AClients) const override;

 private:
  TypeNombresClientsConnectes FNombres{};
};

// The lines of the message for those counts (empty when nobody is concerned).
String MessageClientsConnectes(const TypeNombresClientsConnectes& ANombres);

class TControleurClientsConnectesAvantDesactivation : public TObjetInterfacable,
                                                      public IControleurClientsConnectesAvantDesactivation {
  DECLARE_CLASS(TControleurClientsConnectesAvantDesactivation, TObjetInterfacable)
  INTERFACES(TControleurClientsConnectesAvantDesactivation, TObjetInterfacable,
             IControleurClientsConnectesAvantDesactivation)

 public:
  TControleurClientsConnectesAvantDesactivation(TKvClientServeur* AServeur, TSourceClientsConnectes ASource);
  // Unsubscribes from the former server first.
  void SetServeur(TKvClientServeur* AServeur);

 protected:
  ~TControleurClientsConnectesAvantDesactivation() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  virtual void SurQueryDesactivation(const TEvenementQueryDesactivation_Marque*, TypeContexteDesactivation&) {}
  TSourceClientsConnectes FSource;

 private:
  void Abonner(bool AAbonner);
  void Relayer(const TEvenementQueryDesactivation_Marque* AMarque, TypeContexteDesactivation& AContexte) {
    SurQueryDesactivation(AMarque, AContexte);
  }
  TKvClientServeur* FServeur = nullptr;
};

class TControleurClientsConnectesAvantDesactivationSVControleur : public TControleurClientsConnectesAvantDesactivation {
  DECLARE_CLASS(TControleurClientsConnectesAvantDesactivationSVControleur,
                TControleurClientsConnectesAvantDesactivation)

 public:
  using TControleurClientsConnectesAvantDesactivation::TControleurClientsConnectesAvantDesactivation;

 protected:
  ~TControleurClientsConnectesAvantDesactivationSVControleur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  void SurQueryDesactivation(const TEvenementQueryDesactivation_Marque*, TypeContexteDesactivation& AContexte) override;
};
