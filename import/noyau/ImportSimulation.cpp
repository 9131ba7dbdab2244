/*
 * Runs a real importer over a source line by line and records, cell by cell, the value read and
 * the verdict on it. SimulerImport resets the view, checks the mapping, then starts
 * TImportSimulation, whose ValiderTuple adds a line to the view, loads the values into the real
 * importer's fields and reports failures through the view's handler. That handler turns codes and
 * exceptions into a solution and a message, which SetInfosChamp stores in a cell. Both classes
 * share the line list, the column order and the mapping-error counters, so the reset must precede
 * the mapping check. The view also builds text and clipboard sources and loads and saves their
 * settings.
 */
#include "import/noyau/ImportSimulation.h"

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/noyau/ChampImportString.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/DescriptionsTables.h"
#include "import/noyau/SourceImportTxt.h"

// ValiderEtTransfererImport takes this singular text when exactly one mandatory field is missing,
// and the plural one below otherwise; the placeholder receives labels that are already quoted.
RESOURCESTRING(ImportSimulation_RS_ChampNonSpecifie_S, u"Le champ obligatoire %s n'est pas spécifié");
RESOURCESTRING(ImportSimulation_RS_ChampsNonSpecifies_S, u"Les champs obligatoires %s ne sont pas spécifiés");
RESOURCESTRING(ImportSimulation_RS_ChampVide_S, u"Le champ obligatoire \"%s\" est vide");
RESOURCESTRING(ImportSimulation_RS_Complementaires_S, u"Champ(s) complémentaire(s) \"%s\" manquant(s) ou vide(s)");
RESOURCESTRING(ImportSimulation_RS_ProblemeCorrespondance, u"Problème de correspondance");
RESOURCESTRING(ImportSimulation_RS_ErreurNonRepertoriee, u"Erreur non répertoriée. La ligne sera ignorée");
// The arguments are the value, its length from NombreCaracteres, then the limit. VerdictStatut
// passes them in this order, so a reworded text must keep it.
RESOURCESTRING(ImportSimulation_RS_TropLongue_SDD,
               u"La valeur \"%s\" est trop longue (%d caractères pour %d caractères maximum)");
RESOURCESTRING(ImportSimulation_RS_TropCourte_SDD,
               u"La valeur \"%s\" n'est pas assez longue (%d caractères pour %d caractères minimum)");
RESOURCESTRING(ImportSimulation_RS_ValeurParDefaut, u"Le champ est vide et sera remplacé par la valeur par défaut");
RESOURCESTRING(ImportSimulation_RS_FiltreTexte, u"Fichier texte");
RESOURCESTRING(ImportSimulation_RS_FiltreCsv, u"Fichier CSV");
RESOURCESTRING(ImportSimulation_RS_FiltreAutre, u"Autre format texte");

namespace {

constexpr char16_t KSautDeLigne[] = u"\n";
// The tab, the separator of a format that names none.
constexpr Integer KSeparateurParDefaut = 9;

// The separator goes in once the result holds something, so empty texts at the start leave no
// trace: "", "a", "b" with ", " gives "a, b".
String Joindre(const std::vector<String>& ATextes, std::u16string_view ASeparateur) {
  String r;
  for (const String& t : ATextes) {
    if (!r.empty()) r += ASeparateur;
    r += t;
  }
  return r;
}

// These two kinds share the TViewSourceImportTxt settings; the constructor, LireOptions and
// EcrireOptions all rely on this one test.
bool EstSourceTexte(TypeSourceImport AType) { return AType == tsiTexteAvecSeparateur || AType == tsiClipboard; }

// A separator read from a format: one UTF-16 character that is not a line break nor half of a pair.
bool SeparateurValide(Integer ACode) {
  // The upper bound also makes the cast to char16_t in LireOptions lossless. For example 59 (a
  // semicolon) passes, while 0, 10, 0xD800 and 0x10000 are refused.
  return ACode > 0 && ACode <= 0xFFFF && ACode != u'\r' && ACode != u'\n' && (ACode < 0xD800 || ACode > 0xDFFF);
}

}  // namespace

// -- TViewImportSource --------------------------------------------------------------------------

Integer TViewImportSource::GetNbChampsSources() const { return FSource ? FSource->GetNbChampsSources() : 0; }

