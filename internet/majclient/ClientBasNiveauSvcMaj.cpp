/*
 * Keeps a program in touch with the update service over a named pipe and carries calls both ways.
 * The client builds its end of the channel and gives it small adapters that pass connection
 * events, notifications and questions back through uncounted pointers. Becoming connected takes
 * two steps: SurConnexion obtains the service's proxy, then PretAServir sets FConnecte and ends
 * the wait in Connecter. Requests raise EAbort until both are there, while option and proxy
 * changes are simply not sent. An idle task restarts a channel that has stopped, and the graphical
 * variant may refuse a stop for an update.
 */
#include "internet/majclient/ClientBasNiveauSvcMaj.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "application/lignecommande/LancementADistance.h"
#include "application/lignecommande/LigneDeCommande.h"
#include "application/servicent/ParametresServiceNT.h"
#include "application/servicent/ServiceNTKelvane.h"
#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/ServicesApplication.h"
#include "comm/canal/PointDAttache.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/fichiers/File.h"
#include "foundation/invocation/ConcentrateurDInterface.h"
#include "foundation/parametres/JournalParametres.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/types/ProduitKelvane.h"
#include "internet/http/SessionWinHttp.h"
#include "internet/majclient/EvenementsSvcMaj.h"
#include "internet/majclient/ParamClientSvcMaj.h"
#include "platform/vcl/Application.h"

// Used in both directions: for a request made while unconnected, and for a question from the
// service that arrives after the client has gone.
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte,
               u"La connexion avec le service de mise à jour n'est pas établie.");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_ParametresIllisibles_S,
               u"Options de mise à jour illisibles dans le fichier de paramètres (%s) : les options par défaut sont appliquées.");
// This text and the next are not raised: ArretPossible hands them back as the reason of a refusal.
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_SaisieEnCours, u"Une saisie est en cours.");
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_InstallationAnnulee,
               u"L'installation a été annulée par l'utilisateur.");

namespace {
// Read and write access of the pipe.
constexpr Cardinal GENERIC_READ_WRITE = 0xC0000000u;

// The client's services as the service may call them: to its client kind only, synchronous, every
// method under the channel's fixed key.
Ref<IProxyServiceInvocable> ProxyServiceClientSvcMaj(Ref<IInfoServiceInvocable> AInfo) {
  // The methods are marked before the description is moved into the proxy below; after that move
  // AInfo can no longer be used.
  for (int i = 0; i < AInfo->GetNombreMethodes(); ++i)
    AInfo->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales = AUTORISATION_CLE_FIXE;
  return Ref<IProxyServiceInvocable>(
      Creer<TProxyGeneriqueServiceInvocable>(std::move(AInfo), TClientBasNiveauSvcMaj::TYPE_CLIENT_SERVICE, false));
}

// The link names the running executable whatever the current folder or the first argument. A
// failed read gives an empty string, not an exception.
String CheminExecutable() {
  std::error_code erreur;
  const std::filesystem::path chemin = std::filesystem::read_symlink("/proc/self/exe", erreur);
  return erreur ? String() : Utf8Decode(chemin.string());
}

String RepertoireCourant() {
  std::error_code erreur;
  const std::filesystem::path chemin = std::filesystem::current_path(erreur);
  return erreur ? String() : Utf8Decode(chemin.string());
}

// Whether a file can be created beside AExecutable; never for a path that is not absolute (none
// given, or relative to an unknown folder).
bool DroitEcritureDossierDe(const String& AExecutable) {
  // For /srv/app/prog the folder tested is /srv/app. A bare prog, or an empty path, gives false
  // before the disk is touched.
  const std::filesystem::path chemin(Utf8Encode(AExecutable));
  return chemin.is_absolute() && TFile::DroitReelDEcrireDansRepertoire(Utf8Decode(chemin.parent_path().string()));
}

// The arguments joined by blanks, those holding a blank between quotes.
String LigneDeCommandeProcessus() {
  String ligne;
  for (const String& argument : ArgumentsProcessus()) {
    if (!ligne.empty()) ligne += u' ';
    // The arguments x and y z give x "y z", so an argument holding a blank can still be told from
    // two arguments.
    ligne += argument.find(u' ') == String::npos ? argument : u"\"" + argument + u"\"";
  }
  return ligne;
}
}  // namespace

