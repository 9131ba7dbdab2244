#pragma once
// The two settings of the HTTP administration console: whether the process may be administered
// and its TCP port, kept in the section "PARAMETRESSERVICEWEBADMIN" (attribute VERSION 1) of a
// settings file: "ADMINISTRABLE" written "1" only when true (read as an integer, 0 when absent or
// not a number), "PORTTCP" always written. Loaded at creation; each change rewrites the section
// whole and saves the file. Main thread; counted.
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

struct IGestionParametresServiceWebAdmin : IInterface {
  DECLARE_IID(IGestionParametresServiceWebAdmin, "{2C01F198-1ACB-4707-AA3C-CF213F7B1025}")
  virtual String GetPortTcp() = 0;
  virtual void SetPortTcp(const String& APort) = 0;
  virtual bool GetAdministrable() = 0;
  virtual void SetAdministrable(bool AAdministrable) = 0;
};

class TParametresServiceWebAdmin : public TObjetInterfacable, public IGestionParametresServiceWebAdmin {
  DECLARE_CLASS(TParametresServiceWebAdmin, TObjetInterfacable)
  INTERFACES(TParametresServiceWebAdmin, TObjetInterfacable, IGestionParametresServiceWebAdmin)

 public:
  static constexpr char16_t NomSection[] = u"PARAMETRESSERVICEWEBADMIN";

  explicit TParametresServiceWebAdmin(Ref<IPersistanceParametresApplicatif> AParametres);

  String GetPortTcp() override { return FPortTcp; }
  void SetPortTcp(const String& APort) override;
  bool GetAdministrable() override { return FAdministrable; }
  void SetAdministrable(bool AAdministrable) override;

 protected:
  ~TParametresServiceWebAdmin() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void Charger();
  void Sauvegarder();

  Ref<IPersistanceParametresApplicatif> FParametres;
  bool FAdministrable = false;
  String FPortTcp;
};
