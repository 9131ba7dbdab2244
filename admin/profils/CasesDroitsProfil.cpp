/*
 * Holds the check boxes of functional rights as constant tables, with the rules applied to them.
 * Each array of boxes is wrapped by an entry of KBoites, and the category tables point into
 * KBoites by position, so a category row leads to a group box and from there to its rights. A
 * right may have boxes in several groups, since a box only names an index in the caller's set of
 * rights. The functions keep no state: the caller passes the rights, the layout and the remembered
 * category, and stores the rights when BasculerCaseDroit reports a change.
 */
#include "admin/profils/CasesDroitsProfil.h"

#include <algorithm>

#include "foundation/support/String.h"

namespace {

using P = TypePanneauDroits;

constexpr const char16_t* KGestionSallesCours = u"Gestion des salles dans les cours";
// Shared by the two boxes of right 58, one in KSalleModif and one in KCoursModif.
constexpr const char16_t* KNoteSallesLimitees =
    u"Un utilisateur ayant accès à une salle pourra toujours l'affecter à un cours dont l'accès n'est pas limité";

// Each entry names a panel, which the other tables leave at Aucun. The editor looks at the first
// entry alone to decide whether a group box needs the two panels, so that entry must keep one.
constexpr TypeCaseDroitProfil KGeneraliteModif[] = {
    {u"SBActiverUsageExclusif1", 0, -1, P::Modif},
    {u"SBPlacementAutomatique1", 33, -1, P::Modif},
    {u"SBRepartirSalles1", 34, -1, P::Modif},
    {u"SBActiverServiceWeb1", 35, -1, P::Modif},
    {u"SBActiverEnvoiSMS1", 45, -1, P::Modif},
    {u"SBActiverGenerationPagesHTML1", 46, -1, P::Modif},
    {u"SBActiverCopierBase", 47, -1, P::Modif},
    {u"SBActiverLesImports", 78, -1, P::Modif},
    {u"SBActiverImpressions1", 41, -1, P::ModifEtConsult},
    {u"SBActiverGenerationPDF1", 42, -1, P::ModifEtConsult},
    {u"SBActiverEnvoiMails1", 37, -1, P::ModifEtConsult},
    {u"SBActiverExportQuilloEnICal1", 43, -1, P::ModifEtConsult},
    {u"SBActiverLettresEtSMSTypes1", 44, -1, P::ModifEtConsult},
    {u"SBAutoriserLettreMDP", 75, -1, P::ModifEtConsult},
    {u"SBActiverLesExports", 77, -1, P::ModifEtConsult},
};
constexpr TypeCaseDroitProfil KMatiere[] = {{u"SBAutorisationMatiere1", 8}};
constexpr TypeCaseDroitProfil KProf[] = {
    {u"SBAutorisationProf1", 9}, {u"SBConsulterEnseignant1", 5}, {u"SBConsulterOccEnseignant1", 6}, {u"SBConsulterCoutHoraire", 62}};
constexpr TypeCaseDroitProfil KDiplome[] = {{u"SBAutorisationDiplome1", 10}};
constexpr TypeCaseDroitProfil KSalle[] = {
    {u"SBAutorisationSalle1", 11}, {u"SBVisualisationReservationSalle", 36}, {u"CBConsultationCoutHoraires", 79}};
constexpr TypeCaseDroitProfil KCours[] = {{u"SBConsulterCours1", 7}};
constexpr TypeCaseDroitProfil KMatiereModif[] = {
    {u"SBCreerMatiere1", 12}, {u"SBSupprimerMatiere1", 13}, {u"SBModifierMatiere1", 14}, {u"SBServiceMatiere1", 8}};
// The third value of the last entry ties 62 to 63: checking 63 sets both and unchecking it clears
// both. Right 62 has its own check box only in KProf.
constexpr TypeCaseDroitProfil KProfModif[] = {{u"SBCreerProf1", 15},   {u"SBSupprimerProf1", 16},
                                              {u"SBModifierProf1", 17}, {u"SBServiceProf1", 9},
                                              {u"SBModifierCoutHoraire", 63, 62}};
// A heading belongs to the entry it precedes on screen, so order matters: "Promotions" stands over
// 18, 19, 20 and 10, "TD et options" over 21 to 23.
constexpr TypeCaseDroitProfil KDiplomeModif[] = {
    {u"SBCreerDiplome1", 18, -1, P::Aucun, u"Promotions"},
    {u"SBSupprimerDiplome1", 19},
    {u"SBModifierDiplome1", 20},
    {u"SBServiceDiplome1", 10},
    {u"SBCreerTD1", 21, -1, P::Aucun, u"TD et options"},
    {u"SBSupprimerTD1", 22},
    {u"SBModifierTD1", 23},
};
constexpr TypeCaseDroitProfil KEleveModif[] = {
    {u"SBCreerEleve", 24, -1, P::Aucun, u"Étudiants"},
    {u"SBSupprimerEleve", 25},
    {u"SBModifierEleve", 26},
    {u"SBCreerParent", 59, -1, P::Aucun, u"Parents"},
    {u"SBSupprimerParent", 60},
    {u"SBModifierParent", 61},
};
// Rights 2, 3, 4, 57 and 58 have boxes here and in KCoursModif. The Nom values differ because the
// editor finds a box by name and stops at the first match.
constexpr TypeCaseDroitProfil KSalleModif[] = {
    {u"SBCreerSalle1", 27},
    {u"SBSupprimerSalle1", 28},
    {u"SBModifierSalle1", 29},
    {u"SBAutorisationSalleModif1", 11},
    {u"SBReserversalleModif1", 2, -1, P::Aucun, KGestionSallesCours},
    {u"SBGestionSalleModif1", 4},
    {u"SBRechercheSalleCoursModif1", 3},
    {u"SBCreationDemandeReservation2", 57},
    {u"SBCreationDEmandeReservationSiSalleOccupe2", 58, -1, P::Aucun, nullptr, KNoteSallesLimitees},
    {u"CBModifierCoutHoraireSalle", 80, 79},
};
constexpr TypeCaseDroitProfil KCoursModif[] = {
    {u"SBCreerCours1", 30},
    {u"SBSupprimerCours1", 31},
    {u"SBModifierCours1", 32},
    {u"SBRechercheSalleModif1", 3, -1, P::Aucun, KGestionSallesCours},
    {u"SBReserverSalleCoursModif1", 2},
    {u"SBGestionSalleCoursModif1", 4},
    {u"SBCreationDemandeReservation", 57},
    {u"SBCreationDemandeReservationSiSalleOccupe", 58, -1, P::Aucun, nullptr, KNoteSallesLimitees},
};
constexpr TypeCaseDroitProfil KCursusModif[] = {{u"SBCreerCursus1", 38}, {u"SBSupprimerCursus1", 39}, {u"SBModifierCursus1", 40}};
constexpr TypeCaseDroitProfil KCalendriers[] = {
    {u"SBCreerCalendriers", 48}, {u"SBModifierCalendriers", 49}, {u"SBSupprimerCalendriers", 50}};
// Right 64 sits in this box but outside the range 51 to 55 of EstDroitAcces, so it is switched
// like an ordinary right and does not count as the access right to keep.
constexpr TypeCaseDroitProfil KAccesOnglets[] = {{u"SBAutoriserAccesAbsences", 51},     {u"SBAutoriserAccesPlanning", 52},
                                                 {u"SBAutoriserAccesEtatsRecap", 53},   {u"SBAutoriserAccesCourriersSMS", 54},
                                                 {u"SBAutoriserAccesStage", 55},        {u"SBAccesNotation", 64}};
constexpr TypeCaseDroitProfil KNotation[] = {
    {u"SBGererCalendrierNotation", 65}, {u"SBGererServiceNotation", 66}, {u"SBGererSousServiceNotation", 67},
    {u"SBGererDevoirNotation", 68},     {u"SBGererNotesNotation", 69},   {u"SBModifierCalculMoyenne", 70},
    {u"SBAccesReleveBulletin", 71},     {u"SBCreerMaquette", 72},        {u"SBCreerAppreciation", 73},
    {u"SBAccesResultat", 74},
};
constexpr TypeCaseDroitProfil KPanneauLumineux[] = {{u"SBGererPanneauLumineux", 76}};

// Positions in KBoites, which the categories name.
enum : Integer {
  // The order must follow KBoites entry for entry: bSalleModif is 10 and names the eleventh entry.
  // A box inserted in one list alone would shift the categories after it to the wrong box.
  bGeneraliteModif, bMatiere, bProf, bDiplome, bSalle, bCours, bMatiereModif, bProfModif, bDiplomeModif, bEleveModif,
  bSalleModif, bCoursModif, bCursusModif, bCalendriers, bAccesOnglets, bNotation, bPanneauLumineux
};

// Each entry holds a span on one of the arrays above, not a copy. Those arrays last as long as the
// program, so pointers to their elements can be kept by the editor.
const TypeBoiteDroitsProfil KBoites[] = {
    {u"GBAutorisationGeneraliteModif", u"Autorisations concernant les généralités", KGeneraliteModif},
    {u"GBAutorisationMatiere", u"Autorisations concernant les matières", KMatiere},
    {u"GBAutorisationProf", u"Autorisations concernant les enseignants", KProf},
    {u"GBAutorisationDiplome", u"Autorisations concernant les promotions", KDiplome},
    {u"GBAutorisationSalle", u"Autorisations concernant les salles", KSalle},
    {u"GBAutorisationCours", u"Autorisations concernant les cours", KCours},
    {u"GBAutorisationMatiereModif", u"Autorisations concernant les matières", KMatiereModif},
    {u"GBAutorisationProfModif", u"Autorisations concernant les enseignants", KProfModif, true},
    {u"GBAutorisationDiplomeModif", u"Autorisations concernant les promotions", KDiplomeModif, true},
    {u"GBAutorisationEleveModif", u"Autorisations concernant les étudiants", KEleveModif},
    {u"GBAutorisationSalleModif", u"Autorisations concernant les salles", KSalleModif, true},
    {u"GBAutorisationCoursModif", u"Autorisations concernant les cours", KCoursModif, true},
    {u"GBAutorisationCursusModif", u"Autorisations concernant les cursus", KCursusModif},
    {u"GBAutorisationCalendriers", u"Autorisations concernant les calendriers", KCalendriers},
    {u"GBAutorisationAccesOnglets", u"Groupes de travail", KAccesOnglets, true},
    {u"GBAutorisationNotation", u"Notation", KNotation, true},
    {u"GBAutorisationPanneauLumineux", u"Panneau lumineux", KPanneauLumineux},
};

// The rights whose caption is followed by " (*)".
constexpr Integer KDroitsSecretariat[] = {4, 17, 20, 29, 30, 31, 32, 51, 52, 53, 57, 58, 64, 66, 67, 68, 69, 70, 71, 73, 74};

// The categories that the rows 1-6 of the restricted layout show.
constexpr Integer KCategoriesRestreintes[] = {0, 1, 2, 3, 5, 6};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it, a
// const at namespace scope would stay local to this source.
const std::span<const TypeBoiteDroitsProfil> BoitesDroitsProfil(KBoites);

// The index in this table is also the remembered category number: "Cours" is at 6 and shows on row
// 7.
const std::array<TypeCategorieProfil, 12> CategoriesCompletes{{
    {u"Généralités", bGeneraliteModif},
    {u"Matières", bMatiereModif},
    {u"Enseignants", bProfModif},
    {u"Promotions/TD/Options", bDiplomeModif},
    {u"Etudiants/Parents", bEleveModif},
    {u"Salles", bSalleModif},
    {u"Cours", bCoursModif},
    {u"Cursus/modules", bCursusModif},
    {u"Calendriers", bCalendriers},
    {u"Groupes de travail", bAccesOnglets},
    {u"Notation", bNotation},
    {u"Panneau lumineux", bPanneauLumineux},
}};

// The first six entries must stay in step with KCategoriesRestreintes: "Salles" is at index 4
// here, and the value at index 4 there is 5, its number in the full layout.
const std::array<TypeCategorieProfil, 8> CategoriesRestreintes{{
    {u"Généralités", bGeneraliteModif},
    {u"Matières", bMatiere},
    {u"Enseignants", bProf},
    {u"Promotions", bDiplome},
    {u"Salles", bSalle},
    {u"Cours", bCours},
    {u"Groupes de travail", bAccesOnglets},
    {u"Notation", bNotation},
}};

String LibelleCaseDroit(Integer AIndex) {
  // Guards the table access below; an index out of range gives an empty caption.
  if (AIndex < 0 || AIndex >= NombreDroitsFonctionnels) return String();
  const char16_t* libelle = DefinitionsDroitsFonctionnels[std::size_t(AIndex)].Libelle;
  String texte = libelle != nullptr ? String(libelle) : String();
  if (std::ranges::find(KDroitsSecretariat, AIndex) != std::end(KDroitsSecretariat)) texte += u" (*)";
  return texte;
}

String DecrireModificationsDroits(const TypeDroitsFonctionnels& AAvant, const TypeDroitsFonctionnels& AApres) {
  String texte;
  for (Integer i = 0; i < NombreDroitsFonctionnels; ++i) {
    // Both sets are walked in index order, so the description lists changes by right number and
    // not in the order of the clicks.
    if (AAvant[std::size_t(i)] == AApres[std::size_t(i)]) continue;
    const char16_t* libelle = DefinitionsDroitsFonctionnels[std::size_t(i)].Libelle;
    // A right with a null or empty caption is named by its number, so that its change still shows
    // in the text.
    const String nom = libelle != nullptr && *libelle != u'\0' ? String(libelle) : u"droit n°" + IntToStr(i);
    if (!texte.empty()) texte += u"; ";
    texte += nom + (AApres[std::size_t(i)] ? u" : non → oui" : u" : oui → non");
  }
  return texte;
}

Integer LigneDeCategorie(bool AComplete, Integer& ACategorie) {
  if (AComplete) {
    // The caller's variable is corrected too, so a value such as 12 becomes 0 and gives row 1,
    // while 11 gives row 12.
    if (ACategorie < 0 || ACategorie > 11) ACategorie = 0;
    return ACategorie + 1;
  }
  // The row is the position of the category in the list plus one: 5 is found at index 4 and gives
  // row 5. Category 4 has no row in this layout, so it falls back to 0 and row 1.
  const auto* trouvee = std::ranges::find(KCategoriesRestreintes, ACategorie);
  if (trouvee == std::end(KCategoriesRestreintes)) {
    ACategorie = 0;
    return 1;
  }
  return Integer(trouvee - std::begin(KCategoriesRestreintes)) + 1;
}

Integer CategorieDeLigne(bool AComplete, Integer ALigne) {
  if (AComplete) return ALigne >= 1 && ALigne <= 12 ? ALigne - 1 : 0;
  if (ALigne >= 1 && ALigne <= 6) return KCategoriesRestreintes[ALigne - 1];
  return ALigne == 7 || ALigne == 8 ? 1 : 0;
}

bool CaseDroitActivee(Integer AIndex, const TypeDroitsFonctionnels& ADroits, bool AModifiable) {
  if (!AModifiable) return false;
  // These pairs mirror the clearing done by BasculerCaseDroit. Change both together, or a
  // dependent right could stay held behind a disabled box.
  switch (AIndex) {
    case 6:
    case 9:
      return ADroits[5];
    case 33:
    case 34:
      return ADroits[0];
    case 58:
      return ADroits[57];
    default:
      return true;
  }
}

bool EstDroitAcces(Integer AIndex) { return AIndex >= 51 && AIndex <= 55; }

namespace {

// Tells whether an access right other than AIndex is held. An AIndex outside 51 to 55, such as -1
// or 75, excludes nothing, so the answer then covers the whole range.
bool AutreDroitAcces(const TypeDroitsFonctionnels& ADroits, Integer AIndex) {
  for (Integer i = 51; i <= 55; ++i)
    if (i != AIndex && ADroits[std::size_t(i)]) return true;
  return false;
}

}  // namespace

bool BasculerCaseDroit(const TypeCaseDroitProfil& ACase, bool AEtat, bool AAccesPlanningsActive,
                       TypeDroitsFonctionnels& ADroits, bool& ARecocher) {
  ARecocher = false;
  // Kept for the final comparison, because one click can touch several rights and a refused one
  // may still end up granting 52.
  const TypeDroitsFonctionnels avant = ADroits;
  // With 53 as the sole access right, unchecking it is refused and nothing changes. With none
  // held, unchecking 75 is refused too, but 52 is then granted if its box is enabled, and the
  // answer is true.
  if (EstDroitAcces(ACase.Index) || ACase.Index == IndexLettreMotDePasse) {
    // Checking always keeps an access right; unchecking needs another one held.
    if (AEtat || AutreDroitAcces(ADroits, ACase.Index))
      ADroits[std::size_t(ACase.Index)] = AEtat;
    else
      ARecocher = true;
    if (!AutreDroitAcces(ADroits, -1) && AAccesPlanningsActive) ADroits[IndexAccesPlannings] = true;
    return ADroits != avant;
  }
  ADroits[std::size_t(ACase.Index)] = AEtat;
  if (ACase.IndexAssocie >= 0) ADroits[std::size_t(ACase.IndexAssocie)] = AEtat;
  // Dependents are cleared with the right they need, but checking it again does not bring them
  // back: after 0 goes off and on, 33 and 34 remain off.
  if (!AEtat) {
    switch (ACase.Index) {
      case 0:
        ADroits[33] = ADroits[34] = false;
        break;
      case 5:
        ADroits[6] = ADroits[9] = false;
        break;
      case 57:
        ADroits[58] = false;
        break;
      default:
        break;
    }
  }
  return ADroits != avant;
}
