#pragma once
// The error-report settings: whether a report is sent by itself, without waiting for the report
// button, when an error reaches the handler. Kept in section "PARAMETRESRAPPORTERREUR" of the
// application's settings file (VERSION 1, rewritten whole at each save): "ACTIVATIONAUTO" ("1",
// written only when true; read as an integer, 0 when absent or not a number). Loaded at creation,
// saved at each change. Counted object, published under IParametresRapportErreur and read by the
// controller's error reports and by the administration tool's service; main thread.
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

struct IParametresRapportErreur : IInterface {
  DECLARE_IID(IParametresRapportErreur, "{8E4B2D71-6F0A-4C39-B5E8-1A97D3C60F24}")
  virtual bool GetActivationAuto() = 0;
  virtual void SetActivationAuto(bool AActive) = 0;
};
DECLARE_OBTENIR(IParametresRapportErreur)

class TParametresRapportErreur : public TObjetInterfacable, public IParametresRapportErreur {
  DECLARE_CLASS(TParametresRapportErreur, TObjetInterfacable)
  INTERFACES(TParametresRapportErreur, TObjetInterfacable, IParametresRapportErreur)

 public:
  static constexpr const char16_t* kSection = u"PARAMETRESRAPPORTERREUR";

  explicit TParametresRapportErreur(Ref<IPersistanceParametresApplicatif> AParametres);

  bool GetActivationAuto() override { return FActivationAuto; }
  // Stores the value and saves the section; a failed save raises and leaves the value as it was.
  void SetActivationAuto(bool AActive) override;

 protected:
  ~TParametresRapportErreur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void Sauvegarder(bool AActive);

  Ref<IPersistanceParametresApplicatif> FParametres;
  bool FActivationAuto = false;
};
