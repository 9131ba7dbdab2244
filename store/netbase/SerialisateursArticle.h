#pragma once
// Parameter serialisers of the records of a network database, for remote service calls. Article
// numbers never cross process boundaries: a number parameter travels as the Ident of its article
// and arrives as the number of the article holding that Ident in the receiving copy of the base
// (0 travels as 0 without lookup; a number or an Ident without article raises
// EExceptionArticleInexistant and the call fails as a whole). A serialiser itself travels with
// its service description by the name of its table datum, resolved on arrival through the
// serialisation context of the call.
#include <vector>

#include "foundation/invocation/InfoServiceInvocable.h"
#include "foundation/invocation/SerialisateursParametres.h"
#include "store/netbase/NetXi.h"

// The table datum of that name, through the formatter's serialisation context; raises EReadError
// when there is none.
TNetXi* NetXiDuContexte(IFormatter* AFormateur, const String& ANom);
// The name of the datum that persists the table (its persistence delegate's name).
String NomNetXiDeTable(TXiClientServeur_* ATable);

// A whole record of a table, written as its table datum writes an article body.
class TSerialisateurArticle : public TSerialisateurParametreRaw {
  DECLARE_CLASS(TSerialisateurArticle, TSerialisateurParametreRaw)

 public:
  TSerialisateurArticle() = default;
  explicit TSerialisateurArticle(TNetXi* ADonnee);

  // Through the table's record copy and reset.
  void CopierMemoire(const void* ASource, void* ADestination, bool ALibererDestination) override;
  void ReinitialiserMemoire(void* AValeur, bool ALibererValeur) override;
  // The record into the datum's work container, then its article body (a conversion error raises).
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  // The raw size, then the datum's name.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Adds the section "NomNetTable".
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TNetXi* Donnee() const { return FDonnee; }

 private:
  void Lier(TNetXi* ADonnee);
  TXiClientServeur_* FTable = nullptr;
  TNetXi* FDonnee = nullptr;
};

// A Cardinal parameter.
class TSerialisateurParametreCardinal : public TSerialisateurParametre {
  DECLARE_CLASS(TSerialisateurParametreCardinal, TSerialisateurParametre)

 public:
  TSerialisateurParametreCardinal() { FOperations = OperationsDe<Cardinal>(); }
  void CopierMemoire(const void* ASource, void* ADestination, bool) override {
    *static_cast<Cardinal*>(ADestination) = *static_cast<const Cardinal*>(ASource);
  }
  void ReinitialiserMemoire(void* AValeur, bool) override { *static_cast<Cardinal*>(AValeur) = 0; }
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  Integer TailleMemoire() override { return 4; }
};

// The number of an article of one table, travelling as its Ident.
class TSerialisateurNumeroArticle : public TSerialisateurParametreCardinal {
  DECLARE_CLASS(TSerialisateurNumeroArticle, TSerialisateurParametreCardinal)

 public:
  TSerialisateurNumeroArticle() = default;
  explicit TSerialisateurNumeroArticle(TXiClientServeur_* ATable) : FTable(ATable) {}

  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  // The name of the table's datum.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Adds the section "NomTable".
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TXiClientServeur_* Table() const { return FTable; }

 private:
  TXiClientServeur_* FTable = nullptr;
};

// Installs a number serialiser of the table on a parameter (a dotted name) of a method of the
// description; false when the method or the parameter is not found.
bool DeclarerSerialisateurNumeroArticle(IInfoServiceInvocable* AService, const String& AMethode, const String& AParametre,
                                        TXiClientServeur_* ATable);

// The container of a number whose table depends on a kind: it also holds the kind's value.
class TConteneurNumeroEtGenreArticle : public TConteneurParametre {
 public:
  using TConteneurParametre::TConteneurParametre;
  TConteneurParametre* FConteneurGenreArticle = nullptr;
};

// The number of an article whose table depends on another parameter of the call, its kind: the
// table of kind k is the k-th of the array (none: the number travels unchanged). Written as one
// byte k, then the uint32 Ident (or number).
class TSerialisateurNumeroEtGenreArticle : public TSerialisateurParametreCardinal {
  DECLARE_CLASS(TSerialisateurNumeroEtGenreArticle, TSerialisateurParametreCardinal)

 public:
  TSerialisateurNumeroEtGenreArticle() = default;
  // AGenre: the dotted name of the kind among the method's parameters; ATables by kind value.
  TSerialisateurNumeroEtGenreArticle(const TInfoMethodeServiceInvocable& AMethode, const String& AGenre,
                                     std::vector<TXiClientServeur_*> ATables);

  TConteneurParametre* CreerConteneur(const String& ANom) override;
  void DetruireConteneur(TConteneurParametre* AConteneur, bool ALibererValeur) override;
  // Copies the kind's value from the call into the kind container.
  void LireAutresParametresSurPile(const TTrameAppel& ATrame, TConteneurParametre* AConteneur) override;
  void ConteneurVersFormateur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  void FormateurVersConteneur(TConteneurParametre* AConteneur, IFormatter* AFormateur, bool ASurPlace) override;
  // The kind descriptions (in their memory-size form), the int32 count of tables, then each
  // table's datum name (empty for none).
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Sections "InfoParametreGenre" and "Tables".
  void SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const std::vector<TXiClientServeur_*>& Tables() const { return FTables; }

 private:
  // The table of kind k; none when there is none.
  TXiClientServeur_* TableDeGenre(Byte AGenre) const;
  Byte Genre(TConteneurParametre* AConteneur) const;

  TypeListeInfoParametresServiceInvocable FInfoGenre{false};
  // The kind's position among the call's parameters (-1 when unknown).
  int FIndiceParametre = -1;
  std::vector<TXiClientServeur_*> FTables;
};