// The connection events of the client's end.
class TAbonneSvcMaj : public TAbonneInterlocuteurServiceCommunication {
  DECLARE_CLASS(TAbonneSvcMaj, TAbonneInterlocuteurServiceCommunication)

 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  // Supplies the proxy only. Requests stay refused until the service also sends PretAServir.
  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    if (FClient) FClient->SurConnexion(AInterlocuteur);
  }
  void SurDeconnexion(IInterlocuteur*) override {
    if (FClient) FClient->SurDeconnexion();
  }
  TClientBasNiveauSvcMaj* FClient;  // not counted; cleared by the client when it goes
};

// What a connection waits for: the client sets the flag once the service is ready; the channel
// service's stop sets it too.
class TParamAppelSynchroneAttenteSvcMaj : public TParamAppelSynchroneServiceCommunication {
  DECLARE_CLASS(TParamAppelSynchroneAttenteSvcMaj, TParamAppelSynchroneServiceCommunication)

 public:
  explicit TParamAppelSynchroneAttenteSvcMaj(TClientBasNiveauSvcMaj* AClient) : FClient(AClient) {}
  // The same flag address goes to the base class and to the client, so that the wait can be ended
  // from either side: by Terminer when the channel service stops, or by the client's PretAServir.
  void DeclPtrAttenteTerminee(bool* APtrAttenteTerminee) override {
    TParamAppelSynchroneServiceCommunication::DeclPtrAttenteTerminee(APtrAttenteTerminee);
    FClient->FAttenteTerminee = APtrAttenteTerminee;
  }
  void SurArret() override { Terminer(); }
  // A wait that ends by time-out raises nothing: the client stays unconnected.
  void AttenteTerminee() override { FClient->FAttenteTerminee = nullptr; }

 private:
  // Nothing clears this pointer: Connecter creates the object for a single wait and withdraws it
  // on both ways out.
  TClientBasNiveauSvcMaj* FClient;
};

// The service's notifications.
class TNotifClientSvcMaj : public TServiceInvocable, public INotifClientSvcMaj {
  DECLARE_CLASS(TNotifClientSvcMaj, TServiceInvocable)
  INTERFACES(TNotifClientSvcMaj, TServiceInvocable, INotifClientSvcMaj)

 public:
  TNotifClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TServiceInvocable(AListe), FClient(AClient) {}
  // Once the client has gone, this notification and the two below are dropped without an error,
  // since they return nothing to the service.
  void PretAServir() override {
    if (FClient) FClient->PretAServir();
  }
  void NouvelleVersionDisponible(const TypeVersion& AVersion) override {
    if (FClient) FClient->SurNouvelleVersionDisponible(AVersion);
  }
  void ProgressionTelechargement(Integer ATelecharge, Integer ATailleTotale) override {
    if (FClient) FClient->SurProgressionTelechargement(ATelecharge, ATailleTotale);
  }
  TClientBasNiveauSvcMaj* FClient;  // not counted; cleared by the client when it goes

 protected:
  void DefinirProxies() override {
    DeclarerProxy(ProxyServiceClientSvcMaj(TInfoServiceInvocableAuto::Pour<INotifClientSvcMaj>()));
  }
};

// The service's questions.
class TServiceClientSvcMaj : public TServiceInvocable, public IServiceClientSvcMaj {
  DECLARE_CLASS(TServiceClientSvcMaj, TServiceInvocable)
  INTERFACES(TServiceClientSvcMaj, TServiceInvocable, IServiceClientSvcMaj)