String TViewImportSource::GetChampSource(Integer AIndex) const {
  return FSource ? FSource->GetChampSource(AIndex) : String();
}

// Linear search with an exact, case-sensitive comparison; the first match wins. Without a source
// the count is 0, so the answer is -1.
Integer TViewImportSource::IndexDuChamp(std::u16string_view AChampSource) const {
  for (Integer i = 0; i < GetNbChampsSources(); ++i)
    if (GetChampSource(i) == AChampSource) return i;
  return -1;
}

// Null when there is no source or when it is not a text one, so callers must test the result.
TSourceImportTxt* TViewSourceImportTxt::SourceTxt() const { return dynamic_cast<TSourceImportTxt*>(FSource); }

// -- TInfosVisualisationLigne -------------------------------------------------------------------

const TypeInfosVisualisationCellule& TInfosVisualisationLigne::Cellule(Integer AIndex) const {
  // One shared empty cell, static so that the reference returned for an index outside the line
  // stays valid after the call.
  static const TypeInfosVisualisationCellule vide;
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FTableau.size()) return vide;
  return FTableau[static_cast<std::size_t>(AIndex)];
}

// The sign is tested before the cast, because a negative index turned into size_t would become a
// huge one.
void TInfosVisualisationLigne::SetInfosAt(Integer AIndex, const TypeInfosVisualisationCellule& AInfos) {
  if (AIndex >= 0 && static_cast<std::size_t>(AIndex) < FTableau.size()) FTableau[static_cast<std::size_t>(AIndex)] = AInfos;
}

// A later verdict replaces the earlier one in the same cell; nothing is accumulated or ranked by
// severity.
void TInfosVisualisationLigne::UpdateInfosAt(Integer AIndex, TypeSolutionErreurImportation ASolution,
                                             const String& AMessage) {
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= FTableau.size()) return;
  FTableau[static_cast<std::size_t>(AIndex)].Solution = ASolution;
  FTableau[static_cast<std::size_t>(AIndex)].StrMessage = AMessage;
}

// -- TViewImportSimulation ----------------------------------------------------------------------

TViewImportSimulation::TViewImportSimulation(TypeSourceImport ATypeSource)
    : FTypeSource(ATypeSource), FOptionsFormat(std::make_unique<TOptionsFormatImportExport>()) {
  // For the other kinds FViewSource stays null here, which is why the options methods test it
  // before use.
  if (EstSourceTexte(ATypeSource)) FViewSource = std::make_unique<TViewSourceImportTxt>();
}

TViewImportSimulation::~TViewImportSimulation() = default;

// Null when the settings are not those of a text source; InitSourceImport then makes no source.
TViewSourceImportTxt* TViewImportSimulation::ViewSourceTxt() const {
  return dynamic_cast<TViewSourceImportTxt*>(FViewSource.get());
}

// Must come before InitSourceImport for a text file, which yields no source while the stream is
// null. The stream has to stay alive as long as a source reads it.
void TViewImportSimulation::SetFichier(TStream* AStream, const String& ANomFichier) {
  FStream = AStream;
  FNomFichier = ANomFichier;
}

String TViewImportSimulation::GetExtensionSource() const {
  return FTypeSource == tsiTexteAvecSeparateur ? String(u"txt") : String();
}

std::vector<TypeDefinitionFiltre> TViewImportSimulation::GetFiltreSource() const {
  if (FTypeSource != tsiTexteAvecSeparateur) return {};
  return {{ImportSimulation_RS_FiltreTexte.Texte(), u".txt"},
          {ImportSimulation_RS_FiltreCsv.Texte(), u".csv"},
          {ImportSimulation_RS_FiltreAutre.Texte(), u".*"}};
}

