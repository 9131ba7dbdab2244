#pragma once
// The waiting messages: a stackable message box waits here until no other box shown through the
// queue is visible, then shows, modally, in its turn. The queue is one process-wide idle service
// (idle trigger, middle priority), active only while boxes wait. A box queued non-modally belongs
// to the queue, which frees it once it has been shown and closed. Main thread only.
#include <memory>
#include <vector>

#include "application/services/ServiceKelvaneNonReentrant.h"

class TKvCustomBoiteDeDialogue;

class TPileMessagesEnAttente : public TServiceKelvaneNonReentrant {
  DECLARE_CLASS(TPileMessagesEnAttente, TServiceKelvaneNonReentrant)

 public:
  // Registers the queue with the application services (idle, middle priority, not active).
  TPileMessagesEnAttente();

  // Appends ABoite at the end of the queue; with APosseder the queue frees it after showing it.
  void MettreEnAttente(TKvCustomBoiteDeDialogue* ABoite, bool APosseder = false);
  // Takes the oldest waiting box out of the queue (none when empty); an owned box stays owned by
  // the queue until AfficherMessage has shown it.
  TKvCustomBoiteDeDialogue* RetirerEnAttente();
  bool AMessagesEnAttente() const { return !FEnAttente.empty(); }
  bool EnAttente(const TKvCustomBoiteDeDialogue* ABoite) const;
  // The most recent box shown by the queue that is visible.
  bool MessageVisible(TKvCustomBoiteDeDialogue*& ABoite) const;
  // Shows ABoite modally, recorded among the boxes shown meanwhile; frees it afterwards when the
  // queue owns it.
  void AfficherMessage(TKvCustomBoiteDeDialogue* ABoite);
  // Shows every waiting box, oldest first, one after the other.
  void AfficherMessagesEnAttente();
  // Forgets ABoite, waiting or shown (a box being freed).
  void Oublier(TKvCustomBoiteDeDialogue* ABoite);
  // The queue when it exists.
  static TPileMessagesEnAttente* Existante();

  // Unregisters the queue and frees the boxes it still owns.
  static void Liberer();

 protected:
  ~TPileMessagesEnAttente() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  // At idle: shows the waiting boxes when none of the queue's is visible.
  bool Executer() override;

 private:
  struct TEntree {
    TKvCustomBoiteDeDialogue* Boite;
    bool Possedee;
  };
  void MettreAJourActivite();
  std::vector<TEntree> FEnAttente;
  std::vector<TKvCustomBoiteDeDialogue*> FAffiches;
  std::vector<std::unique_ptr<TKvCustomBoiteDeDialogue>> FPossedees;
};

// The process-wide queue, created on first use and freed at program end.
TPileMessagesEnAttente& ObtenirPileMessagesEnAttente();
