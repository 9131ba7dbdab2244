#pragma once
// A stand-in for the machine's update service: the server end of its pipe (message mode, client
// kind 0x40) in the current pipes folder, offering IServiceServeurSvcMaj with the answers the test
// sets and recording every call; it tells each client that connects that it is ready
// (PretAServir, posted to the main loop) unless asked not to, and can ask the last one to stop for
// an update. Driven by the main loop of the process that runs it.
#include <functional>
#include <string>
#include <vector>

#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "comm/canal/PointDAttache.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/String.h"
#include "internet/majclient/ClientBasNiveauSvcMaj.h"
#include "platform/vcl/Application.h"

namespace essai {

class TServiceServeurSvcMajEssai : public TServiceInvocable, public IServiceServeurSvcMaj {
  DECLARE_CLASS(TServiceServeurSvcMajEssai, TServiceInvocable)
  INTERFACES(TServiceServeurSvcMajEssai, TServiceInvocable, IServiceServeurSvcMaj)

 public:
  using TServiceInvocable::TServiceInvocable;

  // The answers.
  TypeVersion DerniereVersion;
  bool Disponible = false;
  bool Accessible = true;
  Integer AutresClients = 0;
  String Journal;
  // Raised by the next call, when set (then cleared).
  std::function<void()> Lever;
  // Run at every call, after Lever, with the call as recorded (it may raise, or call the client).
  std::function<void(const std::string& AAppel)> SurAppel;
  // Every call, as "Name arguments".
  std::vector<std::string> Appels;

  void ChangerOptionsMaj(Cardinal AIdProcessus, const TypeOptionsSvcMaj& AOptionsMaj, Integer AHeureMaj) override {
    Noter("ChangerOptionsMaj " + std::to_string(AIdProcessus) + " " + std::to_string(AOptionsMaj.Octets[0]) + " " +
          std::to_string(AHeureMaj));
  }
  HRESULT ChercherDerniereVersion(Cardinal, bool, TypeVersion& AVersion) override {
    Noter("ChercherDerniereVersion");
    AVersion = DerniereVersion;
    return 0;
  }
  bool VersionDisponible(Cardinal AIdProcessus, const TypeVersion& AVersion) override {
    Noter("VersionDisponible " + std::to_string(AIdProcessus) + " " + Utf8Encode(AVersion.EnChaine()));
    return Disponible;
  }
  void TelechargerVersion(Cardinal, const TypeVersion& AVersion) override {
    Noter("TelechargerVersion " + Utf8Encode(AVersion.EnChaine()));
  }
  Integer NombreAutresClientsDeMemeExecutable(Cardinal) override {
    Noter("NombreAutresClientsDeMemeExecutable");
    return AutresClients;
  }
  void InstallerVersion(Cardinal, const TypeVersion& AVersion) override {
    Noter("InstallerVersion " + Utf8Encode(AVersion.EnChaine()));
  }
  void ValiderParametresWinhttp() override { Noter("ValiderParametresWinhttp"); }
  bool ServiceTelechargementAccessible() override {
    Noter("ServiceTelechargementAccessible");
    return Accessible;
  }
  bool DroitDEcrireDans(const String& ACheminUnc) override {
    Noter("DroitDEcrireDans " + Utf8Encode(ACheminUnc));
    return true;
  }
  String GetJournal(TTableauOuvert<String> ACategories, Integer AIndiceJournal) override {
    std::string texte = "GetJournal";
    for (std::size_t i = 0; i < ACategories.size(); ++i) texte += " " + Utf8Encode(ACategories[i]);
    Noter(texte + " " + std::to_string(AIndiceJournal));
    return Journal;
  }
  bool InstallerVersionAEchoue(Cardinal, const TypeVersion&, Integer) override {
    Noter("InstallerVersionAEchoue");
    return false;
  }
  void ChercherDerniereVersionEx(Cardinal AIdProcessus, bool AForcerInterrogation, TypeVersion& AVersion) override {
    Noter("ChercherDerniereVersionEx " + std::to_string(AIdProcessus) + (AForcerInterrogation ? " force" : ""));
    AVersion = DerniereVersion;
  }

