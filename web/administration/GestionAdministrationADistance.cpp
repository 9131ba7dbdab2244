/*
 * Lets administration tools manage this server process through a named pipe: it publishes callable
 * services, relays progress and update notices to the connected tools, records the server in a
 * persistent list and announces it on the tools' declaration pipes. The constructor subscribes to
 * the sources and makes the pipe end, AfterConstruction declares services and notifications on it,
 * then Lancer activates, records and announces as its flags ask. Services and subscribers hold a
 * raw pointer to the manager, so its destructor has to detach them before it goes. Each
 * announcement is a client end of its own, kept in FAnnonces until it reports its end.
 */
#include "web/administration/GestionAdministrationADistance.h"

#include "application/servicent/ServiceNTKelvane.h"
#include "comm/proxies/NetInvocateurService.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/service/Service.h"
#include "platform/winhttp/SessionCurl.h"
#include "platform/vcl/Application.h"
#include "userbase/ServiceASGestionUtilisateurs.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

namespace {

// What a service operation raises when the manager was created without the object it needs.
[[noreturn]] void ObjetAbsent(const String& AObjet) {
  // Never returns, so callers may use the object they tested straight after the call.
  throw Exception(Format(u"Opération impossible : %s n'est pas disponible dans ce processus.", {AObjet}));
}

// The service the tool calls; the manager outlives it (it drops the proxies before it goes).
class TServiceAdministrationApplicatifServeurAS : public TServiceInvocable, public IServiceAdministrationApplicatifServeur {
  DECLARE_CLASS(TServiceAdministrationApplicatifServeurAS, TServiceInvocable)
  INTERFACES(TServiceAdministrationApplicatifServeurAS, TServiceInvocable, IServiceAdministrationApplicatifServeur)

 public:
  TServiceAdministrationApplicatifServeurAS(TListeProxiesServicesInvocables* AListe, TGestionAdministrationADistance* AGestion)
      : TServiceInvocable(AListe), FGestion(AGestion) {}

  void StopperApplication() override {
    // Without an application object the request does nothing.
    if (TApplication* application = TApplication::Instance()) application->Terminate();
  }
  void GetLibelles(String& ANom, String& ADescriptif) override {
    ANom = FGestion->Nom();
    ADescriptif = FGestion->Descriptif();
  }
  void AffecterLibelles(const String& ANom, const String& ADescriptif) override { FGestion->AffecterLibelles(ANom, ADescriptif); }
  String GetJournal(const std::vector<String>& ACategories, Integer AIndiceJournal) override {
    return FGestion->GetJournal(ACategories, AIndiceJournal);
  }
  // The shared HTTP sessions take the current proxy settings again (the machine's default
  // configuration read anew); nothing to do before one exists.
  void ReinitParamWinhttp() override { WinHttpReinitialiserSessions(); }
  bool GetConfigRapportErreur() override { return FGestion->GetConfigRapportErreur(); }
  void SetConfigRapportErreur(bool ActiveAuto) override { FGestion->SetConfigRapportErreur(ActiveAuto); }
  void GenererException() override { FGestion->GenererException(); }

 protected:
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceAdministrationApplicatifServeur>();
    // Only these two methods of the interface are marked for the fixed key; the others keep what
    // the info object gives them. The marks are set on the info before the proxy is built from it.
    for (int indice : {IServiceAdministrationApplicatifServeur::GetLibelles_Indice,
                       IServiceAdministrationApplicatifServeur::ReinitParamWinhttp_Indice})
      info->GetInfoMethodeDIndice(indice)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(
        Creer<TProxyGeneriqueServiceInvocable>(info, TYPE_CLIENT_ADMINISTRATION, false)));
  }

 private:
  // Raw on purpose of lifetime: a counted reference here would keep the manager alive as long as
  // the service. The manager's destructor empties the list this service was created with.
  TGestionAdministrationADistance* FGestion;
};

// The supervisor-password service as the tool reaches it: the user base's implementation
// published in the service locator.
class TServiceASGestionUtilisateursRelais : public TServiceInvocable, public IServiceASGestionUtilisateurs {
  DECLARE_CLASS(TServiceASGestionUtilisateursRelais, TServiceInvocable)
  INTERFACES(TServiceASGestionUtilisateursRelais, TServiceInvocable, IServiceASGestionUtilisateurs)

