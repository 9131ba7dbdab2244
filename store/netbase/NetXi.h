#pragma once
// TNetXi: the datum of a network database that holds one persistent table. It writes the table
// into the base file and reads it back (an 8-byte header: the Ident counter and the count N, then
// N entries, each marked "ArTi" followed by the record, or "AnEc" for an article that older
// writers could not convert); it is the table's persistence delegate, so every guarded change
// gets an Ident and is recorded as a modification command; and it replays commands by Ident
// through the table's plain operations, never recording them again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "store/netbase/CommandeModification.h"
#include "store/netbase/NetFormatter.h"
#include "store/netbase/NetTable.h"
#include "store/tables/EtatTenuXi.h"
#include "store/tables/PersistanceXi.h"
#include "store/tables/XiClientServeur.h"

class TBaseXi;

// The entry markers, as uint32 ("ArTi" and "AnEc" in the file's byte order).
constexpr Cardinal kMarqueurArticle = 0x69547241;
constexpr Cardinal kMarqueurArticleNonEcrit = 0x63456E41;

// The base option bits the table datum reads.
constexpr Cardinal kOptionBaseChargement = 0x1;
constexpr Cardinal kOptionBaseSansArticlesInitiaux = 0x80;
constexpr Cardinal kOptionBaseSansDelegue = 0x200;

class TNetXi : public TCustomNetTable, public IPersistanceXi, public INetXiCommandes {
  DECLARE_CLASS(TNetXi, TCustomNetTable)
  INTERFACES(TNetXi, TCustomNetTable, IPersistanceXi)

 public:
  // Becomes the table's delegate when a table is given and the base option 0x200 is clear.
  TNetXi(TObject* ABase, const TBytes& AVersion, String ANom, TXiClientServeur_* ATable, TBaseXi* AModele);
  ~TNetXi() override;

  TXiClientServeur_* Table() const { return FTable; }
  TBaseXi* Modele() const { return FModele; }
  Cardinal OptionsBase() const;
  // Replays of a modification or deletion whose Ident no article holds (they change nothing and
  // report nothing: a peer holding part of a base receives changes for articles it lacks).
  Integer NombreRejeuxSansArticle() const { return FNombreRejeuxSansArticle; }
  // The Idents written while partial sending is on (emptied when it starts and when it ends).
  std::set<Cardinal>& EnsembleEnvoiPartiel() { return FEnsembleEnvoiPartiel; }
  void DebutEnvoiPartiel() override { FEnsembleEnvoiPartiel.clear(); }
  void FinEnvoiPartiel() override { FEnsembleEnvoiPartiel.clear(); }

  // Before and after every recorded change; nothing here. Before a batch deletion ANumero is 0
  // and AEnregistrement the vector of numbers.
  virtual void AvantModification(Byte AGenre, Cardinal ANumero, const void* AEnregistrement) {}
  virtual void ApresModification(Byte AGenre, Cardinal ANumero) {}
  // Records the command of a change; nothing here.
  virtual void EnregistrerCommande(Byte AGenre, const std::vector<Cardinal>& ANumeros) {}
  String MessageArticleInexistant();