  int Compte(const std::string& APrefixe) const {
    int n = 0;
    for (const std::string& a : Appels) n += a.rfind(APrefixe, 0) == 0 ? 1 : 0;
    return n;
  }

 protected:
  // Like the client's, every call of the service travels under the channel's fixed key.
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceServeurSvcMaj>();
    for (int i = 0; i < info->GetNombreMethodes(); ++i)
      info->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(info)));
  }

 private:
  void Noter(std::string AAppel) {
    Appels.push_back(std::move(AAppel));
    if (Lever) {
      std::function<void()> lever = std::move(Lever);
      Lever = nullptr;
      lever();
    }
    if (SurAppel) {
      const std::string appel = Appels.back();
      SurAppel(appel);
    }
  }
};

// The clients that connect: their services, told once that the service is ready.
class TClientsServiceMajEssai : public TAbonneInterlocuteurServiceCommunication {
 public:
  bool Pret = true;
  std::vector<Ref<IInterlocuteur>> Connectes;
  int Deconnexions = 0;

  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    Ref<IInterlocuteur> client(AInterlocuteur);
    Connectes.push_back(client);
    if (!Pret) return;
    // Told from the loop, once the connection's own events have run.
    Ref<TClientsServiceMajEssai> soi(this);
    TApplication::PosterAppel([soi, client] {
      if (Ref<INotifClientSvcMaj> notif = client->GetListeProxies().GetServiceParType<INotifClientSvcMaj>())
        notif->PretAServir();
    });
  }
  void SurDeconnexion(IInterlocuteur*) override { ++Deconnexions; }
};

class ServiceMajEssai {
 public:
  Ref<IInterlocuteurLocalServiceCommunication> Bout;
  Ref<TServiceServeurSvcMajEssai> Service;
  Ref<TClientsServiceMajEssai> Clients;

  // Listens on the service's pipe; APret: clients are told the service is ready.
  void Demarrer(bool APret = true) {
    Bout = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheServeurTubesNommes>(
            NOM_TUBE_SERVICE_MISE_A_JOUR, 0x40080003, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255, 0x10000,
            0x10000, 50, TAccesTube{})),
        TClientBasNiveauSvcMaj::TYPE_CLIENT_SERVICE);
    Service = Creer<TServiceServeurSvcMajEssai>(&Bout->GetInterlocuteur()->GetListeProxies());
    Clients = Creer<TClientsServiceMajEssai>();
    Clients->Pret = APret;
    Bout->GetAbonnes().AjouterAbonne(Clients.get());
    Bout->SetActif(true);
  }
  void Arreter() {
    if (!Bout) return;
    Bout->SetActif(false);
    Bout->GetAbonnes().RetirerAbonne(Clients.get());
    Bout = nullptr;
  }
  ~ServiceMajEssai() { Arreter(); }

  // The last client's questions, as the service calls them.
  Ref<IServiceClientSvcMaj> DernierClient() const {
    if (!Clients || Clients->Connectes.empty()) return nullptr;
    return Clients->Connectes.back()->GetListeProxies().GetServiceParType<IServiceClientSvcMaj>();
  }
  // Asks the last client whether it may stop, then stops it: ARelancer as it answers; false when
  // it refused (ARaison), without asking the stop.
  bool ArreterPourMaj(bool& ARelancer, String& ARaison) {
    // The service's wait for the answer outlives the client's application, which ends meanwhile
    // (and shares this process's loop in the unit tests).
    Ref<IAvecInfoServiceInvocable> description = Supports<IAvecInfoServiceInvocable>(
        Clients->Connectes.back()->GetListeProxies().GetProxy(IServiceClientSvcMaj::iid));
    description->GetInfoServiceInvocable()->GetInfoMethodeDeNom(u"ArretPourMaj")->FAutorisationsSpeciales |=
        APPEL_IGNORE_FIN_APPLICATION;
    Ref<IServiceClientSvcMaj> client = DernierClient();
    if (!client->ArretPossiblePourMaj(ARaison)) return false;
    client->ArretPourMaj(ARelancer);
    return true;
  }
};

}  // namespace essai
