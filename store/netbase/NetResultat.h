#pragma once
// Results of the table operations of a network database: errors that go back to callers and
// across the network.
#include "foundation/serialisation/Resultat.h"

class TCustomNetDonnee;

struct IBaseArticleInexistant : IInterface {
  DECLARE_IID(IBaseArticleInexistant, "{9FB55C4A-5A37-429F-B84B-40BDEACD8CC8}")
};

class TResultatBase : public TErreur_ {
  DECLARE_CLASS(TResultatBase, TErreur_)

 public:
  using TErreur_::TErreur_;
};

// A result about one table datum (not serialised: the datum lives in one process).
class TResultatBaseOperationTable : public TResultatBase {
  DECLARE_CLASS(TResultatBaseOperationTable, TResultatBase)

 public:
  using TResultatBase::TResultatBase;
  TCustomNetDonnee* Table() const { return FTable; }
  void SetTable(TCustomNetDonnee* ATable) { FTable = ATable; }

 private:
  TCustomNetDonnee* FTable = nullptr;
};

class TResultatBaseArticleInexistant : public TResultatBaseOperationTable, public IBaseArticleInexistant {
  DECLARE_CLASS(TResultatBaseArticleInexistant, TResultatBaseOperationTable)
  INTERFACES(TResultatBaseArticleInexistant, TResultatBaseOperationTable, IBaseArticleInexistant)

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  // "Article Inexistant"
  String GetMessage() override;
};

// A result with details about an index: serialised after the result part as a string.
class TResultatBaseInfosIndex : public TResultatBaseOperationTable {
  DECLARE_CLASS(TResultatBaseInfosIndex, TResultatBaseOperationTable)

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  const String& Details() const { return FDetails; }
  void SetDetails(String ADetails) { FDetails = std::move(ADetails); }
  bool AvecDetails() const { return !FDetails.empty(); }
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // The text, with ": details (datum)" when there are details and developer checks are on.
  String MessageAvecDetails(const String& ATexte) const;

 private:
  String FDetails;
};

class TResultatBaseCreationImpossible : public TResultatBaseInfosIndex {
  DECLARE_CLASS(TResultatBaseCreationImpossible, TResultatBaseInfosIndex)

 public:
  using TResultatBaseInfosIndex::TResultatBaseInfosIndex;
  // "Cet article existe déjà"
  String GetMessage() override;
};

class TResultatBaseModificationImpossible : public TResultatBaseInfosIndex {
  DECLARE_CLASS(TResultatBaseModificationImpossible, TResultatBaseInfosIndex)

 public:
  using TResultatBaseInfosIndex::TResultatBaseInfosIndex;
  // "Modification impossible"
  String GetMessage() override;
};

class TResultatBaseSuppressionImpossible : public TResultatBaseOperationTable {
  DECLARE_CLASS(TResultatBaseSuppressionImpossible, TResultatBaseOperationTable)

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  // "Suppression impossible"
  String GetMessage() override;
};

class TResultatBaseArticleParDefaut : public TResultatBaseOperationTable {
  DECLARE_CLASS(TResultatBaseArticleParDefaut, TResultatBaseOperationTable)

 public:
  using TResultatBaseOperationTable::TResultatBaseOperationTable;
  // "Le traitement n'est pas autorisé sur un article par défaut"
  String GetMessage() override;
};