 public:
  using TServiceInvocable::TServiceInvocable;
  void AffecterMotDePasseSPR(const String& AMotDePasseHexa) override {
    Ref<IServiceASGestionUtilisateurs> service;
    // Looked up at each call and not kept, so the user base may publish its service after this
    // relay is made; until then the call raises.
    if (!EssayerObtenirIServiceASGestionUtilisateurs(service)) ObjetAbsent(u"le service du mot de passe du superviseur");
    service->AffecterMotDePasseSPR(AMotDePasseHexa);
  }

 protected:
  void DefinirProxies() override {
    DeclarerProxy(TProxyGeneriqueServiceInvocable::Pour<IServiceASGestionUtilisateurs>(TYPE_CLIENT_ADMINISTRATION, false));
  }
};

// Hands the session key of the administration pipe to a tool (under the fixed key): drawn at the
// first request, then the same for every tool until the pipe closes.
class TServiceCleSessionAdministration : public TServiceInvocable, public IServiceCleSessionAdministration {
  DECLARE_CLASS(TServiceCleSessionAdministration, TServiceInvocable)
  INTERFACES(TServiceCleSessionAdministration, TServiceInvocable, IServiceCleSessionAdministration)

 public:
  TServiceCleSessionAdministration(TListeProxiesServicesInvocables* AListe, TGestionAdministrationADistance* AGestion)
      : TServiceInvocable(AListe), FGestion(AGestion) {}
  String GetCleSession() override { return FGestion->GetInterlocuteurLocal()->GetCle().ToString(); }

 protected:
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> info = TInfoServiceInvocableAuto::Pour<IServiceCleSessionAdministration>();
    // Without this mark a tool would need the session key in order to ask for it.
    info->GetInfoMethodeDIndice(IServiceCleSessionAdministration::GetCleSession_Indice)->FAutorisationsSpeciales =
        AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(
        Creer<TProxyGeneriqueServiceInvocable>(info, TYPE_CLIENT_ADMINISTRATION, false)));
  }

 private:
  TGestionAdministrationADistance* FGestion;
};

// The notifications a local call sends to every connected tool.
class TDeclNotificationsAdministration : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;
  void DefinirProxies() override {
    Ref<IInfoServiceInvocable> maj = TInfoServiceInvocableAuto::Pour<INotifieurCSMiseAJour>();
    maj->GetInfoMethodeDIndice(INotifieurCSMiseAJour::SurArretPourMiseAJour_Indice)->FAutorisationsSpeciales =
        AUTORISATION_CLE_FIXE;
    DeclarerProxy(Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(maj, TYPE_CLIENT_ADMINISTRATION, true)));
    Ref<IInfoServiceInvocable> progression = TInfoServiceInvocableAuto::Pour<INotificationsProgression>();
    // Goes over the methods by index, so that one added to the interface is marked without a
    // change here.
    for (int i = 0; i < progression->GetNombreMethodes(); ++i)
      progression->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
    DeclarerProxy(
        Ref<IProxyServiceInvocable>(Creer<TProxyGeneriqueServiceInvocable>(progression, TYPE_CLIENT_ADMINISTRATION, true)));
  }
};

// Raises the test exception of the error report when the queue runs it.
class TTraitementExceptionTest : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementExceptionTest, TTraitementDiffere)

 public:
  bool Executer() override { throw Exception(u"Exception de test du rapport d'erreur (MenuKelvane)"); }
};

}  // namespace

// --- Subscribers ---

class TAbonneClientBasNiveauSvcMajAdminADistance : public TObjetInterfacable, public IAbonneClientBasNiveauSvcMaj {
  DECLARE_CLASS(TAbonneClientBasNiveauSvcMajAdminADistance, TObjetInterfacable)
  INTERFACES(TAbonneClientBasNiveauSvcMajAdminADistance, TObjetInterfacable, IAbonneClientBasNiveauSvcMaj)

 public:
  explicit TAbonneClientBasNiveauSvcMajAdminADistance(TGestionAdministrationADistance* AGestion)
      : TObjetInterfacable(true), FGestion(AGestion) {}
  void SurArretPourMaj() override {
    // The manager's destructor clears the pointer before it unsubscribes this object, so a stop
    // notice arriving in between does nothing.
    if (FGestion) FGestion->SurArretPourMaj();
  }
  TGestionAdministrationADistance* FGestion;
};

// Passes the progress calls on unchanged to the connected tools: each method asks the manager for
// its multicast instance and repeats the call on it, the window's identifier included. The object
// keeps no state of its own beyond the manager's pointer.
class TAbonneNotificationsProgression : public TObjetInterfacable, public INotificationsProgression {
  DECLARE_CLASS(TAbonneNotificationsProgression, TObjetInterfacable)
  INTERFACES(TAbonneNotificationsProgression, TObjetInterfacable, INotificationsProgression)

