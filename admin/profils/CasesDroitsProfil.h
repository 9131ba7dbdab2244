#pragma once
// What the usage-profile editor shows of a profile's functional rights, as data: its categories
// (12 for the modification levels, 8 for the consultation levels), the group box of each, and the
// check boxes of each box with the right (index of DefinitionsDroitsFonctionnels) it shows and
// sets; and the rules of those boxes (which are enabled, what a click changes). No widget here:
// the editor builds its controls from these tables and asks these rules. Main thread only.
#include <array>
#include <span>

#include "admin/droits/DroitsFonctionnels.h"

// The two panels of the general box: the rights of the modification levels only, and those shown
// to every level.
enum class TypePanneauDroits : Byte { Aucun, Modif, ModifEtConsult };

struct TypeCaseDroitProfil {
  const char16_t* Nom;
  Integer Index;
  // Another right that always takes the state of this one (-1: none).
  Integer IndexAssocie = -1;
  TypePanneauDroits Panneau = TypePanneauDroits::Aucun;
  // A label shown above the box, and a note shown under it (nullptr: none).
  const char16_t* Intertitre = nullptr;
  const char16_t* Note = nullptr;
};

struct TypeBoiteDroitsProfil {
  const char16_t* Nom;
  const char16_t* Titre;
  std::span<const TypeCaseDroitProfil> Cases;
  // The box carries the note on the rights also used by the secretariat's connection.
  bool NoteSecretariat = false;
};

struct TypeCategorieProfil {
  const char16_t* Libelle;
  // The position of its box in BoitesDroitsProfil.
  Integer Boite;
};

// Every group box of rights, in no particular order.
extern const std::span<const TypeBoiteDroitsProfil> BoitesDroitsProfil;
// Rows 1-12 of the full layout (levels GA_Admin and GA_Modif) and rows 1-8 of the restricted one.
extern const std::array<TypeCategorieProfil, 12> CategoriesCompletes;
extern const std::array<TypeCategorieProfil, 8> CategoriesRestreintes;

// The caption of a right's check box: its caption in DefinitionsDroitsFonctionnels, followed by
// " (*)" for a right also used by the secretariat's connection.
String LibelleCaseDroit(Integer AIndex);

// The rights that differ from AAvant to AApres, for a person: each by its caption, with its old
// and new value ("Créer des utilisateurs : non → oui"), joined by "; "; empty when none differs.
String DecrireModificationsDroits(const TypeDroitsFonctionnels& AAvant, const TypeDroitsFonctionnels& AApres);

// Levels GA_Admin and GA_Modif use the full layout.
inline bool DispositionComplete(TypeGenreAutorisation AAutorisation) { return EstNiveauModification(AAutorisation); }
// The remembered category brought into the layout (an unknown one becomes 0), and the row (from 1)
// of the category list that shows it.
Integer LigneDeCategorie(bool AComplete, Integer& ACategorie);
// The category remembered for a row of the category list: the row minus 1 (full layout); 0, 1, 2,
// 3, 5, 6 for rows 1-6 and 1 for rows 7 and 8 (restricted layout); 0 for a row out of range.
Integer CategorieDeLigne(bool AComplete, Integer ALigne);

// Whether the box of right AIndex is enabled for a profile whose boxes are modifiable (not the
// administration profile, and changeable by the connected administrator): 6 and 9 need 5, 33 and
// 34 need 0, 58 needs 57.
bool CaseDroitActivee(Integer AIndex, const TypeDroitsFonctionnels& ADroits, bool AModifiable);

// The rights of the "Groupes de travail" box, of which a modifiable profile keeps at least one.
bool EstDroitAcces(Integer AIndex);
constexpr Integer IndexAccesPlannings = 52;
// The box whose click is ruled by the access rights as well.
constexpr Integer IndexLettreMotDePasse = 75;

// A click that gave box ACase the state AEtat, applied to ADroits: the right and its companions
// (clearing 0 clears 33 and 34, clearing 5 clears 6 and 9, clearing 57 clears 58; the associated
// right follows). For an access right and for 75, unchecking is refused when no other access
// right is held (ARecocher: the box must show checked again); then, when no access right is left
// and "Accéder aux plannings" is enabled (AAccesPlanningsActive), that right is given. Answers
// whether ADroits changed and must be stored.
bool BasculerCaseDroit(const TypeCaseDroitProfil& ACase, bool AEtat, bool AAccesPlanningsActive,
                       TypeDroitsFonctionnels& ADroits, bool& ARecocher);
