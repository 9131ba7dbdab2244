#pragma once
// The controller's server object with its login manager over the small user base of the login
// tests (tests/comm/BaseLoginEssai.h), listening on free ports of this machine: what the login
// benchmarks and the server's fuzz target run against. The application's loop runs its sockets.
#include <memory>

#include "comm/interlocuteurs/GestionnaireInterlocuteurs.h"
#include "comm/login/serveur/ServeurLoginKv.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/serveur/KvServeur.h"
#include "platform/vcl/Application.h"
#include "tests/comm/BaseLoginEssai.h"

namespace essai {

inline TApplication& ApplicationEssai() {
  static TApplication app;
  return app;
}

struct BancLogin {
  BaseLogin Base;
  Ref<TGestionnaireInterlocuteurs> Registre{Creer<TGestionnaireInterlocuteurs>()};
  TClassBlackListageClientServeur BlackListe;
  TPossede<TKvServeurControleur> Kv{CreerPossede<TKvServeurControleur>(&BlackListe, nullptr)};
  std::unique_ptr<TLoginControleur> Login;

  // False in Actif when the server could not listen.
  explicit BancLogin(int AUtilisateurs = 0) : Base(AUtilisateurs) {
    ApplicationEssai();
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireInterlocuteurs::iid,
                                                       static_cast<IGestionnaireInterlocuteurs*>(Registre.get()));
    Registre->Ajouter({8}, CreerInterlocuteurDiffusionTCP(8, nullptr, nullptr,
                                                          Ref<ICommuniquantReseau>(static_cast<ICommuniquantReseau*>(Kv.get()))));
    Kv->SetPortUdp(u"0");
    Kv->SetPortTcp(u"0");
    TypeContexteActivation contexte;
    Actif = Kv->Activer(contexte);
    Login = InstallerGestionnaireLoginControleur(Ref<IServeur>(static_cast<IServeur*>(Kv.get())), Base.T);
  }
  ~BancLogin() {
    Login.reset();
    Registre->Vider();
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::iid);
    Kv.reset();
  }
  BancLogin(const BancLogin&) = delete;
  BancLogin& operator=(const BancLogin&) = delete;

  TCommunicationTcpServeur& Tcp() { return *Kv->CommunicationTcp(); }
  static void Pomper() { ApplicationEssai().ProcessMessages(); }

  bool Actif = false;
};

}  // namespace essai