// Builds the source from the current settings, so the options must be loaded before. The result is
// null when the view has no text settings, when the kind is not a text one, or when a file import
// has no stream.
std::unique_ptr<TSourceImport> TViewImportSimulation::InitSourceImport(bool EnSimulation) {
  TViewSourceImportTxt* vue = ViewSourceTxt();
  std::unique_ptr<TSourceImportTxt> source;
  if (vue != nullptr) {
    // The number of lines to skip counts only with a header: FAvecEntete false and a stored count
    // of 3 skip 0 lines.
    const Integer aSauter = vue->FAvecEntete ? vue->FNePasImporterXPremieresLignes : 0;
    if (FTypeSource == tsiTexteAvecSeparateur && FStream != nullptr)
      source = std::make_unique<TSourceImportTxt>(FStream, vue->FSeparateurChamps, aSauter, FOptionsFormat.get(), FEncodageTexte);
    else if (FTypeSource == tsiClipboard)
      source = std::make_unique<TSourceImportClipboard>(vue->FSeparateurChamps, aSauter, FOptionsFormat.get());
  }
  if (!source) return nullptr;
  // A source exists only if the text settings did, so vue is not null here. The view keeps a plain
  // pointer for its column queries, while ownership goes to the caller: once the caller frees the
  // source, FSource must no longer be used.
  vue->FSource = source.get();
  // A preview stops at the view's line limit, 10 unless changed; a real import gets -1, no limit.
  source->FNombreTuple = EnSimulation ? vue->FNombreLignesASimuler : -1;
  return source;
}

// A missing key takes the default given beside it, not the value the view held before, so loading
// a format fully replaces these settings.
void TViewImportSimulation::LireOptions(const TProprietes& AProprietes) {
  if (TViewSourceImportTxt* vue = ViewSourceTxt(); vue != nullptr && EstSourceTexte(FTypeSource)) {
    vue->FAvecEntete = AProprietes.Get(u"AVECENTETE", true);
    // A negative count is raised to 0: -3 in the format skips no line.
    vue->FNePasImporterXPremieresLignes = std::max(AProprietes.Get(u"LIGNESENTETE", Integer(1)), Integer(0));
    const Integer code = AProprietes.Get(u"SEPARATEUR", KSeparateurParDefaut);
    // A refused code falls back to the tab: 13, a carriage return, gives 9. A view that never
    // loaded a format keeps the semicolon of its declaration instead.
    vue->FSeparateurChamps = static_cast<char16_t>(SeparateurValide(code) ? code : KSeparateurParDefaut);
  }
  if (FViewSource) {
    // The format stores a yes/no choice, not a number: true becomes -1 (no limit), false or absent
    // becomes 10.
    FViewSource->FNombreLignesASimuler = AProprietes.Get(u"TOUTVOIR", false) ? -1 : 10;
    FViewSource->FMasquerChampsIgnores = AProprietes.Get(u"MASQUERIGNORE", false);
  }
}

// Writes the same keys as LireOptions reads, under the same conditions; a key added to one must be
// added to the other.
void TViewImportSimulation::EcrireOptions(TProprietes& AProprietes) const {
  if (const TViewSourceImportTxt* vue = ViewSourceTxt(); vue != nullptr && EstSourceTexte(FTypeSource)) {
    AProprietes.Affecter(u"AVECENTETE", vue->FAvecEntete);
    AProprietes.Affecter(u"LIGNESENTETE", vue->FNePasImporterXPremieresLignes);
    // Stored as a character code, the form LireOptions expects: a semicolon is written as 59.
    AProprietes.Affecter(u"SEPARATEUR", static_cast<Integer>(vue->FSeparateurChamps));
  }
  if (FViewSource) {
    AProprietes.Affecter(u"TOUTVOIR", FViewSource->FNombreLignesASimuler == -1);
    AProprietes.Affecter(u"MASQUERIGNORE", FViewSource->FMasquerChampsIgnores);
  }
}

// Has to run before the mapping check, whose handler adds to the counter and message cleared here.
// Dropping FOrdreInfos makes the first line of the next preview rebuild it for the new mapping,
// and FCorrespondance must be set for the labels and for VerdictChamp.
void TViewImportSimulation::InitSimulation(TCorrespondanceImport& ACorres) {
  FCorrespondance = &ACorres;
  FOrdreInfos.reset();
  FListInfosVisualisation.clear();
  FNbChampsObligatoiresManquants = 0;
  FErreursCorrespondance = false;
  FMsgErreurCorrespondance.clear();
}

