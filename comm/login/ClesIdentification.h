#pragma once
// The identification keys of the users, kept with the user table: for each article, the AES key of
// its login pair in both credential modes (own login; "INV" + the login for the servers). A hook of
// the table: a creation, a change, a deletion, an emptying or a cancelled level marks the articles
// concerned, whose keys are derived again at the next identification (a mode's keys are all derived
// at its first one). Recognising the peer is then one AES block per user over a flat array of keys
// instead of a cipher built per user, and only the keys that pass get the whole envelope opened.
// Made on first use and owned by the table; main thread. The keys of a base just loaded may be
// derived ahead on worker threads (DeriverEnArrierePlan) from a copy of the logins, taken in at the
// next identification with the changes made meanwhile derived again, or derived at once on every
// processor from the table itself while the caller waits (DeriverMaintenant).
// ChercherEnArrierePlan tries the keys on worker threads while the main thread goes on, one search
// after the other, each answered on the main thread in the order they were asked; the articles
// changed meanwhile are tried there with their keys derived afresh.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/chiffrement/EssaiClesAES128.h"
#include "store/tables/HookXi.h"

class TXiUtilisateur;

class TClesIdentification : public THookXi {
  DECLARE_CLASS(TClesIdentification, THookXi)

 public:
  explicit TClesIdentification(TXiUtilisateur* ATable);
  ~TClesIdentification() override;

  // The keys kept with this table, registered on it at the first call.
  static TClesIdentification& De(TXiUtilisateur& ATable);

  // Starts deriving the keys of both modes of every user on worker threads, below the main
  // thread's priority, from the logins as they are now, unless they are derived or being derived
  // already; the next identification waits for the rest and takes them in.
  void DeriverEnArrierePlan();
  // Every key of both modes derived now and taken in, on every processor at the caller's priority
  // (the derivation begun ahead awaited), then the searches asked meanwhile tried. The controller's
  // start calls it before it listens: its first identification finds every key ready.
  void DeriverMaintenant();

  // The numbers of the users, the guest excluded, whose key of the login pair (extended mode:
  // "INV" + their login) opens the identification envelope ABloc of 16 bytes of plaintext: none,
  // one, or the first two. AMasque receives the plaintext opened for the first.
  std::vector<Cardinal> Chercher(const TBytes& ABloc, bool AEtendu, Byte (&AMasque)[16]);

  // The searches a second the keys allow: a few searches of an envelope that no key opens, timed
  // (the keys brought up to date first), the quickest one counted. The controller sizes its
  // budget of identifications with it at start.
  double MesurerRecherches();

  // The same search with the keys tried on worker threads: ASuite gets the result on the main
  // thread, from the loop of the application (there must be one), searches answered in the order
  // they were asked. The keys of a base just loaded or emptied are derived on worker threads first.
  // A search APrioritaire (a peer of an address that authenticated before) goes before those not
  // begun yet that are not: it waits for the one running at most.
  using TSuiteRecherche = std::function<void(const std::vector<Cardinal>& ANumeros, const Byte (&AMasque)[16])>;
  void ChercherEnArrierePlan(const TBytes& ABloc, bool AEtendu, TSuiteRecherche ASuite, bool APrioritaire = false);
  // Searches asked and not answered yet.
  std::size_t RecherchesEnCours() const { return FRecherchesEnCours; }
  // Every key of both modes derived from the table as it is, none being derived.
  bool ClesAJour() const { return !FDerivation && !FToutMarque && FDerives[0] && FDerives[1] && FMarques.empty(); }

  // The key of article N in a mode as the identification tries it (the keys brought up to date
  // first): none when the article has none (no such article, a login that cannot be read).
  std::optional<TCleAES128> Cle(Cardinal N, bool AEtendu);

  void ApresCreation(Cardinal N) override { Changer(N); }
  void ApresModification(Cardinal N) override { Changer(N); }
  void ApresSuppression(Cardinal N) override { Changer(N); }
  void AvantVidage() override;
  std::unique_ptr<TObject> SauverEtat() override;
  void RestaurerEtat(TObject* ASauvegarde) override;
  void ValiderEtat(TObject* ASauvegarde) override;
  // Keys in use (derived or being derived) emptied or resynchronised are derived again on worker
  // threads from the loop, once the table holds its new articles, not at the next identification.
  void Resynchroniser() override { ToutMarquer(); }

 private:
  // The articles a transaction level changed, told again when it is cancelled.
  struct TNiveau : TObject {
    TNiveau* Englobant = nullptr;
    std::vector<Cardinal> Numeros;
    bool Tout = false;
  };
  // Bits of FEtats: the key of each mode is derived.
  static constexpr Byte EtatCle[2] = {1, 2};

  // An article changed: kept in the open level and marked.
  void Changer(Cardinal N);
  void Marquer(Cardinal N);
  void ToutMarquer();
  // The derivation ahead asked of the loop after everything was marked.
  void DeriverApresVidage();
  bool FDerivationPostee = false;
  // After everything was marked: every key forgotten, none derived.
  void Reinitialiser();
  // The keys of the marked articles derived again, then every key of AMode when it has none yet.
  void MettreAJour(int AMode);
  void Deriver(Cardinal N, int AMode);
  void Agrandir(Cardinal N);
  // Waits for the derivation started ahead and takes its keys in (none when it failed).
  void RecupererDerivation();
  // The articles, in ascending order, among AClair (positions whose keys passed the trial) and
  // the marked ones (keys derived afresh) whose key opens the envelope: none, one or the first two.
  std::vector<Cardinal> Verifier(const TBytes& ABloc, int AMode, const std::vector<std::size_t>& ACandidats,
                                 Byte (&AMasque)[16]);
  // The searches asked while the keys are being derived, run once they are.
  void LancerRecherche(const TBytes& ABloc, int AMode, TSuiteRecherche ASuite, bool APrioritaire);
  void DerivationTerminee();
  void LancerRecherchesDifferees();
  // A derivation on worker threads: for a caller that waits for it (AAttendue: on every processor,
  // at its priority, from the table itself), or one that goes on meanwhile.
  void LancerDerivation(bool AAttendue);
  // Waits until no search reads the arrays of keys (the main thread then changes them).
  void AttendreRecherches();

  struct TDerivation;
  std::unique_ptr<TDerivation> FDerivation;
  struct TFileRecherches;
  std::shared_ptr<TFileRecherches> FFile;
  std::size_t FRecherchesEnCours = 0;
  struct TRechercheDifferee {
    TBytes Bloc;
    int Mode = 0;
    TSuiteRecherche Suite;
    bool Prioritaire = false;
  };
  std::vector<TRechercheDifferee> FApresDerivation;
  // Grows when every key is forgotten: a search answered afterwards is asked again.
  Cardinal FGeneration = 0;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);

  TXiUtilisateur* FUtilisateurs;
  std::vector<TCleAES128> FCles[2];  // by article number
  std::vector<Byte> FEtats;
  bool FDerives[2] = {false, false};
  // The articles changed since their keys were derived, and a flag per article number.
  std::vector<Cardinal> FMarques;
  std::vector<Byte> FMarquees;
  bool FToutMarque = false;
  TNiveau* FNiveau = nullptr;
};