 public:
  explicit TAbonneNotificationsProgression(TGestionAdministrationADistance* AGestion)
      : TObjetInterfacable(true), FGestion(AGestion) {}
  void Instancier(const TGUID& AId, const String& ACaption, Integer AOptions) override {
    Relais()->Instancier(AId, ACaption, AOptions);
  }
  void Liberer(const TGUID& AId) override { Relais()->Liberer(AId); }
  void Afficher(const TGUID& AId) override { Relais()->Afficher(AId); }
  void Masquer(const TGUID& AId) override { Relais()->Masquer(AId); }
  void SetChangeTitre(const TGUID& AId, const String& ATitre) override { Relais()->SetChangeTitre(AId, ATitre); }
  void SetTexteInfo(const TGUID& AId, const String& ATexte) override { Relais()->SetTexteInfo(AId, ATexte); }
  void SetValeur(const TGUID& AId, Integer AValeur) override { Relais()->SetValeur(AId, AValeur); }
  void SetValeurMin(const TGUID& AId, Integer AValeur) override { Relais()->SetValeurMin(AId, AValeur); }
  void SetValeurMax(const TGUID& AId, Integer AValeur) override { Relais()->SetValeurMax(AId, AValeur); }
  void Progresser(const TGUID& AId, Integer APas) override { Relais()->Progresser(AId, APas); }
  void SetOptions(const TGUID& AId, Integer AOptions) override { Relais()->SetOptions(AId, AOptions); }

 private:
  // Asked of the manager at each call, so nothing belonging to the pipe is held here. It needs the
  // manager's pipe end to exist, which is why the destructor removes this subscriber before it
  // takes that end down.
  Ref<INotificationsProgression> Relais() { return FGestion->MulticastProgression(); }
  TGestionAdministrationADistance* FGestion;
};

class TAbonneNotificationsMessageServeur : public TObjetInterfacable, public INotificationMessagesServeur {
  DECLARE_CLASS(TAbonneNotificationsMessageServeur, TObjetInterfacable)
  INTERFACES(TAbonneNotificationsMessageServeur, TObjetInterfacable, INotificationMessagesServeur)

 public:
  explicit TAbonneNotificationsMessageServeur(TGestionAdministrationADistance* AGestion)
      : TObjetInterfacable(true), FGestion(AGestion) {}
  void SurAjoutMessage(const String& AMessage, const String& ATitre) override {
    FGestion->MulticastMessages()->SurAjoutMessage(AMessage, ATitre);
  }

 private:
  TGestionAdministrationADistance* FGestion;
};

// One announcement: a client end on a tool's declaration pipe. Once the far side's services are
// known it calls SignalerDemarrageServeur (watched by the time-out watchdog), then closes itself;
// an error closes it too. The call and the close run as posted calls of the main loop, never
// inside the channel's own event dispatch.
class TAnnonceServeurAdministrable : public TAbonneInterlocuteurServiceCommunication {
  DECLARE_CLASS(TAnnonceServeurAdministrable, TAbonneInterlocuteurServiceCommunication)

 public:
  TAnnonceServeurAdministrable(TGestionAdministrationADistance* AGestion, const String& ANomTube, THorlogeTicks AHorloge)
      : FGestion(AGestion) {
    // The clock is handed in by the manager, and the watchdog gets its limit from
    // DUREE_MAX_ANNONCE_MS. It acts only on the waits that the two SurXxxAttenteAppelSynchrone
    // methods below pass on to it.
    FGarde = Ref<TTimeoutInterlocuteurServiceCommunication>(Creer<TTimeoutInterlocuteurServiceCommunication>(
        TGestionAdministrationADistance::DUREE_MAX_ANNONCE_MS, std::move(AHorloge)));
    FInterlocuteur = CreerInterlocuteurLocalServiceCommunication(
        0,
        Ref<IPointDAttacheCanauxCommunication>(
            Creer<TPointDAttacheClientTubeNomme>(ANomTube, 0xC0000000u, 0, AccesTubesConfigure())),
        TYPE_CLIENT_ADMINISTRATION_DISTANCE);
  }

