#pragma once
// TTourTransfertsBase: the controller's whole-base transfers (the base, its servers or its file,
// asked by a logged-in peer), served one at a time, in the order they came.
//
// A request's connection is not read while its transfer waits or runs: a peer has one transfer at a
// time, and its next frames wait behind it. A client behind a relay is suspended alone: the relay's
// messages for it wait, and those for its other clients are handled meanwhile. At its turn the
// reply is filled on the main thread (the export reads the base, which only the main thread may
// change) a slice of at most about 20 ms at a time, the loop going round whole between two, its
// idle services included (the base may change meanwhile: the asking peer, behind a relay or not,
// gets the base as it was when its export began, what is sent to it from then on waiting behind
// its reply, IServeur::RetenirEnvois; the changes still to be replicated then skip that
// connection, IServeur::ChangementsDansBaseExportee), then framed,
// compressed and enveloped on a worker thread and queued for its connection, what is sent to that
// connection after the export waiting behind it; the next turn comes once that reply is queued,
// and no sooner than three times the main thread's part of the last turn after it, so that
// transfers asked again and again take at most a quarter of the main loop. A peer whose send
// queue (its relay's, for a client behind one) still holds more than QueueMaxOctets at its turn
// (it has not read its last long reply) is let go then, as its queue's bound would once the new
// reply joined it, without the export. At the start of its turn, when the budget of bytes held
// would be passed with as much as the last long reply of its kind took
// (TCommunicationTcpServeur::ReserverReponseLongue), the queues that do not leave (peers that do
// not read) go then, before the
// export, so that a peer asking again and again from new connections holds one reply's bytes at a
// time; queues being read, however slowly, never go for it: while they alone hold the budget, the
// turn waits for them to leave room (the reply then rides on top of the budget while it is made).
// Nor does it begin while another long reply waits in a queue whose peer has read none of it and
// whose socket still takes bytes: the turn waits, a few seconds at the most, until that peer reads
// or its queue stands still (and goes, when the two would pass the budget), so that the replies made and not read are one at
// a time beside the one being made.
// A connection that goes (the TCP server sees a suspended peer leave) takes its transfer with it:
// waiting, it is dropped; being made, its export is abandoned at its next slice and its memory
// given back; being framed, the server drops it (RepondreOrdreReseauAilleurs).
//
// Made, used and freed on the main thread; published while the controller's user base lives.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

#include "comm/ordres/OrdreReseau.h"

class TExecutionEnTranches;
class TTimer;

class TTourTransfertsBase {
 public:
  TTourTransfertsBase();
  ~TTourTransfertsBase();
  TTourTransfertsBase(const TTourTransfertsBase&) = delete;
  TTourTransfertsBase& operator=(const TTourTransfertsBase&) = delete;

  static TTourTransfertsBase* Publie();
  static void Publier(TTourTransfertsBase* ATour);

  // The kinds of transfers: the bytes the last reply of a kind took are set aside for the next.
  static constexpr Integer GenreBase = 1, GenreServeurs = 2, GenreFichier = 3;

  // Takes the reply of ARequete (a request of a TCP connection that awaits it), of the kind AGenre:
  // its reply is deferred and AFaire makes it, filled, at its turn (an exception it raises is the
  // reply). False, and nothing taken, when it cannot answer later (no reply awaited, no TCP server,
  // no loop).
  bool Prendre(TOrdreReseau& ARequete, Integer AGenre, std::function<TOrdreReseauPossede()> AFaire);
  // The same, the reply an order of ARequete's class with its interlocutor and connection, which
  // ARemplir fills at the turn.
  template <class T>
  bool Prendre(T& ARequete, Integer AGenre, std::type_identity_t<std::function<void(T&)>> ARemplir) {
    return Prendre(static_cast<TOrdreReseau&>(ARequete), AGenre, [interlocuteur = ARequete.Interlocuteur(),
                                                          ident = ARequete.IdentConnexion(), remplir = std::move(ARemplir)] {
      auto reponse = CreerPossede<T>();
      reponse->SetInterlocuteur(interlocuteur);
      reponse->SetIdentConnexion(ident);
      remplir(*reponse);
      return TOrdreReseauPossede(std::move(reponse));
    });
  }

 private:
  struct TTransfert {
    Integer IdentConnexion = 0;
    Integer Suspendue = 0;
    Integer Genre = 0;
    Ref<IInterlocuteur> Interlocuteur;
    TOrdreReseau::TRepondre Repondre;
    std::function<TOrdreReseauPossede()> Faire;
  };
  void Servir();
  // Begins one transfer's turn (Commence), drops it without one (Lache), or leaves it waiting for
  // room in the budget (Attend: ATransfert is left as it was).
  enum class TIssue { Commence, Lache, Attend };
  TIssue Tour(TTransfert& ATransfert);
  // The next slice of the turn's reply; once it is made, when the next turn may come.
  void Poursuivre();
  // The reply made and handed to the sender (run a slice at a time).
  void Repondre(TTransfert& ATransfert);
  void Fin(Integer ASuspendue);

  std::deque<TTransfert> FAttente;
  bool FEnCours = false;
  std::chrono::steady_clock::time_point FProchain{};
  std::unique_ptr<TTimer> FMinuterie;
  // The turn's reply being made, and the main thread's part of it so far.
  std::unique_ptr<TExecutionEnTranches> FExecution;
  // Brings the next slice once the loop went round (its idle services included).
  std::unique_ptr<TTimer> FReprise;
  std::chrono::steady_clock::duration FPartDuTour{};
  // The connection whose reply is set aside in the budget during the turn (0: none), and what was
  // suspended for it.
  Integer FReservee = 0;
  Integer FSuspendueDuTour = 0;
  // The transfers waiting for connections that went are dropped; the turn's reply being made for
  // one that went is abandoned (true then).
  void Elaguer();
  bool AbandonnerSiParti();
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
};
