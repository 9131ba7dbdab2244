/*
 * Turns the events of one channel service into remote ends and calls. When a channel opens, a
 * remote end is built, stored under its channel and announced to the owner's subscribers; when it
 * closes, the end is dropped. Local and remote ends work on one shared-data object, which holds
 * the service, the subscribers and the keys. That object copies the fixed key when it is built, so
 * the key has to be set before a local end is created. The local end must be subscribed to the
 * service before the service starts, which both ways of starting it take care of.
 */
#include "comm/canal/InterlocuteurLocalServiceCommunication.h"

#include <mutex>

#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/chiffrement/ChiffreurAES128.h"
#include "foundation/support/String.h"

namespace {
// Held for each read and write of gCleFixe, so that no thread copies a half-written key.
std::mutex gVerrouCle;
TGUID gCleFixe = CLE_FIXE_CANAL_PAR_DEFAUT;
}  // namespace

TGUID CleFixeServiceCommunication() {
  std::lock_guard<std::mutex> v(gVerrouCle);
  return gCleFixe;
}

// Reaches only the shared data built afterwards: existing codecs keep the key they copied in their
// constructor.
void DefinirCleFixeServiceCommunication(const TGUID& ACle) {
  std::lock_guard<std::mutex> v(gVerrouCle);
  gCleFixe = ACle;
}

// Null and subscribers already listed are ignored. An object added twice therefore gets each event
// once, and a single removal takes it out.
void TAbonnesInterlocuteurServiceCommunication::AjouterAbonne(IAbonneInterlocuteurServiceCommunication* AAbonne) {
  if (AAbonne == nullptr) return;
  for (const auto& a : FAbonnes)
    if (a.get() == AAbonne) return;
  FAbonnes.emplace_back(AAbonne);
}

// The loop must end right after the erase, which invalidates the iterator. One match is enough
// because AjouterAbonne refuses duplicates; an unknown subscriber changes nothing.
void TAbonnesInterlocuteurServiceCommunication::RetirerAbonne(IAbonneInterlocuteurServiceCommunication* AAbonne) {
  for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
    if (it->get() == AAbonne) {
      FAbonnes.erase(it);
      return;
    }
}

// Walks a copy of the list, so a subscriber may add or remove entries from inside its own callback
// without breaking the loop. One removed during a broadcast can still receive that event.
#define DIFFUSER(Appel)                                              \
  do {                                                               \
    const auto instantane = FAbonnes;                                \
    for (const auto& abonne : instantane) abonne->Appel;             \
  } while (false)

void TAbonnesInterlocuteurServiceCommunication::SurConnexion(IInterlocuteur* AInterlocuteur) {
  DIFFUSER(SurConnexion(AInterlocuteur));
}
void TAbonnesInterlocuteurServiceCommunication::SurDeconnexion(IInterlocuteur* AInterlocuteur) {
  DIFFUSER(SurDeconnexion(AInterlocuteur));
}
void TAbonnesInterlocuteurServiceCommunication::SurTrace(const String& AMessage) { DIFFUSER(SurTrace(AMessage)); }
void TAbonnesInterlocuteurServiceCommunication::SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) {
  DIFFUSER(SurErreur(AInterlocuteur, AMessage));
}
void TAbonnesInterlocuteurServiceCommunication::SurDebutAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur,
                                                                              Integer ANumeroAppel) {
  DIFFUSER(SurDebutAttenteAppelSynchrone(AInterlocuteur, ANumeroAppel));
}
void TAbonnesInterlocuteurServiceCommunication::SurFinAttenteAppelSynchrone(IInterlocuteur* AInterlocuteur,
                                                                            Integer ANumeroAppel) {
  DIFFUSER(SurFinAttenteAppelSynchrone(AInterlocuteur, ANumeroAppel));
}
#undef DIFFUSER

TDonneesPartageesInterlocuteursServiceCommunication::TDonneesPartageesInterlocuteursServiceCommunication(
    const Ref<IPointDAttacheCanauxCommunication>& APointDAttache, const TGUID& AGuidTypeCanal, Integer ATypeDeClient)
    : TObjetInterfacable(true),
      FTypeDeClient(ATypeDeClient),
      FGuidTypeCanal(AGuidTypeCanal),
      FService(Creer<TServiceCommunication>()),
      FAbonnes(Creer<TAbonnesInterlocuteurServiceCommunication>()) {
  FService->SetPointDAttache(APointDAttache);
  FCodec.SetCleFixe(CleFixeServiceCommunication());
}

