/*
 * Feeds a selection list with the local IP addresses of one server, either a data server or a
 * secondary one, and writes the user's changes back. One of the two server setters has to run
 * before anything is read or stored. Lire copies the stored addresses into FAdresses, whose index
 * is the row number that the display, edit and delete callbacks receive. A change never touches
 * FAdresses directly: it builds a complete new list, uses a set to catch duplicates, and hands
 * that list to Stocker.
 */
#include "admin/publication/ContenuAffAdresseIP.h"

#include <algorithm>

#include "admin/publication/SaisiePort.h"
#include "application/messages/MessagesSimples.h"
#include "comm/fil/IPAddress.h"
#include "foundation/conteneurs/TypeEnsemble.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/facades/FacadesServicesServeurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ContenuAffAdresseIP_RS_AdresseIP, u"Adresse IP");
RESOURCESTRING(ContenuAffAdresseIP_RS_AdresseInvalide, u"Cette adresse IP n'est pas valide !");
RESOURCESTRING(ContenuAffAdresseIP_RS_DejaDansLaListe, u"L'adresse IP est déjà dans la liste");
RESOURCESTRING(ContenuAffAdresseIP_RS_SuppressionImpossible, u"Impossible de supprimer cette adresse IP");
RESOURCESTRING(ContenuAffAdresseIP_RS_TitreModification, u"Modification impossible !");
RESOURCESTRING(ContenuAffAdresseIP_RS_TitreCreation, u"Création impossible !");
RESOURCESTRING(ContenuAffAdresseIP_RS_TitreSuppression, u"Suppression impossible !");
// The first %s takes the server's name, the second the complete new list joined with commas.
RESOURCESTRING(ContenuAffAdresseIP_RS_JAdresses, u"Modification des adresses locales de %s : %s");

namespace {

constexpr int KLongueurMaxAdresse = 255;

// Moves the rectangle by 2 to the right and down without resizing it: (10, 20, 110, 40) becomes
// (12, 22, 112, 42).
TRect Decale(const TRect& R) { return Rect(R.Left + 2, R.Top + 2, R.Right + 2, R.Bottom + 2); }

// The address typed over ARect of AControle, without its spaces; false when the entry was cancelled
// or the text is no IPv4 address (said).
bool SaisirAdresse(TWinControl* AControle, const TRect& ARect, String& AAdresse) {
  std::u16string texte = AAdresse;
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  if (!SaisirTexteSurPlace(AControle, Decale(ARect), KLongueurMaxAdresse, true, true, nullptr, touche, texte, nullptr, true))
    return false;
  // The caller's string is overwritten before the check below, so callers pass a copy and drop it
  // when the result is false.
  AAdresse = SansEspaces(texte);
  if (TIPAddress::TryParse(AAdresse)) {
    AfficherErreur(ContenuAffAdresseIP_RS_AdresseInvalide.Texte());
    return false;
  }
  return true;
}

}  // namespace

// Zeroing the other number keeps a single target, since a non-zero data server number wins in both
// LireStockees and Stocker. FAdresses keeps its former rows until the next Lire.
void TContenuAffAdresseIP::SetServeurDonnees(Cardinal ANumeroServeurDonnees) {
  FNumeroServeurDonnees = ANumeroServeurDonnees;
  FNumeroServeurSecondaire = 0;
}

void TContenuAffAdresseIP::SetServeurSecondaire(Cardinal ANumeroServeurSecondaire) {
  FNumeroServeurDonnees = 0;
  FNumeroServeurSecondaire = ANumeroServeurSecondaire;
}

// The output is cleared first, so a missing table, an unknown server or no chosen server yields
// false with an empty list.
bool TContenuAffAdresseIP::LireStockees(std::vector<String>& AAdresses) const {
  AAdresses.clear();
  if (FNumeroServeurDonnees != 0) {
    TXiServeurDonnees* table = GetXiServeurDonnees();
    TypeServeurDonnees serveur{};
    if (table == nullptr || !table->LireArticleSiExiste(FNumeroServeurDonnees, serveur)) return false;
    AAdresses = serveur.ParametresPublication.AdressesIPLocale;
    return true;
  }
  TXiServeurSecondaire* table = GetXiServeurSecondaire();
  TypeServeurSecondaire serveur{};
  if (table == nullptr || FNumeroServeurSecondaire == 0 || !table->LireArticleSiExiste(FNumeroServeurSecondaire, serveur))
    return false;
  AAdresses = serveur.ParametresPublication.AdressesIPLocale;
  return true;
}

// Takes the full list, not a difference. The joined text serves the journal entry only; the
// modification itself receives the separate addresses.
bool TContenuAffAdresseIP::Stocker(const std::vector<String>& AAdresses) const {
  String liste;
  for (const String& adresse : AAdresses) liste += (liste.empty() ? String() : String(u", ")) + adresse;
  if (FNumeroServeurDonnees != 0)
    return JournaliserActionFenetre(ModifierAdressesIpLocalesServeurDonnees(FNumeroServeurDonnees, AAdresses),
                                    Format(ContenuAffAdresseIP_RS_JAdresses.Texte(), {NomPlanningJournal(FNumeroServeurDonnees), liste}));
  // This record is read just for the published name quoted in the journal; the modification below
  // is attempted whether or not it was found.
  TypeServeurSecondaire serveur{};
  TXiServeurSecondaire* table = GetXiServeurSecondaire();
  if (table != nullptr) table->LireArticleSiExiste(FNumeroServeurSecondaire, serveur);
  return JournaliserActionFenetre(ModifierAdressesIpLocalesDonneesServeurSecondaire(FNumeroServeurSecondaire, AAdresses),
                                  Format(ContenuAffAdresseIP_RS_JAdresses.Texte(), {serveur.NomPublie, liste}));
}

