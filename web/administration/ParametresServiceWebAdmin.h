#pragma once
// The settings of the HTTP administration console, section "PARAMETRESSERVICEWEBADMIN" of the
// application's settings file (VERSION 1, rewritten whole at each save): "ADMINISTRABLE" ("1",
// written only when true; read as an integer, 0 when absent or not a number), "PORTTCP" (text,
// always written), "ADRESSEECOUTE" (the listening address; loopback when absent) and
// "PROXIESAUTORISES" (the trusted proxy ranges, one "PLAGE" child each; none when absent) and
// "NOMSHOTE" (the host names the console answers besides its address, one "NOM" child each).
// Loaded at creation, saved at each change. Counted object, published under
// IGestionParametresServiceWebAdmin; main thread.
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

struct IGestionParametresServiceWebAdmin : IInterface {
  DECLARE_IID(IGestionParametresServiceWebAdmin, "{2C01F198-1ACB-4707-AA3C-CF213F7B1025}")
  virtual String GetPortTcp() = 0;
  virtual void SetPortTcp(const String& APortTcp) = 0;
  virtual bool GetAdministrable() = 0;
  virtual void SetAdministrable(bool AAdministrable) = 0;
  virtual String GetAdresseEcoute() = 0;
  virtual void SetAdresseEcoute(const String& AAdresse) = 0;
  virtual std::vector<String> GetProxiesAutorises() = 0;
  virtual void SetProxiesAutorises(const std::vector<String>& APlages) = 0;
  virtual std::vector<String> GetNomsHote() = 0;
  virtual void SetNomsHote(const std::vector<String>& ANoms) = 0;
};
DECLARE_OBTENIR(IGestionParametresServiceWebAdmin)

class TParametresServiceWebAdmin : public TObjetInterfacable, public IGestionParametresServiceWebAdmin {
  DECLARE_CLASS(TParametresServiceWebAdmin, TObjetInterfacable)
  INTERFACES(TParametresServiceWebAdmin, TObjetInterfacable, IGestionParametresServiceWebAdmin)

 public:
  static constexpr const char16_t* kSection = u"PARAMETRESSERVICEWEBADMIN";
  static constexpr const char16_t* kAdresseEcouteParDefaut = u"127.0.0.1";

  explicit TParametresServiceWebAdmin(Ref<IPersistanceParametresApplicatif> AParametres);

  String GetPortTcp() override { return FPortTcp; }
  void SetPortTcp(const String& APortTcp) override;
  bool GetAdministrable() override { return FAdministrable; }
  void SetAdministrable(bool AAdministrable) override;
  String GetAdresseEcoute() override { return FAdresseEcoute; }
  void SetAdresseEcoute(const String& AAdresse) override;
  std::vector<String> GetProxiesAutorises() override { return FProxiesAutorises; }
  void SetProxiesAutorises(const std::vector<String>& APlages) override;
  std::vector<String> GetNomsHote() override { return FNomsHote; }
  void SetNomsHote(const std::vector<String>& ANoms) override;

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
  String FAdresseEcoute = kAdresseEcouteParDefaut;
  std::vector<String> FProxiesAutorises;
  std::vector<String> FNomsHote;
};
