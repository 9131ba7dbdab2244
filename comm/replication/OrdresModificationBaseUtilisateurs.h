#pragma once
// The replication orders of the user base: network commands (no reply) that carry one change of
// an article from the controller to the processes that keep a copy of its user base: the change,
// the article's Ident and, for a creation or a modification, the record. References to other
// articles travel as the Ident of the referenced article: the writer translates its numbers in
// the sending base, the reader translates the Idents back in the base published on its side (an
// unknown Ident becomes 0, and the table's reference checks decide). Fields that are not listed
// in the request form do not travel (Synchronise, a group's online account, the data server's
// Chiffre and Racine).
// A receiving process applies the change by Ident to its own base (IAccesBaseUtilisateurs in the
// service locator), between the before and after hooks of its network tables, and announces it
// through its change notifier hub. The controller never accepts these orders from a peer: only a
// process keeping a copy puts them on its accepted list (AccepterOrdresReplication).
// Orders are not counted; main thread only.
#include "comm/ordres/OrdreReseau.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

class TXiClientServeur_;

class TOrdreModificationBaseUtilisateurs : public TCommandeReseau {
  DECLARE_CLASS(TOrdreModificationBaseUtilisateurs, TCommandeReseau)

 public:
  explicit TOrdreModificationBaseUtilisateurs(bool ADetruireAZero = false) : TCommandeReseau(ADetruireAZero) {}
  TOrdreModificationBaseUtilisateurs(Ref<IInterlocuteur> AInterlocuteur, Cardinal AIdent, TypeGenreModifBU AGenre)
      : TCommandeReseau(std::move(AInterlocuteur)), FGenre(AGenre), FIdent(AIdent) {}

  Ref<IResultat> TraiterOrdre() override { return nullptr; }
  // The change (LongInt), the Ident (LongWord), then the record unless the change is a deletion.
  // Reading refuses a change outside the three kinds.
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TypeGenreModifBU Genre() const { return FGenre; }
  // Another kind for the same record (a peer that got the creation gets the record again as a
  // modification).
  void SetGenre(TypeGenreModifBU AGenre) { FGenre = AGenre; }
  Cardinal Ident() const { return FIdent; }
  // The base whose numbers the writer translates into Idents; unset, the published one.
  void SetBaseEmettrice(Ref<IAccesBaseUtilisateurs> ABase) { FBaseEmettrice = std::move(ABase); }

 protected:
  virtual void EcrireArticle(IFormatter* AFormateur, IAccesBaseUtilisateurs* ABase) {}
  virtual void LireArticle(IFormatter* AFormateur, IAccesBaseUtilisateurs* ABase) {}

  TypeGenreModifBU FGenre = GM_Creation;
  Cardinal FIdent = 0;

 private:
  Ref<IAccesBaseUtilisateurs> FBaseEmettrice;
};

#define SOLVARA_ORDRE_MODIFICATION(Classe, TypeArticle)                                                            \
  class Classe : public TOrdreModificationBaseUtilisateurs {                                                       \
    DECLARE_CLASS(Classe, TOrdreModificationBaseUtilisateurs)                                                      \
                                                                                                                   \
   public:                                                                                                         \
    explicit Classe(bool ADetruireAZero = false) : TOrdreModificationBaseUtilisateurs(ADetruireAZero) {}           \
    Classe(Ref<IInterlocuteur> AInterlocuteur, const TypeArticle& AArticle, Cardinal AIdent, TypeGenreModifBU AGenre) \
        : TOrdreModificationBaseUtilisateurs(std::move(AInterlocuteur), AIdent, AGenre), Article(AArticle) {}      \
    /* Applies the change to the published base (see above); the result is nil. */                                 \
    Ref<IResultat> TraiterOrdre() override;                                                                        \
    TypeArticle Article{};                                                                                         \
                                                                                                                   \
   protected:                                                                                                      \
    void EcrireArticle(IFormatter* AFormateur, IAccesBaseUtilisateurs* ABase) override;                            \
    void LireArticle(IFormatter* AFormateur, IAccesBaseUtilisateurs* ABase) override;                              \
  };

SOLVARA_ORDRE_MODIFICATION(TOrdreModificationUtilisateur, TypeUtilisateur)
SOLVARA_ORDRE_MODIFICATION(TOrdreModificationGroupeUtilisateurs, TypeGroupeUtilisateurs)
SOLVARA_ORDRE_MODIFICATION(TOrdreModificationAffectationUtilisateur, TypeAffectationUtilisateur)
SOLVARA_ORDRE_MODIFICATION(TOrdreModificationServeurDonnees, TypeServeurDonnees)
SOLVARA_ORDRE_MODIFICATION(TOrdreModificationServeurSecondaire, TypeServeurSecondaire)

#undef SOLVARA_ORDRE_MODIFICATION

// The special authorisations of a table's orders: 0x20 (all connected peers) for data and
// secondary servers, 0x40 (all logged-in peers) for users, groups and assignments.
Integer AutorisationsReplication(TypeGenreTableBU ATable);
// The order of a notified change on the interlocutor: for a creation or a modification, the
// record read from the notification's table (none when the article is not there any more); for a
// deletion, no record. ABase translates the references when the order is written.
TOrdreReseauPossede CreerOrdreReplication(TypeGenreTableBU ATable, Ref<IInterlocuteur> AInterlocuteur,
                                          TXiClientServeur_& ATableArticle, Cardinal AIdent, TypeGenreModifBU AGenre,
                                          Ref<IAccesBaseUtilisateurs> ABase);
// Puts the five orders on the accepted list of received requests (a process keeping a copy).
void AccepterOrdresReplication();
