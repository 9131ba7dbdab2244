/*
 * Turns calls into enciphered envelopes on one pipe channel and serves the requests arriving on
 * it. A synchronous call subscribes a waiter that picks out its reply by channel and call number,
 * while the remote end handles requests; both hear the same channel events. An interruption
 * reaches the waiter as a parameter broadcast on the channel. Closing comes before detaching,
 * because detaching forgets the channel number that closing needs. The channel can close during a
 * wait, so methods hold references to what they still use afterwards.
 */
#include "comm/canal/InterlocuteurDistantServiceCommunication.h"

#include <cstring>

#include "comm/distant/EnveloppeAppel.h"
#include "comm/proxies/ServiceGestionProxies.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(InterlocuteurServiceCommunication_RS_CanalFerme, u"Le canal de communication a été fermé.");
RESOURCESTRING(InterlocuteurServiceCommunication_RS_FermetureNegociee, u"Fermeture négociée du canal de communication.");
RESOURCESTRING(InterlocuteurServiceCommunication_RS_AttenteInterrompue,
               u"L'attente a été interrompue avant que le processus distant réponde.");
RESOURCESTRING(InterlocuteurServiceCommunication_RS_EchecRecuperationProxies, u"Échec de la récupération des proxies.");
RESOURCESTRING(InterlocuteurServiceCommunication_RS_PlusReference,
               u"Fermeture du canal de communication car il n'est plus référencé.");

namespace {

// Reads four bytes, lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. The sum is built unsigned
// so that a high top byte is not shifted into a sign bit.
Integer LireI32(const Byte* AOctets) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(AOctets[i]) << (8 * i);
  return static_cast<Integer>(v);
}

// Carries the call number and message to the waiter, which recognises this interface among the
// parameters broadcast on its channel.
class TDemandeInterruptionAppelSynchrone : public TObjetInterfacable, public IDemandeInterruptionAppelSynchrone {
  DECLARE_CLASS(TDemandeInterruptionAppelSynchrone, TObjetInterfacable)
  INTERFACES(TDemandeInterruptionAppelSynchrone, TObjetInterfacable, IDemandeInterruptionAppelSynchrone)

 public:
  TDemandeInterruptionAppelSynchrone(Integer ANumeroAppel, String AMessage)
      : TObjetInterfacable(true), FNumeroAppel(ANumeroAppel), FMessage(std::move(AMessage)) {}
  Integer GetNumeroAppel() override { return FNumeroAppel; }
  String GetMessage() override { return FMessage; }

 private:
  Integer FNumeroAppel;
  String FMessage;
};

// The waiter of one synchronous call: it reacts only to events of its channel, and only while
// its wait runs; once finished (a reply, an interruption, the channel's end) it ignores the rest,
// so a reply that comes before an interruption is delivered wins.
class TParamAppelSynchroneInvocationService : public TParamAppelSynchroneServiceCommunication {
 public:
  // AReponse is borrowed: the caller's buffer must outlive this waiter's subscription.
  TParamAppelSynchroneInvocationService(TCanal ACanal, Integer ANumeroAppel, TBytes* AReponse)
      : FCanal(ACanal), FNumeroAppel(ANumeroAppel), FReponse(AReponse) {}

