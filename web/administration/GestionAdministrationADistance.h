#pragma once
// The remote administration of a hosted server by the local administration tool, over the pipe
// channel. The manager offers a pipe server whose local end publishes the administration service
// (IServiceAdministrationApplicatifServeur) and the supervisor-password service; it records the
// server in the administered-servers list; it announces the start to the running tools through
// their declaration pipes (each call watched for 30000 ms); it relays the stop for an update and
// the progress notifications to every connected tool. Created inactive: Lancer opens what its
// bits ask (2 the pipe server, 1 the registration, 4 the announcements, run in that order) and
// never raises. Pipes are sockets of the pipes' group, peers checked by their credentials.
// Counted object, main thread only.
#include <memory>
#include <vector>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/dossiers/DossierSpecial.h"
#include "application/servicent/ParametresServiceNT.h"
#include "comm/canal/GestionAttenteMax.h"
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "web/administration/InfosServeursAdministres.h"
#include "web/administration/InterfacesAdministrationADistance.h"
#include "web/journaux/JournalEvenements.h"

class TGestionAdministrationADistance;

// Bits of Lancer.
constexpr Integer ADMIN_DISTANCE_ENREGISTRER = 1;
constexpr Integer ADMIN_DISTANCE_ACTIVER = 2;
constexpr Integer ADMIN_DISTANCE_ANNONCER = 4;

// Client kinds of the administration: the tools' services, and the ends of this manager.
constexpr Cardinal TYPE_CLIENT_ADMINISTRATION = 0x80;
constexpr Integer TYPE_CLIENT_ADMINISTRATION_DISTANCE = 0x800;

struct IGestionAdministrationADistance : IInterface {
  DECLARE_IID(IGestionAdministrationADistance, "{4CC6855B-ACCD-4589-98D3-5BFC1D32216C}")
  virtual void Lancer(Integer AActions) = 0;
  virtual TGestionAdministrationADistance* GetObjet() = 0;
  // Records the running executable's version in the administered-servers list.
  virtual void MettreAJourVersionInstallation() = 0;
  virtual Ref<IInterlocuteurLocalServiceCommunication> GetInterlocuteurLocal() = 0;
};

class TAnnonceServeurAdministrable;
class TAbonneClientBasNiveauSvcMajAdminADistance;
class TAbonneNotificationsProgression;
class TAbonneNotificationsMessageServeur;

class TGestionAdministrationADistance : public TObjetInterfacable, public IGestionAdministrationADistance {
  DECLARE_CLASS(TGestionAdministrationADistance, TObjetInterfacable)
  INTERFACES(TGestionAdministrationADistance, TObjetInterfacable, IGestionAdministrationADistance)

 public:
  static constexpr const char16_t* kSection = u"PARAMETRESADMINISTRATIONADISTANCE";
  static constexpr Cardinal DUREE_MAX_ANNONCE_MS = 30000;

  // The optional sources (update-service client, progress, server messages, error-report
  // settings, deferred-treatment queue, event journal) may be none.
  TGestionAdministrationADistance(Ref<IInformationApplication> AInformationApplication,
                                  Ref<IClientBasNiveauSvcMaj> AClientSvcMaj,
                                  Ref<IInvocateurMultiple<INotificationsProgression>> ASourceProgression,
                                  Ref<IInvocateurMultiple<INotificationMessagesServeur>> ASourceMessages,
                                  const String& AIDComposant, Ref<IParametresServicesNT> AParametresServicesNT,
                                  Ref<IPersistanceParametresApplicatif> AParametres, Ref<IDossierSpecial> ADossierSpecial,
                                  Ref<IContexteExecution> AContexteExecution,
                                  Ref<IParametresRapportErreur> AParametresRapportErreur,
                                  Ref<IGestionTraitementDiffere> AFileTraitementsDifferes,
                                  Ref<IJournauxEvenements> AJournal);
  void AfterConstruction() override;