 public:
  TServiceClientSvcMaj(TListeProxiesServicesInvocables* AListe, TClientBasNiveauSvcMaj* AClient)
      : TServiceInvocable(AListe), FClient(AClient) {}
  TypeInfoMajSvcMaj GetInfoMaj() override { return Client().GetInfoMaj(); }
  bool ArretPossiblePourMaj(String& ARaisonRefus) override { return Client().ArretPossiblePourMaj(ARaisonRefus); }
  void ArretPourMaj(bool& ARelancer) override { Client().ArretPourMaj(ARelancer); }
  TClientBasNiveauSvcMaj* FClient;  // not counted; cleared by the client when it goes

 protected:
  void DefinirProxies() override {
    DeclarerProxy(ProxyServiceClientSvcMaj(TInfoServiceInvocableAuto::Pour<IServiceClientSvcMaj>()));
  }

 private:
  // A question needs an answer, so a missing client raises EAbort here instead of letting the
  // caller receive an invented value.
  TClientBasNiveauSvcMaj& Client() const {
    if (!FClient) throw EAbort(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte);
    return *FClient;
  }
};

// The proxy changes of the HTTP sessions.
class TAbonneReinitWinhttpClientSvcMaj : public TObjetInterfacable, public IAbonneReinitWinhttp {
  DECLARE_CLASS(TAbonneReinitWinhttpClientSvcMaj, TObjetInterfacable)
  INTERFACES(TAbonneReinitWinhttpClientSvcMaj, TObjetInterfacable, IAbonneReinitWinhttp)

 public:
  explicit TAbonneReinitWinhttpClientSvcMaj(TClientBasNiveauSvcMaj* AClient) : TObjetInterfacable(true), FClient(AClient) {}
  // Runs inside TSingletonSessionWinHttp::Reinitialiser, which swallows exceptions: a failed call
  // to the service does not reach whoever changed the proxy settings.
  void SurReinitParamWinhttp() override {
    if (FClient) FClient->SurReinitParamWinhttp();
  }
  TClientBasNiveauSvcMaj* FClient;  // not counted; cleared by the client when it goes
};

// The reconnection at idle: at most one start of the channel service per period, measured from
// the client's start, then from each attempt (unsigned differences: the tick wrap is harmless).
class TServiceReconnexionServeurSvcMaj : public TServiceKelvaneNonReentrant {
  DECLARE_CLASS(TServiceReconnexionServeurSvcMaj, TServiceKelvaneNonReentrant)

 public:
  TServiceReconnexionServeurSvcMaj(Ref<IInterlocuteurLocalServiceCommunication> AInterlocuteur, THorlogeTicks AHorloge)
      : FInterlocuteur(std::move(AInterlocuteur)), FHorloge(std::move(AHorloge)), FDerniereTentative(FHorloge()) {}

 protected:
  bool Executer() override {
    const Cardinal maintenant = FHorloge();
    // A difference equal to the period still waits. With a last attempt at 0xFFFFFF00 and a clock
    // now at 0x00000100, the unsigned difference is 0x200, or 512, and not a negative number.
    if (static_cast<Cardinal>(maintenant - FDerniereTentative) <= TClientBasNiveauSvcMaj::DELAI_RECONNEXION_MS)
      return true;
    // Stored before the start is tried, so that a start that raises also waits a full period
    // before the next one. The period restarts even when the channel is found active.
    FDerniereTentative = maintenant;
    // Starts the channel without waiting for the service; FConnecte follows later, when
    // PretAServir arrives.
    if (!FInterlocuteur->GetActif()) FInterlocuteur->Demarrer();
    return true;
  }

 private:
  Ref<IInterlocuteurLocalServiceCommunication> FInterlocuteur;
  // Must stay declared before FDerniereTentative, whose initialiser calls it: members are built in
  // the order of their declaration, whatever the order of the constructor's list.
  THorlogeTicks FHorloge;
  Cardinal FDerniereTentative;
};

// ---------------------------------------------------------------------------------------------

String CodeProduitSvcMaj(Integer AProduit) {
  // The position in the table is the code, so entries cannot be reordered or removed without
  // changing the names sent to the service.
  static constexpr const char16_t* codes[] = {u"",        u"MERIDO",          u"QUILLO", u"TLM",       u"SLV",
                                              u"BASEUTILISATEUR", u"CSTEST", u"PROTECTION", u"OUTIL"};
  // The mask drops bit 7 and everything above it, which leaves 0 to 127 even for a negative value,
  // so only the upper bound needs a test. 0x83 gives index 3, while 9 is past the nine entries and
  // gives an empty string.
  const Integer n = AProduit & 0x7F;
  return n < static_cast<Integer>(std::size(codes)) ? codes[n] : u"";
}

