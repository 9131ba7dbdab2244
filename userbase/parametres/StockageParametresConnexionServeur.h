#pragma once
// The five connection settings of a network server (dead TCP clients disconnected, UDP presence
// active, UDP port, TCP port, TCP listening address), kept in the section
// "ParametresConnexionServeur" of a settings file. The store does not own the server; the settings
// file is shared. XML errors go to the caller. Main thread only; counted.
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"

// What the store asks of the server whose settings it keeps (the server object implements it).
class IParametresConnexionServeur {
  // Not deleted through this interface.
 public:
  virtual bool GetDeconnecterClientsMorts() = 0;
  virtual void SetDeconnecterClientsMorts(bool AValeur) = 0;
  virtual bool GetUdpAutorise() = 0;
  virtual void SetUdpAutorise(bool AValeur) = 0;
  virtual String GetPortLocalUdp() = 0;
  virtual void SetPortLocalUdp(const String& APort) = 0;
  virtual String GetPortLocalTcp() = 0;
  virtual void SetPortLocalTcp(const String& APort) = 0;
  virtual String GetAdresseLocaleTcp() = 0;
  virtual void SetAdresseLocaleTcp(const String& AAdresse) = 0;
  // The port setters that the server also remembers as its own defaults.
  virtual void SetPortUdp(const String& APort) = 0;
  virtual void SetPortTcp(const String& APort) = 0;

 protected:
  ~IParametresConnexionServeur() = default;
};

struct IStockageParametresConnexionServeur : IInterface {
  DECLARE_IID(IStockageParametresConnexionServeur, "{BEC5A417-8DAE-4EAB-A8CE-B08970416D00}")
  // The settings present in the section go to the server; missing ones leave it unchanged.
  virtual void Lire(IParametresConnexionServeur& AServeur) = 0;
  // The section rebuilt from the server's current settings, then the settings file saved; raises
  // when it cannot be saved (the file's document is then read again: it holds the file's values).
  virtual void Ecrire(IParametresConnexionServeur& AServeur) = 0;
};

class TStockageParametresConnexionServeur : public TObjetInterfacable, public IStockageParametresConnexionServeur {
  DECLARE_CLASS(TStockageParametresConnexionServeur, TObjetInterfacable)
  INTERFACES(TStockageParametresConnexionServeur, TObjetInterfacable, IStockageParametresConnexionServeur)

 public:
  static constexpr char16_t NomSection[] = u"ParametresConnexionServeur";
  static constexpr Integer VersionSection = 1;

  explicit TStockageParametresConnexionServeur(Ref<IPersistanceParametresApplicatif> APersistance);

  void Lire(IParametresConnexionServeur& AServeur) override { LireParametres(AServeur); }
  void Ecrire(IParametresConnexionServeur& AServeur) override;

 protected:
  ~TStockageParametresConnexionServeur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  virtual void LireParametres(IParametresConnexionServeur& AServeur);
  const Ref<IPersistanceParametresApplicatif>& Persistance() const { return FPersistance; }

 private:
  Ref<IPersistanceParametresApplicatif> FPersistance;
};
