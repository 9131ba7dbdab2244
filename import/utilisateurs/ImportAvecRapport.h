#pragma once
// The importer that counts, per kind of data ("entity"), what a run created and modified, and turns
// the counts into the report shown after an import, with the messages its subclass gives. Main
// thread.
#include <utility>
#include <vector>

#include "import/noyau/Import.h"

class TResourceString;

// The messages of one entity; a text with "%d" for several; none: no message.
struct TypeMessageRapportImport {
  String Entite;
  const TResourceString* Cree = nullptr;
  const TResourceString* Crees = nullptr;
  const TResourceString* Modif = nullptr;
  const TResourceString* Modifs = nullptr;
};

struct TEntitePourRapport {
  bool FEstEntitePrincipale = false;
  Integer FNbCreation = 0;
  Integer FNbModification = 0;
};

class TImportAvecRapport : public TImport {
 public:
  using TImport::TImport;

  std::vector<TypeMessageRapportImport> FListeMessageRapportImport;
  // Entities in the order of their first count.
  std::vector<std::pair<String, TEntitePourRapport>> FRapportFinal;
  TypeCodeValidationImportExport FCodeErreur = -1;
  Integer FNbLignesErreurs = 0;

  void InitialiserTexteRapport(const std::vector<TypeMessageRapportImport>& AMsgs) { FListeMessageRapportImport = AMsgs; }
  // Empties the counts; a subclass calls it first, then gives its messages.
  void InitialiserImport(TCorrespondanceImport& ACorresp) override;
  // The entity is added with that main flag at its first count (the first flag stays).
  void AjouterCreationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement = 1);
  void AjouterModificationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement = 1);
  String RecupererRapportFinal() const;

 private:
  TEntitePourRapport& Entite(const String& AEntite, bool AEstPrincipale);
  String Message(const String& AEntite, Integer ANombre, bool ACreation) const;
};