  void Demarrer() {
    // Subscribes before starting, or a connection or an error that comes at once could be missed
    // and the announcement would never close. The caller must already hold a reference to this
    // object, as Annoncer does through FAnnonces.
    FInterlocuteur->GetAbonnes().AjouterAbonne(this);
    FInterlocuteur->Demarrer();
  }
  Ref<IInterlocuteurLocalServiceCommunication> Interlocuteur() const { return FInterlocuteur; }

  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    // The two references travel in the posted call: they keep this object and the far end alive
    // until it runs, even if the manager has dropped the announcement meanwhile.
    Ref<TAnnonceServeurAdministrable> moi(this);
    Ref<IInterlocuteur> distant(AInterlocuteur);
    // A refused post means that the call would never run, so the announcement closes here instead
    // of staying in the manager's list.
    if (!TApplication::PosterAppel([moi, distant] { moi->Signaler(distant); })) Fermer(u"Aucune boucle de messages");
  }
  void SurErreur(IInterlocuteur*, const String& AMessage) override {
    Ref<TAnnonceServeurAdministrable> moi(this);
    // Closing needs no message loop, so when the post is refused it is done on the spot with the
    // same text.
    if (!TApplication::PosterAppel([moi, AMessage] { moi->Fermer(AMessage); })) Fermer(AMessage);
  }
  void SurDebutAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override {
    // Begin and end must both be forwarded, with the same call number: that is what ties a wait
    // that ends to the one that began.
    FGarde->DebutAttente(AInterlocuteur, ANumeroAppel);
  }
  void SurFinAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur, Integer ANumeroAppel) override {
    FGarde->FinAttente(AInterlocuteur, ANumeroAppel);
  }

  // Unsubscribes and deactivates the end, once; tells the manager when it is still there.
  void Fermer(const String& AErreur) noexcept {
    if (FFerme) return;
    // Set before the end is touched, so an event raised while it closes finds the flag and returns
    // at once.
    FFerme = true;
    // FinAnnonce erases the manager's reference, which may be the last one; this one keeps the
    // object alive until the method returns.
    Ref<TAnnonceServeurAdministrable> garde(this);
    // The method is noexcept, so an exception leaving it would end the process. Swallowed here, it
    // also lets the manager still be told below.
    try {
      FInterlocuteur->GetAbonnes().RetirerAbonne(this);
      FInterlocuteur->SetActif(false);
    } catch (...) {
    }
    if (FGestion) FGestion->FinAnnonce(this, AErreur);
  }
  // The manager goes: the end closes without telling it.
  void Abandonner() noexcept {
    // Cleared first, so that Fermer does not call back a manager that is being destroyed.
    FGestion = nullptr;
    Fermer(String());
  }

 private:
  void Signaler(const Ref<IInterlocuteur>& ADistant) {
    // An error or the manager's end may have closed the announcement between the post and this
    // call.
    if (FFerme) return;
    String erreur;
    try {
      // The service is found by its interface among the proxies of the far side, which is why this
      // waits for the connection. A tool that does not offer it gives an error text, like a call
      // that fails.
      Ref<IServiceSignalerServeurAdministrable> service =
          ADistant->GetListeProxies().GetServiceParType<IServiceSignalerServeurAdministrable>();
      if (!service) throw Exception(u"Le service de déclaration de l'outil d'administration est absent.");
      service->SignalerDemarrageServeur();
    } catch (const Exception& e) {
      // Failures become the text handed to FinAnnonce, where an empty one stands for success. They
      // must not escape, since this runs as a posted call of the main loop.
      erreur = e.Message();
    } catch (const std::exception& e) {
      erreur = Utf8Decode(e.what());
    }
    // Reached on success and on failure alike: an announcement makes one call and ends.
    Fermer(erreur.empty() ? String() : erreur);
  }

  // Null once the manager has abandoned the announcement; Fermer tests it before reporting.
  TGestionAdministrationADistance* FGestion;
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteur;
  Ref<TTimeoutInterlocuteurServiceCommunication> FGarde;
  bool FFerme = false;
};

// --- TGestionAdministrationADistance ---