  void Lancer(Integer AActions) override;
  TGestionAdministrationADistance* GetObjet() override { return this; }
  void MettreAJourVersionInstallation() override;
  Ref<IInterlocuteurLocalServiceCommunication> GetInterlocuteurLocal() override { return FInterlocuteurLocal; }

  const String& NomTube() const { return FNomTube; }
  const String& Nom() const { return FNom; }
  const String& Descriptif() const { return FDescriptif; }
  const TypeVersion& VersionPrecedente() const { return FVersionPrecedente; }
  // "\\.\pipe\Kelvane\<product>\<component>\<country>\<a>.<b>.<c>.<d>\Declaration".
  String NomTubeDeclaration(const TypeVersion& AVersion) const;
  // The text appended to the base description of the service: " (<name> - <description>)".
  String TexteDescriptionService() const;

  // The announcements still open, and the outcome of the last one that ended (empty: answered).
  std::vector<Ref<IInterlocuteurLocalServiceCommunication>> AnnoncesEnCours() const;
  const String& ErreurDerniereAnnonce() const { return FErreurDerniereAnnonce; }
  // The clock of the announcements' watchdog (tests).
  void DefinirHorloge(THorlogeTicks AHorloge) { FHorloge = std::move(AHorloge); }

  // The service operations (IServiceAdministrationApplicatifServeur).
  void AffecterLibelles(const String& ANom, const String& ADescriptif);
  String GetJournal(const std::vector<String>& ACategories, Integer AIndiceJournal);
  bool GetConfigRapportErreur();
  void SetConfigRapportErreur(bool AActiveAuto);
  void GenererException();
  // The relays.
  void SurArretPourMaj();
  Ref<INotificationsProgression> MulticastProgression();
  Ref<INotificationMessagesServeur> MulticastMessages();

 protected:
  // Unsubscribes from the sources, closes the announcements and the pipe server, drops the proxies.
  ~TGestionAdministrationADistance() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

  virtual void DeclarerServices(TListeProxiesServicesInvocables& AListe);
  virtual void DeclarerNotifications(const Ref<IInvocateurService>& AInvocateur);

 private:
  friend class TAnnonceServeurAdministrable;
  void EnregistrerServeur();
  void MettreAJourDescriptionService();
  void Annoncer(const TypeVersion& AVersion);
  void FinAnnonce(TAnnonceServeurAdministrable* AAnnonce, const String& AErreur);
  void ChargerLibelles();
  void SauvegarderLibelles();
  std::unique_ptr<TPersistanceInfosServeursAdministres> Liste() const;

  Ref<TAbonneClientBasNiveauSvcMajAdminADistance> FAbonneClientSvcMaj;
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteurLocal;
  Ref<IDossierSpecial> FDossierSpecial;
  Ref<IContexteExecution> FContexteExecution;
  Ref<IJournauxEvenements> FJournal;
  Ref<IInformationApplication> FInformationApplication;
  Ref<IParametresServicesNT> FParametresServicesNT;
  String FNomTube;
  String FIDComposant;
  Ref<IClientBasNiveauSvcMaj> FClientSvcMaj;
  TypeVersion FVersionPrecedente;
  Ref<IInvocateurMultiple<INotificationsProgression>> FSourceProgression;
  Ref<TAbonneNotificationsProgression> FAbonneProgression;
  Ref<IInvocateurMultiple<INotificationMessagesServeur>> FSourceMessages;
  Ref<TAbonneNotificationsMessageServeur> FAbonneMessages;
  Ref<IParametresRapportErreur> FParametresRapportErreur;
  Ref<IGestionTraitementDiffere> FFileTraitementsDifferes;
  Ref<IPersistanceParametresApplicatif> FParametres;
  String FNom;
  String FDescriptif;

  THorlogeTicks FHorloge = &TicksSysteme;
  std::vector<Ref<TAnnonceServeurAdministrable>> FAnnonces;
  String FErreurDerniereAnnonce;
};
