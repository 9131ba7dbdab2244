/*
 * Turns a table's inspection dumps into rows of text cells and keeps a sorted list of the visible
 * ones. Charger builds the column descriptions and the rows; selections, joins and removals then
 * change them in place, and ActualiserVues rebuilds FOrdre, the row indexes in display order.
 * FNomsColonnes, FInfos and the cells of each row share one column numbering, so a join or a
 * column removal changes all three at the same position. FNumerosJoints follows FLignes by row
 * index and lets a joined column find the article its value came from.
 */
#include "admin/apercubase/AffichageTableXi.h"

#include <algorithm>
#include <optional>

#include "admin/apercubase/NombresAffiches.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "store/tables/CustomXi.h"
#include "store/tables/XiClientServeur.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

// Goes by the field's type, not its name, so a renamed login or password field is still masked.
bool ChampSecret(const TInfoChamp& AChamp) {
  return AChamp.TypeInfo() == ::TypeInfo<TypeLoginChiffre>() || AChamp.TypeInfo() == ::TypeInfo<TypeMotDePasseChiffre>();
}

// A missing dump becomes an exception, which Charger catches to end the load.
std::vector<String> Decoder(const std::optional<TBytes>& AOctets) {
  if (!AOctets) throw std::runtime_error("dump");
  return TDebugStream::Decoder(AOctets->data(), Integer(AOctets->size()));
}

// The progress bar of one load or join, shown while it lives, hidden when it ends however it ends.
class TBarreEnCours {
 public:
  TBarreEnCours(IAvancementAffichage* AAvancement, int AMaximum) : FAvancement(AAvancement), FMaximum(AMaximum) {
    if (FAvancement != nullptr) FAvancement->MontrerProgression(AMaximum);
  }
  ~TBarreEnCours() {
    if (FAvancement != nullptr) FAvancement->CacherProgression();
  }
  // A copy's destructor would hide the bar while the first object is still at work.
  TBarreEnCours(const TBarreEnCours&) = delete;
  TBarreEnCours& operator=(const TBarreEnCours&) = delete;
  void Statut(const String& ATexte) {
    if (FAvancement != nullptr) FAvancement->Statut(ATexte);
  }
  // After each row: the bar moves every KPasAvancement rows and at the last one.
  void Ligne(int AFaites) {
    // With 2500 rows the bar moves at 1024, 2048 and 2500; the test on FMaximum gives the last
    // step.
    if (FAvancement != nullptr && (AFaites % KPasAvancement == 0 || AFaites == FMaximum)) FAvancement->Progression(AFaites);
  }

 private:
  IAvancementAffichage* FAvancement;
  int FMaximum;
};

}  // namespace

// Empties the rows and what is indexed by them, but leaves FNomsColonnes and FInfos alone: the
// column count stays that of the last load until Charger sets it again.
void TAffichageTableXi::Vider() {
  for (TypeLigneTable& l : FLignes) l.ReleaseMemory();
  FLignes.clear();
  FOrdre.clear();
  FNumerosJoints.clear();
  FColonneTri = 0;
  FInverse = false;
}

