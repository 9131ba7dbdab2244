#pragma once
// A wait window for the tests: keeps every value it is given or moved to, its maximum and its
// text, and says the user asked to stop once it has been moved on PasAvantInterruption times.
#include <climits>
#include <vector>

#include "foundation/attente/Progression.h"
#include "foundation/objets/ObjetInterfacable.h"

class TProgressionEssai : public TObjetInterfacable, public IProgression {
  DECLARE_CLASS(TProgressionEssai, TObjetInterfacable)
  INTERFACES(TProgressionEssai, TObjetInterfacable, IProgression)

 public:
  TProgressionEssai() : TObjetInterfacable(true) {}
  bool InterruptionDemandee() override { return Pas >= PasAvantInterruption; }
  void SetChangeTitre(const String&) override {}
  void SetTexteInfo(const String& ATexte) override { Texte = ATexte; }
  Cardinal GetValeur() override { return Valeurs.empty() ? 0 : Valeurs.back(); }
  void SetValeur(Cardinal AValeur) override { Valeurs.push_back(AValeur); }
  Cardinal GetValeurMin() override { return 0; }
  void SetValeurMin(Cardinal) override {}
  Cardinal GetValeurMax() override { return Max; }
  void SetValeurMax(Cardinal AValeur) override { Max = AValeur; }
  void Progresser(Cardinal AVariation) override {
    Valeurs.push_back(GetValeur() + AVariation);
    ++Pas;
  }
  void SetOptions(TKvPatienceOptions) override {}
  TKvPatienceOptions GetOptions() override { return 0; }
  bool EstVisible() override { return false; }
  void Afficher() override {}
  void Masquer() override {}

  std::vector<Cardinal> Valeurs;
  Cardinal Max = 0;
  int Pas = 0;
  int PasAvantInterruption = INT_MAX;
  String Texte;
};