  void SurReceptionDonnees(TCanal ACanal, TBytes& ADonnees) override {
    // The size test comes first, so the header bytes are read only from a buffer long enough for
    // an envelope. Byte 16 equal to 1 marks a reply; requests are left alone.
    if (!Attend(ACanal) || ADonnees.size() < TAILLE_ENVELOPPE || ADonnees[16] != 1) return;
    if (LireI32(&ADonnees[8]) != FNumeroAppel) return;
    // Going through 32 unsigned bits before widening keeps a length with its top bit set positive,
    // and the 64-bit sum below cannot wrap. A length of 5 is accepted only if the buffer holds
    // exactly TAILLE_ENVELOPPE + 5 bytes.
    const std::uint64_t longueur = static_cast<std::uint32_t>(LireI32(&ADonnees[12]));
    if (TAILLE_ENVELOPPE + longueur != ADonnees.size()) return;
    FReponse->assign(ADonnees.begin() + TAILLE_ENVELOPPE, ADonnees.end());
    ADonnees.clear();
    Terminer();
  }
  void SurDiffusionParametre(TCanal ACanal, IInterface* AParametre) override {
    if (!Attend(ACanal)) return;
    Ref<IDemandeInterruptionAppelSynchrone> demande = Supports<IDemandeInterruptionAppelSynchrone>(AParametre);
    if (!demande || demande->GetNumeroAppel() != FNumeroAppel) return;
    // The message joins any errors already noted, and the flag makes AttenteTerminee raise EAbort
    // instead of an ordinary exception.
    AjouterErreur(demande->GetMessage());
    FInterrompu = true;
    Terminer();
  }
  void SurErreur(TCanal ACanal, const String& AMessage) override {
    // An error does not end the wait: its text is kept until a reply, an interruption or the close
    // does, and the call then fails even if a reply came.
    if (Attend(ACanal)) AjouterErreur(AMessage);
  }
  // The request of a negotiated close is written: the channel ends for that reason, even when
  // the far side's end of the channel arrives before the reason.
  void SurEnvoiDonnees(TCanal ACanal, Integer ANumeroAppel) override {
    if (Attend(ACanal) && ANumeroAppel == -1) FFermetureNegociee = true;
  }
  void SurFermetureCanal(TCanal ACanal) override {
    if (!Attend(ACanal)) return;
    // Forgetting the channel makes Attend refuse later events, and tells AttenteTerminee that the
    // wait ended by a close.
    FCanal = CANAL_AUCUN;
    Terminer();
  }

  // Turns the recorded outcome into a return or an exception. The order matters: collected errors
  // say more than a negotiated close, which says more than a plain close. An error followed by a
  // close therefore raises the error's text.
  void AttenteTerminee() override {
    // The wait ended with nothing having finished it: the waiter is closed here so that late
    // events are ignored, and the caller gets EAbort.
    if (FTermine == nullptr || !*FTermine) {
      Terminer();
      throw EAbort(InterlocuteurServiceCommunication_RS_AttenteInterrompue);
    }
    if (FErreur) {
      if (FInterrompu) throw EAbort(FErreurs);
      throw Exception(FErreurs);
    }
    if (FFermetureNegociee) throw Exception(InterlocuteurServiceCommunication_RS_FermetureNegociee);
    if (FCanal == CANAL_AUCUN) throw Exception(InterlocuteurServiceCommunication_RS_CanalFerme);
  }

 private:
  bool Attend(TCanal ACanal) const { return ACanal == FCanal && FCanal != CANAL_AUCUN && TParamAppelSynchroneServiceCommunication::Attend(); }
  // Joins messages with a line break: "A" then "B" gives two lines. FErreur is kept apart from the
  // text so that an empty message still counts as an error.
  void AjouterErreur(const String& AMessage) {
    if (FErreur) FErreurs += u"\r\n";
    FErreurs += AMessage;
    FErreur = true;
  }

  TCanal FCanal;
  Integer FNumeroAppel;
  TBytes* FReponse;
  bool FErreur = false;
  bool FInterrompu = false;
  bool FFermetureNegociee = false;
  String FErreurs;
};

}  // namespace

TInterlocuteurDistantServiceCommunication::TInterlocuteurDistantServiceCommunication(
    Ref<IInterlocuteur> ALocal, TCanal ACanal, Ref<IDonneesPartageesInterlocuteursServiceCommunication> ADonneesPartagees)
    : TInterlocuteurDistant(ALocal->GetIdentifiant()),
      FLocal(std::move(ALocal)),
      FDonneesPartagees(std::move(ADonneesPartagees)),
      FCanal(ACanal) {
  // Uses FLocal because ALocal has been moved from by now; the base class could still read it, as
  // bases are initialised before members.
  SetContexteSerialisation(FLocal->GetContexteSerialisation());
}

