#pragma once
// The network tables of the user base: one datum per table, each converting between the record
// in memory (references as article numbers) and the stored record (references as Idents, the
// layout of the file, the commands and the service calls). Older stored layouts are read by their
// own classes and converted. After every change made outside a transaction the base is written at
// once (the base decides, TNetBaseUTI::EnregistrementImmediat). Main thread only, but for the
// entries of a large load, which the users' and assignments' tables let a worker thread read and
// convert (PreparerLectureEnParallele).
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/serialisation/Formatter.h"
#include "foundation/types/NormalisationBooleens.h"
#include "store/netbase/NetException.h"
#include "store/netbase/NetXi.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/netbase/EnregistrementsNetBaseUtilisateurs.h"
#include "admin/droits/InterventionsBaseUtilisateurs.h"

class TNetBaseUTI;

class TNetXiBaseUtilisateurs : public TNetXiTrans {
  DECLARE_CLASS(TNetXiBaseUtilisateurs, TNetXiTrans)

 public:
  TNetXiBaseUtilisateurs(TNetBaseUTI* ABase, String ANom, TXiClientServeur_* ATable, TBaseXiUTI* AModele);

  TBaseXiUTI* BaseUTI() const { return FBaseUTI; }
  TNetBaseUTI* NetBaseUTI() const { return FNetBaseUTI; }
  void SetInterventions(const Ref<IInterventionsBaseUtilisateurs>& AInterventions) { FInterventions = AInterventions; }
  const Ref<IInterventionsBaseUtilisateurs>& Interventions() const { return FInterventions; }

  // The inherited step, then the immediate save.
  void ApresModification(Byte AGenre, Cardinal ANumero) override;
  // The inherited recording, then the change noted in the transaction that saves it, with its
  // command sections when the base saves commits in its journal.
  // A modification that leaves the stored record as it was is noted without commands (the
  // journal gets nothing); the stored record before it is kept by AvantModification.
  void EnregistrerCommande(Byte AGenre, const std::vector<Cardinal>& ANumeros) override;
  void AvantModification(Byte AGenre, Cardinal ANumero, const void* AEnregistrement) override;

  // The guarded changes of the table. One made outside a transaction, on a base that saves its
  // changes at once, runs in a transaction of its own: saved before it stands, rolled back and
  // raised when the save fails.
  Cardinal Creer(const void* AData) override;
  bool Modifier(Cardinal N, const void* AData) override;
  bool Supprimer(Cardinal N) override;
  Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) override;

  // The states section of one table: the marker, the count, then (Ident, state) by ascending
  // article number. Nothing for the tables without states.
  virtual void EcrireEtats(IFormatter* AFormateur) {}
  virtual void LireEtats(IFormatter* AFormateur) {}

 protected:
  // An Ident of the table into its article number; 0 for 0. A required reference that is 0 or
  // unknown, or an optional one that is unknown, adds the error and answers 0.
  // The article of the last reference found in a table is the starting point of the next search
  // there: the article as far from it in numbers as the Ident is in Idents is tried first (the
  // articles of a file refer to others in the order those were made), then the table's index.
  Cardinal NumeroDeReference(TXiClientServeur_* ATable, Cardinal AIdent, bool ANullAutorise, String& AErreur) const;
  // A number into the Ident of its article; 0 for a null optional reference. Raises
  // EExceptionSerialisationArticle for a required reference that is 0 or any unknown number.
  Cardinal IdentDeReference(TXiClientServeur_* ATable, Cardinal ANumero, bool ANullAutorise) const;

 private:
  template <class F>
  auto EnTransactionEnregistree(F AChangement) -> decltype(AChangement());
  // The article's body as the file stores it; none when it cannot be written.
  std::optional<TBytes> CorpsStocke(Cardinal ANumero);
  // The stored body of the article being modified, before the modification.
  std::optional<std::pair<Cardinal, TBytes>> FAvantModification;

  struct TDerniereReference {
    const TXiClientServeur_* Table = nullptr;
    Cardinal Ident = 0, Numero = 0;
  };
  Cardinal NumeroParIdentProche(TXiClientServeur_* ATable, Cardinal AIdent) const;
  // By table referred to (the tables refer to three at most).
  mutable std::array<TDerniereReference, 4> FDernieresReferences{};

  TBaseXiUTI* FBaseUTI;
  TNetBaseUTI* FNetBaseUTI;
  Ref<IInterventionsBaseUtilisateurs> FInterventions;
};