// Same masking as for the product: 0x82 gives index 2, serveur. The empty entries 7 to 11 hold the
// places that keep the last name at index 12; from 13 on the result is empty too.
String CodeGenreApplicationSvcMaj(Integer AGenre) {
  static constexpr const char16_t* codes[] = {u"monoposte", u"client", u"serveur", u"relais", u"net", u"controleur",
                                              u"serviceweb", u"", u"", u"", u"", u"", u"vernolia"};
  const Integer n = AGenre & 0x7F;
  return n < static_cast<Integer>(std::size(codes)) ? codes[n] : u"";
}

// Prepares everything but does not connect. The options are read before the identity, which copies
// them, and the channel end is created before the services, which are built on its proxy list.
TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(Ref<IInformationApplication> AInformationApplication,
                                               Ref<IPersistanceParametresApplicatif> AParametres,
                                               const TypeParamClientSvcMajV1& ADefauts, bool ADemarrer,
                                               THorlogeTicks AHorloge)
    : TObjetInterfacable(true),
      FInformationApplication(std::move(AInformationApplication)),
      FFichierParametres(std::move(AParametres)),
      FHorloge(std::move(AHorloge)),
      FDemarrerALaConstruction(ADemarrer) {
  // The service's errors are recreated by their names.
  DeclarerMetaInfosEvenementsSvcMaj();
  LireParametres(ADefauts);
  // Remembered for ArretPourMaj: a program launched with either switch does not ask to be
  // relaunched.
  FLancePourMaj = TLigneDeCommande::ParametrePresent(COMMUTATEUR_MAJ) ||
                  TLigneDeCommande::ParametrePresent(COMMUTATEUR_TEST_MAJ);
  RemplirIdentite();
  FInterlocuteur = CreerInterlocuteurLocalServiceCommunication(
      0,
      Ref<IPointDAttacheCanauxCommunication>(Creer<TPointDAttacheClientTubeNomme>(
          NOM_TUBE_SERVICE_MISE_A_JOUR, GENERIC_READ_WRITE, PIPE_READMODE_MESSAGE, AccesTubesConfigure())),
      TYPE_CLIENT);
  // The adapters receive a plain pointer to the client. The client holds counted references to
  // them, so a counted one in return would form a cycle and neither side would be destroyed.
  FAbonneInterlocuteur = Ref<TAbonneSvcMaj>(Creer<TAbonneSvcMaj>(this));
  FInterlocuteur->GetAbonnes().AjouterAbonne(FAbonneInterlocuteur.get());
  // Both services are built on this list before the channel is started, so that they are in place
  // when the service sends its first message.
  TListeProxiesServicesInvocables* liste = &FInterlocuteur->GetInterlocuteur()->GetListeProxies();
  FNotif = Ref<TNotifClientSvcMaj>(Creer<TNotifClientSvcMaj>(liste, this));
  FServiceClient = Ref<TServiceClientSvcMaj>(Creer<TServiceClientSvcMaj>(liste, this));
  FAbonneWinhttp = Ref<TAbonneReinitWinhttpClientSvcMaj>(Creer<TAbonneReinitWinhttpClientSvcMaj>(this));
  TSingletonSessionWinHttp::AbonnerPourReinit(FAbonneWinhttp.get());
}

// The graphical class does its own preparation first and calls this version last, because the
// connection may begin here.
void TClientBasNiveauSvcMaj::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  // The connection runs the message loop: only once the object is whole.
  if (FDemarrerALaConstruction) Demarrer();
}

