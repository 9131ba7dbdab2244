#include "userbase/transfert/TourTransfertsBase.h"

#include <algorithm>

#include "comm/clientserveur/KvClientServeur.h"
#include "comm/fil/RestitutionMemoire.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/serveur/Serveur.h"
#include "foundation/support/ExecutionEnTranches.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

namespace {

TTourTransfertsBase* GTourPublie = nullptr;

// The main loop's share left to the rest: a turn's part on the main thread is followed by three
// times as long without a turn.
constexpr int KAttenteParPartDuTour = 3;
// The longest a slice of a reply holds the main loop (beyond it, the export pauses at its next
// article).
constexpr std::chrono::milliseconds KTranche{20};
// How often a transfer waiting for the queues being read to leave room in the budget looks again.
constexpr std::chrono::milliseconds KAttentePlace{250};

TCommunicationTcpServeur* ServeurTcp() {
  Ref<IServeur> serveur;
  if (!EssayerObtenirIServeur(serveur) || !serveur) return nullptr;
  return TKvClientServeur::CommunicationTcpDe(serveur.get());
}

}  // namespace

TTourTransfertsBase::TTourTransfertsBase() = default;

TTourTransfertsBase::~TTourTransfertsBase() {
  if (GTourPublie == this) GTourPublie = nullptr;
  // A reply still being made is unwound (its connection let go by its end).
  FExecution.reset();
  // The connections held are let go: their frames are read again.
  TCommunicationTcpServeur* tcp = ServeurTcp();
  for (const TTransfert& t : FAttente)
    if (tcp) tcp->Reprendre(t.Suspendue);
}

TTourTransfertsBase* TTourTransfertsBase::Publie() { return GTourPublie; }
void TTourTransfertsBase::Publier(TTourTransfertsBase* ATour) { GTourPublie = ATour; }

bool TTourTransfertsBase::Prendre(TOrdreReseau& ARequete, Integer AGenre, std::function<TOrdreReseauPossede()> AFaire) {
  TCommunicationTcpServeur* tcp = ServeurTcp();
  if (!ARequete.ReponseAttendue() || !ARequete.RepondreDiffere() || TApplication::Instance() == nullptr || !tcp)
    return false;
  // A client behind a relay is suspended alone: the relay's other clients are served meanwhile.
  const Integer suspendue = tcp->SuspendreClient(ARequete.IdentConnexion());
  if (suspendue == 0) return false;
  ARequete.DiffererReponse();
  FAttente.push_back(
      TTransfert{ARequete.IdentConnexion(), suspendue, AGenre, ARequete.Interlocuteur(), ARequete.RepondreDiffere(),
                 std::move(AFaire)});
  // Served from the loop, not from inside the request's own pass.
  TApplication::PosterAppel([this, vivant = std::weak_ptr<bool>(FVivant)] {
    if (!vivant.expired()) Servir();
  });
  return true;
}

void TTourTransfertsBase::Elaguer() {
  TCommunicationTcpServeur* tcp = ServeurTcp();
  if (!tcp) return;
  std::erase_if(FAttente, [tcp](const TTransfert& ATransfert) { return tcp->TrouverParentClientConnecte(ATransfert.IdentConnexion) == 0; });
}

bool TTourTransfertsBase::AbandonnerSiParti() {
  TCommunicationTcpServeur* tcp = ServeurTcp();
  if (!FExecution || FReservee == 0 || !tcp || !tcp->ConnexionPartie(FReservee)) return false;
  // Its export unwound now: what it made is freed and given back to the system.
  FExecution.reset();
  FProchain = std::chrono::steady_clock::now() + KAttenteParPartDuTour * FPartDuTour;
  TRestitutionMemoire::Processus().Demander();
  Fin(FSuspendueDuTour);
  return true;
}