// A network table over a record TM stored as TS. A stored record is read into a container of its
// own, then converted into the table's record; a conversion error stays with the container until
// the database converts it (required references missing: the article is not created).
template <class TM, class TS>
class TNetXiBaseUtilisateursType : public TNetXiBaseUtilisateurs {
 public:
  using TNetXiBaseUtilisateurs::TNetXiBaseUtilisateurs;
  ~TNetXiBaseUtilisateursType() override {
    if (FConteneurStocke != nullptr) FSerialisateurStocke->DetruireConteneur(FConteneurStocke, true);
  }

  void EcrireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) override {
    const TM& m = *static_cast<const TM*>(AConteneur->AdresseValeur());
    TS s{};
    VersStocke(m, s);
    Preparer();
    const TValeurSurPlace surPlace(FConteneurStocke, &s);
    FSerialisateurStocke->ConteneurVersFormateur(FConteneurStocke, AFormateur, false);
  }
  void LireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) override {
    Preparer();
    // An error left by a read whose conversion never came (an entry abandoned) is not this one's.
    RetirerEnAttente(AConteneur);
    FSerialisateurStocke->FormateurVersConteneur(FConteneurStocke, AFormateur, false);
    NormaliserBooleens(::TypeInfo<TS>(), FConteneurStocke->AdresseValeur());
    const TS& s = *static_cast<const TS*>(FConteneurStocke->AdresseValeur());
    TM m{};
    Table()->InitialiserDonnees(&m);
    TEtatConversion etat;
    DepuisStocke(s, m, etat);
    *static_cast<TM*>(AConteneur->AdresseValeur()) = std::move(m);
    if (!etat.Erreur.empty() || etat.Abandon) {
      const std::lock_guard<std::mutex> v(FVerrouEnAttente);
      FEnAttente[AConteneur] = std::move(etat);
      FNombreEnAttente.store(FEnAttente.size(), std::memory_order_release);
    }
  }
  void ConteneurVersEnregistrement(TConteneurParametre* AConteneur, void* AEnregistrement, Ref<IErreur>& AErreur,
                                   Integer AGenre, bool ADeplacer) override {
    TNetXi::ConteneurVersEnregistrement(AConteneur, AEnregistrement, AErreur, AGenre, ADeplacer);
    std::optional<TEtatConversion> etat = RetirerEnAttente(AConteneur);
    if (!etat) return;
    if (etat->Abandon) throw EExceptionDeserialisationArticle(CreerResultat<TErreur>(etat->Erreur));
    AErreur = CreerErreurConversion(etat->Erreur);
  }

 protected:
  struct TEtatConversion {
    String Erreur;
    bool Abandon = false;  // the article is not created
  };
  virtual void VersStocke(const TM& AMemoire, TS& AStocke) = 0;
  virtual void DepuisStocke(const TS& AStocke, TM& AMemoire, TEtatConversion& AEtat) = 0;
  // A required reference: an error drops the article.
  Cardinal Requise(TXiClientServeur_* ATable, Cardinal AIdent, TEtatConversion& AEtat) const {
    const Cardinal n = NumeroDeReference(ATable, AIdent, false, AEtat.Erreur);
    if (n == 0) AEtat.Abandon = true;
    return n;
  }
  Cardinal Optionnelle(TXiClientServeur_* ATable, Cardinal AIdent, TEtatConversion& AEtat) const {
    return NumeroDeReference(ATable, AIdent, true, AEtat.Erreur);
  }
  // For the tables whose conversion reads only other tables (and the record read): their entries
  // may be read on a worker thread while the articles read before are created.
  bool PreparerLectureConcurrente() {
    Preparer();
    return true;
  }

 private:
  static Ref<IErreur> CreerErreurConversion(const String& AMessage);
  void Preparer() {
    if (FConteneurStocke != nullptr) return;
    FSerialisateurStocke = CreerSerialisateurEnregistrement(::TypeInfo<TS>());
    FConteneurStocke = FSerialisateurStocke->CreerConteneur(ClassName());
  }
  std::optional<TEtatConversion> RetirerEnAttente(TConteneurParametre* AConteneur) {
    // Most entries leave no error: the count spares them the lock.
    if (FNombreEnAttente.load(std::memory_order_acquire) == 0) return std::nullopt;
    const std::lock_guard<std::mutex> v(FVerrouEnAttente);
    auto it = FEnAttente.find(AConteneur);
    if (it == FEnAttente.end()) return std::nullopt;
    TEtatConversion etat = std::move(it->second);
    FEnAttente.erase(it);
    FNombreEnAttente.store(FEnAttente.size(), std::memory_order_release);
    return etat;
  }
  Ref<ISerialisateurParametre> FSerialisateurStocke;
  TConteneurParametre* FConteneurStocke = nullptr;
  // The conversion errors by container, from the entry's reading to its conversion: a load may
  // read on a worker thread while this one converts (PreparerLectureEnParallele).
  std::mutex FVerrouEnAttente;
  std::map<TConteneurParametre*, TEtatConversion> FEnAttente;
  std::atomic<std::size_t> FNombreEnAttente{0};
};