// Column 0 is put in place first, so even a null table leaves one column, "Numero", and no row.
void TAffichageTableXi::Charger(const TCustomXi* ATable) {
  Vider();
  FNomsColonnes.assign(1, u"Numero");
  FInfos.assign(1, TColonneInfo{});
  if (ATable == nullptr) return;
  // Null for a table of another class; its columns then get no owning table and are not treated as
  // references.
  const auto* clientServeur = dynamic_cast<const TXiClientServeur_*>(ATable);
  const Integer nombre = Integer(ATable->GetNombreArticles());
  std::optional<TBarreEnCours> barre;
  if (nombre > 0) barre.emplace(FAvancement, int(nombre));
  try {
    // An entry without a space is kept whole, since find then gives npos.
    for (const String& entree : Decoder(TDbgXi::ChaineNomsChamps(ATable))) FNomsColonnes.push_back(entree.substr(0, entree.find(u' ')));
    // The fields the dumps show, in their order.
    for (const auto& champ : ATable->GetInfosChamps().Champs()) {
      if (!TInfosChamps::Retenu(*champ, mfStd)) continue;
      TColonneInfo info;
      info.Champ = champ.get();
      // Table is the table being loaded, which owns the field, not the one the field points to.
      // The target is found row by row, because one field may reference several tables.
      if (clientServeur != nullptr && !clientServeur->TablesReferenceesParChamp(champ.get()).empty()) info.Table = clientServeur;
      info.Masquee = ChampSecret(*champ);
      FInfos.push_back(info);
    }
    // Both lists get the same length, so that a column number valid in one is valid in the other.
    // A name without a description has no field and is sorted as text.
    FInfos.resize(FNomsColonnes.size());
    if (barre) {
      barre->Statut(u"Sérialisation table...");
      const std::vector<String> valeurs = Decoder(TDbgXi::ContenuArticles(ATable, nombre, 1));
      barre->Statut(u"Découpage des données...");
      // At least 1, as "Numero" is always there, so the division below is defined.
      const size_t largeur = FNomsColonnes.size();
      FLignes.reserve(valeurs.size() / largeur);
      // The values come as one flat list, cut every largeur entries. With 3 columns and 7 values,
      // rows start at 0 and 3; the seventh value does not fill a row and is left out.
      for (size_t debut = 0; debut + largeur <= valeurs.size(); debut += largeur) {
        std::vector<String> ligne(valeurs.begin() + std::ptrdiff_t(debut), valeurs.begin() + std::ptrdiff_t(debut + largeur));
        // The mask replaces the text before the row takes it, so sorting, searching, copying and
        // exporting rows all read the mask.
        for (size_t c = 0; c < largeur; ++c)
          if (FInfos[c].Masquee) ligne[c] = KValeurMasquee;
        FLignes.emplace_back();
        FLignes.back().Init(std::move(ligne));
        FLignes.back().ChampTri = Integer(FLignes.size());
        barre->Ligne(int(FLignes.size()));
      }
    }
  } catch (const std::exception&) {
    // The rows made so far stay.
  }
  // Ends the bar before the sort. Both this and the sort also follow a failed dump, so the rows
  // already made are shown.
  barre.reset();
  ActualiserVues();
}

const TInfoChamp* TAffichageTableXi::Champ(int ACol) const {
  return ACol >= 0 && ACol < int(FInfos.size()) ? FInfos[size_t(ACol)].Champ : nullptr;
}

// "Numero" has no field and is an integer by rule. A masked column counts as text whatever its
// field, since its cells hold only the mask.
TTypeSimple TAffichageTableXi::TypeSimpleColonne(int ACol) const {
  if (ACol == 0) return TTypeSimple::TypeInteger;
  const TInfoChamp* champ = Champ(ACol);
  if (champ == nullptr || ColonneMasquee(ACol)) return TTypeSimple::TypeChaine;
  return TypeSimpleDe(champ->TypeKind());
}

bool TAffichageTableXi::ColonneMasquee(int ACol) const {
  return ACol >= 0 && ACol < int(FInfos.size()) && FInfos[size_t(ACol)].Masquee;
}

void TAffichageTableXi::Trier(int AColonne, bool AInverse) {
  FColonneTri = AColonne;
  FInverse = AInverse;
  ActualiserVues();
}

