#pragma once
// The importer that counts, per kind of data ("entity"), what a run created and modified, and turns
// the counts into the report shown after an import, with the messages its subclass gives. Main
// thread.
#include <functional>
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

// A line the run refused: its number in the source (a line of a text, an entry of a directory)
// and why.
struct TLigneRejetee {
  Integer Numero = 0;
  String Raison;
};

class TImportAvecRapport : public TImport {
 public:
  using TImport::TImport;

  std::vector<TypeMessageRapportImport> FListeMessageRapportImport;
  // Entities in the order of their first count.
  std::vector<std::pair<String, TEntitePourRapport>> FRapportFinal;
  TypeCodeValidationImportExport FCodeErreur = -1;
  Integer FNbLignesErreurs = 0;
  // The lines refused by the last run given GestionnaireLignesRejetees, in their order.
  std::vector<TLigneRejetee> FLignesRejetees;

  void InitialiserTexteRapport(const std::vector<TypeMessageRapportImport>& AMsgs) { FListeMessageRapportImport = AMsgs; }
  // Empties the counts; a subclass calls it first, then gives its messages.
  void InitialiserImport(TCorrespondanceImport& ACorresp) override;
  // The entity is added with that main flag at its first count (the first flag stays).
  void AjouterCreationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement = 1);
  void AjouterModificationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement = 1);
  String RecupererRapportFinal() const;
  // The handler to give the run so that each refused line is kept with its reason (a value that
  // cannot be read, the mandatory fields left empty, a refusal of the importer) and counted in
  // FNbLignesErreurs; the report then lists them. A missing field is named by ALibelle (the window
  // gives the label it shows), else by its name in the importer.
  using TypeLibelleChamp = std::function<String(const TChampImportExport*)>;
  TypeHandlerImportExport GestionnaireLignesRejetees(TypeLibelleChamp ALibelle = {});
  void PreparerTuple(Integer ANumeroTuple, TSourceImport& ASource, TCorrespondanceImport& ACorresp) override;
  // The run from ASource (a file, a directory) and its report, on one line, in the administration
  // journal.
  void JournaliserRapport(const String& ASource) const;

 protected:
  // Why ValiderTuple refused the current line (set by the subclass before it answers false).
  String FRaisonRefus;

 private:
  void RejeterLigne(const String& ARaison);
  TEntitePourRapport& Entite(const String& AEntite, bool AEstPrincipale);
  String Message(const String& AEntite, Integer ANombre, bool ACreation) const;

  TSourceImport* FSourceCourante = nullptr;
  Integer FIgnoreesAvantLigne = 0;
  std::vector<String> FChampsManquants;
};