void TViewImportSimulation::SetInfosChamp(const String& AChampSource, Integer ARow, TypeSolutionErreurImportation ASolution,
                                          const String& AMessage) {
  // Verdicts on a line that is not in the list are dropped, including row -1, which the handler
  // produces when it converts a tuple number of 0.
  if (ARow < 0 || ARow >= GetNbLignes()) return;
  Integer cellule = 0;
  // Cell 0 is the fallback: a column that is empty or unknown puts the verdict on the whole line.
  // The third column has position 2 in the map and so gets cell 3.
  if (!AChampSource.empty() && FOrdreInfos)
    if (const auto it = FOrdreInfos->find(AChampSource); it != FOrdreInfos->end()) cellule = static_cast<Integer>(it->second) + 1;
  FListInfosVisualisation[static_cast<std::size_t>(ARow)]->UpdateInfosAt(cellule, ASolution, AMessage);
}

// Outputs are reset first, so a row out of range, or a view with no line yet, reads as an empty
// value with SEI_OK. Rows count from 1 here but from 0 in SetInfosChamp: row 1 reads element 0.
void TViewImportSimulation::GetInfosChamp(const String& AChampSource, Integer ARow, String& AValeur,
                                          TypeSolutionErreurImportation& ASolution, String* APtrMessage) const {
  AValeur.clear();
  ASolution = SEI_OK;
  if (APtrMessage != nullptr) APtrMessage->clear();
  if (!FOrdreInfos || ARow < 1 || ARow > GetNbLignes()) return;
  const TInfosVisualisationLigne& ligne = *FListInfosVisualisation[static_cast<std::size_t>(ARow - 1)];
  Integer cellule = 0;
  if (const auto it = FOrdreInfos->find(AChampSource); it != FOrdreInfos->end()) cellule = static_cast<Integer>(it->second) + 1;
  AValeur = cellule > 0 ? ligne.GetValeurAt(cellule) : String();
  // The line's verdict hides that of the cell, message included, but the value returned is still
  // the cell's own.
  const Integer source = ligne.GetSolutionAt(0) != SEI_OK ? 0 : cellule;
  ASolution = ligne.GetSolutionAt(source);
  if (APtrMessage != nullptr) *APtrMessage = ligne.GetMessageAt(source);
}

// Falls back to the path itself, so a message can always name the field.
String TViewImportSimulation::LibelleParPath(const String& APath) const {
  const String libelle = FViewTable != nullptr ? FViewTable->GetLibelleChampParNom(APath, true) : String();
  return libelle.empty() ? APath : libelle;
}

String TViewImportSimulation::LibelleDirect(const TChampImportExport* AChamp) const {
  // Labels each direct member by recursion, so nested groups are spelled out too; a member without
  // a label gives its name.
  const auto membres = [this, AChamp](const char16_t* ALien) {
    std::vector<String> libelles;
    for (const auto& m : AChamp->GetListeSousChamps()) {
      const String libelle = LibelleDirect(m.get());
      libelles.push_back(libelle.empty() ? m->FNom : libelle);
    }
    return Joindre(libelles, ALien);
  };
  // A mandatory group with no mandatory direct member is satisfied by one of them, hence " ou ".
  // This comes before the table lookup, so such a group is named by its members even if the table
  // has a label for it.
  if (AChamp->EstComposite() && AChamp->FEstObligatoire && !AChamp->AUnFilsDirectObligatoire()) return membres(u" ou ");
  // The field's name is first turned into its path in the table, because labels are looked up by
  // path. Without a view table, or with one that has no table, the label stays empty and the
  // caller chooses the fallback.
  const String libelle = FViewTable != nullptr && FViewTable->FTable
                             ? FViewTable->GetLibelleChampParNom(FViewTable->FTable->GetPathChampParNomRef(AChamp->FNom), true)
                             : String();
  // A group the window does not offer is named by its members, all of them together.
  return libelle.empty() && AChamp->EstComposite() ? membres(u" et ") : libelle;
}

String TViewImportSimulation::LibelleChamp(const TChampImportExport* AChamp) const {
  if (AChamp == nullptr) return String();
  String libelle = LibelleDirect(AChamp);
  // The preview's own fields bear the name of their column, so looking that name up in the real
  // mapping finds the field the column feeds. Excluding AChamp itself avoids repeating a lookup
  // that has just failed.
  if (libelle.empty() && FCorrespondance != nullptr)
    if (const TChampImport* reel = FCorrespondance->GetAssocie(AChamp->FNom); reel != nullptr && reel != AChamp)
      libelle = LibelleDirect(reel);
  return libelle.empty() ? AChamp->FNom : libelle;
}

