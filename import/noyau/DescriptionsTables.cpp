/*
 * Builds, for the table chosen in a window, an importer and the list of fields that can be offered
 * for it, with labels and categories. Declarations are gathered first through
 * AjouterDescriptionTable and AjouterCategorie; SetTableActive then turns one of them into a live
 * TViewImportExportTable. LireOptions and EcrireOptions work on that live table and do nothing
 * until one is active. A field's position is its index in two parallel lists, which must grow
 * together.
 */
#include "import/noyau/DescriptionsTables.h"

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/ResourceString.h"
#include "import/noyau/CorrespondanceImport.h"

namespace {

const String& CleDernierFichier() {
  static const String cle = u"DernierFichier.Nom";
  return cle;
}

}  // namespace

// The importer is made in the initialiser list because the passes below resolve reference names
// through it. The offered fields come first, since both category passes look up positions in that
// list. Categories declared for a field therefore precede those it gets from its composites.
TViewImportExportTable::TViewImportExportTable(TBaseXi* ABaseXi, String ALibelle, const TypeClasseImport& ATable,
                                               const std::vector<TypeViewImportExportChamp>& AListeChamp,
                                               const std::vector<TypeViewImportExportChampCategorie>& ACategorieChamp)
    : FBase(ABaseXi), FTable(ATable(ABaseXi)), FLibelle(std::move(ALibelle)) {
  for (const TypeViewImportExportChamp& c : AListeChamp) {
    if (c.NomAffichage.empty() || c.TailleFixe <= 0) continue;
    const String path = FTable->GetPathChampParNomRef(c.NomRef);
    // An empty path means that the importer knows no such field. When two reference names lead to
    // the same field, the first declaration wins.
    if (path.empty() || GetPositionChampParNom(path) >= 0) continue;
    FListeViewChamps.push_back({path, {}, c.NomAffichage, c.TailleFixe});
    FChampsDisponibles.push_back(path);
  }
  for (const TypeViewImportExportChampCategorie& c : ACategorieChamp) {
    const Integer position = GetPositionChampParNom(FTable->GetPathChampParNomRef(c.NomRef));
    if (position >= 0 && c.Categorie != nullptr)
      FListeViewChamps[static_cast<std::size_t>(position)].Categories.push_back(c.Categorie->Texte());
  }
  // Declared composites head the categories of their members.
  for (Integer i = 0; i < FTable->GetNbChamps(); ++i) {
    const TChampImportExport* champ = FTable->GetChamp(i);
    if (!champ->EstComposite()) continue;
    for (const TypeViewImportExportChamp& c : AListeChamp) {
      // The width is not tested here: a composite declared with width 0 is not offered itself but
      // still heads its members' categories. The break below stops at the first matching
      // declaration, so members do not get the label twice.
      if (c.NomAffichage.empty() || !MemeNomChamp(FTable->GetPathChampParNomRef(c.NomRef), champ->GetPath())) continue;
      DonnerCategories(*champ, {c.NomAffichage}, AListeChamp);
      break;
    }
  }
}

// Walks down the composite, adding the labels gathered so far to each offered member. With
// "Address" holding a composite "Town" that holds "Name", the last one gets the categories
// "Address" and "Town", in that order.
void TViewImportExportTable::DonnerCategories(const TChampImportExport& AComposite, std::vector<String> ACategories,
                                              const std::vector<TypeViewImportExportChamp>& AListeChamp) {
  for (const auto& membre : AComposite.GetListeSousChamps()) {
    const String path = membre->GetPath();
    const Integer position = GetPositionChampParNom(path);
    if (position >= 0) {
      std::vector<String>& categories = FListeViewChamps[static_cast<std::size_t>(position)].Categories;
      categories.insert(categories.end(), ACategories.begin(), ACategories.end());
    }
    if (!membre->EstComposite()) continue;
    // Each nested composite extends its own copy, so its label does not spread to the siblings
    // visited next. One without a declared label passes the list down unchanged.
    std::vector<String> sous = ACategories;
    for (const TypeViewImportExportChamp& c : AListeChamp)
      if (!c.NomAffichage.empty() && MemeNomChamp(FTable->GetPathChampParNomRef(c.NomRef), path)) {
        sous.push_back(c.NomAffichage);
        break;
      }
    DonnerCategories(*membre, std::move(sous), AListeChamp);
  }
}

String TViewImportExportTable::GetNomChampParPosition(Integer P) const {
  if (P < 0 || P >= GetNombreChamps()) return String();
  return FChampsDisponibles[static_cast<std::size_t>(P)];
}

Integer TViewImportExportTable::GetPositionChampParNom(std::u16string_view ANomChamp) const {
  for (std::size_t i = 0; i < FChampsDisponibles.size(); ++i)
    if (MemeNomChamp(FChampsDisponibles[i], ANomChamp)) return static_cast<Integer>(i);
  return -1;
}

