#pragma once
// The rules of the import windows that hold no window: the directory URL as the LDAP window
// rewrites it, the search filter built from the administrator's filter, the item of the class combo,
// the place of the selection pop-up next to its anchor, the width of a mapping column, the hint of
// a previewed cell, and the check list of the columns a directory source can offer.
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"
#include "import/ldap/SourceImportAvecSelection.h"
#include "import/noyau/ExceptionsImport.h"
#include "import/noyau/ImportSimulation.h"
#include "platform/vcl/graphique/Graphiques.h"

class TCorrespondanceImport;

// Empty stays empty; otherwise "LDAP://" (any case) is dropped, then "LDAP://" + the rest, with a
// final "/" added when missing: "Ldap://srv" -> "LDAP://srv/", "srv:389" -> "LDAP://srv:389/".
String NormaliserUrlLdap(const String& ATexte);

// The search filter: the chosen classes ("(objectclass=C)" for one, "(|(objectclass=A)(objectclass=B))"
// for several, "(objectclass=*)" for none; special characters of a name escaped), and with the
// administrator's filter "(&" + classes + filter + ")", the filter taken as it is when written in
// parentheses ("(uid=*)"), else put in a pair of them ("uid=*").
String ConstruireFiltreLdap(const std::vector<String>& AClasses, const String& AFiltreUtilisateur);

// The field separator a text file's first line shows (tab, ";" or ","; the most frequent outside
// double quotes, tab first, then ";", on a tie), read from the file's first bytes as they are (a
// UTF-16 file's zero bytes are passed over); 0 when that line shows none of them.
char16_t SeparateurPremiereLigne(std::string_view AOctets);

// The item of the class combo (item 0 the multiple selection, then the classes of AClasses) for the
// chosen classes: several -> 0; one -> its place in AClasses (ignoring case) + 1, or 0 when absent;
// none -> 1 when the combo has two items or more, else 0. -1 for a combo without items.
int IndexComboClasses(const std::vector<String>& AChoisies, const std::vector<String>& AClasses, int ANbItems);

// The rectangle of a pop-up of ALargeur x AHauteur placed 5 pixels right of and below the bottom
// right corner of AAncre, kept inside AZone (the work area): moved left or up by the overflow on
// one side; on both sides put left of the anchor (wider than high) or above it (higher than wide);
// a top above the zone starts at its top and loses that height, keeping at least 20 pixels.
TRect PlacerPresDeLAncre(const TRect& AAncre, int ALargeur, int AHauteur, const TRect& AZone);

// The computed width of a mapping column: the larger of each title's width + 50 and each previewed
// value's width + 15, but at most the grid's width - 100. ALargeurTitre2 < 0: a single title row.
int LargeurColonneImport(int ALargeurTitre1, int ALargeurTitre2, const std::vector<int>& ALargeursValeurs, int ALargeurGrille);

// The hint of a previewed cell: empty for SEI_OK, else the verdict's title, a line break and AMessage.
String HintVerdict(TypeSolutionErreurImportation ASolution, const String& AMessage);

// The current column after the current one (ACourante) was removed and ANbRestantes remain: the
// same place, or the new last one; -1 when none remains.
int ColonneApresSuppression(int ACourante, int ANbRestantes);

// One row of the check list of the field-selection form.
struct TypeChampAffiche {
  bool Selectionne = false;  // checked
  bool EstImporte = false;   // the column has a field in the window mapping
  bool EstGroupe = false;    // a class row
  String Nom;                // attribute or class
  String Groupe;             // the class
};

// The check list of the columns a directory source can offer, grouped by class, with its two
// global flags and the toggling rules of its clicks.
class TListeChampsAffiches {
 public:
  std::vector<TypeChampAffiche> Lignes;
  bool ToutCoche = true;
  bool AucunCoche = true;

  // Rows from the source's offered columns (class rows for tsiLDAP only; no row for other kinds
  // than tsiLDAP and tsiSQL); AFenetre may be none (every column then counts as imported).
  void Remplir(TypeSourceImport AType, const TSourceImportAvecSelection& ASource, const TCorrespondanceImport* AFenetre);
  // The click on the title: every row checked unless all were, else every row unchecked.
  void BasculerTout();
  // The click on a row.
  void Basculer(int ALigne);
  // The checked attribute rows, in order.
  std::vector<String> ChampsCoches() const;
  // The title's check picture: 2 all checked, 0 none, 1 some.
  int EtatTitre() const { return ToutCoche ? 2 : AucunCoche ? 0 : 1; }

 private:
  void ClasseDe(int ALigne, int& ADebut, int& AFin) const;
};