void TViewImportSimulation::HandlerErreurImportCorrespondance(TypeCodeValidationImportExport ACode, TObject* ASender,
                                                              const Exception* AExcept, Integer ANumeroTuple,
                                                              const std::vector<String>& AListeChamps) {
  // Each missing field adds one to the count and a quoted label to the list, as in "Nom", "Date"
  // for two. Other codes only raise the flag below.
  if (ACode == CVIE_ChampObligatoire) {
    ++FNbChampsObligatoiresManquants;
    if (!FMsgErreurCorrespondance.empty()) FMsgErreurCorrespondance += u", ";
    FMsgErreurCorrespondance += u"\"" + LibelleChamp(dynamic_cast<const TChampImportExport*>(ASender)) + u"\"";
  }
  FErreursCorrespondance = true;
}

// A null sender, or one that is not a field, gives an empty column, so the verdict falls on the
// line itself.
void TViewImportSimulation::VerdictChamp(TObject* AChamp, Integer ARow, TypeSolutionErreurImportation ASolution,
                                         const String& AMessage) {
  const auto* champ = dynamic_cast<const TChampImportExport*>(AChamp);
  const String colonne = champ != nullptr && FCorrespondance != nullptr ? FCorrespondance->ChampSourceOf(champ) : String();
  SetInfosChamp(colonne, ARow, ASolution, AMessage);
}

// Picks the message by exception type, the first match winning. The two empty-value cases read
// statut without a test, so their types must derive from EExceptionImportStatut; for the same
// reason they must stay ahead of the general status case, which would also match them.
void TViewImportSimulation::VerdictStatut(const Exception& AExcept, TObject* ASender, Integer ARow) {
  const auto* statut = dynamic_cast<const EExceptionImportStatut*>(&AExcept);
  if (const auto* e = dynamic_cast<const EExceptionImportExportChaineTropLongue*>(&AExcept)) {
    VerdictChamp(ASender, ARow, e->FSolution,
                 Format(ImportSimulation_RS_TropLongue_SDD.Texte(),
                        {e->FValeur, static_cast<Integer>(NombreCaracteres(e->FValeur)), e->FLongueurMax}));
  } else if (const auto* e = dynamic_cast<const EExceptionImportExportChaineTropCourte*>(&AExcept)) {
    VerdictChamp(ASender, ARow, e->FSolution,
                 Format(ImportSimulation_RS_TropCourte_SDD.Texte(),
                        {e->FValeur, static_cast<Integer>(NombreCaracteres(e->FValeur)), e->FLongueurMin}));
  } else if (dynamic_cast<const EExceptionImportExportChaineObligatoireVide*>(&AExcept) != nullptr) {
    // An empty mandatory value condemns the whole line, so the verdict goes to cell 0 and the
    // message has to name the field.
    SetInfosChamp(String(), ARow, statut->FSolution,
                  Format(ImportSimulation_RS_ChampVide_S.Texte(),
                         {LibelleChamp(dynamic_cast<const TChampImportExport*>(ASender))}));
  } else if (dynamic_cast<const EExceptionImportExportChaineVide*>(&AExcept) != nullptr) {
    VerdictChamp(ASender, ARow, statut->FSolution, ImportSimulation_RS_ValeurParDefaut.Texte());
  } else if (statut != nullptr) {
    // A status that leaves no way to import concerns the whole line. With SEI_AIgnorer and a
    // sender the verdict goes to that field's column; with SEI_PasDeSolution it goes to cell 0.
    const bool surLaCellule =
        statut->FSolution != SEI_PasDeSolution && statut->FSolution != SEI_ImportImpossible && ASender != nullptr;
    VerdictChamp(surLaCellule ? ASender : nullptr, ARow, statut->FSolution, statut->Message());
  } else if (dynamic_cast<const EExceptionImportExport*>(&AExcept) != nullptr) {
    SetInfosChamp(String(), ARow, SEI_PasDeSolution, AExcept.Message());
  } else {
    // An exception from outside the import classes gets a general sentence first, then its own
    // text on a new line.
    SetInfosChamp(String(), ARow, SEI_PasDeSolution,
                  ImportSimulation_RS_ErreurNonRepertoriee.Texte() + KSautDeLigne + AExcept.Message());
  }
}

