/*
 * Describes the print and debug options in constant tables, one row per record field, and uses the
 * same rows both to set initial values and to bind the fields to an options wrapper. The values
 * live in two process-wide records; the wrappers bind to those records, not to copies.
 * ChargerOptionsApplicationSV ties it together: for each record it writes the initial values first
 * and then applies the option file over them.
 */
#include "admin/apparence/OptionsApplicationSV.h"

#include "foundation/support/OptionsLibrairies.h"

namespace {

// R is the record and T the type of the field, so one table holds fields of a single type; the
// debug record therefore needs a Boolean table and an integer table.
template <class T, class R>
struct TOptionSV {
  // Given to Bind as the option's key. It is independent of the field's name: "Espace mobile
  // appariteur" goes with EspaceMobileAppariteur.
  const char16_t* Cle;
  // A pointer to member names the field without fixing the object, so the same row serves the
  // process's record and the local one in OptionsDebugSVInitiales.
  T R::*Champ;
  T Defaut;
  // The debug record's second initial set (the print record has none).
  T Second;
  const char16_t* Description;
};

using TBooleenImpression = TOptionSV<bool, TypeOptionsImpressionSV>;
// The fourth column repeats the default and is not read for this record, since its one call of
// Initialiser passes false.
const TBooleenImpression KOptionsImpression[] = {
    {u"TraceCadre", &TypeOptionsImpressionSV::TraceCadre, false, false, u"trace les cadres d'impression"},
    {u"ReinitialisationParametres", &TypeOptionsImpressionSV::ReinitialisationParametres, false, false,
     u"Réinitialise parametres à chaque ouverture de fiche d'impression"},
};

using TD = TypeOptionsDebugSV;
using TBooleenDebug = TOptionSV<bool, TD>;
using TEntierDebug = TOptionSV<Integer, TD>;
// In the record's order; the integers follow the Booleans.
const TBooleenDebug KBooleensDebug[] = {
    {u"NumeroCoursDansColonne", &TD::NumeroCoursDansColonne, false, true,
     u"Active une colonne dans la liste avec le numéro du cours"},
    {u"NumeroCoursDansBloc", &TD::NumeroCoursDansBloc, false, true, u"Ajoute dans chaque bloc le numéro du cours"},
    {u"NumeroCoursDansFicheCours", &TD::NumeroCoursDansFicheCours, false, true,
     u"Ajoute le numéro du cours et la place du gabarit dans le titre de la fiche cours"},
    {u"AvecColonnesNbLiensEtNbTD", &TD::AvecColonnesNbLiensEtNbTD, false, false,
     u"Affiche le nombre de TD/Options d'une promo, et le nombre de liens dans deux colonnes supplémentaires dans la "
     u"liste des promotions"},
    {u"AvecPanneauLumineux", &TD::AvecPanneauLumineux, false, false, u"Affiche l'onglet panneau lumineux en monoposte"},
    {u"PageDebogageServiceWeb", &TD::PageDebogageServiceWeb, false, true,
     u"Active ou désactive la page de débogage du service web sous /debug"},
    {u"NumeroOrdrePeriodeVisible", &TD::NumeroOrdrePeriodeVisible, false, true,
     u"Affiche ou non le numero d'ordre des periodes dans la liste de calendriers"},
    {u"ColonneOrdreServiceNotationVisible", &TD::ColonneOrdreServiceNotationVisible, false, true,
     u"Ajoute une colonne dans la liste des services de notation indiquant le numero d'ordre"},
    {u"Espace mobile appariteur", &TD::EspaceMobileAppariteur, false, true, u"Activer l'espace mobile appariteur"},
    {u"Tracer pose cours", &TD::TracerPoseCours, false, false,
     u"Tracer dans le journal la pose des cours (sauf simulation). Ralentit."},
    {u"GenrationPourHebergementAvecMessage", &TD::GenrationPourHebergementAvecMessage, false, true,
     u"Affiche un message de compte rendu à la fin de la génération des fichiers pour l'hébergement."},
    {u"GrillesHebdoSynchronisentGabarit", &TD::GrillesHebdoSynchronisentGabarit, false, false,
     u"Propose allumage des séances sur cours mobiles grille hebdo"},
};
// Both value columns are equal in these rows, so turning on the library traces changes Booleans
// but none of these integers.
const TEntierDebug KEntiersDebug[] = {
    {u"Timeout résoluteur intégré", &TD::TimeoutResoluteurIntegre, 180, 180,
     u"Timeout pour le résoluteur intégré au placement auto"},
    {u"Max semaines résoluteur express : cumulables", &TD::MaxSemainesResoluteurExpressCumulables, 1, 1,
     u"Max nb semaines pour lancer résoluteur passe 1 (non intégré) sur un cumulable"},
    {u"Max semaines résoluteur express : variables", &TD::MaxSemainesResoluteurExpressVariables, 3, 3,
     u"Max nb semaines pour lancer résoluteur passe 1 (non intégré) sur un variable"},
    {u"Nb max évaluations fenêtre sélection cours", &TD::NbMaxEvaluationsFenetreSelectionCours, 500000, 500000,
     u"Nombre max de liens évalués dans la fenêtre de sélection des cours"},
};

// Binds every option of a table to its field of ARecord, with the default column as default.
template <class T, class R, size_t N>
void Lier(TOptionsWrapper& AWrapper, R& ARecord, const TOptionSV<T, R> (&AOptions)[N], Integer AMode) {
  // The default given to Bind is the first column even when the record started from the second
  // set: with traces on, NumeroCoursDansColonne starts as true while its bound default is false.
  for (const TOptionSV<T, R>& o : AOptions) AWrapper.Bind(o.Cle, ARecord.*o.Champ, AMode, o.Description, o.Defaut);
}

// Writes the fields that have a row and leaves others alone; a field added to a record without a
// row would keep its initialiser from the header and would not be bound.
template <class T, class R, size_t N>
void Initialiser(R& ARecord, const TOptionSV<T, R> (&AOptions)[N], bool ASecondJeu) {
  for (const TOptionSV<T, R>& o : AOptions) ARecord.*o.Champ = ASecondJeu ? o.Second : o.Defaut;
}

}  // namespace