TGestionAdministrationADistance::TGestionAdministrationADistance(
    Ref<IInformationApplication> AInformationApplication, Ref<IClientBasNiveauSvcMaj> AClientSvcMaj,
    Ref<IInvocateurMultiple<INotificationsProgression>> ASourceProgression,
    Ref<IInvocateurMultiple<INotificationMessagesServeur>> ASourceMessages, const String& AIDComposant,
    Ref<IParametresServicesNT> AParametresServicesNT, Ref<IPersistanceParametresApplicatif> AParametres,
    Ref<IDossierSpecial> ADossierSpecial, Ref<IContexteExecution> AContexteExecution,
    Ref<IParametresRapportErreur> AParametresRapportErreur, Ref<IGestionTraitementDiffere> AFileTraitementsDifferes,
    Ref<IJournauxEvenements> AJournal)
    : TObjetInterfacable(true),
      FDossierSpecial(std::move(ADossierSpecial)),
      FContexteExecution(std::move(AContexteExecution)),
      FJournal(std::move(AJournal)),
      FInformationApplication(std::move(AInformationApplication)),
      FParametresServicesNT(std::move(AParametresServicesNT)),
      FIDComposant(AIDComposant),
      FClientSvcMaj(std::move(AClientSvcMaj)),
      FSourceProgression(std::move(ASourceProgression)),
      FSourceMessages(std::move(ASourceMessages)),
      FParametresRapportErreur(std::move(AParametresRapportErreur)),
      FFileTraitementsDifferes(std::move(AFileTraitementsDifferes)),
      FParametres(std::move(AParametres)) {
  // Each source is optional: without it no subscriber is made, and the destructor tests both
  // before it unsubscribes.
  if (FClientSvcMaj) {
    FAbonneClientSvcMaj = Ref<TAbonneClientBasNiveauSvcMajAdminADistance>(Creer<TAbonneClientBasNiveauSvcMajAdminADistance>(this));
    FClientSvcMaj->AjouterAbonne(FAbonneClientSvcMaj.get());
  }
  if (FSourceProgression) {
    FAbonneProgression = Ref<TAbonneNotificationsProgression>(Creer<TAbonneNotificationsProgression>(this));
    FSourceProgression->AjouterAbonne(FAbonneProgression.get());
  }
  if (FSourceMessages) {
    FAbonneMessages = Ref<TAbonneNotificationsMessageServeur>(Creer<TAbonneNotificationsMessageServeur>(this));
    FSourceMessages->AjouterAbonne(FAbonneMessages.get());
  }
  // Product, application name, language and service identifier make the name, so two services of
  // one application have pipes of their own. Without service parameters the last part is empty and
  // the name ends with a backslash. EnregistrerServeur records this same name.
  FNomTube = Format(u"\\\\.\\pipe\\Kelvane\\%s\\%s\\%s\\%s",
                    {FInformationApplication->GetNomProduit(), FInformationApplication->GetNom(),
                     FInformationApplication->GetLangue(),
                     FParametresServicesNT ? FParametresServicesNT->Identifiant() : String()});
  FInterlocuteurLocal = CreerInterlocuteurLocalServiceCommunication(
      0,
      Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheServeurTubesNommes>(
          FNomTube, 0x40080003, 0, 255, 0x10000, 0x10000, 50, AccesTubesConfigure())),
      TYPE_CLIENT_ADMINISTRATION_DISTANCE);
  // The order matters: the title is the default name, ChargerLibelles replaces it only if one was
  // saved, and the service description is then built from the result.
  FNom = FInformationApplication->GetTitreApplication();
  ChargerLibelles();
  MettreAJourDescriptionService();
}

void TGestionAdministrationADistance::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  Ref<IInterlocuteur> bout = FInterlocuteurLocal->GetInterlocuteur();
  // Services and notifications have to be declared before Lancer activates the pipe, so that a
  // tool finds them as soon as it connects.
  DeclarerServices(bout->GetListeProxies());
  // The invoker uses the fixed key, matching the mark TDeclNotificationsAdministration puts on the
  // methods it declares.
  DeclarerNotifications(Ref<IInvocateurService>(
      Creer<TNetInvocateurService>(bout, GUID_LISTE_PROXIES_NOTIFICATIONS, static_cast<Integer>(AUTORISATION_CLE_FIXE))));
}

