#pragma once
// The work session of a network database: opened after each recorded change when the base allows
// it; opening and closing raise the session-change event through the base's multicast manager.
#include "foundation/objets/ObjetInterfacable.h"
#include "store/interfaces/GestionnaireInvocateursMultiplesCS.h"
#include "store/netbase/InfosNetBase.h"

struct ISessionDeTravail : IInterface {
  DECLARE_IID(ISessionDeTravail, "{ABDCEADC-0EEF-4706-AD17-CE837023DE36}")
  virtual void Fermer() = 0;
  virtual void Ouvrir() = 0;
  virtual bool EstOuverte() = 0;
};

using TSessionDeTravailChangeEvent = TEvenement<ISessionDeTravail*>;

class TNetSessionDeTravail : public TObjetInterfacable, public ISessionDeTravail {
  DECLARE_CLASS(TNetSessionDeTravail, TObjetInterfacable)
  INTERFACES(TNetSessionDeTravail, TObjetInterfacable, ISessionDeTravail)

 public:
  TNetSessionDeTravail(Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire, Ref<IControleBase> AControle)
      : TObjetInterfacable(true), FGestionnaire(std::move(AGestionnaire)), FControle(std::move(AControle)) {}

  // Opens the session when it is closed and may open.
  void Ouvrir() override;
  // Closes it when open.
  void Fermer() override;
  bool EstOuverte() override { return FOuverte; }
  // Whether the session may open: never by default.
  virtual bool PeutOuvrir() { return false; }
  const Ref<IControleBase>& Controle() const { return FControle; }

 private:
  void Signaler();
  Ref<IGestionnaireInvocateursMultiplesCS> FGestionnaire;
  Ref<IControleBase> FControle;
  bool FOuverte = false;
};
