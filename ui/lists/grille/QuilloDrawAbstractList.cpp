/*
 * Ties the list to its event handlers and to stored forms. The notification hooks of the base
 * class become calls to optional handlers, and a class description lets a form create the list and
 * fill it by property name. An entry of that description pairs a name with a function that casts
 * the control to this class, converts the parsed value and calls a setter or assigns a field. The
 * description is built at the first call of Classe(), which registration makes during static
 * initialization. The conversion helpers here throw EDescription, with the line of the value, when
 * they meet a wrong kind or an unknown name.
 */
#include "ui/lists/grille/QuilloDrawAbstractList.h"

#include <type_traits>

void TQuilloDrawAbstractList::RowCountChanged() {
  if (OnRowCountChanged) OnRowCountChanged(this);
}

void TQuilloDrawAbstractList::PreTopLeftChanged(TListCoord AOld, TListCoord ANew) {
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AOld, ANew);
}

void TQuilloDrawAbstractList::ColumnMoved(int AFrom, int ATo) {
  if (OnColumnMoved) OnColumnMoved(this, AFrom, ATo);
}

void TQuilloDrawAbstractList::RowMoved(int AFrom, int ATo) {
  if (OnRowMoved) OnRowMoved(this, AFrom, ATo);
}

// The base method is not called, so without a handler this draws nothing.
void TQuilloDrawAbstractList::DrawCell(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TQuilloDrawAbstractList::SelectCell(int ACol, int ARow) {
  // Starts at true, so a list without a handler accepts the selection. The handler gets the
  // variable by reference and refuses the cell by setting it to false.
  bool peut = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, peut);
  return peut;
}

