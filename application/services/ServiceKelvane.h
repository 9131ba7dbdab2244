#pragma once
// Application services: small objects that the main loop invokes, by trigger (every round that
// finds the queue empty, or the idle cycle) and priority, while active and not already running.
#include <cstdint>

#include "foundation/objets/Interface.h"

enum TypeDeclenchementServiceKelvane : std::uint8_t { dsiBouclePrincApp = 0, dsiIdle = 1 };
enum TypePrioriteServiceKelvane : std::uint8_t { psiEnPremier = 0, psiIndifferent = 1, psiEnDernier = 2 };

struct IServiceKelvane : IInterface {
  DECLARE_IID(IServiceKelvane, "{1C4FC6CA-13B2-43DA-896D-A8534D13CB79}")
  virtual bool GetServiceActif() = 0;
  virtual void SetServiceActif(bool AActif) = 0;
  // One execution; true when the service has nothing more to do for this round.
  virtual bool Invoquer() = 0;
  // Enters the service unless it is already running.
  virtual bool EntrerSiLibre() = 0;
  virtual void Sortir() = 0;
};
