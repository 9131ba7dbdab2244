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
constexpr TKvPatienceOptions KvPODecroissant = 1 << 2;              // the value counts down
constexpr TKvPatienceOptions KvPOInfoSecondaire = 1 << 3;           // a second line of text under the title
constexpr TKvPatienceOptions KvPOPourcentageProgression = 1 << 4;  // the bounded gauge shows a percentage
constexpr TKvPatienceOptions KvPOChiffreProgression = 1 << 5;      // the bounded gauge shows its progress text
constexpr TKvPatienceOptions KvPOAfficherRestant = 1 << 6;         // the progress text is ValeurMax - Valeur
constexpr TKvPatienceOptions KvPOForcerProcessMessage = 1 << 7;    // refreshes pump messages without the button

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

// Clears the interruption request of a wait window.
struct IDesinterruptible : IInterface {
  DECLARE_IID(IDesinterruptible, "{EC0BF793-D5B0-4C61-A2E0-5B4C9DF67E12}")
  virtual void Desinterrompre() = 0;
};

// A window that stays enabled while the application's others are disabled for a wait, when it
// answers True (a wait window offering "&Interrompre").
struct IRequeteFenetreDesactivable : IInterface {
  DECLARE_IID(IRequeteFenetreDesactivable, "{8C0F68B9-CDDA-4BA3-A017-61BD96EA5913}")
  virtual bool EstInterruptible() = 0;
};

// Marks the skinned wait windows; its one operation does nothing.
struct IFichePatienceVcl : IInterface {
  DECLARE_IID(IFichePatienceVcl, "{226A31AD-C1CD-4271-9A20-A67088FF99DE}")
  virtual void FichePatienceVcl() = 0;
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
