/*
 * Keeps the locked flag, the activity monitor and the kept user in step. A change of state sets
 * FVerrouille, then stops or starts the monitor, then raises the event, so a listener that asks
 * already reads the new state. The monitor's time-out queues a treatment that locks later, or
 * locks directly when no queue is published. The user is kept as an identifier and looked up again
 * in the published user base at each question. The functions at the end derive the menu choices,
 * countdown text and button look from their arguments and the resource texts alone.
 */
#include "application/verrouillage/VerrouillageAdministration.h"

#include <cmath>

#include "application/differes/GestionTraitementDiffere.h"
#include "application/verrouillage/TraitementVerrouillageDiffere.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

// These labels are paired by hand with the seconds in ChoixDelais: a changed delay needs both
// changed.
RESOURCESTRING(VerrouillageAdmin_RS_Delai3Minutes, u"3 min");
RESOURCESTRING(VerrouillageAdmin_RS_Delai5Minutes, u"5 min");
RESOURCESTRING(VerrouillageAdmin_RS_Delai10Minutes, u"10 min");
RESOURCESTRING(VerrouillageAdmin_RS_Delai20Minutes, u"20 min");
RESOURCESTRING(VerrouillageAdmin_RS_Delai30Minutes, u"30 min");
RESOURCESTRING(VerrouillageAdmin_RS_Delai60Minutes, u"60 min");
RESOURCESTRING(VerrouillageAdmin_RS_Deverrouiller, u"Déverrouiller l'accès à l'application.");
RESOURCESTRING(VerrouillageAdmin_RS_Verrouiller, u"Verrouiller l'accès à l'application.");
RESOURCESTRING(VerrouillageAdmin_RS_ParametrerDelai,
               u"Clic droit pour paramétrer le délais de verrouillage automatique.");

namespace {

// Null when no user base is published, which callers must test. The table is borrowed, so it is
// fetched for each use and not stored.
TXiUtilisateur* TableUtilisateurs() {
  Ref<IAccesBaseUtilisateurs> base;
  return EssayerObtenirIAccesBaseUtilisateurs(base) ? base->XiUtilisateur() : nullptr;
}

}  // namespace

TVerrouillageApplicationSV::TVerrouillageApplicationSV(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true),
      FEvenement(Creer<TObjInvocateurMultiplePtrMethode<const TNotificationChangementVerrouillageIU_Marque*, bool>>()) {
  // The callback holds a bare this: a counted reference kept by the monitor, which this object
  // itself holds, would keep both alive for ever.
  FControleur = Ref<TControleurActiviteUtilisateur>(
      Creer<TControleurActiviteUtilisateur>(std::move(AParametres), 0, [this] { SurDelaiEcoule(); }));
}

void TVerrouillageApplicationSV::SetVerrouille(bool AValeur) {
  if (AValeur == FVerrouille) return;
  FVerrouille = AValeur;
  try {
    if (AValeur)
      FControleur->Arreter();
    else
      FControleur->Demarrer();
  } catch (...) {
    // The new state is announced even when the monitor failed.
    Annoncer(AValeur);
    // The caller still learns that the monitor failed, after the listeners have followed the new
    // state.
    throw;
  }
  Annoncer(AValeur);
}

void TVerrouillageApplicationSV::VerrouillerMaintenant() {
  // No test of the current state, so the event is raised even when already locked. The kept user
  // is left as it is.
  FVerrouille = true;
  FControleur->Arreter();
  Annoncer(true);
}

void TVerrouillageApplicationSV::SetDelai(Cardinal ASecondes) {
  FControleur->SetDelai(ASecondes);
  FControleur->Demarrer();
}

void TVerrouillageApplicationSV::SurveillerActivite(bool AValeur) {
  if (AValeur)
    FControleur->Demarrer();
  else
    FControleur->Arreter();
}

void TVerrouillageApplicationSV::GarderFenetre(const void* AFenetre, std::function<bool()> AAbandonSaisie) {
  // Both values are read when the delay runs out: a later call affects the next treatment, not one
  // already queued.
  FFenetreGardee = AFenetre;
  FAbandonSaisie = std::move(AAbandonSaisie);
}