TGestionAdministrationADistance::~TGestionAdministrationADistance() {
  // An exception leaving a destructor would end the process, so none gets past this block.
  try {
    // The relays go first: once unsubscribed, they can no longer ask for a multicast instance
    // while the pipe end is being taken down.
    if (FSourceProgression && FAbonneProgression) FSourceProgression->RetirerAbonne(FAbonneProgression.get());
    if (FSourceMessages && FAbonneMessages) FSourceMessages->RetirerAbonne(FAbonneMessages.get());
    std::vector<Ref<TAnnonceServeurAdministrable>> annonces;
    // The list is moved into a local one before the loop, so the references live until the end of
    // the block and FAnnonces is already empty while the announcements close.
    annonces.swap(FAnnonces);
    for (const Ref<TAnnonceServeurAdministrable>& a : annonces) a->Abandonner();
    if (FInterlocuteurLocal) {
      // The pipe is deactivated first so that no new call comes in, then the multicast proxies and
      // the services, which point back to this object, are emptied, and the end is released last.
      FInterlocuteurLocal->SetActif(false);
      Ref<IInterlocuteur> bout = FInterlocuteurLocal->GetInterlocuteur();
      bout->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
      bout->GetListeProxies().Vider();
      FInterlocuteurLocal = nullptr;
    }
    if (FClientSvcMaj && FAbonneClientSvcMaj) {
      // Cleared before the unsubscription; the subscriber tests this pointer at each notice.
      FAbonneClientSvcMaj->FGestion = nullptr;
      FClientSvcMaj->RetirerAbonne(FAbonneClientSvcMaj.get());
    }
  } catch (...) {
  }
}

// Each service is given AListe when it is created, and two of them also the manager. The local
// references end with this method; the destructor later empties the same list.
void TGestionAdministrationADistance::DeclarerServices(TListeProxiesServicesInvocables& AListe) {
  Ref<TServiceAdministrationApplicatifServeurAS> administration(Creer<TServiceAdministrationApplicatifServeurAS>(&AListe, this));
  Ref<TServiceASGestionUtilisateursRelais> motDePasse(Creer<TServiceASGestionUtilisateursRelais>(&AListe));
  Ref<TServiceCleSessionAdministration> cle(Creer<TServiceCleSessionAdministration>(&AListe, this));
}

void TGestionAdministrationADistance::DeclarerNotifications(const Ref<IInvocateurService>& AInvocateur) {
  TDeclProxyNotification::Declarer<TDeclNotificationsAdministration>(
      FInterlocuteurLocal->GetInterlocuteur()->GetGestionnaireInvocateursMultiplesCS(), AInvocateur);
}

// The flags are independent and may be combined. The pipe is activated before the server is
// recorded and announced, so a tool that learns of it can connect at once. A failure is written to
// the journal, when there is one, and not passed on: the server runs without remote
// administration. The steps after the one that failed are not tried.
void TGestionAdministrationADistance::Lancer(Integer AActions) {
  try {
    if (AActions & ADMIN_DISTANCE_ACTIVER) FInterlocuteurLocal->SetActif(true);
    if (AActions & ADMIN_DISTANCE_ENREGISTRER) EnregistrerServeur();
    if (AActions & ADMIN_DISTANCE_ANNONCER) {
      // The declaration pipe's name contains a version, so a tool of the previous version is
      // reached under another name than one of the current version. An empty list of numbers means
      // that no previous version is known.
      if (!FVersionPrecedente.Numeros.empty()) Annoncer(FVersionPrecedente);
      Annoncer(FInformationApplication->GetVersion());
    }
  } catch (const std::exception& e) {
    // Tells the program's own exceptions, whose message is already a String, from the standard
    // ones, whose bytes have to be decoded from UTF-8.
    const Exception* erreur = dynamic_cast<const Exception*>(&e);
    if (FJournal)
      FJournal->Ecrire(u"Application", PrioriteErreur(), u"Echec lancement administration à distance",
                       erreur ? erreur->Message() : Utf8Decode(e.what()), 1);
  } catch (...) {
    if (FJournal) FJournal->Ecrire(u"Application", PrioriteErreur(), u"Echec lancement administration à distance", String(), 1);
  }
}

// Makes a new object for each use; the manager keeps nothing of the list between two operations.
std::unique_ptr<TPersistanceInfosServeursAdministres> TGestionAdministrationADistance::Liste() const {
  return std::make_unique<TPersistanceInfosServeursAdministres>(FInformationApplication, FDossierSpecial, FIDComposant);
}

// Describes the server as it is now, its labels included, so it has to run again after they
// change: AffecterLibelles calls it for that. Identifier and context name stay empty when their
// objects were not supplied.
void TGestionAdministrationADistance::EnregistrerServeur() {
  TypeInfosServeurAdministre infos;
  infos.NomTubeNomme = FNomTube;
  infos.Nom = FNom;
  infos.Descriptif = FDescriptif;
  infos.IdentifiantServiceWindows = FParametresServicesNT ? FParametresServicesNT->Identifiant() : String();
  // The path as it is: a Linux path lower-cased names no file.
  infos.CheminCompletExe = CheminExecutable();
  infos.Version = FInformationApplication->GetVersion();
  infos.GUID = FContexteExecution ? FContexteExecution->GetNom() : String();
  std::unique_ptr<TPersistanceInfosServeursAdministres> liste = Liste();
  liste->AjouterInfosServeur(infos, FVersionPrecedente);
  // Uses the same list object, after the server has been added to it, with the path and version
  // just recorded.
  liste->MettreAJourVersionInstallation(infos.CheminCompletExe, infos.Version);
}

