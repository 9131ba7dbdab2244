#pragma once
// What the in-place entry tests share: the application's loop with a script of actions run one at
// a time while the loop is idle (each action sees the effects of the one before, and the entry's
// checks run between them), and a message handler published for the test that records the boxes
// asked for and answers OK.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "application/messages/PileGestionMessageSimple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/standard/ControleQt.h"
#include "ui/controls/saisie/GestionSaisies.h"

struct TScriptSaisie {
  TScriptSaisie() {
    Application.SetOnIdle([this](bool& ADone) {
      ADone = false;
      if (Actions.empty()) {
        // Nothing more to do: an entry still running would wait for ever.
        if (TSingletonGestionSaisies::SortirSiEnSaisie(true)) ADD_FAILURE() << "the entry outlived its script";
        return;
      }
      auto action = std::move(Actions.front());
      Actions.pop_front();
      action();
    });
  }
  TScriptSaisie& Puis(std::function<void()> AAction) {
    Actions.push_back(std::move(AAction));
    return *this;
  }
  // The widget of the running entry's field.
  static QWidget* Champ() {
    IControleDynamiqueSaisie* champ = TSingletonGestionSaisies::ControleDynamiqueSaisie();
    if (champ == nullptr) return nullptr;
    // An edit's own widget, else the field's client (a check mark).
    if (auto* controle = dynamic_cast<TControleQt*>(champ->GetHandle())) return controle->Interieur();
    return champ->GetHandle()->ClientHandle();
  }
  TScriptSaisie& Taper(const char* ATexte) {
    return Puis([t = std::string(ATexte)] { QTest::keyClicks(Champ(), QString::fromStdString(t)); });
  }
  TScriptSaisie& Touche(Qt::Key ACle, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier) {
    return Puis([=] { QTest::keyClick(Champ(), ACle, AModificateurs); });
  }
  // Lets the loop go round until the entry ends by itself (a call posted by the action before, run
  // in its turn: under load the idle cycle may come first), 10 s at most.
  TScriptSaisie& AttendreFinDeSaisie() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    return Puis([this, limite] { Attendre(limite); });
  }
  void Attendre(std::chrono::steady_clock::time_point ALimite) {
    if (TSingletonGestionSaisies::EtatSaisie() == TEtatSaisie::esInit && std::chrono::steady_clock::now() < ALimite)
      Actions.push_front([this, ALimite] { Attendre(ALimite); });
  }
  TApplication Application;
  std::deque<std::function<void()>> Actions;
};

class TBoitesEnregistrees : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TBoitesEnregistrees, TObjetInterfacable, IGestionMessageSimple)

 public:
  TBoitesEnregistrees() : TObjetInterfacable(true) {}
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    Boites.push_back({ATitre, AMessage});
    return mrOk;
  }
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal, Byte, TBoutonsMessage, bool,
                                   bool) override {
    return AfficherMessage(true, AMessage, ATitre, 0, 0, nullptr, false, false, 0);
  }
  bool EstAffiche() override { return false; }
  // Title, then text.
  std::vector<std::pair<String, String>> Boites;
};

struct TBoitesPubliees {
  TBoitesPubliees() : Boites(Creer<TBoitesEnregistrees>()) {
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Boites.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  ~TBoitesPubliees() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  Ref<TBoitesEnregistrees> Boites;
  Ref<IPileGestionMessageSimple> Pile;
};