Ref<IErreur> ErreurConversionDeserialisation(const String& ANomClasse, const String& AMessage);

template <class TM, class TS>
Ref<IErreur> TNetXiBaseUtilisateursType<TM, TS>::CreerErreurConversion(const String& AMessage) {
  return ErreurConversionDeserialisation(String(), AMessage);
}

// --- the tables

class TNetBrisquelUTI : public TNetXiBaseUtilisateursType<TypeBrisquel, TypeNetBrisquel> {
  DECLARE_CLASS(TNetBrisquelUTI, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeBrisquel& AMemoire, TypeNetBrisquel& AStocke) override;
  void DepuisStocke(const TypeNetBrisquel& AStocke, TypeBrisquel& AMemoire, TEtatConversion& AEtat) override;
};

// Data and secondary servers carry their run states in the states section of a stream.
class TNetServeurDonnees : public TNetXiBaseUtilisateursType<TypeServeurDonnees, TypeNetServeurDonnees> {
  DECLARE_CLASS(TNetServeurDonnees, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void EcrireEtats(IFormatter* AFormateur) override;
  void LireEtats(IFormatter* AFormateur) override;

 protected:
  void VersStocke(const TypeServeurDonnees& AMemoire, TypeNetServeurDonnees& AStocke) override;
  void DepuisStocke(const TypeNetServeurDonnees& AStocke, TypeServeurDonnees& AMemoire, TEtatConversion& AEtat) override;
};

class TNetServeurSecondaire : public TNetXiBaseUtilisateursType<TypeServeurSecondaire, TypeNetServeurSecondaire> {
  DECLARE_CLASS(TNetServeurSecondaire, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void EcrireEtats(IFormatter* AFormateur) override;
  void LireEtats(IFormatter* AFormateur) override;

 protected:
  void VersStocke(const TypeServeurSecondaire& AMemoire, TypeNetServeurSecondaire& AStocke) override;
  void DepuisStocke(const TypeNetServeurSecondaire& AStocke, TypeServeurSecondaire& AMemoire, TEtatConversion& AEtat) override;
};

class TNetUtilisateur : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateur> {
  DECLARE_CLASS(TNetUtilisateur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeUtilisateur& AMemoire, TypeNetUtilisateur& AStocke) override;
  void DepuisStocke(const TypeNetUtilisateur& AStocke, TypeUtilisateur& AMemoire, TEtatConversion& AEtat) override;
  bool PreparerLectureEnParallele() override { return PreparerLectureConcurrente(); }
};

// Users of the older layouts (read only): the name alone before 3.0.2; login and password from the
// hexadecimal text of their older fixed forms (a malformed text raises EConvertError "Valeur
// héxadécimale incorrecte"), the password then compared without regard to case.
template <class TS>
class TNetUtilisateurAncien : public TNetXiBaseUtilisateursType<TypeUtilisateur, TS> {
  using Base = TNetXiBaseUtilisateursType<TypeUtilisateur, TS>;

 public:
  using Base::Base;

 protected:
  void VersStocke(const TypeUtilisateur& AMemoire, TS& AStocke) override;
  void DepuisStocke(const TS& AStocke, TypeUtilisateur& AMemoire, typename Base::TEtatConversion& AEtat) override;
  bool PreparerLectureEnParallele() override { return this->PreparerLectureConcurrente(); }
};

class TNetUtilisateurAvant_3_0_1 : public TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_1> {
  DECLARE_CLASS(TNetUtilisateurAvant_3_0_1, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurAncien::TNetUtilisateurAncien;
};

class TNetUtilisateurAvant_3_0_2 : public TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_2> {
  DECLARE_CLASS(TNetUtilisateurAvant_3_0_2, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurAncien::TNetUtilisateurAncien;
};

class TNetUtilisateurAvant_3_0_3 : public TNetUtilisateurAncien<TypeNetUtilisateurAvant_3_0_3> {
  DECLARE_CLASS(TNetUtilisateurAvant_3_0_3, TNetXiBaseUtilisateurs)

 public:
  using TNetUtilisateurAncien::TNetUtilisateurAncien;
};

class TNetGroupeUtilisateurs : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TypeNetGroupeUtilisateurs> {
  DECLARE_CLASS(TNetGroupeUtilisateurs, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeGroupeUtilisateurs& AMemoire, TypeNetGroupeUtilisateurs& AStocke) override;
  void DepuisStocke(const TypeNetGroupeUtilisateurs& AStocke, TypeGroupeUtilisateurs& AMemoire, TEtatConversion& AEtat) override;
};

// Groups of the older layouts (read only): rights and connections placed by the product of the
// file (PlacementDroitsAncienGroupe).
template <class TS>
class TNetGroupeUtilisateursAncien : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TS> {
  using Base = TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TS>;