// Closes a channel still open when the last reference goes. After Detacher the channel is
// CANAL_AUCUN, so nothing is closed twice.
TInterlocuteurDistantServiceCommunication::~TInterlocuteurDistantServiceCommunication() {
  if (FCanal != CANAL_AUCUN && FDonneesPartagees)
    FDonneesPartagees->GetServiceCommunication().FermerCanal(FCanal, LoadResString(InterlocuteurServiceCommunication_RS_PlusReference));
}

void TInterlocuteurDistantServiceCommunication::Initialiser(TCanal& ACanal) {
  Ref<IInterface> garde(AsIInterface());
  // Subscribed before the fetch, so that a close during the fetch reaches this end and detaches
  // it.
  FDonneesPartagees->GetServiceCommunication().AjouterAbonne(this);
  FAbonne = true;
  FInvocateur = Creer<TNetInvocateurService>(Ref<IInterlocuteur>(static_cast<IInterlocuteurDistant*>(this)),
                                            GUID_LISTE_PROXIES_SERVICES, FDonneesPartagees->GetTypeDeClient());
  try {
    RecupererProxiesDistants(GetListeProxies(), Ref<IInvocateurService>(FInvocateur.get()),
                             &GetGestionnaireInvocateursMultiplesCS());
  } catch (...) {
    // Fermer must precede Detacher, which resets FCanal and would turn the close into a no-op.
    Fermer(LoadResString(InterlocuteurServiceCommunication_RS_EchecRecuperationProxies));
    Detacher();
    ACanal = CANAL_AUCUN;
    throw;
  }
  // The channel may have closed during the fetch even though it returned normally. Detacher has
  // then already run, so proxies stored after it are emptied again here.
  if (FCanal == CANAL_AUCUN || !FLocal) {
    GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
    GetListeProxies().Vider();
    ACanal = CANAL_AUCUN;
    return;
  }
  // Notifications from the far side reach the local subscribers.
  FLocal->GetGestionnaireInvocateursMultiplesCS().AbonnerProxies(GetGestionnaireInvocateursMultiplesCS(),
                                                                apiProxyDelencheInvocateur);
}

void TInterlocuteurDistantServiceCommunication::InvoquerViaProxy(const TGUID& AGuidListe, const TGUID& AGuidService,
                                                                 Integer AIndiceMethode, TBytes& AReponse,
                                                                 const TBytes& ADonneesAnnexes, const TBytes& AParametres) {
  if (!FLocal) throw Exception(InterlocuteurServiceCommunication_RS_CanalFerme);
  if (AGuidListe == GUID_LISTE_PROXIES_NOTIFICATIONS ||
      (AGuidListe != GUID_LISTE_PROXIES_SERVICES && ListeAdressee(AGuidListe) != nullptr)) {
    TInterlocuteur::InvoquerViaProxy(AGuidListe, AGuidService, AIndiceMethode, AReponse, ADonneesAnnexes, AParametres);
    return;
  }
  // A local reference keeps the local end alive through the call, since the invoked service may
  // lead to Detacher, which clears FLocal.
  Ref<IInterlocuteur> local = FLocal;
  local->InvoquerViaProxy(AGuidListe, AGuidService, AIndiceMethode, AReponse, ADonneesAnnexes, AParametres);
}