void TVerrouillageApplicationSV::ChoisirDelai(Cardinal ASecondes) {
  // Picking the current delay neither saves it nor restarts the countdown.
  if (ASecondes != FControleur->Delai()) SetDelai(ASecondes);
}

Cardinal TVerrouillageApplicationSV::Utilisateur() {
  TXiUtilisateur* table = TableUtilisateurs();
  return table != nullptr && FIdentUtilisateur != 0 ? table->NumeroParIdent(FIdentUtilisateur) : 0;
}

void TVerrouillageApplicationSV::SetUtilisateur(Cardinal ANumeroUtilisateur) {
  TXiUtilisateur* table = TableUtilisateurs();
  FIdentUtilisateur = table != nullptr && ANumeroUtilisateur != 0 ? table->IdentParNumero(ANumeroUtilisateur) : 0;
  // Replacing one user by another while unlocked is no change of state: no event is raised and the
  // monitor is not restarted.
  SetVerrouille(FIdentUtilisateur == 0);
}

String TVerrouillageApplicationSV::LoginUtilisateur() {
  TXiUtilisateur* table = TableUtilisateurs();
  TypeLoginChiffre login;
  if (table == nullptr || FIdentUtilisateur == 0 || !table->LoginDIdent(FIdentUtilisateur, login)) return String();
  return login.GetValeur();
}

void TVerrouillageApplicationSV::Annoncer(bool AValeur) { FEvenement->Instance()(nullptr, AValeur); }

void TVerrouillageApplicationSV::SurDelaiEcoule() {
  Ref<IGestionTraitementDiffere> differes;
  if (!EssayerObtenirIGestionTraitementDiffere(differes)) {
    VerrouillerMaintenant();
    return;
  }
  // The treatment holds a reference to this object, which therefore outlives the wait in the
  // queue.
  Ref<ITraitementDiffere> verrouillage(Creer<TTraitementVerrouillageDiffere>(
      Ref<IVerrouillageAdministrationAuthentification>(this), RangementParDefaut(FFenetreGardee, FAbandonSaisie)));
  differes->AjouterTraitement(verrouillage.get());
}

std::vector<TChoixDelai> ChoixDelais() {
  return {{180, VerrouillageAdmin_RS_Delai3Minutes.Texte()},  {300, VerrouillageAdmin_RS_Delai5Minutes.Texte()},
          {600, VerrouillageAdmin_RS_Delai10Minutes.Texte()}, {1200, VerrouillageAdmin_RS_Delai20Minutes.Texte()},
          {1800, VerrouillageAdmin_RS_Delai30Minutes.Texte()}, {3600, VerrouillageAdmin_RS_Delai60Minutes.Texte()}};
}

String TexteDelaiAvantVerrouillage(bool AVerrouille, bool AControleurActif, TDateTime AMaintenant,
                                   TDateTime AHeureVerrouillage) {
  if (AVerrouille || !AControleurActif) return u"off";
  // Whole seconds left, never negative.
  const double reste = (AHeureVerrouillage - AMaintenant) * 86400.0;
  // Dates count in days, hence the 86400. The small addition absorbs rounding: 299.9999999 s
  // counts as 300 and shows "05'00''", not "04'59''".
  const Int64 secondes = reste > 0 ? static_cast<Int64>(std::floor(reste + 1e-6)) : 0;
  auto deux = [](Int64 AValeur) { return Format(u"%.2d", {static_cast<Integer>(AValeur)}); };
  if (secondes < 3600) return deux(secondes / 60) + u"'" + deux(secondes % 60) + u"''";
  // From one hour up the seconds are dropped: 3599 s gives "59'59''", 3600 s "01:00" and 5400 s
  // "01:30".
  return deux(secondes / 3600) + u":" + deux((secondes / 60) % 60);
}

TEtatBoutonVerrouillage EtatBoutonVerrouillage(bool AVerrouille) {
  const String suite = String(u"\r\n") + VerrouillageAdmin_RS_ParametrerDelai.Texte();
  // Picture and hint name the action on offer, not the state: a locked application shows
  // "Deverrouiller".
  if (AVerrouille) return {u"VerrouillerApplicationDeverrouiller", VerrouillageAdmin_RS_Deverrouiller.Texte() + suite};
  return {u"VerrouillerApplication", VerrouillageAdmin_RS_Verrouiller.Texte() + suite};
}
