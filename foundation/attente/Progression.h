#pragma once
// IProgression: a wait window as the layers below the windows see it (the skinned window of the
// controls implements it), and the hook through which they get the default one ("Traitement en
// cours..."). Without a hook installed (a run without windows) there is no window. Main thread.
#include <functional>

#include "foundation/objets/Interface.h"

// TKvPatienceOptions: a set held in one byte, option i being bit i.
using TKvPatienceOptions = Byte;
constexpr TKvPatienceOptions KvPOAvecInterruption = 1 << 0;
constexpr TKvPatienceOptions KvPOInfinie = 1 << 1;
constexpr TKvPatienceOptions KvPOInfoSecondaire = 1 << 2;  // a second line of text under the title

struct IProgression : IInterface {
  DECLARE_IID(IProgression, "{6690DAC9-3298-4B0B-85A8-3BD4688EC613}")
  virtual bool InterruptionDemandee() = 0;
  virtual void SetChangeTitre(const String& ATexte) = 0;
  virtual void SetTexteInfo(const String& ATexte) = 0;
  virtual Cardinal GetValeur() = 0;
  virtual void SetValeur(Cardinal AValeur) = 0;
  virtual Cardinal GetValeurMin() = 0;
  virtual void SetValeurMin(Cardinal AValeurMin) = 0;
  virtual Cardinal GetValeurMax() = 0;
  virtual void SetValeurMax(Cardinal AValeurMax) = 0;
  virtual void Progresser(Cardinal AVariation) = 0;
  virtual void SetOptions(TKvPatienceOptions AOptions) = 0;
  virtual TKvPatienceOptions GetOptions() = 0;
  virtual bool EstVisible() = 0;
  virtual void Afficher() = 0;
  virtual void Masquer() = 0;
};

using TFabriqueFenetrePatience = std::function<Ref<IProgression>(TKvPatienceOptions AOptions)>;

// The default wait window, not shown yet; none without a hook.
inline TFabriqueFenetrePatience& FabriqueFenetrePatienceParDefaut() {
  static TFabriqueFenetrePatience fabrique;
  return fabrique;
}
inline Ref<IProgression> CreerFenetrePatienceParDefaut(TKvPatienceOptions AOptions) {
  const TFabriqueFenetrePatience& f = FabriqueFenetrePatienceParDefaut();
  return f ? f(AOptions) : Ref<IProgression>();
}