void TQuilloDrawAbstractList::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TQuilloDrawAbstractList::ColWidthsChanged() {
  // The base runs first, so the handler is called once the base class has done its own work for
  // the new widths.
  TQuilloCustomAbstractList::ColWidthsChanged();
  if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TQuilloDrawAbstractList::RowHeightsChanged() {
  TQuilloCustomAbstractList::RowHeightsChanged();
  if (OnRowHeightsChanged) OnRowHeightsChanged(this);
}

namespace {

// Description entries receive a plain TWinControl, so the cast is checked at run time. A control
// of another class raises an error that carries the line of the value, and nothing is written to
// it.
TQuilloDrawAbstractList& Liste(TWinControl& AControle, const TValeurLue& AValeur) {
  auto* liste = dynamic_cast<TQuilloDrawAbstractList*>(&AControle);
  if (liste == nullptr) throw EDescription("Propriété d'une autre classe, ligne " + std::to_string(AValeur.Ligne));
  return *liste;
}

// The bits of a set whose element names are given in bit order.
template <size_t N>
unsigned ValeurOptions(const TValeurLue& AValeur, const char16_t* const (&ANoms)[N]) {
  if (AValeur.Genre != TValeurLue::Ensemble) throw EDescription("Ensemble attendu, ligne " + std::to_string(AValeur.Ligne));
  // An element's position in ANoms is its bit number. With the names of KOptions, goVertLine is at
  // 2 and goEditing at 9, so a set of both gives 4 + 512 = 516. An empty set gives 0, and a
  // repeated element sets the same bit again.
  unsigned bits = 0;
  for (const std::u16string& element : AValeur.Elements) {
    size_t i = 0;
    while (i < N && !MemeIdentifiant(element, ANoms[i])) ++i;
    // i reaches N only when no name matched, so one unknown element rejects the whole set.
    if (i == N) throw EDescription("Option « " + VersUtf8(element) + " » inconnue, ligne " + std::to_string(AValeur.Ligne));
    bits |= 1u << i;
  }
  return bits;
}

// Returns the position of the name in ANoms, which the callers cast directly to an enumeration.
// The array must therefore follow the numeric order of that enumeration, from 0: in the ScrollBars
// names, ssVertical gives 2.
template <size_t N>
int ValeurParmiListe(const TValeurLue& AValeur, const char16_t* const (&ANoms)[N]) {
  const std::u16string nom = ValeurIdentifiant(AValeur);
  for (size_t i = 0; i < N; ++i)
    if (MemeIdentifiant(nom, ANoms[i])) return int(i);
  throw EDescription("Valeur « " + VersUtf8(nom) + " » inconnue, ligne " + std::to_string(AValeur.Ligne));
}

// A list of sizes, one per column or row (those past the count are left out).
std::vector<int> ValeurTailles(const TValeurLue& AValeur) {
  // A value of another kind is refused. An empty list is accepted and leaves the sizes as they
  // were.
  if (AValeur.Genre != TValeurLue::Liste) throw EDescription("Liste d'entiers attendue, ligne " + std::to_string(AValeur.Ligne));
  std::vector<int> tailles;
  for (const TValeurLue& v : AValeur.Valeurs) tailles.push_back(ValeurEntiere(v));
  return tailles;
}

// Wraps a typed writer in the signature that the description needs, so the writers in the table
// receive the list already cast. AEcrire is captured by value because the entry outlives this
// call.
template <class F>
TProprieteStockee Propriete(const char16_t* ANom, F AEcrire) {
  return {ANom, [AEcrire](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) { AEcrire(Liste(c, v), v, x); }};
}

// AMembre points to an event field, and E is the std::function type of that field, so
// ValeurEvenement is asked for a handler of exactly that signature. The member may be inherited,
// as OnBeforeScroll is. The assignment replaces the handler that was there.
template <class M>
TProprieteStockee Evenement(const char16_t* ANom, M AMembre) {
  using E = std::remove_reference_t<decltype(std::declval<TQuilloDrawAbstractList&>().*AMembre)>;
  return {ANom, [AMembre](TWinControl& c, const TValeurLue& v, const TContexteLecture& x) {
            Liste(c, v).*AMembre = ValeurEvenement<E>(v, x);
          }};
}

TClasseDescriptible CreerClasseListe() {
  using L = TQuilloDrawAbstractList;
  using V = const TValeurLue&;
  using X = const TContexteLecture&;
  // The order carries the meaning: the positions become bits that are cast to TListOptions without
  // a check. Inserting or moving a name changes the bit of those that follow it.
  static const char16_t* const KOptions[] = {u"goFixedVertLine", u"goFixedHorzLine", u"goVertLine", u"goHorzLine",
                                             u"goRangeSelect",   u"goRowSizing",     u"goColSizing", u"goRowMoving",
                                             u"goColMoving",     u"goEditing",       u"goTabs",      u"goThumbTracking"};
  // The same rule holds for TQuilloOptions: AvecModification is at position 3, so it gives 8.
  static const char16_t* const KQuillo[] = {u"AvecMultiSelec", u"AvecCreation", u"AvecSuppression", u"AvecModification",
                                            u"SansSelection",  u"AvecToggle",   u"AvecDeplacement", u"AvecSelectionFixedCol"};
  TClasseDescriptible classe;
  classe.Nom = u"TQuilloDrawAbstractList";
  classe.Parent = &ClasseWinControl();
  // The caller owns the new list through the unique_ptr, although the parent is also passed to the
  // constructor.
  classe.Creer = [](TWinControl* AParent) -> std::unique_ptr<TWinControl> { return std::make_unique<L>(AParent); };
  classe.Proprietes = {
      Propriete(u"ColCount", [](L& l, V v, X) { l.SetColCount(ValeurEntiere(v)); }),
      Propriete(u"RowCount", [](L& l, V v, X) { l.SetRowCount(ValeurEntiere(v)); }),
      Propriete(u"FixedCols", [](L& l, V v, X) { l.SetFixedCols(ValeurEntiere(v)); }),
      Propriete(u"RightFixedCols", [](L& l, V v, X) { l.SetRightFixedCols(ValeurEntiere(v)); }),
      Propriete(u"FixedRows", [](L& l, V v, X) { l.SetFixedRows(ValeurEntiere(v)); }),
      Propriete(u"DefaultColWidth", [](L& l, V v, X) { l.SetDefaultColWidth(ValeurEntiere(v)); }),
      Propriete(u"DefaultRowHeight", [](L& l, V v, X) { l.SetDefaultRowHeight(ValeurEntiere(v)); }),
      Propriete(u"DefaultMinColWidth", [](L& l, V v, X) { l.SetDefaultMinColWidth(ValeurEntiere(v)); }),
      Propriete(u"ListLineWidth", [](L& l, V v, X) { l.SetListLineWidth(ValeurEntiere(v)); }),
      Propriete(u"Options", [](L& l, V v, X) { l.SetOptions(TListOptions(ValeurOptions(v, KOptions))); }),
      Propriete(u"QuilloOptions", [](L& l, V v, X) { l.SetQuilloOptions(TQuilloOptions(ValeurOptions(v, KQuillo))); }),
      Propriete(u"FixedColor", [](L& l, V v, X) { l.SetFixedColor(ValeurCouleur(v)); }),
      Propriete(u"CreateColor", [](L& l, V v, X) { l.SetCreateColor(ValeurCouleur(v)); }),
      Propriete(u"BorderStyle", [](L& l, V v, X) {
        static const char16_t* const KNoms[] = {u"bsNone", u"bsSingle"};
        l.SetBorderStyle(TListBorderStyle(ValeurParmiListe(v, KNoms)));
      }),
      Propriete(u"ScrollBars", [](L& l, V v, X) {
        static const char16_t* const KNoms[] = {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"};
        l.SetScrollBars(TScrollStyle(ValeurParmiListe(v, KNoms)));
      }),
      Propriete(u"DefaulTQuilloDrawing", [](L& l, V v, X) { l.DefaulTQuilloDrawing = ValeurBooleenne(v); }),
      Propriete(u"SansFillRectImpose", [](L& l, V v, X) { l.SansFillRectImpose = ValeurBooleenne(v); }),
      Propriete(u"Editable", [](L& l, V v, X) { l.Editable = ValeurBooleenne(v); }),
      Propriete(u"ShowQuilloHint", [](L& l, V v, X) { l.ShowQuilloHint = ValeurBooleenne(v); }),
      Propriete(u"ShowQuilloLigne", [](L& l, V v, X) { l.ShowQuilloLigne = ValeurBooleenne(v); }),
      Propriete(u"Ctl3D", [](L& l, V v, X) { l.Ctl3D = ValeurBooleenne(v); }),
      Propriete(u"ColWidths", [](L& l, V v, X) {
        // The bound is the column count at this moment, so ColCount must have been applied before.
        // Five sizes against three columns set columns 0 to 2; two sizes leave column 2 unchanged.
        const std::vector<int> tailles = ValeurTailles(v);
        for (int i = 0; i < std::min(int(tailles.size()), l.ColCount()); ++i) l.SetColWidths(i, tailles[size_t(i)]);
      }),
      Propriete(u"RowHeights", [](L& l, V v, X) {
        // Heights depend in the same way on RowCount having been applied first.
        const std::vector<int> tailles = ValeurTailles(v);
        for (int i = 0; i < std::min(int(tailles.size()), l.RowCount()); ++i) l.SetRowHeights(i, tailles[size_t(i)]);
      }),
      Evenement(u"OnDrawCell", &L::OnDrawCell),
      Evenement(u"OnSelectCell", &L::OnSelectCell),
      Evenement(u"OnTopLeftChanged", &L::OnTopLeftChanged),
      Evenement(u"OnPreTopLeftChanged", &L::OnPreTopLeftChanged),
      Evenement(u"OnRowCountChanged", &L::OnRowCountChanged),
      Evenement(u"OnColWidthsChanged", &L::OnColWidthsChanged),
      Evenement(u"OnRowHeightsChanged", &L::OnRowHeightsChanged),
      Evenement(u"SurTailleColonneChangee", &L::SurTailleColonneChangee),
      Evenement(u"OnColumnMoved", &L::OnColumnMoved),
      Evenement(u"OnRowMoved", &L::OnRowMoved),
      Evenement(u"OnBeforeScroll", &L::OnBeforeScroll),
      Evenement(u"OnMouseEnter", &L::OnMouseEnter),
      Evenement(u"OnMouseLeave", &L::OnMouseLeave),
      Evenement(u"SurAfficherInfos", &L::SurAfficherInfos),
  };
  return classe;
}

// The comma expression calls RegisterClass during static initialization and yields true. The
// variable has no other use, hence the attribute.
[[maybe_unused]] const bool gListeEnregistree = (RegisterClass(TQuilloDrawAbstractList::Classe()), true);

}  // namespace

const TClasseDescriptible& TQuilloDrawAbstractList::Classe() {
  // A local static is built once, at the first call, so it is ready even when that call comes from
  // the initializer above. Later calls return the same object, and references to it stay valid
  // until static objects are destroyed.
  static const TClasseDescriptible classe = CreerClasseListe();
  return classe;
}
