#pragma once
// What the tests of the update client's windows share: the stand-in service and the client's
// settings folder (ClientSvcMajEssai), the published skin, the client pair made as the program
// makes it with its windows (TDialoguesClientSvcMaj), and the modal boxes it shows, answered from
// a timer of the loop.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

#include "internet/majclient/ecrans/DialoguesClientSvcMaj.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Form.h"
#include "tests/import_ecrans/EcransEssai.h"
#include "tests/internet_majclient/ClientSvcMajEssai.h"
#include "ui/controls/dialogues/KvBoiteDeDialogue.h"

namespace essai {

struct EcransSvcMajEssai : ClientSvcMajEssai {
  std::unique_ptr<TSkinPublie> Skin;
  Ref<IEcransClientSvcMaj> Dialogues;
  std::vector<std::unique_ptr<TTimer>> Minuteries;

  void SetUp() override {
    ClientSvcMajEssai::SetUp();
    Skin = std::make_unique<TSkinPublie>();
    Dialogues = Ref<IEcransClientSvcMaj>(Creer<TDialoguesClientSvcMaj>());
  }
  void TearDown() override {
    Minuteries.clear();
    Dialogues = nullptr;
    Skin.reset();
    ClientSvcMajEssai::TearDown();
  }

  // The low-level client of the program, with its windows (the options of the settings file, or
  // ADefauts when it has none).
  Ref<TClientBasNiveauSvcMajGraphique> CreerClientGraphique(bool ADemanderAvantArret,
                                                           const TypeParamClientSvcMajV1& ADefauts = ParamClientSvcMajControleur()) {
    return Ref<TClientBasNiveauSvcMajGraphique>(Creer<TClientBasNiveauSvcMajGraphique>(
        CreerInformationApplication(), ADemanderAvantArret, ADefauts, Parametres(), [this] { return Maintenant; },
        Dialogues));
  }
  Ref<TClientSvcMajGraphiquePrincipal> CreerFacade(Ref<TClientBasNiveauSvcMajGraphique> ABasNiveau, bool AAvertirSPR,
                                                   bool AAccepterSansDemander, bool ADemanderAvecDelai) {
    return Ref<TClientSvcMajGraphiquePrincipal>(Creer<TClientSvcMajGraphiquePrincipal>(
        Ref<TClientBasNiveauSvcMaj>(ABasNiveau.get()), AAvertirSPR, AAccepterSansDemander, ADemanderAvecDelai, Dialogues));
  }

  // The visible modal box shown last, or none.
  static TKvCustomBoiteDeDialogue* BoiteAffichee() {
    TKvCustomBoiteDeDialogue* resultat = nullptr;
    for (TCustomForm* forme : TCustomForm::Formes())
      if (auto* boite = dynamic_cast<TKvCustomBoiteDeDialogue*>(forme); boite != nullptr && boite->Visible() && boite->Modal())
        resultat = boite;
    return resultat;
  }
  // Once a modal box shows, runs AAction on it (once), from the loop.
  void QuandBoite(std::function<void(TKvCustomBoiteDeDialogue&)> AAction) {
    auto minuterie = std::make_unique<TTimer>();
    TTimer* m = minuterie.get();
    m->SetInterval(20);
    m->SetOnTimer([m, AAction] {
      TKvCustomBoiteDeDialogue* boite = BoiteAffichee();
      if (boite == nullptr) return;
      m->SetEnabled(false);
      (void)QTest::qWaitForWindowExposed(boite->Handle());
      AAction(*boite);
    });
    m->SetEnabled(true);
    Minuteries.push_back(std::move(minuterie));
  }
};

}  // namespace essai