  // The record as its serialiser writes it.
  void EcrireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) override;
  void LireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) override;

  // The record copied into and out of the file-layout container (same layout here).
  void GetSerialisateurEnregistrement(bool AChiffrement, Ref<ISerialisateurParametre>& ASerialisateur) override;
  void ConteneurVersEnregistrement(TConteneurParametre* AConteneur, void* AEnregistrement, Ref<IErreur>& AErreur,
                                   Integer AGenre, bool ADeplacer) override;
  // Final: writing the base serialises the records where they lie, which holds only while the
  // container is a plain copy of the record.
  void EnregistrementVersConteneur(const void* AEnregistrement, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur,
                                   Cardinal ANumero, bool AEnEcriture) final;
  Cardinal GetNombreArticles() override;
  String GetDescription() override;

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void LireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) override;
  void LireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) override;
  void ApresLecture(IFormatter* AFormateur, Ref<IErreur>& AErreur) override;
  void EcrireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) override;
  // Every article in Ident order; an article that cannot be converted stops the write
  // (EExceptionEcritureFichier): nothing is silently left out of a file.
  void EcrireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) override;
  void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) override;

  // IPersistanceXi: the guarded changes of the table.
  Cardinal Creer(const void* AData) override;
  bool Modifier(Cardinal N, const void* AData) override;
  bool Supprimer(Cardinal N) override;
  Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) override;
  String GetNom() override { return Nom(); }

  // INetXiCommandes.
  String NomCible() override { return Nom(); }
  TConteneurParametre* CreerConteneurArticle() override { return CreerConteneur(); }
  void DetruireConteneurArticle(TConteneurParametre* AConteneur) override { DetruireConteneur(AConteneur); }
  Cardinal ArticleVersConteneur(Cardinal ANumero, TConteneurParametre* AConteneur) override;
  Integer TailleEnregistrement() override { return TCustomNetTable::TailleEnregistrement(); }
  Cardinal IdentDeNumero(Cardinal ANumero) override { return FTable->IdentParNumeroVerifie(ANumero); }
  Cardinal NumeroDIdent(Cardinal AIdent) override { return FTable->NumeroParIdent(AIdent); }
  // A modification or deletion for an Ident no article holds changes nothing; it is counted.
  void RejouerModification(TConteneurParametre* AConteneur, Byte AGenre, Ref<IErreur>& AErreur, Cardinal AIdent) override;
  void RejouerSuppressionBatch(const std::vector<Cardinal>& ANumeros, Ref<IErreur>& AErreur) override;
  // The table's content version and Ident counter; none in partial sending. While a held state is
  // written, nothing of the table: what is written does not change.
  bool EtatImage(std::vector<std::uint64_t>& AEtat) override;

  // The table as it is now, held for a writing made a slice at a time (EtatTenuXi.h): its
  // articles, their numbers in Ident order and its Ident counter. None when it cannot be held: no
  // table, a transaction level open on it, partial sending.
  struct TEtatTenu {
    std::unique_ptr<TEtatTenuXi> Articles;
    std::vector<Cardinal> Numeros;
    Cardinal Compteur = 0;
  };
  std::unique_ptr<TEtatTenu> Tenir();
  // While set, the table is written from AEtat instead of as it is (the writer sets it around
  // its slices only).
  void EcrireDepuis(TEtatTenu* AEtat) { FEcritureTenue = AEtat; }
  bool CommeLu() override;

 protected:
  // Called before a load of many articles into the empty table: whether the entries may be read
  // and converted (LireCorpsArticle, then ConteneurVersEnregistrement) on a worker thread while
  // this one creates the articles read before. It may be, when reading and converting an entry
  // touch nothing that the creations change (this table, its indexes and hooks, the work
  // container) and ApresChargementArticle needs nothing that the reading leaves behind; what the
  // reading prepares lazily is prepared here. No by default.
  virtual bool PreparerLectureEnParallele() { return false; }

 private:
  // One entry of the file: its marker, then its body into AConteneur. False for an entry of an
  // article not written (AErreur says so); raises EExceptionLectureFichier when the entry cannot
  // be read.
  bool LireEntree(IFormatter* AFormateur, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur);
  // The article of an entry read into AConteneur, created in the table (its errors into AErreur).
  void CreerArticleLu(TConteneurParametre* AConteneur, Ref<IErreur>& AErreur);
  // The FNombreArticles entries, read by a worker thread in batches while this thread creates the
  // articles of the batches before; AApres after each entry, as the one-thread loop does.
  void LireEntreesEnParallele(IFormatter* AFormateur, const std::function<void(Ref<IErreur>&)>& AApres);
  // The error of an article read whose creation the hook refused.
  void AjouterErreurCreation(THookXi* ARefus, Ref<IErreur>& AErreur);
  // ADonnees: the record of article ANumero that is written.
  void EcrireArticle(IFormatter* AFormateur, Cardinal ANumero, const void* ADonnees);
  // The record written for article ANumero: the held one while a held state is written.
  const void* DonneesAEcrire(Cardinal ANumero) const;
  bool Chargement() const { return (OptionsBase() & kOptionBaseChargement) != 0; }
  // The numbers of the articles of the partial set, in Ident order.
  std::vector<Cardinal> NumerosEnvoiPartiel() const;

  Integer FNombreArticles = 0;
  TEtatTenu* FEcritureTenue = nullptr;
  // The Ident counter of the header last read, and the table's content version right after
  // its articles were read, when the table then held exactly the file's articles.
  Cardinal FCompteurLu = 0;
  std::optional<std::uint64_t> FVersionLue;
  TXiClientServeur_* FTable;
  TBaseXi* FModele;
  Integer FNombreRejeuxSansArticle = 0;
  std::set<Cardinal> FEnsembleEnvoiPartiel;
};