// A disabled list shows no rows, because FAdresses is emptied before the return. A null list does
// not prevent the reading.
void TContenuAffAdresseIP::Lire(TListeSelec* Liste) {
  FAdresses.clear();
  if (Liste != nullptr && !Liste->Enabled()) return;
  LireStockees(FAdresses);
}

void TContenuAffAdresseIP::Initialiser(TListeSelec* Liste) { Lire(Liste); }

// Rereads the stored addresses at each filling, so the row count and the texts served afterwards
// come from the same FAdresses.
bool TContenuAffAdresseIP::Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool) {
  Lire(Liste);
  Plus.clear();
  Moins.clear();
  NbLignes = static_cast<int>(FAdresses.size());
  return false;
}

void TContenuAffAdresseIP::GetTexteCellule(TListeSelec*, int, int Ligne, TypeFondCellule&, std::u16string& Texte) {
  Texte.clear();
  if (Ligne >= 0 && Ligne < static_cast<int>(FAdresses.size())) Texte = FAdresses[static_cast<size_t>(Ligne)];
}

void TContenuAffAdresseIP::GetTitreColonne(TListeSelec*, int, std::u16string& Texte) {
  Texte = ContenuAffAdresseIP_RS_AdresseIP.Texte();
}

// Names the addresses about to be deleted, skipping row numbers outside FAdresses: rows 0 and 2 of
// A, B, C give "A, C".
void TContenuAffAdresseIP::GetTexteSuppression(TListeSelec*, const TLignesSelec& Lignes, std::u16string& Texte) {
  Texte.clear();
  for (int ligne : Lignes) {
    if (ligne < 0 || ligne >= static_cast<int>(FAdresses.size())) continue;
    if (!Texte.empty()) Texte += u", ";
    Texte += FAdresses[static_cast<size_t>(ligne)];
  }
}

bool TContenuAffAdresseIP::EditerCellule(TListeSelec* Liste, TypeModeEditionSelec, int& Ligne, int, const TRect& R) {
  if (Ligne < 0 || Ligne >= static_cast<int>(FAdresses.size())) return false;
  const String avant = FAdresses[static_cast<size_t>(Ligne)];
  String adresse = avant;
  if (!SaisirAdresse(Liste, R, adresse)) return false;
  // An unchanged entry ends here, with nothing stored and nothing journalled.
  if (adresse == avant) return false;
  std::vector<String> adresses = FAdresses;
  adresses[static_cast<size_t>(Ligne)] = adresse;
  // The set drops repeats, so a smaller count reveals a duplicate: changing B to A in the list A,
  // B leaves 1 item against 2 rows, and Stocker is not called.
  TypeEnsembleString ensemble;
  ensemble.AddNotSorted(std::span<const String>(adresses));
  // An address that would appear twice refuses the change.
  const bool stocke = ensemble.Count() == static_cast<Integer>(adresses.size()) && Stocker(ensemble.Items());
  if (!stocke)
    AfficherInformationAvecTitre(ContenuAffAdresseIP_RS_DejaDansLaListe.Texte(), ContenuAffAdresseIP_RS_TitreModification.Texte());
  // Runs after a refusal as well as after a success.
  Liste->Actualiser(true);
  return stocke;
}

// Only the opening step of the validation does any work; other states return at once.
void TContenuAffAdresseIP::Creer(TListeSelec* Liste, TypeEtatValidation Etat) {
  if (Etat != TypeEtatValidation::cValidationDebut) return;
  TWinControl& grille = Liste->ListeChoix().Liste();
  String adresse;
  // The entry is placed over row -1, outside the address rows, which start at 0.
  if (!SaisirAdresse(&grille, Liste->RectCellule(-1, KColonneAdresse), adresse)) return;
  std::vector<String> stockees;
  // The duplicate test works on the addresses stored at this moment, not on the rows loaded
  // earlier in FAdresses.
  LireStockees(stockees);
  TypeEnsembleString ensemble;
  ensemble.AddNotSorted(std::span<const String>(stockees));
  if (!ensemble.Add(adresse)) {
    AfficherInformationAvecTitre(ContenuAffAdresseIP_RS_DejaDansLaListe.Texte(), ContenuAffAdresseIP_RS_TitreCreation.Texte());
    return;
  }
  if (!Stocker(ensemble.Items()))
    AfficherInformationAvecTitre(ContenuAffAdresseIP_RS_DejaDansLaListe.Texte(), ContenuAffAdresseIP_RS_TitreCreation.Texte());
  Liste->Actualiser(true);
}

// Stores what is left instead of removing items: deleting row 1 of A, B, C stores A and C, and
// selecting every row stores an empty list. Row numbers refer to FAdresses as last loaded, so it
// must not be reloaded before this loop.
bool TContenuAffAdresseIP::Supprimer(TListeSelec*, const TLignesSelec& Lignes) {
  TypeEnsembleString restantes;
  for (size_t i = 0; i < FAdresses.size(); ++i)
    if (std::find(Lignes.begin(), Lignes.end(), static_cast<int>(i)) == Lignes.end()) restantes.Add(FAdresses[i]);
  if (Stocker(restantes.Items())) return true;
  AfficherInformationAvecTitre(ContenuAffAdresseIP_RS_SuppressionImpossible.Texte(), ContenuAffAdresseIP_RS_TitreSuppression.Texte());
  return false;
}