void TViewImportSimulation::HandlerErreurImportSimulation(TypeCodeValidationImportExport ACode, TObject* ASender,
                                                          const Exception* AExcept, Integer ARow,
                                                          const std::vector<String>& AListeChamps) {
  // Computed on demand, since several codes below come without needing a label.
  const auto libelle = [&] { return LibelleChamp(dynamic_cast<const TChampImportExport*>(ASender)); };
  switch (ACode) {
    case CVIE_ChampObligatoire:
      SetInfosChamp(String(), ARow, SEI_PasDeSolution, Format(ImportSimulation_RS_ChampVide_S.Texte(), {libelle()}));
      break;
    case CVIE_ChampsComplementaires: {
      std::vector<String> libelles;
      for (const String& path : AListeChamps) libelles.push_back(LibelleParPath(path));
      // The sender's own cell takes the verdict, while the message lists the labels of the other
      // fields that are missing or empty.
      VerdictChamp(ASender, ARow, SEI_AIgnorer, Format(ImportSimulation_RS_Complementaires_S.Texte(), {Joindre(libelles, u", ")}));
      break;
    }
    case CVIE_ChampRequisVide:
      VerdictChamp(ASender, ARow, SEI_AIgnorer, Format(ImportSimulation_RS_ChampVide_S.Texte(), {libelle()}));
      break;
    case CVIE_Statut:
      if (AExcept != nullptr) VerdictStatut(*AExcept, ASender, ARow);
      break;
    // No line is marked here: the failure belongs to the mapping and is kept for
    // ValiderEtTransfererImport. The alternatives count as one missing field and share one pair of
    // quotes, as in "Code ou Nom".
    case CVIE_IdentificationNonAssociee:
      ++FNbChampsObligatoiresManquants;
      FErreursCorrespondance = true;
      if (!FMsgErreurCorrespondance.empty()) FMsgErreurCorrespondance += u", ";
      {
        std::vector<String> libelles;
        for (const String& path : AListeChamps) libelles.push_back(LibelleParPath(path));
        FMsgErreurCorrespondance += u"\"" + Joindre(libelles, u" ou ") + u"\"";
      }
      break;
    case CVIE_Correspondance:
      SetInfosChamp(String(), ARow, SEI_PasDeSolution, ImportSimulation_RS_ProblemeCorrespondance.Texte());
      break;
    case CVIE_ErreurLecture:
    case CVIE_TupleRefuse:
      // This code and CVIE_ValeursObligatoiresManquantes are treated as counting tuples from 1,
      // hence the -1 to reach the list's index: tuple 1 is row 0. The other codes already carry
      // the index.
      SetInfosChamp(String(), ARow - 1, SEI_PasDeSolution, String());
      break;
    case CVIE_ValeursObligatoiresManquantes:
      SetInfosChamp(String(), ARow - 1, SEI_PasDeSolution, Format(ImportSimulation_RS_ChampVide_S.Texte(), {libelle()}));
      break;
    case CVIE_MessagesChamp:
      VerdictChamp(ASender, ARow, SEI_AIgnorer, Joindre(AListeChamps, KSautDeLigne));
      break;
    case CVIE_MessagesLigne:
      // An empty list is not an error; without this test it would mark the line as having no
      // solution.
      if (!AListeChamps.empty()) SetInfosChamp(String(), ARow, SEI_PasDeSolution, Joindre(AListeChamps, KSautDeLigne));
      break;
    default:
      SetInfosChamp(String(), ARow, SEI_PasDeSolution, ImportSimulation_RS_ErreurNonRepertoriee.Texte());
      break;
  }
}

// The handler captures this view, so the view must outlive it. It calls the virtual method, so a
// derived view's override is used.
TypeHandlerImportExport TViewImportSimulation::HandlerSimulation() {
  return [this](TypeCodeValidationImportExport ACode, TObject* ASender, const Exception* AExcept, Integer ARow,
                const std::vector<String>& AListe) { HandlerErreurImportSimulation(ACode, ASender, AExcept, ARow, AListe); };
}