// Cuts the sources of incoming calls before closing the channel. Exceptions stop here, since one
// leaving a destructor would end the program.
TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  try {
    if (FAbonneWinhttp) {
      TSingletonSessionWinHttp::DesabonnerPourReinit(FAbonneWinhttp.get());
      FAbonneWinhttp->FClient = nullptr;
    }
    // Present only after Demarrer. The idle task holds its own reference to the channel end, so if
    // left registered it would go on restarting a channel whose client has gone.
    if (FReconnexion) {
      TServicesApplication::Enlever(FReconnexion.get());
      FReconnexion = nullptr;
    }
    if (FNotif) FNotif->FClient = nullptr;
    if (FServiceClient) FServiceClient->FClient = nullptr;
    if (FInterlocuteur) {
      // Closed while the subscriber still points to this object: a disconnection reported during
      // the closing reaches SurDeconnexion with the members still alive. The pointer is cleared
      // only afterwards.
      FInterlocuteur->SetActif(false);
      FAbonneInterlocuteur->FClient = nullptr;
      FInterlocuteur->GetAbonnes().RetirerAbonne(FAbonneInterlocuteur.get());
      FInterlocuteur = nullptr;
    }
  } catch (...) {
  }
}

// Three outcomes: without a file the given defaults apply; a read that returns true is kept and
// nothing is written; a read that returns false leads to the adjustment for a local copy and a
// first save.
void TClientBasNiveauSvcMaj::LireParametres(const TypeParamClientSvcMajV1& ADefauts) {
  FParametres = ADefauts;
  if (!FFichierParametres) return;
  try {
    if (LireParamClientSvcMaj(FParametres, FFichierParametres->GetRacine())) return;
  } catch (const EConvertError& e) {
    // A hand-edited element must not stop the program: the defaults apply until the options are
    // set again, and the file keeps what it holds.
    JournaliserErreurParametres(Format(ImplClientBasNiveauSvcMaj_RS_ParametresIllisibles_S.Texte(), {e.Message()}));
    return;
  }
  // A local copy updates the original executable: without the right to write beside it, no
  // automatic update and none at start.
  const TLancementADistance& lancement = TSingletonLancementADistance::LancementADistance();
  if (lancement.EstInitialementLanceSurDisqueDistant() &&
      !DroitEcritureDossierDe(lancement.ExeOriginalDistant())) {
    FParametres.OptionsMaj.Exclure(osmMajAutomatique);
    FParametres.MajDemarrage = false;
  }
  // The result is not used: the options in memory apply whether or not the save succeeded.
  EnregistrerParametres();
}

// Reports failure by its result, with false also meaning that there is no file. SetParametres
// instead uses Enregistrer, which raises.
bool TClientBasNiveauSvcMaj::EnregistrerParametres() {
  if (!FFichierParametres) return false;
  EcrireParamClientSvcMaj(FParametres, FFichierParametres->GetRacine());
  return FFichierParametres->Sauvegarder();
}

void TClientBasNiveauSvcMaj::RemplirIdentite() {
  // This number tells the service which program is speaking in the later requests, so it has to be
  // the one given in the identity.
  FIdentite.IdProcessus = static_cast<Cardinal>(::getpid());
  if (FInformationApplication) {
    // The information carries no product kind: the controller is this product's.
    FIdentite.NomProduit = CodeProduitSvcMaj(PKV_SV);
    FIdentite.NomComposant = CodeGenreApplicationSvcMaj(FInformationApplication->GetGenre());
    FIdentite.PaysDistrib = FInformationApplication->GetLangue();
    FIdentite.NomCommercial = FInformationApplication->TitreVersion(4, nullptr, 0);
    FIdentite.Version = FInformationApplication->GetVersion();
  }
  // A local copy is known to the service by its original executable and command line.
  const TLancementADistance& lancement = TSingletonLancementADistance::LancementADistance();
  // Path and command line are chosen together: mixing the local copy's path with the original's
  // arguments would describe a program that was never launched.
  const bool copieLocale = lancement.EstInitialementLanceSurDisqueDistant();
  FIdentite.NomExecutable = copieLocale ? lancement.ExeOriginalDistant() : CheminExecutable();
  FIdentite.LigneDeCommande = copieLocale ? lancement.LigneDeCommandeOriginale() : LigneDeCommandeProcessus();
  FIdentite.CheminDemarrage = RepertoireCourant();
  Ref<IParametresServicesNT> parametresService;
  // The parameters are asked for only when running as a service, and the second call fills
  // parametresService. In the other cases the service name keeps its initial value.
  if (TSingletonServiceNTKelvane::EstLance() && EssayerObtenirIParametresServicesNT(parametresService))
    FIdentite.NomServiceNT = parametresService->Identifiant();
  ActualiserOptionsMaj();
}