// For a caller that wants only the installed version brought up to date: no pipe is touched and no
// server is added.
void TGestionAdministrationADistance::MettreAJourVersionInstallation() {
  Liste()->MettreAJourVersionInstallation(CheminExecutable(), FInformationApplication->GetVersion());
}

String TGestionAdministrationADistance::NomTubeDeclaration(const TypeVersion& AVersion) const {
  const TypeVersion v = TypeVersion::Create(AVersion, 4);
  return Format(u"\\\\.\\pipe\\Kelvane\\%s\\%s\\%s\\%d.%d.%d.%d",
                {FInformationApplication->GetNomProduit(), FIDComposant, FInformationApplication->GetLangue(),
                 static_cast<Integer>(v.Numeros[0]), static_cast<Integer>(v.Numeros[1]),
                 static_cast<Integer>(v.Numeros[2]), static_cast<Integer>(v.Numeros[3])}) +
         u"\\Declaration";
}

void TGestionAdministrationADistance::Annoncer(const TypeVersion& AVersion) {
  Ref<TAnnonceServeurAdministrable> annonce(
      Creer<TAnnonceServeurAdministrable>(this, NomTubeDeclaration(AVersion), FHorloge));
  // Must come before Demarrer: an announcement that ends at once looks for itself in this list,
  // and added afterwards it would stay there for good.
  FAnnonces.push_back(annonce);
  annonce->Demarrer();
}

void TGestionAdministrationADistance::FinAnnonce(TAnnonceServeurAdministrable* AAnnonce, const String& AErreur) {
  // Written on success too, where the empty text clears an earlier error. With two announcements
  // under way, the last to end decides what remains.
  FErreurDerniereAnnonce = AErreur;
  for (auto it = FAnnonces.begin(); it != FAnnonces.end(); ++it)
    if (it->get() == AAnnonce) {
      // The erase invalidates the iterator, hence the break right after it. The object itself
      // survives, since Fermer holds a reference during this call.
      FAnnonces.erase(it);
      break;
    }
}

// Returns a copy holding its own references, so a caller may walk it while announcements end and
// leave FAnnonces.
std::vector<Ref<IInterlocuteurLocalServiceCommunication>> TGestionAdministrationADistance::AnnoncesEnCours() const {
  std::vector<Ref<IInterlocuteurLocalServiceCommunication>> r;
  for (const Ref<TAnnonceServeurAdministrable>& a : FAnnonces) r.push_back(a->Interlocuteur());
  return r;
}

// The text is appended to another, hence the leading space: "Paie" and "Site nord" give " (Paie -
// Site nord)", "Paie" alone gives " (Paie)", and two blank labels give an empty string, with no
// parentheses.
String TGestionAdministrationADistance::TexteDescriptionService() const {
  const String nom = Trim(FNom), descriptif = Trim(FDescriptif);
  String texte = nom;
  if (!nom.empty() && !descriptif.empty()) texte += u" - ";
  texte += descriptif;
  return texte.empty() ? String() : u" (" + texte + u")";
}

void TGestionAdministrationADistance::MettreAJourDescriptionService() {
  if (!FParametresServicesNT) return;
  const String identifiant = FParametresServicesNT->Identifiant();
  bool installe = false;
  // A query that fails is treated like a service that is not installed: there is nothing to
  // describe and nothing is logged.
  if (ServiceEstInstalle(identifiant.c_str(), &installe) != ERROR_SUCCESS || !installe) return;
  // Built from the configured description each time, not from the one in place, so that repeated
  // changes of the labels do not pile up.
  const String description = FParametresServicesNT->Description() + TexteDescriptionService();
  const DWORD code = ChangeServiceDescriptionW(identifiant.c_str(), description.c_str());
  // The description is for display only: a unit file that cannot be rewritten stops nothing.
  if (code != ERROR_SUCCESS && FJournal)
    FJournal->Ecrire(u"Application", PrioriteWarning(), u"Echec mise à jour description service",
                     Format(u"La description du service %s n'a pu être changée (erreur %d).",
                            {identifiant, static_cast<Integer>(code)}),
                     1);
}