// An unknown name becomes position -1, which the method by position answers with an empty text.
String TViewImportExportTable::GetLibelleChampParNom(std::u16string_view ANomChamp, bool AAvecCategorie) const {
  return GetLibelleChampParPosition(GetPositionChampParNom(ANomChamp), AAvecCategorie);
}

String TViewImportExportTable::GetLibelleChampParPosition(Integer P, bool AAvecCategorie) const {
  if (P < 0 || P >= GetNombreChamps()) return String();
  const TypeViewImportExportChampComplet& c = FListeViewChamps[static_cast<std::size_t>(P)];
  if (!AAvecCategorie || c.Categories.empty()) return c.NomAffichage;
  String libelle;
  for (const String& categorie : c.Categories) libelle += categorie + u" - ";
  return libelle + c.NomAffichage;
}

std::vector<String> TViewImportExportTable::GetCategoriesChampParPosition(Integer P) const {
  if (P < 0 || P >= GetNombreChamps()) return {};
  return FListeViewChamps[static_cast<std::size_t>(P)].Categories;
}

// The previous importer is destroyed before the new one is made, even when the same position is
// chosen again. Pointers obtained earlier from GetTable or GetViewTable are dead after this call.
void TViewImportExportBase::SetTableActive(Integer APosition) {
  if (APosition < 0 || APosition >= GetNombreTables()) return;
  const TypeDescriptionTable& d = FListeDescTable[static_cast<std::size_t>(APosition)];
  FViewTable.reset();
  FViewTable = std::make_unique<TViewImportExportTable>(FBase, d.Libelle, d.ClasseImport, d.Champs, d.Categories);
  // The declared file name serves until LireOptions finds a saved one.
  FViewTable->FNomFichier = d.NomFic;
  FPositionCourante = APosition;
}

String TViewImportExportBase::GetLibelleTableParPosition(Integer P) const {
  if (P < 0 || P >= GetNombreTables()) return String();
  return FListeDescTable[static_cast<std::size_t>(P)].Libelle;
}

String TViewImportExportBase::GetNomFichierTableCourante() const { return FViewTable ? FViewTable->FNomFichier : String(); }

String TViewImportExportBase::GetNomRefTableCourante() const {
  if (FPositionCourante < 0 || FPositionCourante >= GetNombreTables()) return String();
  return FListeDescTable[static_cast<std::size_t>(FPositionCourante)].NomRef;
}

void TViewImportExportBase::AjouterDescriptionTable(const String& ANomRef, const String& ALibelle, const String& ANomFic,
                                                    const std::vector<TypeViewImportExportPRS>& AChamps,
                                                    TypeClasseImport AClasse) {
  TypeDescriptionTable d{ANomRef, ALibelle, std::move(AClasse), {}, {}, ANomFic};
  // Labels are turned into text at declaration. A null label becomes an empty text, which keeps
  // the field out of the offered list.
  for (const TypeViewImportExportPRS& c : AChamps)
    d.Champs.push_back({c.NomRef, c.NomAffichage != nullptr ? c.NomAffichage->Texte() : String(), c.TailleFixe});
  FListeDescTable.push_back(std::move(d));
}

// The address of the resource string is stored and its text read when the table is made active, so
// the resource must outlive the description. Without a declared table the call does nothing.
void TViewImportExportBase::AjouterCategorie(const String& ANomRef, const TResourceString& ACategorie) {
  if (!FListeDescTable.empty()) FListeDescTable.back().Categories.push_back({ANomRef, &ACategorie});
}

// When the format has no sub-tree for this table, the mapping is emptied so that links made for
// another table's fields do not remain; the file name keeps its current value.
void TViewImportBase::LireOptions(const TProprietes& AProprietes, TCorrespondanceImport* ACorresp) {
  if (!FViewTable) return;
  const String nomRef = GetNomRefTableCourante();
  if (!AProprietes.ProprieteExiste(nomRef) || AProprietes.GetAvecException(nomRef).TypeProp != TProprietes::tvProprietes) {
    if (ACorresp != nullptr) ACorresp->Vider();
    return;
  }
  const TProprietes& table = AProprietes.GetAvecException(nomRef).AsProprietes();
  if (table.ProprieteExiste(CleDernierFichier())) FViewTable->FNomFichier = table.Get(CleDernierFichier(), String());
  if (ACorresp != nullptr) FViewTable->FTable->ChargerCorrespondance(*ACorresp, table);
}

// The sub-tree is built from nothing, so it holds just the file name and the mapping passed in.
// Without a mapping it carries the file name alone. Ownership then goes to AProprietes.
void TViewImportBase::EcrireOptions(TProprietes& AProprietes, const TCorrespondanceImport* ACorresp) {
  if (!FViewTable) return;
  auto table = std::make_unique<TProprietes>();
  table->Affecter(CleDernierFichier(), FViewTable->FNomFichier);
  if (ACorresp != nullptr) ACorresp->Sauvegarder(*table);
  AProprietes.Affecter(GetNomRefTableCourante(), std::move(table));
}
