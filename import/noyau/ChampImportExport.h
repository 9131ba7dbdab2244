#pragma once
// The fields of an importer: leaves and composites (a composite owns its sub-fields; a field's
// path joins the names from the top with "~"). A composite with a mandatory direct sub-field is an
// all-of group, one without is a one-of group. Also the format options given to every SetFrom and
// the handler through which a run reports its problems by numeric code. Main thread.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

class Exception;
class TProprietes;

enum TypeFormatImportExport : Byte { ieFormatString, ieFormatNatif, ieFormatXML };
enum TypeFormatExportListe : Byte { tfelValeurUnique, tfelUneParColonne, tfelUneParLigne, tfelEnListe };

// How a source gives its values; every source of the controller gives text.
class TOptionsFormatImportExport {
 public:
  virtual ~TOptionsFormatImportExport() = default;
  TypeFormatImportExport FTypeFormat = ieFormatString;
  bool FDureeEnDecimal = false;
  TypeFormatExportListe FOptionListe = tfelValeurUnique;
  char16_t FSeparateurListe = u';';
  bool FFermerApresAction = false;

  virtual void LireOptions(const TProprietes& AProps) {}
  virtual void EcrireOptions(TProprietes& AProps) const {}
};

// The codes of the handler (see TImport::LancerImport and the preview).
using TypeCodeValidationImportExport = Integer;
constexpr TypeCodeValidationImportExport CVIE_ChampObligatoire = 1;
constexpr TypeCodeValidationImportExport CVIE_ChampsComplementaires = 2;
constexpr TypeCodeValidationImportExport CVIE_ChampRequisVide = 3;
constexpr TypeCodeValidationImportExport CVIE_Statut = 4;
constexpr TypeCodeValidationImportExport CVIE_IdentificationNonAssociee = 5;
constexpr TypeCodeValidationImportExport CVIE_Correspondance = 11;
constexpr TypeCodeValidationImportExport CVIE_ErreurLecture = 21;
constexpr TypeCodeValidationImportExport CVIE_ValeursObligatoiresManquantes = 31;
constexpr TypeCodeValidationImportExport CVIE_TupleRefuse = 32;
constexpr TypeCodeValidationImportExport CVIE_MessagesChamp = 33;
constexpr TypeCodeValidationImportExport CVIE_MessagesLigne = 35;

// ACode, ASender (a field, the mapping, the source, the importer or none), AExcept (or none),
// ANumeroTuple (from 1 in a run, or the preview's row from 0), AListeChamps.
using TypeHandlerImportExport = std::function<void(TypeCodeValidationImportExport ACode, TObject* ASender,
                                                   const Exception* AExcept, Integer ANumeroTuple,
                                                   const std::vector<String>& AListeChamps)>;

class TChampImportExport;
using TListeChampsImportExport = std::vector<std::unique_ptr<TChampImportExport>>;

class TChampImportExport : public TObject {
 public:
  TChampImportExport(String ANom, bool AObligatoire);
  // A composite: takes the sub-fields over and becomes their parent.
  TChampImportExport(String ANom, bool AObligatoire, TListeChampsImportExport ASousChamps);
  TChampImportExport(const TChampImportExport&) = delete;
  TChampImportExport& operator=(const TChampImportExport&) = delete;

  String FNom;
  TChampImportExport* FPereComposite = nullptr;
  bool FEstObligatoire = false;

  virtual bool ValeurEstRenseignee() const { return true; }
  virtual void Initialiser(const TOptionsFormatImportExport& AFormat);
  virtual void InitialiserValeur();
  virtual bool AutoriseAssociationMultiple() const { return false; }
  virtual bool EstCompositeRemplacable() const { return false; }

  String GetPath() const;
  bool EstComposite() const { return !FSousChamps.empty(); }
  bool AUnFilsDirectObligatoire() const;
  const TListeChampsImportExport& GetListeSousChamps() const { return FSousChamps; }
  // The field below this one named by "~"-separated names (this one for the empty text), or none.
  TChampImportExport* GetSousChamp(std::u16string_view ASousNoms);
  // The first field named ANom (ignoring case), this one or below it, depth first; none when none.
  TChampImportExport* ChercherParNom(std::u16string_view ANom);

  // The obligation rule with the test "holds a value"; reports code 1 (tuple 0).
  bool ObligationsValeursValidees(const TypeHandlerImportExport& AHandlerErreur);
  // The obligation rule with any test T of a leaf.
  using TypeTestChamp = std::function<bool(const TChampImportExport&)>;
  bool ObligationsValidees(const TypeTestChamp& ATest, const TypeHandlerImportExport* AHandlerErreur);
  // The group check of this field once a tuple's values are in (codes 1, 2, 3 for tuple ANumTuple).
  bool VerificationDependances(const TypeHandlerImportExport& AHandlerErreur, Integer ANumTuple);

  // Class-wide number and date settings of a locale; read by no field kind of the controller.
  static void SetLocaleMode(Cardinal ALCID);
  static Cardinal LocaleMode();

 private:
  bool EstMembreUnParmi() const;
  // The missing-values check: appends to AManquants the path of every empty field this one requires.
  bool ValeursRequisesPresentes(std::vector<String>& AManquants) const;

  TListeChampsImportExport FSousChamps;
};

// The import-side field: takes values read from a source.
class TChampImport : public TChampImportExport {
 public:
  using TChampImportExport::TChampImportExport;
  // Takes a value; without AAutoCorrection a value that needs correcting raises its status.
  virtual void SetFrom(const String& AVal, const TOptionsFormatImportExport& AFormat, bool AAutoCorrection) {}
  virtual String StrValeur() const { return String(); }
};

// Ignoring case, as the user's locale compares.
bool MemeNomChamp(std::u16string_view A, std::u16string_view B);
