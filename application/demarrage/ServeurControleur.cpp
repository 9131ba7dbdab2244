/*
 * Sets up the controller's client/server object, activates it with stored connection settings and
 * counts the clients connected to it. The constructor fixes its identity, its UDP and TCP
 * communications and its default ports; Activer then lets the settings reader write through an
 * adapter straight into that object before starting it. The confirmation and the trace objects
 * created here work on the same server object, and the destructor deactivates it. Two free
 * functions publish and empty the manager in which the server registers its interlocutor.
 */
#include "application/demarrage/ServeurControleur.h"

#include <algorithm>

#include "application/demarrage/ControleurClientsConnectesAvantDesactivation.h"
#include "application/demarrage/Publications.h"
#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "foundation/support/String.h"
#include "web/traceurtcp/TraceurEvenementsTcp.h"

namespace {

// The client/server object as the connection settings see it.
class TParametresConnexionKv : public IParametresConnexionServeur {
 public:
  // Most settings go straight through to the server object, so reading them changes it at once.
  // The UDP permission is the exception: it lives only in this adapter, starts as true, and is
  // lost unless the caller queries UdpAutorise() before the adapter goes away.
  explicit TParametresConnexionKv(TKvClientServeur& AServeur) : FServeur(AServeur) {}
  virtual ~TParametresConnexionKv() = default;
  bool GetDeconnecterClientsMorts() override { return Tcp().DeconnecterClientsMorts(); }
  void SetDeconnecterClientsMorts(bool AValeur) override { Tcp().SetDeconnecterClientsMorts(AValeur); }
  bool GetUdpAutorise() override { return FUdpAutorise; }
  void SetUdpAutorise(bool AValeur) override { FUdpAutorise = AValeur; }
  String GetPortLocalUdp() override { return FServeur.GetPortUdp(); }
  void SetPortLocalUdp(const String& APort) override { FServeur.SetPortUdp(APort); }
  String GetPortLocalTcp() override { return FServeur.GetPortTcp(); }
  void SetPortLocalTcp(const String& APort) override { FServeur.SetPortTcp(APort); }
  String GetAdresseLocaleTcp() override { return Tcp().AdresseLocal; }
  void SetAdresseLocaleTcp(const String& AAdresse) override { Tcp().AdresseLocal = AAdresse; }
  void SetPortUdp(const String& APort) override { FServeur.SetPortUdp(APort); }
  void SetPortTcp(const String& APort) override { FServeur.SetPortTcp(APort); }
  bool UdpAutorise() const { return FUdpAutorise; }

 private:
  // Dereferences without a test, so a TCP communication must already be set on the server; the
  // TServeurControleur constructor does that.
  TCommunicationTcpServeur& Tcp() { return *FServeur.CommunicationTcp(); }
  TKvClientServeur& FServeur;
  bool FUdpAutorise = true;
};

}  // namespace

TServeurControleur::TServeurControleur(const String& ANomApplication) : FServeur(std::make_unique<TKvClientServeur>()) {
  FServeur->SetGenreApplication(GP_Controleur);
  FServeur->SetGenreProduit(PKV_SV);
  FServeur->SetNomApplication(ANomApplication);
  FServeur->SetCommunicationUdp(std::make_unique<TCommunicationUdpServeur>(nullptr, nullptr));
  FServeur->SetCommunicationTcp(std::make_unique<TCommunicationTcpServeur>());
  FServeur->SetPortTcp(PortParDefaut);
  FServeur->SetPortUdp(PortParDefaut);
}

TServeurControleur::~TServeurControleur() { Desactiver(); }

// Takes the manager from the published interfaces, so PublierGestionnaireInterlocuteurs comes
// first.
void TServeurControleur::EnregistrerInterlocuteurs() {
  Ref<TListeProxiesServicesInvocables> services(Creer<TListeProxiesServicesApplicatifServeur>());
  ObtenirIGestionnaireInterlocuteurs()->Ajouter(
      {8}, CreerInterlocuteurDiffusionTCP(8, nullptr, services, Ref<ICommuniquantReseau>(FServeur.get())));
}