// Where a transactional table datum hands the commands it records.
class IReceveurCommandes {
 public:
  virtual void AjouterCommande(TypeCommandeSerialisee ACommande) = 0;
  // Whether a change is to become a command at all (asked before it is serialised); always by
  // default.
  virtual bool PeutRecevoirCommandes() { return true; }

 protected:
  ~IReceveurCommandes() = default;
};

// The table datum that records its changes: each change becomes one "MA" command (several
// deletions one "SB"), serialised at once into the bytes of one command section, when the
// receiver accepts commands. Before and after each change it publishes the change through the
// object model's publisher, under the table's class ("AvantCreation", "ApresModification"...).
class TNetXiTrans : public TNetXi {
  DECLARE_CLASS(TNetXiTrans, TNetXi)

 public:
  using TNetXi::TNetXi;
  // The receiver (not owned) and the registry whose writer class serialises the commands.
  void SetReceveurCommandes(IReceveurCommandes* AReceveur, TNetFormatterClass AClasse,
                            Ref<IContexteSerialisation> AContexte);
  // The object model whose publisher announces the changes (not owned); the datum's own model
  // when none is given.
  void SetModelePublication(TBaseXi* AModele) { FModelePublication = AModele; }
  void EnregistrerCommande(Byte AGenre, const std::vector<Cardinal>& ANumeros) override;
  // The before-event: "AvantCreation" (the new record), "AvantModification" (the number, the new
  // record), "AvantSuppression" (the number, the record deleted), "AvantSuppressionBatch" (number
  // 0: the array of numbers).
  void AvantModification(Byte AGenre, Cardinal ANumero, const void* AEnregistrement) override;
  // The after-event: "ApresCreation" (the new number), "ApresModification" (the number),
  // "ApresSuppression".
  void ApresModification(Byte AGenre, Cardinal ANumero) override;
  // Applied as TNetXi does; with the developer warnings on, a command applied while a transaction
  // of the base is open is told first (AvertissementDeveloppeur.h).
  void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) override;

 protected:
  // The command of a change (ANumeros not empty: one "MA", several deletions one "SB") serialised
  // by the receiver's writer class, which must be set.
  TypeCommandeSerialisee SerialiserChangement(Byte AGenre, const std::vector<Cardinal>& ANumeros);
  bool PeutSerialiser() const { return FClasse != nullptr; }

 private:
  TBaseXi* ModelePublication() const { return FModelePublication != nullptr ? FModelePublication : Modele(); }
  IReceveurCommandes* FReceveur = nullptr;
  TBaseXi* FModelePublication = nullptr;
  TNetFormatterClass FClasse = nullptr;
  Ref<IContexteSerialisation> FContexte;
};