void TGestionAdministrationADistance::ChargerLibelles() {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  // Without parameters or without the section, the labels keep the values they had: the
  // application's title and an empty description when called from the constructor.
  if (!FParametres || !FParametres->ChercherSection(kSection, section, depuisModele, version)) return;
  // The current value is passed as the default, so a missing element leaves the label as it was.
  FNom = LireTexteNoeud(section, u"NOM", FNom);
  FDescriptif = LireTexteNoeud(section, u"DESCRIPTIF", FDescriptif);
}

void TGestionAdministrationADistance::SauvegarderLibelles() {
  if (!FParametres) ObjetAbsent(u"le fichier de paramètres");
  const DomNode section = FParametres->ObtenirSection(kSection, 1, true);
  AjouterElementTexte(section, u"NOM", FNom);
  AjouterElementTexte(section, u"DESCRIPTIF", FDescriptif);
  // A refusal to save comes back as false; raising makes it reach the tool that asked for the
  // change.
  if (!FParametres->Sauvegarder()) throw Exception(u"Les paramètres de l'administration à distance n'ont pu être enregistrés.");
}

// The fields are set first because the three steps below read them. Saving comes before the rest:
// if it raises, neither the service description nor the recorded entry is changed.
void TGestionAdministrationADistance::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  FNom = ANom;
  FDescriptif = ADescriptif;
  SauvegarderLibelles();
  MettreAJourDescriptionService();
  EnregistrerServeur();
}

String TGestionAdministrationADistance::GetJournal(const std::vector<String>& ACategories, Integer AIndiceJournal) {
  Ref<IAdminJournalEvenement> journal;
  // Found at each call, so the journal may be published after the manager is made; the tool gets
  // an error while it is absent.
  if (!EssayerObtenirIAdminJournalEvenement(journal)) ObjetAbsent(u"le journal d'administration");
  return journal->GetPageXml(ACategories, AIndiceJournal);
}

bool TGestionAdministrationADistance::GetConfigRapportErreur() {
  // The settings object is optional at construction, so its absence is reported when a tool asks
  // for it and not at start-up.
  if (!FParametresRapportErreur) ObjetAbsent(u"le paramétrage des rapports d'erreur");
  return FParametresRapportErreur->GetActivationAuto();
}

void TGestionAdministrationADistance::SetConfigRapportErreur(bool AActiveAuto) {
  if (!FParametresRapportErreur) ObjetAbsent(u"le paramétrage des rapports d'erreur");
  FParametresRapportErreur->SetActivationAuto(AActiveAuto);
}

void TGestionAdministrationADistance::GenererException() {
  if (!FFileTraitementsDifferes) ObjetAbsent(u"la file des traitements différés");
  // The exception is raised when the queue runs the item, not in the tool's call, which would only
  // send it back to the tool. The temporary reference ends with this statement, so the queue needs
  // its own to run the item later.
  FFileTraitementsDifferes->AjouterTraitement(Ref<ITraitementDiffere>(Creer<TTraitementExceptionTest>()).get());
}

void TGestionAdministrationADistance::SurArretPourMaj() {
  // The tools are told first, while the pipe is still up; the reason for the stop is signalled to
  // the service afterwards.
  FInterlocuteurLocal->GetInterlocuteur()
      ->GetGestionnaireInvocateursMultiplesCS()
      .Invocateurs()
      .GetInvocateur<INotifieurCSMiseAJour>()
      ->Instance()
      ->SurArretPourMiseAJour();
  TSingletonServiceNTKelvane::SignalerRaisonArret(RA_MiseAJour);
}

// Returns an instance whose calls go to the connected tools. It works from the proxies that
// AfterConstruction declared, so it must not be used before that, nor once the destructor has
// released the pipe end.
Ref<INotificationsProgression> TGestionAdministrationADistance::MulticastProgression() {
  return FInterlocuteurLocal->GetInterlocuteur()
      ->GetGestionnaireInvocateursMultiplesCS()
      .Invocateurs()
      .GetInvocateur<INotificationsProgression>()
      ->Instance();
}

Ref<INotificationMessagesServeur> TGestionAdministrationADistance::MulticastMessages() {
  return FInterlocuteurLocal->GetInterlocuteur()
      ->GetGestionnaireInvocateursMultiplesCS()
      .Invocateurs()
      .GetInvocateur<INotificationMessagesServeur>()
      ->Instance();
}