TypeHandlerImportExport TViewImportSimulation::HandlerCorrespondance() {
  return [this](TypeCodeValidationImportExport ACode, TObject* ASender, const Exception* AExcept, Integer ANumero,
                const std::vector<String>& AListe) {
    HandlerErreurImportCorrespondance(ACode, ASender, AExcept, ANumero, AListe);
  };
}

// -- TImportSimulation --------------------------------------------------------------------------

TImportSimulation::TImportSimulation(TImport& AImportASimuler, TCorrespondanceImport& ACorrespondance)
    : TImport(AImportASimuler.FBase),
      FImportASimuler(&AImportASimuler),
      FCorrespondance(&ACorrespondance),
      FCorrespondanceSimu(std::make_unique<TCorrespondanceImport>(true)) {}

TImportSimulation::~TImportSimulation() = default;

// Runs from AfterConstruction, once the constructor has set both mappings it reads. Each field
// takes its column's name, which LibelleChamp relies on to get back to the real field.
void TImportSimulation::DeclarerChamps() {
  // The columns are unique and come sorted: one field each, mapped at the same position, without
  // the searches of a declaration or an association one by one.
  std::vector<String> colonnes;
  for (Integer i = 0; i < FCorrespondance->NbChampsSources(); ++i) colonnes.push_back(FCorrespondance->GetChampSource(i));
  // The columns must exist in the preview's mapping before the loop can ask for their positions.
  FCorrespondanceSimu->AjouterChampsIgnores(colonnes);
  for (const String& colonne : colonnes) {
    FChamps.push_back(std::make_unique<TChampImportString>(colonne, false));
    FCorrespondanceSimu->AssocierParPosition(FCorrespondanceSimu->IndexDe(colonne),
                                             static_cast<TChampImport*>(FChamps.back().get()));
  }
}

// A preview has to start here, not with LancerImport directly: ValiderTuple and
// ValiderEtTransfererImport use the options and the view set here without testing them. Passing
// the preview's mapping makes the driver fill the text fields and leaves the real ones to
// ValiderTuple.
Integer TImportSimulation::LancerImportSimulation(TSourceImport& ASource, TViewImportSimulation& AViewSource,
                                                  const TypeHandlerImportExport& AHandlerErreur) {
  FOptions = &ASource.GetOptionsFormat();
  FViewSimulation = &AViewSource;
  return LancerImport(ASource, *FCorrespondanceSimu, AHandlerErreur);
}

void TImportSimulation::InitialiserImport(TCorrespondanceImport& ACorresp) {
  FImportASimuler->InitialiserImport(*FCorrespondanceSimu);
}