// Consumes AMessage: the caller's buffer is empty on return.
void TInterlocuteurDistantServiceCommunication::EnvoyerMessage(TBytes& AMessage, Integer AFlags, Integer ANumeroAppel,
                                                               bool AReponse) {
  TEnveloppeAppel enveloppe;
  enveloppe.Corps = FDonneesPartagees->Chiffrer(AMessage, AFlags);
  AMessage.clear();
  // A reply carries no flags, although its body was enciphered under those of the request; the
  // caller deciphers it with the flags it kept.
  enveloppe.Flags = AReponse ? 0 : AFlags;
  enveloppe.NumeroAppel = ANumeroAppel;
  enveloppe.Reponse = AReponse;
  enveloppe.TypeCanal = FDonneesPartagees->GetGuidTypeCanal();
  TBytes octets = EncoderEnveloppe(enveloppe);
  // A negotiated close is reported once written, whatever the call number.
  const Integer numeroSignale = !AReponse && (AFlags & APPEL_FERMETURE_NEGOCIEE) != 0 ? -1 : ANumeroAppel;
  // The number comes back through SurEnvoiDonnees once written. Call 7 with the negotiated close
  // flag is signalled as -1, which the waiter notes as the reason and this end takes as its cue to
  // close.
  FDonneesPartagees->GetServiceCommunication().EnvoyerDonnees(FCanal, octets, numeroSignale);
}

void TInterlocuteurDistantServiceCommunication::EnvoyerRequete(TBytes& AMessage, Integer AFlags, TBytes& AReponse,
                                                               bool AAsynchrone) {
  Ref<IInterface> garde(AsIInterface());
  // No reply can come on a closed channel: no wait.
  if (FCanal == CANAL_AUCUN || !FDonneesPartagees) throw Exception(InterlocuteurServiceCommunication_RS_CanalFerme);
  if (AAsynchrone) {
    // Number 0 tells the receiving end to send no reply, so no waiter is needed.
    EnvoyerMessage(AMessage, AFlags, 0, false);
    return;
  }
  // Kept for the whole call: the end may detach during the wait.
  const Ref<IDonneesPartageesInterlocuteursServiceCommunication> donnees = FDonneesPartagees;
  TServiceCommunication& service = donnees->GetServiceCommunication();
  const Integer numero = service.NouveauNumeroAppel();
  TBytes reponse;
  Ref<TParamAppelSynchroneInvocationService> attente(Creer<TParamAppelSynchroneInvocationService>(FCanal, numero, &reponse));
  // The waiter is in place before the request leaves, so that even an immediate reply finds it.
  service.AjouterAbonne(attente.get());
  Ref<TAbonnesInterlocuteurServiceCommunication> abonnes(&donnees->GetAbonnes());
  IInterlocuteur* moi = static_cast<IInterlocuteurDistant*>(this);
  // Undoes the call on each way out, exceptions included. It is declared after the buffer, the
  // waiter and the subscribers, so it is destroyed before them. Exceptions from the announcement
  // are swallowed because a destructor that lets one out terminates the program.
  struct TFinAttente {
    TServiceCommunication& Service;
    IAbonneServiceCommunication* Attente;
    TAbonnesInterlocuteurServiceCommunication& Abonnes;
    IInterlocuteur* Interlocuteur;
    Integer Numero;
    bool Annoncee = false;
    ~TFinAttente() {
      Service.RetirerAbonne(Attente);
      if (!Annoncee) return;
      try {
        Abonnes.SurFinAttenteAppelSynchrone(Interlocuteur, Numero);
      } catch (...) {
      }
    }
  } fin{service, attente.get(), *abonnes, moi, numero};
  EnvoyerMessage(AMessage, AFlags, numero, false);
  abonnes->SurDebutAttenteAppelSynchrone(moi, numero);
  // Set only once the start has been announced without an exception: a failed send announces no
  // end.
  fin.Annoncee = true;
  service.AttendreFinAppel(attente.get(), 0, (AFlags & APPEL_IGNORE_FIN_APPLICATION) != 0);
  AReponse = donnees->Dechiffrer(reponse, AFlags);
}

// The broadcast goes to the whole channel, and the waiter compares numbers: with calls 12 and 13
// waiting, a request for 12 leaves 13 untouched.
void TInterlocuteurDistantServiceCommunication::DemanderInterruption(Integer ANumeroAppel, const String& AMessage) {
  // A detached end has no call left to interrupt.
  if (!FDonneesPartagees) return;
  FDonneesPartagees->GetServiceCommunication().DiffuserParametre(
      FCanal, Ref<IInterface>(Creer<TDemandeInterruptionAppelSynchrone>(ANumeroAppel, AMessage)->AsIInterface()));
}