void TTourTransfertsBase::Servir() {
  Elaguer();
  while (!FEnCours && !FExecution && !FAttente.empty()) {
    const auto maintenant = std::chrono::steady_clock::now();
    if (maintenant < FProchain) {
      if (!FMinuterie) {
        FMinuterie = std::make_unique<TTimer>();
        FMinuterie->SetOnTimer([this] {
          FMinuterie->SetEnabled(false);
          Servir();
        });
      }
      const auto reste = std::chrono::ceil<std::chrono::milliseconds>(FProchain - maintenant).count();
      FMinuterie->SetInterval(static_cast<int>(std::clamp<long long>(reste, 1, 60'000)));
      FMinuterie->SetEnabled(true);
      return;
    }
    TTransfert transfert = std::move(FAttente.front());
    FAttente.pop_front();
    switch (Tour(transfert)) {
      case TIssue::Commence:
        break;
      case TIssue::Lache:
        Fin(transfert.Suspendue);
        break;
      case TIssue::Attend:
        // The queues being read hold the budget: the transfer waits, still first, for them to leave.
        FAttente.push_front(std::move(transfert));
        FProchain = std::chrono::steady_clock::now() + KAttentePlace;
        break;
    }
  }
}

TTourTransfertsBase::TIssue TTourTransfertsBase::Tour(TTransfert& ATransfert) {
  TCommunicationTcpServeur* tcp = ServeurTcp();
  // The reply goes through the top-level connection (a relay for its client): its queue is the
  // one that must have been read.
  // Its peer gone while it waited: nothing is made for it.
  if (!tcp || tcp->ConnexionPartie(ATransfert.IdentConnexion)) return TIssue::Lache;
  const Integer haut = tcp->TrouverParentClientConnecte(ATransfert.IdentConnexion);
  if (haut == 0) return TIssue::Lache;
  if (tcp->OctetsEnQueue(haut) > tcp->QueueMaxOctets) {
    tcp->AbandonnerQueue(haut, u"une réponse longue demandée avant que la précédente soit lue");
    return TIssue::Lache;
  }
  // What the reply will take is held from now: others' queues that do not leave and would pass the
  // budget with it go before it is made; queues being read that hold the budget are waited for.
  if (!tcp->ReserverReponseLongue(ATransfert.IdentConnexion, ATransfert.Genre)) return TIssue::Attend;
  FEnCours = true;
  FPartDuTour = {};
  FReservee = ATransfert.IdentConnexion;
  FSuspendueDuTour = ATransfert.Suspendue;
  // The reply made a slice at a time, the loop going on between two (the export gives the thread
  // back between articles, ExecutionEnTranches.h).
  FExecution = std::make_unique<TExecutionEnTranches>(
      [this, transfert = std::make_shared<TTransfert>(std::move(ATransfert))] { Repondre(*transfert); }, KTranche);
  Poursuivre();
  return TIssue::Commence;
}

void TTourTransfertsBase::Poursuivre() {
  if (AbandonnerSiParti()) return;
  Elaguer();
  const auto debut = std::chrono::steady_clock::now();
  bool finie = true;
  try {
    finie = FExecution->Reprendre();
  } catch (...) {
    // Repondre keeps its failures: nothing more to answer.
  }
  const auto fin = std::chrono::steady_clock::now();
  FPartDuTour += fin - debut;
  if (!finie) {
    // The next slice once the loop has gone round whole, its idle services (the owner's console
    // among them) run: a call posted now would be handled before the loop ever found its queue
    // empty, and those services would wait for the whole export.
    if (!FReprise) {
      FReprise = std::make_unique<TTimer>();
      FReprise->SetInterval(1);
      FReprise->SetOnTimer([this] {
        FReprise->SetEnabled(false);
        if (FExecution) Poursuivre();
      });
    }
    FReprise->SetEnabled(true);
    return;
  }
  FExecution.reset();
  FProchain = fin + KAttenteParPartDuTour * FPartDuTour;
  if (!FEnCours && !FAttente.empty()) Servir();
}

void TTourTransfertsBase::Repondre(TTransfert& ATransfert) {
  TOrdreReseauPossede reponse;
  try {
    reponse = ATransfert.Faire();
  } catch (const std::exception& e) {
    reponse = TOrdreReseauPossede(Creer<TOrdreDeclencherException>(e, ATransfert.Interlocuteur));
  }
  reponse->ApresEnvoiReponseLongue = [this, vivant = std::weak_ptr<bool>(FVivant), suspendue = ATransfert.Suspendue] {
    if (!vivant.expired()) Fin(suspendue);
  };
  try {
    ATransfert.Repondre(*reponse);
  } catch (...) {
    // Nothing sent: the turn ends here.
  }
  // A sender that took the reply ran or will run the end; one that did not (it is gone) never will.
  if (reponse->ApresEnvoiReponseLongue) {
    reponse->ApresEnvoiReponseLongue = nullptr;
    Fin(ATransfert.Suspendue);
  }
}

void TTourTransfertsBase::Fin(Integer ASuspendue) {
  FEnCours = false;
  if (TCommunicationTcpServeur* tcp = ServeurTcp()) {
    if (FReservee != 0) tcp->LibererReponseLongue(FReservee);
    tcp->Reprendre(ASuspendue);
  }
  FReservee = 0;
  FSuspendueDuTour = 0;
  if (!FAttente.empty())
    TApplication::PosterAppel([this, vivant = std::weak_ptr<bool>(FVivant)] {
      if (!vivant.expired()) Servir();
    });
}