TDonneesPartageesInterlocuteursServiceCommunication::~TDonneesPartageesInterlocuteursServiceCommunication() {
  FService->Liberer();
}

// Creates the session key on first use by taking the key of a newly built cipher. SetCle stores
// it, so later calls answer the same value until OublierCle or another SetCle.
TGUID TDonneesPartageesInterlocuteursServiceCommunication::GetCle() {
  if (!FCleSession) SetCle(TChiffreurAES128(CRYPT_MODE_CBC).Cle());
  return *FCleSession;
}

// The codec and FCleSession change together here and in OublierCle. If only one changed, GetCle
// would answer a key other than the one the codec works with.
void TDonneesPartageesInterlocuteursServiceCommunication::SetCle(const TGUID& ACle) {
  FCodec.SetCleSession(ACle);
  FCleSession = ACle;
}

void TDonneesPartageesInterlocuteursServiceCommunication::OublierCle() {
  FCodec.OublierCleSession();
  FCleSession.reset();
}

TInterlocuteurLocalServiceCommunication::TInterlocuteurLocalServiceCommunication(
    Integer AIdentifiant, const Ref<IPointDAttacheCanauxCommunication>& APointDAttache, const TGUID& AGuidTypeCanal,
    Integer ATypeDeClient)
    : TInterlocuteur(AIdentifiant),
      FDonneesPartagees(Creer<TDonneesPartageesInterlocuteursServiceCommunication>(APointDAttache, AGuidTypeCanal, ATypeDeClient)) {}

void TInterlocuteurLocalServiceCommunication::AfterConstruction() {
  TInterlocuteur::AfterConstruction();
  // The bootstrap service: the far sides learn this end's services through it. The list holds it
  // through its proxy.
  Creer<TServiceGestionProxies>(&GetListeProxies(), &GetGestionnaireInvocateursMultiplesCS());
}

// The remote ends go first, while the service they were built over is still running. The shared
// data's destructor calls Liberer again, which then finds no thread to stop and no registration to
// remove.
TInterlocuteurLocalServiceCommunication::~TInterlocuteurLocalServiceCommunication() {
  FInterlocuteursDistants.clear();
  FDonneesPartagees->GetServiceCommunication().Liberer();
}

// FAbonne makes this a single subscription per run; SurArret clears it, so a restart subscribes
// again.
void TInterlocuteurLocalServiceCommunication::Abonner() {
  if (FAbonne) return;
  FDonneesPartagees->GetServiceCommunication().AjouterAbonne(this);
  FAbonne = true;
}

// Blocks until the service has started or stopped, and an activation raises the errors collected
// meanwhile. When deactivating, the subscription is left in place so that the last events still
// arrive; SurArret removes it.
void TInterlocuteurLocalServiceCommunication::SetActif(bool AActif) {
  TServiceCommunication& service = FDonneesPartagees->GetServiceCommunication();
  if (AActif == service.GetServiceActif()) return;
  if (AActif) Abonner();
  service.SetServiceActif(AActif);
}

// Unlike SetActif(true), returns without waiting for the start, so later errors come through
// SurErreur instead of an exception.
void TInterlocuteurLocalServiceCommunication::Demarrer() {
  TServiceCommunication& service = FDonneesPartagees->GetServiceCommunication();
  if (service.GetServiceActif()) return;
  Abonner();
  service.Demarrer();
}

// Answers a snapshot in ascending channel order. Channels that open or close later do not change
// it.
std::vector<Ref<IInterlocuteur>> TInterlocuteurLocalServiceCommunication::GetInterlocuteursDistants() {
  std::vector<Ref<IInterlocuteur>> r;
  for (const auto& [canal, distant] : FInterlocuteursDistants)
    r.emplace_back(static_cast<IInterlocuteurDistant*>(distant.get()));
  return r;
}

void TInterlocuteurLocalServiceCommunication::AjouterAbonneService(IAbonneServiceCommunication* AAbonne) {
  FDonneesPartagees->GetServiceCommunication().AjouterAbonne(AAbonne);
}

void TInterlocuteurLocalServiceCommunication::RetirerAbonneService(IAbonneServiceCommunication* AAbonne) {
  FDonneesPartagees->GetServiceCommunication().RetirerAbonne(AAbonne);
}

void TInterlocuteurLocalServiceCommunication::AttendreAppelSynchrone(IParamAppelSynchroneServiceCommunication* AParam,
                                                                     Cardinal ADelai, bool AIgnorerFin) {
  FDonneesPartagees->GetServiceCommunication().AttendreFinAppel(AParam, ADelai, AIgnorerFin);
}