// Recomputes what the service is told and returns whether it changed. With osmMajAutomatique and
// hour 3, both are published; once that option is removed, an empty set and hour 0 replace them
// and the result is true, then false on a second call with the same options.
bool TClientBasNiveauSvcMaj::ActualiserOptionsMaj() {
  TypeOptionsSvcMaj options;
  Integer heure = 0;
  if (FParametres.OptionsMaj.Contient(osmMajAutomatique)) {
    options = FParametres.OptionsMaj;
    heure = FParametres.HeureMaj;
  }
  if (options == FIdentite.OptionsMaj && heure == FIdentite.HeureMaj) return false;
  FIdentite.OptionsMaj = options;
  FIdentite.HeureMaj = heure;
  return true;
}

// Refreshed at each question, so the answer follows the current options even if they changed while
// nothing could be sent.
TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::GetInfoMaj() {
  ActualiserOptionsMaj();
  return FIdentite;
}

// Goes from the file to memory, then to the service. The result tells whether there was a file to
// save to, not whether the service was informed.
bool TClientBasNiveauSvcMaj::SetParametres(const TypeParamClientSvcMajV1& AParametres) {
  bool enregistre = false;
  if (FFichierParametres) {
    // Saved first: a file that cannot be written raises, and the options stay those of the file.
    EcrireParamClientSvcMaj(AParametres, FFichierParametres->GetRacine());
    FFichierParametres->Enregistrer();
    enregistre = true;
  }
  FParametres = AParametres;
  // ActualiserOptionsMaj has to stay first in the condition: behind FConnecte it would be skipped
  // while unconnected, and the identity would keep the old options. The service is called only for
  // a real change.
  if (ActualiserOptionsMaj() && FConnecte && FServiceServeur)
    FServiceServeur->ChangerOptionsMaj(FIdentite.IdProcessus, FIdentite.OptionsMaj, FIdentite.HeureMaj);
  return enregistre;
}

// Null and an address already in the list are ignored, so a subscriber is called once per event
// however often it subscribes. The list holds a counted reference.
void TClientBasNiveauSvcMaj::AjouterAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) {
  if (AAbonne != nullptr && std::none_of(FAbonnes.begin(), FAbonnes.end(), [&](const Ref<IAbonneClientBasNiveauSvcMaj>& a) {
        return a.get() == AAbonne;
      }))
    FAbonnes.emplace_back(AAbonne);
}

void TClientBasNiveauSvcMaj::RetirerAbonne(IAbonneClientBasNiveauSvcMaj* AAbonne) {
  auto it = std::find_if(FAbonnes.begin(), FAbonnes.end(),
                         [&](const Ref<IAbonneClientBasNiveauSvcMaj>& a) { return a.get() == AAbonne; });
  if (it != FAbonnes.end()) FAbonnes.erase(it);
}

// The idle task is added before the first connection, so that a time-out or an exception in
// Connecter still leaves something to try again. A second call keeps the existing task.
void TClientBasNiveauSvcMaj::Demarrer() {
  if (!FReconnexion) {
    FReconnexion = Ref<TServiceReconnexionServeurSvcMaj>(Creer<TServiceReconnexionServeurSvcMaj>(FInterlocuteur, FHorloge));
    TServicesApplication::Ajouter(FReconnexion.get(), dsiIdle, psiIndifferent, true);
  }
  Connecter();
}

