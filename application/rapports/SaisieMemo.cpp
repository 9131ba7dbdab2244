/*
 * Packs the arguments into one parameter record and hands it to the published dialog, if there is
 * one and the caller is on the main thread.
 */
#include "application/rapports/SaisieMemo.h"

#include "foundation/support/ThreadPrincipal.h"

bool SaisirMemo(const String& ATitre, const String& ALibelle, Integer AGauche, const String& ATexteAide, bool AActif,
                String& ATexte, Integer ALongueurMaximale, Integer AHaut) {
  Ref<ISaisieMemo> saisie;
  if (!EstThreadPrincipal() || !EssayerObtenirISaisieMemo(saisie)) return false;
  TypeParamSaisieMemo param;
  param.Titre = ATitre;
  param.Libelle = ALibelle;
  param.Gauche = AGauche;
  param.Haut = AHaut;
  param.TexteAide = ATexteAide;
  param.Actif = AActif;
  param.LongueurMaximale = ALongueurMaximale;
  // The dialog edits a copy, so ATexte is unchanged when the user cancels.
  String texte = ATexte;
  if (!saisie->SaisirMemo(param, texte)) return false;
  ATexte = std::move(texte);
  return true;
}
