#pragma once
// The import preview. TImportSimulation wraps the real importer: it reads every column into a text
// field of its own (through a mapping that corrects, so values are judged and shown trimmed), tries
// each value on the real field mapped to its column without correction, lets the real importer
// check the line (FEnSimulation set), and turns what each check reports into verdicts.
// TViewImportSimulation holds the preview's settings (source kind, line limit, format options, the
// "GENERAL" keys of a format), makes the source of a preview or of an import, and keeps the
// verdicts: one line per tuple, cell 0 the line's own verdict, cell i + 1 that of the i-th column
// of the mapping. Main thread.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/support/DefinitionFiltre.h"
#include "import/noyau/ExceptionsImport.h"
#include "import/noyau/Import.h"

class TCorrespondanceImport;
class TEncoding;
class TProprietes;
class TSourceImport;
class TSourceImportTxt;
class TStream;
class TViewImportExportTable;

enum TypeSourceImport : Byte { tsiTexteAvecSeparateur, tsiClipboard, tsiLDAP, tsiSQL, tsiBaseKelvane };

// The settings of one kind of source, and the source shown now (not owned: whoever asked the
// view for it frees it).
class TViewImportSource {
 public:
  virtual ~TViewImportSource() = default;
  Integer FNombreLignesASimuler = 10;  // -1: every line
  bool FMasquerChampsIgnores = false;
  TSourceImport* FSource = nullptr;

  virtual Integer GetNbChampsSources() const;
  virtual String GetChampSource(Integer AIndex) const;
  // -1 when absent.
  virtual Integer IndexDuChamp(std::u16string_view AChampSource) const;
};

class TViewSourceImportTxt : public TViewImportSource {
 public:
  char16_t FSeparateurChamps = u';';
  bool FAvecEntete = true;
  Integer FNePasImporterXPremieresLignes = 1;
  TSourceImportTxt* SourceTxt() const;
};

struct TypeInfosVisualisationCellule {
  String Valeur;
  TypeSolutionErreurImportation Solution = SEI_OK;
  String StrMessage;
};

// One previewed line; reads outside it give an empty cell, writes outside it are ignored.
class TInfosVisualisationLigne {
 public:
  explicit TInfosVisualisationLigne(std::size_t ANbCellules) : FTableau(ANbCellules) {}
  void SetInfosAt(Integer AIndex, const TypeInfosVisualisationCellule& AInfos);
  // The verdict and message; the value stays.
  void UpdateInfosAt(Integer AIndex, TypeSolutionErreurImportation ASolution, const String& AMessage);
  TypeSolutionErreurImportation GetSolutionAt(Integer AIndex) const { return Cellule(AIndex).Solution; }
  String GetMessageAt(Integer AIndex) const { return Cellule(AIndex).StrMessage; }
  String GetValeurAt(Integer AIndex) const { return Cellule(AIndex).Valeur; }

 private:
  const TypeInfosVisualisationCellule& Cellule(Integer AIndex) const;
  std::vector<TypeInfosVisualisationCellule> FTableau;
};

class TViewImportSimulation {
 public:
  explicit TViewImportSimulation(TypeSourceImport ATypeSource);
  virtual ~TViewImportSimulation();
  TViewImportSimulation(const TViewImportSimulation&) = delete;
  TViewImportSimulation& operator=(const TViewImportSimulation&) = delete;

  TypeSourceImport FTypeSource;
  std::unique_ptr<TViewImportSource> FViewSource;
  std::unique_ptr<TOptionsFormatImportExport> FOptionsFormat;
  TStream* FStream = nullptr;  // not owned
  // The encoding of a text without byte-order mark; none: UTF-8 when its bytes are, else cp1252.
  const TEncoding* FEncodageTexte = nullptr;
  String FNomFichier;
  TCorrespondanceImport* FCorrespondance = nullptr;  // the mapping previewed
  TViewImportExportTable* FViewTable = nullptr;      // for the fields' labels; not owned
  std::vector<std::unique_ptr<TInfosVisualisationLigne>> FListInfosVisualisation;
  // Column name -> its position in the mapping; made on the first line of a preview.
  std::unique_ptr<std::unordered_map<String, Cardinal>> FOrdreInfos;
  Integer FNbChampsObligatoiresManquants = 0;
  bool FErreursCorrespondance = false;
  String FMsgErreurCorrespondance;