void TInterlocuteurLocalServiceCommunication::InvoquerDistant(const TGUID& AGuidListe, const TGUID& AGuidService,
                                                              Integer AIndiceMethode, TBytes& ARequete,
                                                              TBytes& ADonneesAnnexes, Integer AFlags, bool AAsynchrone,
                                                              TBytes& AReponse) {
  if (AAsynchrone) {
    // A copy of the ends: a send may close a channel.
    const auto distants = FInterlocuteursDistants;
    // An end that reports itself detached is skipped, since the copied map can still hold it after
    // the real one has dropped it.
    for (const auto& [canal, distant] : distants) {
      if (distant->Detache()) continue;
      // The call takes its buffers by non-const reference, so each end gets new copies. With a
      // shared buffer, a first end that emptied it would leave nothing for the second.
      TBytes requete = ARequete, annexes = ADonneesAnnexes, reponse;
      distant->InvoquerDistant(AGuidListe, AGuidService, AIndiceMethode, requete, annexes, AFlags, true, reponse);
    }
  }
  // Also reached by a synchronous call, whose caller gets an empty reply and no error.
  ARequete.clear();
  ADonneesAnnexes.clear();
  AReponse.clear();
}

void TInterlocuteurLocalServiceCommunication::SurOuvertureCanal(TCanal ACanal) {
  // Keeps this object alive if a subscriber drops the last outside reference during the
  // announcement.
  Ref<IInterface> garde(TInterlocuteur::AsIInterface());
  TCanal canal = ACanal;
  try {
    Ref<TInterlocuteurDistantServiceCommunication> distant(Creer<TInterlocuteurDistantServiceCommunication>(
        GetInterlocuteur(), ACanal, Ref<IDonneesPartageesInterlocuteursServiceCommunication>(FDonneesPartagees.get())));
    // Initialiser receives canal by reference and can set it to CANAL_AUCUN; the end is then
    // neither stored nor announced. ACanal stays unchanged for the handlers below, which close the
    // channel with the error text as the reason.
    distant->Initialiser(canal);
    if (canal == CANAL_AUCUN) return;
    // Stored before the announcement, so a subscriber that calls GetInterlocuteursDistants from
    // SurConnexion already finds the new end.
    FInterlocuteursDistants[ACanal] = distant;
    FDonneesPartagees->GetAbonnes().SurConnexion(static_cast<IInterlocuteurDistant*>(distant.get()));
  } catch (const Exception& e) {
    FDonneesPartagees->GetServiceCommunication().FermerCanal(ACanal, e.Message());
  } catch (const std::exception& e) {
    FDonneesPartagees->GetServiceCommunication().FermerCanal(ACanal, Utf8Decode(e.what()));
  }
}

void TInterlocuteurLocalServiceCommunication::SurFermetureCanal(TCanal ACanal) { FInterlocuteursDistants.erase(ACanal); }

void TInterlocuteurLocalServiceCommunication::SurTrace(const String& AMessage) {
  FDonneesPartagees->GetAbonnes().SurTrace(AMessage);
}

// Subscribers must accept a null end: that is what they get when the error belongs to no stored
// channel, for example one whose opening failed.
void TInterlocuteurLocalServiceCommunication::SurErreur(TCanal ACanal, const String& AMessage) {
  auto it = FInterlocuteursDistants.find(ACanal);
  IInterlocuteur* distant = it == FInterlocuteursDistants.end() ? nullptr : static_cast<IInterlocuteurDistant*>(it->second.get());
  FDonneesPartagees->GetAbonnes().SurErreur(distant, AMessage);
}

// Unsubscribing in the middle of a dispatch works because the service walks a copy of its
// subscribers.
void TInterlocuteurLocalServiceCommunication::SurArret() {
  if (!FAbonne) return;
  FAbonne = false;
  FDonneesPartagees->GetServiceCommunication().RetirerAbonne(this);
}

Ref<IInterlocuteurLocalServiceCommunication> CreerInterlocuteurLocalServiceCommunication(
    Integer AIdentifiant, const Ref<IPointDAttacheCanauxCommunication>& APointDAttache, Integer ATypeDeClient) {
  return Ref<IInterlocuteurLocalServiceCommunication>(Creer<TInterlocuteurLocalServiceCommunication>(
      AIdentifiant, APointDAttache, GUID_TYPE_CANAL_SERVICE_COMMUNICATION, ATypeDeClient));
}