void TInterlocuteurDistantServiceCommunication::Fermer(const String& ARaison) {
  if (FCanal != CANAL_AUCUN && FDonneesPartagees) FDonneesPartagees->GetServiceCommunication().FermerCanal(FCanal, ARaison);
}

// Can run more than once: FAbonne and FLocal are each cleared before the work they guard, so a
// second or nested call finds nothing left to do. FCanal goes first, so that a new request made
// meanwhile is refused.
void TInterlocuteurDistantServiceCommunication::Detacher() {
  Ref<IInterface> garde(AsIInterface());
  FCanal = CANAL_AUCUN;
  if (FAbonne) {
    FAbonne = false;
    FDonneesPartagees->GetServiceCommunication().RetirerAbonne(this);
  }
  if (!FLocal) return;
  Ref<IInterlocuteur> local = std::move(FLocal);
  FLocal = nullptr;
  try {
    // A subscriber's exception must not stop the proxies below from being unsubscribed and
    // emptied.
    FDonneesPartagees->GetAbonnes().SurDeconnexion(static_cast<IInterlocuteurDistant*>(this));
  } catch (...) {
  }
  local->GetGestionnaireInvocateursMultiplesCS().DesabonnerProxies(GetGestionnaireInvocateursMultiplesCS());
  GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
  GetListeProxies().Vider();
  FInvocateur = nullptr;
  // Whoever still holds the end does not keep the local end's data alive through it.
  FDonneesPartagees = nullptr;
}

void TInterlocuteurDistantServiceCommunication::SurFermetureCanal(TCanal ACanal) {
  if (ACanal == FCanal) Detacher();
}

// Asking side of a negotiated close: the channel is closed as soon as the request is written,
// without waiting for an answer.
void TInterlocuteurDistantServiceCommunication::SurEnvoiDonnees(TCanal ACanal, Integer ANumeroAppel) {
  if (ACanal != FCanal || ANumeroAppel != -1) return;
  Ref<IInterface> garde(AsIInterface());
  Fermer(LoadResString(InterlocuteurServiceCommunication_RS_FermetureNegociee));
  Detacher();
}

void TInterlocuteurDistantServiceCommunication::SurReceptionDonnees(TCanal ACanal, TBytes& ADonnees) {
  if (ACanal != FCanal || FCanal == CANAL_AUCUN) return;
  // Running a request may release the last outside reference to this end, which still has to reply
  // or close.
  Ref<IInterface> garde(AsIInterface());
  try {
    TEnveloppeAppel enveloppe = DecoderEnveloppe(ADonnees);
    // Replies are the waiters' business.
    if (enveloppe.Reponse) return;
    // Emptied only after the reply test, since a waiter needs a reply's bytes intact.
    ADonnees.clear();
    TBytes requete = FDonneesPartagees->Dechiffrer(enveloppe.Corps, enveloppe.Flags);
    TBytes reponse;
    TraiterRequete(requete, reponse);
    // A close request is run but not answered, as its sender closes once it is written.
    if ((enveloppe.Flags & APPEL_FERMETURE_NEGOCIEE) != 0) {
      Fermer(LoadResString(InterlocuteurServiceCommunication_RS_FermetureNegociee));
      Detacher();
    } else if (enveloppe.NumeroAppel != 0 && FCanal != CANAL_AUCUN) {
      // FCanal was tested again because the request itself may have closed the channel. The
      // request's flags choose the key of the reply.
      EnvoyerMessage(reponse, enveloppe.Flags, enveloppe.NumeroAppel, true);
    }
  } catch (const Exception& e) {
    // A failure to decode, decipher, run or answer ends the whole channel, with the error's text
    // as the reason.
    ADonnees.clear();
    Fermer(e.Message());
    Detacher();
  } catch (const std::exception& e) {
    ADonnees.clear();
    Fermer(Utf8Decode(e.what()));
    Detacher();
  }
}