// Records one line, then judges it in three passes: each value on its real field, the dependencies
// between fields, and the real importer's own check. A failure in one column does not stop the
// others, so a line can show several verdicts at once.
bool TImportSimulation::ValiderTuple(Integer ANumeroLigne, TCorrespondanceImport& ACorresp,
                                     const TypeHandlerImportExport& AHandlerErreur) {
  TViewImportSimulation& vue = *FViewSimulation;
  // Taken before the line is added, so it is the index the new line will have: 0 for the first.
  const Integer rang = vue.GetNbLignes();
  const Integer nbColonnes = FCorrespondance->NbChampsSources();
  // Built once per preview, on the first line. The +1 from position to cell is applied by the
  // readers, not stored here.
  if (!vue.FOrdreInfos) {
    vue.FOrdreInfos = std::make_unique<std::unordered_map<String, Cardinal>>();
    for (Integer i = 0; i < nbColonnes; ++i) vue.FOrdreInfos->emplace(FCorrespondance->GetChampSource(i), static_cast<Cardinal>(i));
  }
  // Comes before the loop that loads the fields, so that it cannot undo this line's values.
  FImportASimuler->InitialiserChamps();
  // One cell more than there are columns, cell 0 being the line's: 3 columns give 4 cells. The
  // line must be in the list before any check, because SetInfosChamp drops verdicts for rows it
  // does not have.
  vue.FListInfosVisualisation.push_back(std::make_unique<TInfosVisualisationLigne>(static_cast<std::size_t>(nbColonnes) + 1));
  TInfosVisualisationLigne& ligne = *vue.FListInfosVisualisation.back();
  for (Integer c = 0; c < nbColonnes; ++c) {
    const String colonne = FCorrespondance->GetChampSource(c);
    TChampImport* apercu = FCorrespondanceSimu->GetAssocie(colonne);
    const String valeur = apercu != nullptr ? apercu->StrValeur() : String();
    // Replaces the whole cell, so it has to come before the value is tried; done afterwards, it
    // would erase the verdict.
    ligne.SetInfosAt(c + 1, {valeur, SEI_OK, String()});
    TChampImport* reel = FCorrespondance->GetAssocieParPosition(c);
    // A column that feeds no field still shows its value, but is not judged.
    if (reel == nullptr) continue;
    try {
      reel->SetFrom(valeur, *FOptions, false);
    } catch (const EExceptionImportStatut& e) {
      // A status error goes through the handler, which chooses the cell and the wording; the other
      // exceptions below go straight to cell 0 with their own text.
      if (AHandlerErreur) AHandlerErreur(CVIE_Statut, apercu, &e, rang, {});
    } catch (const Exception& e) {
      ligne.UpdateInfosAt(0, SEI_PasDeSolution, e.Message());
    }
  }
  // A separate loop, so that the values of all columns have been tried before any field looks at
  // the others.
  for (Integer c = 0; c < nbColonnes; ++c)
    if (TChampImport* reel = FCorrespondance->GetAssocieParPosition(c)) reel->VerificationDependances(AHandlerErreur, rang);
  try {
    // Receives the real mapping, not ACorresp, because the real importer's fields are the ones now
    // holding the values. A status error caught here has no sender, so it falls on the line.
    FImportASimuler->ValiderTuple(ANumeroLigne, *FCorrespondance, AHandlerErreur);
  } catch (const EExceptionImportStatut& e) {
    if (AHandlerErreur) AHandlerErreur(CVIE_Statut, nullptr, &e, rang, {});
  } catch (const Exception& e) {
    ligne.UpdateInfosAt(0, SEI_PasDeSolution, e.Message());
  }
  // A faulty line is accepted as well: its faults are recorded as verdicts, and the count returned
  // by the run is that of lines read.
  return true;
}

// Acts on the lines already in the view, so it has its effect after the tuples are read. A mapping
// error makes the import impossible as a whole, so each line's own verdict is replaced, and
// GetInfosChamp then shows that message for each cell.
void TImportSimulation::ValiderEtTransfererImport(TCorrespondanceImport& ACorresp,
                                                  const TypeHandlerImportExport& AHandlerErreur) {
  TViewImportSimulation& vue = *FViewSimulation;
  if (!vue.FErreursCorrespondance && vue.FNbChampsObligatoiresManquants <= 0) return;
  const String message = Format(vue.FNbChampsObligatoiresManquants == 1 ? ImportSimulation_RS_ChampNonSpecifie_S.Texte()
                                                                        : ImportSimulation_RS_ChampsNonSpecifies_S.Texte(),
                                {vue.FMsgErreurCorrespondance});
  for (auto& ligne : vue.FListInfosVisualisation) ligne->UpdateInfosAt(0, SEI_ImportImpossible, message);
}

Integer SimulerImport(TImport& AImport, TCorrespondanceImport& ACorrespondance, TSourceImport& ASource,
                      TViewImportSimulation& AView) {
  AImport.FEnSimulation = true;
  // Resets the flag on every way out, including an exception, so the importer is not left in
  // preview mode.
  struct TFin {
    TImport& Import;
    ~TFin() { Import.FEnSimulation = false; }
  } fin{AImport};
  // CreerImport is needed rather than a plain construction, since the column fields are declared
  // only after the constructor has finished.
  auto apercu = CreerImport<TImportSimulation>(AImport, ACorrespondance);
  AView.InitSimulation(ACorrespondance);
  // The result is ignored on purpose: with a faulty mapping the lines are still read and their
  // values shown, and the errors gathered here are applied to them by ValiderEtTransfererImport.
  AImport.ValiderCorrespondance(ACorrespondance, AView.HandlerCorrespondance());
  return apercu->LancerImportSimulation(ASource, AView, AView.HandlerSimulation());
}