  // The source of a preview (true) or of an import (false), or none; the caller owns it.
  virtual std::unique_ptr<TSourceImport> InitSourceImport(bool EnSimulation);
  // The "GENERAL" keys of a format.
  virtual void LireOptions(const TProprietes& AProprietes);
  virtual void EcrireOptions(TProprietes& AProprietes) const;
  virtual void LireOptionsTable(const TProprietes& AProprietes, const String& ANomTable) {}
  virtual void EcrireOptionsTable(TProprietes& AProprietes, const String& ANomTable) const {}
  virtual void HandlerErreurImportSimulation(TypeCodeValidationImportExport ACode, TObject* ASender,
                                             const Exception* AExcept, Integer ARow,
                                             const std::vector<String>& AListeChamps);
  virtual void HandlerErreurImportCorrespondance(TypeCodeValidationImportExport ACode, TObject* ASender,
                                                 const Exception* AExcept, Integer ANumeroTuple,
                                                 const std::vector<String>& AListeChamps);
  // The two handlers bound to this view.
  TypeHandlerImportExport HandlerSimulation();
  TypeHandlerImportExport HandlerCorrespondance();

  void SetFichier(TStream* AStream, const String& ANomFichier);
  String GetExtensionSource() const;
  std::vector<TypeDefinitionFiltre> GetFiltreSource() const;
  TViewSourceImportTxt* ViewSourceTxt() const;

  // Forgets the previous preview; ACorres is the mapping of the next one.
  void InitSimulation(TCorrespondanceImport& ACorres);
  Integer GetNbLignes() const { return static_cast<Integer>(FListInfosVisualisation.size()); }
  // ARow counts the previewed lines from 1. A line whose own verdict is not SEI_OK gives it for
  // every cell.
  void GetInfosChamp(const String& AChampSource, Integer ARow, String& AValeur, TypeSolutionErreurImportation& ASolution,
                     String* APtrMessage) const;
  // ARow from 0; an empty column names the line itself.
  void SetInfosChamp(const String& AChampSource, Integer ARow, TypeSolutionErreurImportation ASolution,
                     const String& AMessage);

  // The label of a field as the preview names it: the table's label with its categories; the
  // labels of its members joined by " ou " for a mandatory one-of group, by " et " for a group the
  // window does not offer; the label of the field its column feeds for one of the preview's own
  // fields; else the field's name.
  String LibelleChamp(const TChampImportExport* AChamp) const;
  // LibelleChamp as a function, for the import's report; the view outlives the run.
  std::function<String(const TChampImportExport*)> Libelleur() const {
    return [this](const TChampImportExport* AChamp) { return LibelleChamp(AChamp); };
  }

 private:
  String LibelleDirect(const TChampImportExport* AChamp) const;
  String LibelleParPath(const String& APath) const;
  void VerdictChamp(TObject* AChamp, Integer ARow, TypeSolutionErreurImportation ASolution, const String& AMessage);
  void VerdictStatut(const Exception& AExcept, TObject* ASender, Integer ARow);
};

class TImportSimulation : public TImport {
 public:
  TImportSimulation(TImport& AImportASimuler, TCorrespondanceImport& ACorrespondance);
  ~TImportSimulation() override;

  TImport* FImportASimuler;                  // not owned
  TCorrespondanceImport* FCorrespondance;    // the real mapping, not owned
  std::unique_ptr<TCorrespondanceImport> FCorrespondanceSimu;  // column -> the preview's own field
  TViewImportSimulation* FViewSimulation = nullptr;
  const TOptionsFormatImportExport* FOptions = nullptr;

  // Previews every line of the source; returns the number of lines read.
  Integer LancerImportSimulation(TSourceImport& ASource, TViewImportSimulation& AViewSource,
                                 const TypeHandlerImportExport& AHandlerErreur);

 protected:
  void DeclarerChamps() override;
  void InitialiserImport(TCorrespondanceImport& ACorresp) override;
  bool ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                    const TypeHandlerImportExport& AHandlerErreur) override;
  void ValiderEtTransfererImport(TCorrespondanceImport& ACorresp, const TypeHandlerImportExport& AHandlerErreur) override;
};

// A whole preview of importer AImport with mapping ACorrespondance over ASource into AView: the
// mapping check, then every line; the importer's FEnSimulation is set only meanwhile. Returns the
// number of lines read.
Integer SimulerImport(TImport& AImport, TCorrespondanceImport& ACorrespondance, TSourceImport& ASource,
                      TViewImportSimulation& AView);
