/*
 * Passes each event to an HTML journal and a system log journal, held in an array indexed by kind.
 * CreerJournaux must come before the declarations, which reach only the journals that exist and
 * are not kept for later ones; calling it again starts from new journals without them. The active
 * flags gate Ecrire alone, so a disabled journal still receives categories and levels and can be
 * displayed.
 */
#include "web/journaux/Journaux.h"

#include "web/journaux/JournalEvenementsHTML.h"
#include "web/journaux/JournalEvenementsWindows.h"

TJournaux::TJournaux(const String& ADossierApplication)
    : TObjetInterfacable(true), FDossierApplication(ADossierApplication) {}

void TJournaux::CreerJournaux() {
  // The HTML class inherits IJournalEvenements twice, through its base and through
  // IJournalEvenementsFichier; the cast picks one path, as a direct conversion would be ambiguous.
  FJournaux[GJE_HTML] = Ref<IJournalEvenements>(
      static_cast<TCustomJournalEvenements*>(Creer<TJournalEvenementsHTML>(FDossierApplication, String(), String())));
  FJournaux[GJE_Windows] =
      Ref<IJournalEvenements>(static_cast<TCustomJournalEvenements*>(Creer<TJournalEvenementsWindows>()));
}

void TJournaux::Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
                       Cardinal ANiveau) {
  for (int g = 0; g < kNbGenresJournalEvenement; ++g)
    if (FJournaux[g] && FActifs[g]) FJournaux[g]->Ecrire(ACategorie, APriorite, AInfos, ADetail, ANiveau);
}

void TJournaux::DeclarerCategorie(const String& ACle, const String& ANom, const String& ADescription,
                                  Integer AIDMessages, bool AObligatoire, Cardinal ANiveauActivationMax,
                                  Cardinal ANiveauActivation) {
  for (auto& j : FJournaux)
    if (j) j->DeclarerCategorie(ACle, ANom, ADescription, AIDMessages, AObligatoire, ANiveauActivationMax, ANiveauActivation);
}

void TJournaux::SetNiveauActivation(const String& ACle, Cardinal ANiveau) {
  for (auto& j : FJournaux)
    if (j) j->SetNiveauActivation(ACle, ANiveau);
}

void TJournaux::SetJournalActif(TypeGenreJournalEvenement AGenre, bool AActif) {
  // A kind from outside may hold any integer, so it is checked before it indexes the array; a bad
  // one is ignored.
  if (GenreValide(AGenre)) FActifs[AGenre] = AActif;
}

Ref<IJournalEvenements> TJournaux::GetJournal(TypeGenreJournalEvenement AGenre) {
  return GenreValide(AGenre) ? FJournaux[AGenre] : Ref<IJournalEvenements>();
}

String TJournaux::GetNomFichier(TypeGenreJournalEvenement AGenre) {
  Ref<IJournalEvenementsFichier> f = Supports<IJournalEvenementsFichier>(GetJournal(AGenre));
  return f ? f->GetNomFichier() : String();
}

// The system log journal does not offer the file interface and yields null. The stream remains the
// journal's: callers must not free it.
TStream* TJournaux::GetFlux(TypeGenreJournalEvenement AGenre) {
  Ref<IJournalEvenementsFichier> f = Supports<IJournalEvenementsFichier>(GetJournal(AGenre));
  return f ? f->GetFlux() : nullptr;
}

void TJournaux::Afficher(TypeGenreJournalEvenement AGenre) {
  if (Ref<IJournalEvenements> j = GetJournal(AGenre)) j->Afficher();
}