// A normal return does not mean connected: a time-out also returns without an exception, so the
// state has to be read from FConnecte. When already connected nothing is done.
void TClientBasNiveauSvcMaj::Connecter() {
  if (FConnecte) return;
  Ref<TParamAppelSynchroneAttenteSvcMaj> attente(Creer<TParamAppelSynchroneAttenteSvcMaj>(this));
  // A local reference keeps the channel end alive while the wait runs the message loop, whatever
  // happens to the field meanwhile.
  Ref<IInterlocuteurLocalServiceCommunication> interlocuteur = FInterlocuteur;
  interlocuteur->AjouterAbonneService(attente.get());
  try {
    if (!interlocuteur->GetActif()) interlocuteur->Demarrer();
    // The service may have said it is ready already.
    if (!FConnecte) interlocuteur->AttendreAppelSynchrone(attente.get(), DELAI_CONNEXION_MS, false);
  } catch (...) {
    // The flag belongs to the wait that has just ended. Clearing the pointer, here and on the
    // normal way out, keeps a late PretAServir from writing through a stale address.
    FAttenteTerminee = nullptr;
    interlocuteur->RetirerAbonneService(attente.get());
    throw;
  }
  FAttenteTerminee = nullptr;
  interlocuteur->RetirerAbonneService(attente.get());
}

// FConnecte is left alone, since the proxy can exist before the service is ready. A null
// interlocutor clears the proxy.
void TClientBasNiveauSvcMaj::SurConnexion(IInterlocuteur* AInterlocuteur) {
  FServiceServeur = AInterlocuteur ? AInterlocuteur->GetListeProxies().GetServiceParType<IServiceServeurSvcMaj>() : nullptr;
}

// Both halves of the connected state are reset, so a reconnection has to go through SurConnexion
// and PretAServir again.
void TClientBasNiveauSvcMaj::SurDeconnexion() {
  FConnecte = false;
  FServiceServeur = nullptr;
}

void TClientBasNiveauSvcMaj::PretAServir() {
  FConnecte = true;
  // Null when nobody waits, as after a reconnection at idle or when the message arrives before the
  // wait has begun. The pointer is dropped after one use.
  if (FAttenteTerminee != nullptr) {
    *FAttenteTerminee = true;
    FAttenteTerminee = nullptr;
  }
}

// The base class accepts every stop; a derived class overrides this to refuse one and give its
// reason.
bool TClientBasNiveauSvcMaj::ArretPossible(String&) { return true; }

// The reason is emptied first, so that text left in the caller's string cannot accompany an
// acceptance.
bool TClientBasNiveauSvcMaj::ArretPossiblePourMaj(String& ARaisonRefus) {
  ARaisonRefus.clear();
  return ArretPossible(ARaisonRefus);
}

void TClientBasNiveauSvcMaj::ArretPourMaj(bool& ARelancer) {
  ARelancer = !FLancePourMaj;
  // Set before the subscribers run: a request to the service made from SurArretPourMaj raises
  // EAbort.
  FConnecte = false;
  // A program without an application object has only its subscribers to end it.
  if (TApplication* application = TApplication::Instance()) application->Terminate();
  // The subscribers present now, each once, even if one of them unsubscribes another.
  const std::vector<Ref<IAbonneClientBasNiveauSvcMaj>> abonnes = FAbonnes;
  for (const Ref<IAbonneClientBasNiveauSvcMaj>& abonne : abonnes) abonne->SurArretPourMaj();
}

// While unconnected the change is not announced and no error is raised.
void TClientBasNiveauSvcMaj::SurReinitParamWinhttp() {
  if (FConnecte && FServiceServeur) FServiceServeur->ValiderParametresWinhttp();
}

// Tests both halves of the connected state. The reference is meant for immediate use: a
// disconnection releases the proxy behind it, so it must not be stored.
IServiceServeurSvcMaj& TClientBasNiveauSvcMaj::VerifierConnexion() {
  if (!FConnecte || !FServiceServeur) throw EAbort(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte);
  return *FServiceServeur;
}