 public:
  using Base::Base;

 protected:
  void VersStocke(const TypeGroupeUtilisateurs& AMemoire, TS& AStocke) override;
  void DepuisStocke(const TS& AStocke, TypeGroupeUtilisateurs& AMemoire, typename Base::TEtatConversion& AEtat) override;
};

class TNetGroupeUtilisateursAvant_3_0_1 : public TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_3_0_1> {
  DECLARE_CLASS(TNetGroupeUtilisateursAvant_3_0_1, TNetXiBaseUtilisateurs)

 public:
  using TNetGroupeUtilisateursAncien::TNetGroupeUtilisateursAncien;
};

class TNetGroupeUtilisateursAvant_3_0_2 : public TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_3_0_2> {
  DECLARE_CLASS(TNetGroupeUtilisateursAvant_3_0_2, TNetXiBaseUtilisateurs)

 public:
  using TNetGroupeUtilisateursAncien::TNetGroupeUtilisateursAncien;
};

class TNetGroupeUtilisateursAvant_4_0_0 : public TNetGroupeUtilisateursAncien<TypeNetGroupeUtilisateursAvant_4_0_0> {
  DECLARE_CLASS(TNetGroupeUtilisateursAvant_4_0_0, TNetXiBaseUtilisateurs)

 public:
  using TNetGroupeUtilisateursAncien::TNetGroupeUtilisateursAncien;
};

// Where an older group's rights and connections go, by the layout it was stored in (rights in one
// string before 3.0.2, in two before 4.0.0) and the product byte of the file: the stored strings
// are copied into Droits (an administration group keeps none from the one-string layouts), the
// clients it may connect with are set in ConnexionAutorisee.
enum class TypeDispositionAncienGroupe { UneChaine, DeuxChaines };
void PlacementDroitsAncienGroupe(TypeDispositionAncienGroupe ADisposition, Byte AProduit, const TByteDynArray& ADroits,
                                 const TByteDynArray& ADroitsQUILLO, TypeGroupeUtilisateurs& AGroupe);

class TNetAffectationUtilisateur
    : public TNetXiBaseUtilisateursType<TypeAffectationUtilisateur, TypeNetAffectationUtilisateur> {
  DECLARE_CLASS(TNetAffectationUtilisateur, TNetXiBaseUtilisateurs)

 public:
  // With AAvant4, the data server is an Ident of the older server profiles, translated through
  // "ProfilServeurEnServeurDonnees" (the article is dropped without it).
  TNetAffectationUtilisateur(TNetBaseUTI* ABase, String ANom, TXiClientServeur_* ATable, TBaseXiUTI* AModele, bool AAvant4);

 protected:
  void VersStocke(const TypeAffectationUtilisateur& AMemoire, TypeNetAffectationUtilisateur& AStocke) override;
  void DepuisStocke(const TypeNetAffectationUtilisateur& AStocke, TypeAffectationUtilisateur& AMemoire,
                    TEtatConversion& AEtat) override;
  bool PreparerLectureEnParallele() override { return PreparerLectureConcurrente(); }

 private:
  bool FAvant4;
};

// Server profiles of files before 4 (read only): each becomes a data server of the data-server
// table (new GUID, its name as system and published name, its port and host), and the
// translation from the profile's Ident to the data server's is recorded for the assignments. A
// profile whose name a data server already has is dropped.
class TNetProfilServeurAvant_4_0_0 : public TNetXiBaseUtilisateursType<TypeServeurDonnees, TypeNetProfilServeurAvant_4_0_0> {
  DECLARE_CLASS(TNetProfilServeurAvant_4_0_0, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;
  void ApresChargementArticle(TConteneurParametre* AValeurConteneur, Cardinal ANumero, Ref<IErreur>& AErreur,
                              const void* AEnregistrement) override;

 protected:
  void VersStocke(const TypeServeurDonnees& AMemoire, TypeNetProfilServeurAvant_4_0_0& AStocke) override;
  void DepuisStocke(const TypeNetProfilServeurAvant_4_0_0& AStocke, TypeServeurDonnees& AMemoire, TEtatConversion& AEtat) override;

 private:
  Cardinal FIdentLu = 0;
};

// The name of the Ident translation of the older server profiles.
inline constexpr char16_t kTranslationProfilServeur[] = u"ProfilServeurEnServeurDonnees";
