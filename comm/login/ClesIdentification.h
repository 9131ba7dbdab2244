#pragma once
// The identification keys of the users, kept with the user table: for each article, the AES key of
// its login pair in both credential modes (own login; "INV" + the login for the servers). A hook of
// the table: a creation, a change, a deletion, an emptying or a cancelled level marks the articles
// concerned, whose keys are derived again at the next identification (a mode's keys are all derived
// at its first one). Recognising the peer is then one AES block per user over a flat array of keys
// instead of a cipher built per user, and only the keys that pass get the whole envelope opened.
// Made on first use and owned by the table; main thread. The keys of a base just loaded may be
// derived ahead on worker threads (DeriverEnArrierePlan) from a copy of the logins, taken in at the
// next identification with the changes made meanwhile derived again.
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

  // Starts deriving the keys of both modes of every user on worker threads, from the logins as
  // they are now, unless they are derived or being derived already; the next identification
  // waits for the rest and takes them in. Keeps the first identification after a start from
  // deriving a large base's keys itself.
  void DeriverEnArrierePlan();

  // The numbers of the users, the guest excluded, whose key of the login pair (extended mode:
  // "INV" + their login) opens the identification envelope ABloc of 16 bytes of plaintext: none,
  // one, or the first two. AMasque receives the plaintext opened for the first.
  std::vector<Cardinal> Chercher(const TBytes& ABloc, bool AEtendu, Byte (&AMasque)[16]);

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
  void Resynchroniser() override { ToutMarquer(); }

 private:
  // The articles a transaction level changed, told again when it is cancelled.
  struct TNiveau : TObject {
    TNiveau* Englobant = nullptr;
    std::vector<Cardinal> Numeros;
    bool Tout = false;
  };
  // Bits of FEtats: the key of each mode is derived; the article waits in FMarques.
  static constexpr Byte EtatCle[2] = {1, 2};
  static constexpr Byte EtatMarque = 4;

  // An article changed: kept in the open level and marked.
  void Changer(Cardinal N);
  void Marquer(Cardinal N);
  void ToutMarquer();
  // After everything was marked: every key forgotten, none derived.
  void Reinitialiser();
  // The keys of the marked articles derived again, then every key of AMode when it has none yet.
  void MettreAJour(int AMode);
  void Deriver(Cardinal N, int AMode);
  void Agrandir(Cardinal N);
  // Waits for the derivation started ahead and takes its keys in (none when it failed).
  void RecupererDerivation();

  struct TDerivation;
  std::unique_ptr<TDerivation> FDerivation;

  TXiUtilisateur* FUtilisateurs;
  std::vector<TCleAES128> FCles[2];  // by article number
  std::vector<Byte> FEtats;
  bool FDerives[2] = {false, false};
  std::vector<Cardinal> FMarques;
  bool FToutMarque = false;
  TNiveau* FNiveau = nullptr;
};