// The requests from here on share one form: VerifierConnexion raises first when unconnected, then
// the process number names the client. ServiceTelechargementAccessible, DroitDEcrireDans and
// GetJournal go without that number.
TypeVersion TClientBasNiveauSvcMaj::ChercherDerniereVersionEx(bool AForcerInterrogation) {
  TypeVersion version;
  VerifierConnexion().ChercherDerniereVersionEx(FIdentite.IdProcessus, AForcerInterrogation, version);
  return version;
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion& AVersion) {
  return VerifierConnexion().VersionDisponible(FIdentite.IdProcessus, AVersion);
}

void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion& AVersion) {
  VerifierConnexion().TelechargerVersion(FIdentite.IdProcessus, AVersion);
}

Integer TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  return VerifierConnexion().NombreAutresClientsDeMemeExecutable(FIdentite.IdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion& AVersion) {
  VerifierConnexion().InstallerVersion(FIdentite.IdProcessus, AVersion);
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() { return VerifierConnexion().ServiceTelechargementAccessible(); }

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const String& ACheminUnc) { return VerifierConnexion().DroitDEcrireDans(ACheminUnc); }

String TClientBasNiveauSvcMaj::GetJournal(const TArrayString& ACategories, Integer AIndiceJournal) {
  return VerifierConnexion().GetJournal(TTableauOuvert<String>(ACategories), AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion& AVersion, Integer AIntervalle) {
  return VerifierConnexion().InstallerVersionAEchoue(FIdentite.IdProcessus, AVersion, AIntervalle);
}

// ---------------------------------------------------------------------------------------------

TClientBasNiveauSvcMajGraphique::TClientBasNiveauSvcMajGraphique(Ref<IInformationApplication> AInformationApplication,
                                                                 bool ADemanderAvantArret,
                                                                 const TypeParamClientSvcMajV1& ADefauts,
                                                                 Ref<IPersistanceParametresApplicatif> AParametres,
                                                                 THorlogeTicks AHorloge,
                                                                 Ref<IEcransClientSvcMaj> AEcrans)
    : TClientBasNiveauSvcMaj(std::move(AInformationApplication), std::move(AParametres), ADefauts, true,
                             std::move(AHorloge)),
      FDemanderAvantArret(ADemanderAvantArret),
      FEcrans(std::move(AEcrans)) {}

// An entry in progress refuses at once, before the user is asked anything. The question is put
// only if it was requested at construction, and without screens neither test applies, so the stop
// is accepted.
bool TClientBasNiveauSvcMajGraphique::ArretPossible(String& ARaisonRefus) {
  if (FEcrans && FEcrans->SaisieEnCours()) {
    ARaisonRefus = ImplClientBasNiveauSvcMajGraphique_RS_SaisieEnCours.Texte();
    return false;
  }
  if (FDemanderAvantArret && FEcrans && !FEcrans->ConfirmerArretPourMaj()) {
    ARaisonRefus = ImplClientBasNiveauSvcMajGraphique_RS_InstallationAnnulee.Texte();
    return false;
  }
  ARaisonRefus.clear();
  return TClientBasNiveauSvcMaj::ArretPossible(ARaisonRefus);
}

// The relay joins the subscribers before the base version runs, because that call connects and
// waits: added later, it would miss the first connection. The channel end already exists, made by
// the base constructor.
void TClientBasNiveauSvcMajGraphique::AfterConstruction() {
  FGardePatience = Ref<TPatienceInterlocuteurServiceCommunication>(Creer<TPatienceInterlocuteurServiceCommunication>(true));
  FRelaisPatience = RelaisAttenteMax(Ref<IGestionAttenteMaxInterlocuteurServiceCommunication>(FGardePatience.get()));
  Interlocuteur()->GetAbonnes().AjouterAbonne(FRelaisPatience.get());
  TClientBasNiveauSvcMaj::AfterConstruction();
}

// Runs before the base destructor, while the channel end still exists. The relay is null if
// AfterConstruction did not get as far as creating it.
TClientBasNiveauSvcMajGraphique::~TClientBasNiveauSvcMajGraphique() {
  try {
    if (FRelaisPatience) Interlocuteur()->GetAbonnes().RetirerAbonne(FRelaisPatience.get());
  } catch (...) {
  }
}