// The callback captures this and counts the clients when it is called, not when it is created, so
// it must not be called once this object is destroyed.
Ref<IInterface> TServeurControleur::CreerConfirmationAvantDesactivation() {
  Ref<IControleurClientsConnectesAvantDesactivation> confirmation(
      Creer<TControleurClientsConnectesAvantDesactivationSVControleur>(FServeur.get(),
                                                                       [this] { return NombresClientsConnectes(); }));
  return Ref<IInterface>(confirmation.get());
}

Ref<IInterface> TServeurControleur::CreerTraceur(const String& ATemplate,
                                                 Ref<IPersistanceParametresApplicatif> AParametres) {
  Ref<ITraceurEvenementsTcp> traceur(
      Creer<TTraceurEvenementsTcp>(FServeur.get(), nullptr, nullptr, ATemplate, std::move(AParametres)));
  return Ref<IInterface>(traceur.get());
}

bool TServeurControleur::Activer(IStockageParametresConnexionServeur& AParametres) {
  TParametresConnexionKv parametres(*FServeur);
  AParametres.Lire(parametres);
  TypeContexteActivation contexte;
  // The protocol list is narrowed to TCP only when the settings just read forbid UDP; otherwise
  // the context keeps its default protocols. The test has to follow Lire, which may change the
  // flag.
  if (!parametres.UdpAutorise()) contexte.Protocoles = {TCP};
  return FServeur->Activer(contexte);
}

// Does nothing when the server is already inactive, so an explicit call followed by the
// destructor's is harmless. Exceptions are swallowed because one leaving the destructor would end
// the program.
void TServeurControleur::Desactiver() {
  if (!FServeur || !FServeur->EstActif()) return;
  try {
    TypeContexteDesactivation contexte;
    contexte.VerifierClients = false;
    FServeur->Desactiver(contexte, true);
  } catch (...) {
  }
}

String TServeurControleur::PortTcp() const {
  return FServeur->CommunicationTcp() ? IntToStr(FServeur->CommunicationTcp()->PortNum()) : String(u"0");
}

// Slots 0 to 3 count servers, HTTP servers, web services and relays; slots 4 to 9 split ordinary
// clients by GenreUtilisateur, with 5 and above sharing the last. A client of kind 2 adds to slot
// 6, one of kind 7 is capped at 5 and adds to slot 9. Other application kinds are not counted, and
// without a TCP communication every count is zero.
std::array<Integer, 10> TServeurControleur::NombresClientsConnectes() const {
  std::array<Integer, 10> nombres{};
  if (!FServeur || FServeur->CommunicationTcp() == nullptr) return nombres;
  TXiClientConnecte& table = FServeur->CommunicationTcp()->TableClientConnecte();
  for (Integer ident : table.Idents()) {
    const TypeClientIP* client = table.TrouverDIdent(ident);
    // The identifiers are listed first and looked up one by one, so an entry that is not found is
    // skipped.
    if (client == nullptr) continue;
    switch (client->GenreClient) {
      case GP_Serveur: ++nombres[0]; break;
      case GP_ServeurHttp: ++nombres[1]; break;
      case GP_ServiceWeb: ++nombres[2]; break;
      case GP_Relais: ++nombres[3]; break;
      case GP_Client: ++nombres[4 + std::min<Byte>(client->GenreUtilisateur, 5)]; break;
      default: break;
    }
  }
  return nombres;
}

void PublierGestionnaireInterlocuteurs() {
  Ref<IGestionnaireInterlocuteurs> interlocuteurs(Creer<TGestionnaireInterlocuteurs>());
  Publier({IGestionnaireInterlocuteurs::iid}, interlocuteurs.get());
}

// Without a published manager there is nothing to empty, and the call returns quietly.
void ViderInterlocuteurs() {
  Ref<IGestionnaireInterlocuteurs> interlocuteurs;
  if (EssayerObtenirIGestionnaireInterlocuteurs(interlocuteurs)) interlocuteurs->Vider();
}