TypeOptionsImpressionSV& OptionsImpressionSV() {
  static TypeOptionsImpressionSV options;
  return options;
}

TypeOptionsDebugSV& OptionsDebugSV() {
  static TypeOptionsDebugSV options;
  return options;
}

// Works on a local record, so asking for either set does not disturb the options in use. With
// ASecondJeu, eight of the twelve Booleans become true; AvecColonnesNbLiensEtNbTD,
// AvecPanneauLumineux, TracerPoseCours and GrillesHebdoSynchronisentGabarit stay false.
TypeOptionsDebugSV OptionsDebugSVInitiales(bool ASecondJeu) {
  TypeOptionsDebugSV options;
  Initialiser(options, KBooleensDebug, ASecondJeu);
  Initialiser(options, KEntiersDebug, ASecondJeu);
  return options;
}

TOptionsWrapperImpressionSV::TOptionsWrapperImpressionSV() {
  FNomOptions = u"Options SV Impression";
  // A virtual call made from a constructor runs this class's own version, so a class derived from
  // this one would have to bind its additional options itself.
  BindOptions(0);
}

void TOptionsWrapperImpressionSV::BindOptions(Integer AMode) { Lier(*this, OptionsImpressionSV(), KOptionsImpression, AMode); }

TOptionsWrapperDebug::TOptionsWrapperDebug() {
  FNomOptions = u"Options SV Debug";
  BindOptions(0);
}

void TOptionsWrapperDebug::BindOptions(Integer AMode) {
  Lier(*this, OptionsDebugSV(), KBooleensDebug, AMode);
  Lier(*this, OptionsDebugSV(), KEntiersDebug, AMode);
}

void ChargerOptionsApplicationSV() {
  // The initial values have to come before the file is applied; in the reverse order they would
  // overwrite what the file had set.
  Initialiser(OptionsImpressionSV(), KOptionsImpression, false);
  TOptionsWrapper::ChargerDepuisFichier<TOptionsWrapperImpressionSV>();
  // Trace.Actif is read at this moment, so a later change of it does not alter the set chosen. The
  // assignment fills the existing record, the one to which TOptionsWrapperDebug binds.
  OptionsDebugSV() = OptionsDebugSVInitiales(OptionsLibrairies().Trace.Actif);
  TOptionsWrapper::ChargerDepuisFichier<TOptionsWrapperDebug>();
}