// Follows the same rules as the comparison in ActualiserVues, so a change to one must be made in
// the other. Two numeric cells of which one does not convert give 0.
int TAffichageTableXi::ComparerLignes(const TypeLigneTable& A, const TypeLigneTable& B) const {
  const String a = A.GetStrChamp(FColonneTri), b = B.GetStrChamp(FColonneTri);
  int resultat = 0;
  switch (TypeSimpleColonne(FColonneTri)) {
    case TTypeSimple::TypeInteger: {
      Int64 x = 0, y = 0;
      if (EnEntier(a, x) && EnEntier(b, y)) resultat = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    case TTypeSimple::TypeDouble: {
      double x = 0, y = 0;
      if (EnDouble(a, x) && EnDouble(b, y)) resultat = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    default:
      resultat = AnsiCompareStr(a, b);
      // Brought to -1, 0 or 1 so that the sign can be reversed below whatever size the comparison
      // returned.
      resultat = resultat < 0 ? -1 : (resultat > 0 ? 1 : 0);
      break;
  }
  return FInverse ? -resultat : resultat;
}

// Must run after a change to FLignes, to a Visible flag or to the sort settings: FOrdre holds row
// indexes, which a removal shifts.
void TAffichageTableXi::ActualiserVues() {
  FOrdre.clear();
  for (int i = 0; i < NombreLignes(); ++i)
    if (FLignes[size_t(i)].Visible) FOrdre.push_back(i);
  // The keys read once per row, compared as ComparerLignes does.
  const TTypeSimple type = TypeSimpleColonne(FColonneTri);
  // These arrays are indexed by row, not by rank, hence their size; the entries of hidden rows
  // stay unused.
  std::vector<String> textes(FLignes.size());
  std::vector<Int64> entiers(FLignes.size());
  std::vector<double> nombres(FLignes.size());
  std::vector<bool> convertis(FLignes.size(), false);
  for (int i : FOrdre) {
    const size_t n = size_t(i);
    textes[n] = FLignes[n].GetStrChamp(FColonneTri);
    if (type == TTypeSimple::TypeInteger) {
      convertis[n] = EnEntier(textes[n], entiers[n]);
    } else if (type == TTypeSimple::TypeDouble) {
      convertis[n] = EnDouble(textes[n], nombres[n]);
    }
  }
  const auto avant = [&](int A, int B) {
    const size_t a = size_t(A), b = size_t(B);
    int resultat = 0;
    if (type == TTypeSimple::TypeInteger) {
      if (convertis[a] && convertis[b]) resultat = entiers[a] < entiers[b] ? -1 : (entiers[a] > entiers[b] ? 1 : 0);
    } else if (type == TTypeSimple::TypeDouble) {
      if (convertis[a] && convertis[b]) resultat = nombres[a] < nombres[b] ? -1 : (nombres[a] > nombres[b] ? 1 : 0);
    } else {
      resultat = AnsiCompareStr(textes[a], textes[b]);
    }
    // The reverse order swaps the test instead of turning the list round, so equal rows keep the
    // table's order both ways. For values 5, 3, 5 in rows 0, 1, 2 the order is 1, 0, 2, and
    // reversed 0, 2, 1.
    return FInverse ? resultat > 0 : resultat < 0;
  };
  std::stable_sort(FOrdre.begin(), FOrdre.end(), avant);
}

// Goes from rank to row index through FOrdre. The pointer leads into FLignes and is good only
// until rows are loaded or removed.
TypeLigneTable* TAffichageTableXi::LigneAuRang(int ARang) {
  return ARang >= 0 && ARang < int(FOrdre.size()) ? &FLignes[size_t(FOrdre[size_t(ARang)])] : nullptr;
}

// Compares the numbers as text, and only among visible rows: a loaded but hidden article gives -1.
int TAffichageTableXi::RangDeLigne(const String& ANumero) const {
  for (size_t r = 0; r < FOrdre.size(); ++r)
    if (FLignes[size_t(FOrdre[r])].GetStrChamp(0) == ANumero) return int(r);
  return -1;
}

std::vector<String> TAffichageTableXi::ListeSelection() const {
  std::vector<String> numeros;
  for (int i : FOrdre)
    if (FLignes[size_t(i)].Selectionnee) numeros.push_back(FLignes[size_t(i)].GetStrChamp(0));
  return numeros;
}

void TAffichageTableXi::BasculerSelection(int ARang) {
  if (TypeLigneTable* l = LigneAuRang(ARang)) l->Selectionnee = !l->Selectionnee;
}

void TAffichageTableXi::SelectionnerLigne(int ARang, bool AValeur) {
  if (TypeLigneTable* l = LigneAuRang(ARang)) l->Selectionnee = AValeur;
}

// Hidden rows are not touched and keep their mark, which ListeSelection leaves out while they are
// hidden.
void TAffichageTableXi::SelectionnerTout(bool AValeur) {
  for (int i : FOrdre) FLignes[size_t(i)].Selectionnee = AValeur;
}

// The range starts at the topmost selected row, not at the last one clicked. With ranks 2 and 5
// selected, a click at 4 selects 2 to 4 and drops 5; a click at 0 selects 0 to 2.
void TAffichageTableXi::SelectionnerPlage(int ARang) {
  if (LigneAuRang(ARang) == nullptr) return;
  int premier = -1;
  for (size_t r = 0; r < FOrdre.size() && premier < 0; ++r)
    if (FLignes[size_t(FOrdre[r])].Selectionnee) premier = int(r);
  // Comes after the search for the first selected row, which it would erase. Unlike
  // SelectionnerTout, it clears hidden rows too.
  for (TypeLigneTable& l : FLignes) l.Selectionnee = false;
  if (premier < 0) premier = ARang;
  for (int r = std::min(premier, ARang); r <= std::max(premier, ARang); ++r) SelectionnerLigne(r, true);
}

// AIndice is a row index, not a rank. Each call sorts again, so to change many rows it is cheaper
// to set Visible on each and call ActualiserVues once.
void TAffichageTableXi::ChangerVisibilite(int AIndice, bool AValeur) {
  if (AIndice < 0 || AIndice >= NombreLignes()) return;
  FLignes[size_t(AIndice)].Visible = AValeur;
  ActualiserVues();
}

void TAffichageTableXi::RetirerLigne(const String& ANumero) {
  for (size_t i = 0; i < FLignes.size(); ++i) {
    if (FLignes[i].GetStrChamp(0) != ANumero) continue;
    FLignes.erase(FLignes.begin() + std::ptrdiff_t(i));
    // The joined article numbers are found by row index, so the same position goes from each list;
    // otherwise the rows after it would read their neighbour's article.
    for (auto& [champ, numeros] : FNumerosJoints)
      if (i < numeros.size()) numeros.erase(numeros.begin() + std::ptrdiff_t(i));
    break;
  }
  ActualiserVues();
}

// For a column of the table itself the owning article is the row's own number; for a joined one it
// is the article the reference led to. If article 12 refers to article 40, its own columns give 12
// and the columns joined through that reference give 40.
Cardinal TAffichageTableXi::NumeroParent(int ACol, int ALigne) const {
  const TInfoChamp* parent = FInfos[size_t(ACol)].Parent;
  if (parent == nullptr) {
    Int64 numero = 0;
    return EnEntier(FLignes[size_t(ALigne)].GetStrChamp(0), numero) && numero > 0 ? Cardinal(numero) : 0;
  }
  const auto joints = FNumerosJoints.find(parent);
  return joints != FNumerosJoints.end() && size_t(ALigne) < joints->second.size() ? joints->second[size_t(ALigne)] : 0;
}

// Loads the joined table into a temporary display, follows the reference of each row to one of its
// rows, and copies the chosen cells. Cells are inserted for all rows first, then the column
// descriptions.
bool TAffichageTableXi::Joindre(int AColonne, const TXiClientServeur_* ATableJointe, const std::vector<const TInfoChamp*>& AChamps) {
  if (AColonne <= 0 || AColonne >= NombreColonnes() || ATableJointe == nullptr) return false;
  // A copy, because the insertions into FInfos below would leave a reference to an element
  // dangling.
  const TColonneInfo reference = FInfos[size_t(AColonne)];
  if (reference.Table == nullptr || reference.Champ == nullptr) return false;
  TAffichageTableXi jointe;
  jointe.SetAvancement(FAvancement);
  jointe.Charger(ATableJointe);
  // The joined table's columns of the chosen fields.
  std::vector<int> colonnes;
  // Starts at 1, as column 0 has no field. A field that is not found leaves the position one past
  // the last column, which the mask lookup below tests for.
  for (const TInfoChamp* champ : AChamps) {
    int c = 1;
    while (c < jointe.NombreColonnes() && jointe.Champ(c) != champ) ++c;
    colonnes.push_back(c);
  }
  // From article number to row of the joined table, so that each row needs one lookup instead of a
  // scan.
  std::map<Cardinal, int> lignesJointes;
  for (int i = 0; i < jointe.NombreLignes(); ++i) {
    Int64 numero = 0;
    if (EnEntier(jointe.Ligne(i).GetStrChamp(0), numero)) lignesJointes[Cardinal(numero)] = i;
  }
  // Kept per reference field: joining again through the same field rebuilds the list. Rows that
  // lead nowhere keep 0, which NumeroParent returns as no article.
  std::vector<Cardinal>& numeros = FNumerosJoints[reference.Champ];
  numeros.assign(FLignes.size(), 0);
  TBarreEnCours barre(FAvancement, NombreLignes());
  barre.Statut(u"Jointure en cours");
  for (int l = 0; l < NombreLignes(); ++l) {
    int trouvee = -1;
    try {
      const Cardinal parent = NumeroParent(AColonne, l);
      const void* donnees = parent != 0 ? reference.Table->DonneesArticle(parent) : nullptr;
      TXiClientServeur_* table = nullptr;
      Cardinal numero = 0;
      // A field may reference several tables; a row pointing to another one than ATableJointe
      // takes no values from it.
      if (donnees != nullptr && reference.Table->ArticleReferenceParChamp(reference.Champ, donnees, table, numero) &&
          table == ATableJointe) {
        const auto ligne = lignesJointes.find(numero);
        if (ligne != lignesJointes.end()) {
          trouvee = ligne->second;
          numeros[size_t(l)] = numero;
        }
      }
    } catch (const std::exception&) {
      // A row that cannot be followed gets the values of no article.
    }
    for (size_t k = 0; k < AChamps.size(); ++k) {
      String valeur;
      if (trouvee >= 0) {
        valeur = jointe.Ligne(trouvee).GetStrChamp(colonnes[k]);
      } else if (AChamps[k] != nullptr) {
        switch (AChamps[k]->TypeKind()) {
          case tkUnknown: case tkInteger: case tkFloat: case tkVariant: case tkInt64: case tkPointer:
            valeur = u"0";
            break;
          default:
            break;
        }
      }
      // The cells go in to the right of the reference, so cell 0 and AColonne stay where they are
      // for the next rows. Two fields joined after column 3 become 4 and 5, and the old 4 becomes
      // 6.
      FLignes[size_t(l)].AddChamp(valeur, AColonne + 1 + int(k));
    }
    barre.Ligne(l + 1);
  }
  for (size_t k = 0; k < AChamps.size(); ++k) {
    const TInfoChamp* champ = AChamps[k];
    TColonneInfo info;
    info.Champ = champ;
    // Parent sends NumeroParent to the list filled above instead of to the row's own number.
    info.Parent = reference.Champ;
    info.Masquee = colonnes[k] < jointe.NombreColonnes() && jointe.ColonneMasquee(colonnes[k]);
    if (champ != nullptr && !ATableJointe->TablesReferenceesParChamp(champ).empty()) info.Table = ATableJointe;
    const String nom = Format(u"%s %s [%s]", {String(u"#JOIN#"), champ != nullptr ? champ->NomChamp() : String(),
                                               ATableJointe->ClassName()});
    FInfos.insert(FInfos.begin() + AColonne + 1 + std::ptrdiff_t(k), info);
    FNomsColonnes.insert(FNomsColonnes.begin() + AColonne + 1 + std::ptrdiff_t(k), nom);
  }
  // The sort stays on the same data: sorting on column 5, two columns joined after 3 move it to 7.
  if (FColonneTri > AColonne) FColonneTri += int(AChamps.size());
  ActualiserVues();
  return true;
}

bool TAffichageTableXi::RetirerColonne(int AColonne) {
  if (AColonne <= 0 || AColonne >= NombreColonnes()) return false;
  // FNumerosJoints is left as it is, since other columns joined through the same field may still
  // read it.
  for (TypeLigneTable& ligne : FLignes) ligne.RemoveChamp(AColonne);
  FInfos.erase(FInfos.begin() + AColonne);
  FNomsColonnes.erase(FNomsColonnes.begin() + AColonne);
  if (FColonneTri == AColonne) FColonneTri = 0;
  else if (FColonneTri > AColonne) --FColonneTri;
  ActualiserVues();
  return true;
}

// A reference is valid when its owning article is found, its cell holds a number above 0, and the
// article it resolves to exists. An empty or zero cell therefore counts as invalid, and hidden
// rows are checked as well.
int TAffichageTableXi::MarquerReferencesInvalides(int AColonne) {
  if (AColonne <= 0 || AColonne >= NombreColonnes()) return -1;
  const TColonneInfo& info = FInfos[size_t(AColonne)];
  if (info.Table == nullptr || info.Champ == nullptr) return -1;
  int invalides = 0;
  for (int l = 0; l < NombreLignes(); ++l) {
    bool valide = false;
    try {
      Int64 valeur = 0;
      const Cardinal parent = NumeroParent(AColonne, l);
      if (parent > 0 && EnEntier(FLignes[size_t(l)].GetStrChamp(AColonne), valeur) && valeur > 0) {
        if (const void* donnees = info.Table->DonneesArticle(parent)) {
          TXiClientServeur_* table = nullptr;
          Cardinal numero = 0;
          valide = info.Table->ArticleReferenceParChamp(info.Champ, donnees, table, numero) && table != nullptr && numero != 0 &&
                   table->DonneesArticle(numero) != nullptr;
        }
      }
    } catch (const std::exception&) {
      // An article that cannot be read is counted as an invalid reference, and the check goes on
      // with the next row.
      valide = false;
    }
    if (!valide) {
      FLignes[size_t(l)].SetRefInvalide(AColonne);
      ++invalides;
    }
  }
  return invalides;
}
