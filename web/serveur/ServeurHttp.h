#pragma once
// TServeurHttp: the main-thread side of the HTTP server and the owner of its listener. The
// listener thread receives and sends; every decision is taken here, on the main thread, at the
// idle step of the application services: headers checked (VerifierEntetes), request treated
// (TraiterRequete). A treatment may hold its exchange: it is run again at every step until
// released, or answered 500 once held longer than its time limit.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/services/ServiceKelvane.h"
#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Types.h"
#include "web/serveur/UrlDecomposee.h"

class TCustomTraceur;
class TEchangeServeurHttp;
class TThreadEcouteServeurHttp;
class TTimer;
struct TLimitesHttpSys;
struct TAppelantHttpSys;
struct TAdresseHttpSys;

// "Arrêt du serveur HTTP (0x%0:.8x) : %1:s." with the system text of the code, then CR LF and the
// complement when one is given.
class EExceptionServeurHttp : public Exception {
  DECLARE_EXCEPTION_MEMBERS(EExceptionServeurHttp, Exception)
 public:
  EExceptionServeurHttp(Cardinal ACode, const String& AComplement);
  Cardinal Code = 0;
};

enum TypeGenreAppelThreadPrincServeurHttp : Byte { atpVerifierEntetes = 0, atpTraiterRequete = 1 };

struct TypeParamAppelThreadPrincServeurHttp {
  TypeGenreAppelThreadPrincServeurHttp Genre;
  TEchangeServeurHttp* Echange;
};

struct IFabriqueEchangesServeurHttp : IInterface {
  DECLARE_IID(IFabriqueEchangesServeurHttp, "{3DD3444B-0E4C-4F8F-A1E0-D97DCC28E159}")
  virtual TEchangeServeurHttp* CreerEchange() = 0;
  virtual void LibererEchange(TEchangeServeurHttp* AEchange) = 0;
};

using TypeProcSurExceptionServeurHttp = TEvenement<const String&>;
using TypeProcSurActivationServeurHttp = TEvenement<>;

class TServeurHttp : public TObjetInterfacable, public IFabriqueEchangesServeurHttp, public IServiceKelvane {
  DECLARE_CLASS(TServeurHttp, TObjetInterfacable)
  INTERFACES(TServeurHttp, TObjetInterfacable, IFabriqueEchangesServeurHttp, IServiceKelvane)

 public:
  // Registers the server among the idle application services (priority 1), active at once when
  // asked. The Server header is the one set by DefinirEnteteServeurProgramme, else the published
  // application information's name and first four version numbers.
  TServeurHttp(const String& APrefixeUrl, bool AActiver, TCustomTraceur* ATraceur);
  // APrefixeUrl: "http://host:port/root/" (see THttpSys). ATraceur, when given, receives the
  // listener's trace lines on the main thread; it must outlive the server.
  TServeurHttp(const String& APrefixeUrl, TCustomTraceur* ATraceur, bool AActiver, TypePrioriteServiceKelvane APriorite,
               TypeDeclenchementServiceKelvane ADeclenchement, const String& AEnteteServeur);
  // Deactivates and leaves the application services.
  ~TServeurHttp() override;

  // The Server header of the servers the program creates afterwards, in place of the one the
  // application information composes (empty: that one).
  static void DefinirEnteteServeurProgramme(const String& AEntete);

  bool EstActif() const { return FThread != nullptr; }
  void SetActif(bool AActif);
  // The port listened on (a prefix may ask for port 0); 0 while inactive.
  Word PortEcoute() const;
  const String& PrefixeUrl() const { return FPrefixeUrl; }
  const String& Racine() const { return FRacine; }

  // Subscribers, told on the main thread.
  Ref<IInvocateurMultiple<TypeProcSurExceptionServeurHttp>> SurExceptionAbonnes() { return FInvocateurException; }
  Ref<IInvocateurMultiple<TypeProcSurActivationServeurHttp>> SurActivationAbonnes() { return FInvocateurActivation; }

  // The tick counter of held exchanges, in milliseconds (a steady clock by default).
  void DefinirHorloge(std::function<Cardinal()> AHorloge) { FHorloge = std::move(AHorloge); }
  // Bounds of the listener started by the next activation.
  void DefinirLimites(const TLimitesHttpSys& ALimites);
  // Who each connection of the listener started by the next activation comes from, asked on the
  // listener thread once, when the connection is accepted (THttpSys::DefinirIdentification); the
  // requests carry it (TRequeteHttpSys::Appelant).
  using TypeIdentification = std::function<TAppelantHttpSys(const TAdresseHttpSys&, const TAdresseHttpSys&)>;
  void DefinirIdentification(TypeIdentification AIdentification) { FIdentification = std::move(AIdentification); }
  // Held calls waiting for another step.
  int NombreAppelsEnAttente() const { return static_cast<int>(FAppelsEnAttente.size()); }

  // IFabriqueEchangesServeurHttp
  TEchangeServeurHttp* CreerEchange() override;
  void LibererEchange(TEchangeServeurHttp* AEchange) override;

  // IServiceKelvane
  bool GetServiceActif() override { return EstActif(); }
  void SetServiceActif(bool AActif) override { SetActif(AActif); }
  bool Invoquer() override;
  bool EntrerSiLibre() override;
  void Sortir() override { --FCompteurEntrees; }

 protected:
  // Listener side, any thread. The exchange is a TEchangeConnexionHttp with the Server header.
  virtual TEchangeServeurHttp* CreerNouvelEchange();
  virtual void VerifierEntetes(TEchangeServeurHttp* AEchange) {}
  virtual void TraiterRequete(TEchangeServeurHttp* AEchange) = 0;
  // The listener stopped on AException; raises it again.
  virtual void SurException(const Exception& AException);
  virtual void SurActivation() {}
  // The Server header of the exchanges (empty: none).
  const String& EnteteServeur() const { return FEnteteServeur; }

 private:
  void ExecuterServiceIdle();
  void TraiterAppelsThreadPrinc();
  void ViderTracesEnAttente();

  std::unique_ptr<TThreadEcouteServeurHttp> FThread;
  TCustomTraceur* FTraceur;
  std::vector<TypeParamAppelThreadPrincServeurHttp> FAppelsEnAttente;
  TGestionnaireInvocateursMultiples FInvocateurs;
  Ref<IInvocateurMultiple<TypeProcSurExceptionServeurHttp>> FInvocateurException;
  Ref<IInvocateurMultiple<TypeProcSurActivationServeurHttp>> FInvocateurActivation;
  Integer FCompteurEntrees = 0;
  String FEnteteServeur;
  String FPrefixeUrl;
  String FRacine;
  std::function<Cardinal()> FHorloge;
  std::unique_ptr<TLimitesHttpSys> FLimites;
  TypeIdentification FIdentification;
  std::unique_ptr<TTimer> FReveilAttente;
};
