#pragma once
// The text import window of the built controller driven with xdotool on a screen of 1024 × 768: a
// file of users, one a line after its header, chosen in the file dialog opened from the users list
// ("Import texte"), its four columns mapped with the fields' menu, then "Importer". Free of the test
// framework: the benchmarks use it too.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"

namespace e2e {

// The users tab and its "Import texte" button; in the import window, the first column's title and
// "Importer".
constexpr int KOngletImportX = 240, KOngletImportY = 222;
constexpr int KBoutonImportTexteX = 864, KBoutonImportTexteY = 675;
constexpr int KColonneX = 224, KColonneLargeur = 129, KTitreY = 311;
constexpr int KImporterX = 773, KImporterY = 647;
// The file chooser's title (xdotool matches bytes: no accented letter).
constexpr const char* KTitreChoixFichier = "^Choisissez le fichier";
// In the fields' menu under a column title: the items' height from its first field.
constexpr int KMenuNomY = 418, KMenuPrenomY = 439, KMenuLoginY = 502, KMenuMotDePasseY = 523;

// The field at AItemY of the menu of the column AColonne (from 0).
inline void AssocierColonne(const essai::TXvfb& AXvfb, int AColonne, int AItemY) {
  const int titreX = KColonneX + AColonne * KColonneLargeur;
  Cliquer(AXvfb, titreX, KTitreY);
  Cliquer(AXvfb, titreX - 44, AItemY);
}

// The file AFichier of users imported through the window: line i + 1 holds user i,
// "Nom<i>;u<i, 5 digits>;Prénom<i>;Passe#<i, 5 digits>", after the header "Nom;Login;Prenom;Passe".
struct ImportUtilisateursFenetre {
  std::string Fichier;

  static std::string Numero(int i) {
    char texte[12];
    std::snprintf(texte, sizeof texte, "%05d", i);
    return texte;
  }
  static std::string Login(int i) { return "u" + Numero(i); }
  static std::string MotDePasse(int i) { return "Passe#" + Numero(i); }
  // The file of ANombre users.
  void Ecrire(int ANombre) const {
    std::ofstream sortie(Fichier, std::ios::binary);
    sortie << "Nom;Login;Prenom;Passe\n";
    for (int i = 1; i <= ANombre; ++i) sortie << "Nom" << i << ";" << Login(i) << ";Prénom" << i << ";" << MotDePasse(i) << "\n";
  }
  // From the unlocked window's screen AActive: the users tab, "Import texte", the file's path typed
  // in the file dialog, its four columns mapped; the screen then (none when one did not come).
  std::optional<TBitmap> Ouvrir(const essai::TXvfb& AXvfb, const TBitmap& AActive) const {
    Cliquer(AXvfb, KOngletImportX, KOngletImportY);
    const std::optional<TBitmap> liste = EcranSuivant(AXvfb.Affichage(), {&AActive});
    if (!liste) return std::nullopt;
    Cliquer(AXvfb, KBoutonImportTexteX, KBoutonImportTexteY);
    const auto dialogueMontre = [&](const TBitmap&) {
      return Xdotool(AXvfb, {"search", "--onlyvisible", "--name", KTitreChoixFichier}).Reussi();
    };
    const std::optional<TBitmap> dialogue = EcranSuivant(AXvfb.Affichage(), {&*liste}, dialogueMontre);
    if (!dialogue || !dialogueMontre(*dialogue) || !ChoisirFichier(AXvfb, KTitreChoixFichier, Fichier)) return std::nullopt;
    const std::optional<TBitmap> fenetre = EcranSuivant(AXvfb.Affichage(), {&*dialogue});
    if (!fenetre) return std::nullopt;
    AssocierColonne(AXvfb, 0, KMenuNomY);
    AssocierColonne(AXvfb, 1, KMenuLoginY);
    AssocierColonne(AXvfb, 2, KMenuPrenomY);
    AssocierColonne(AXvfb, 3, KMenuMotDePasseY);
    return EcranSuivant(AXvfb.Affichage(), {&*fenetre});
  }
  // The import's line of the administration journal, followed by what it did.
  std::string LigneJournal() const { return "Import des utilisateurs depuis " + Fichier + " : "; }
  // The same once ANombre users were added.
  std::string LigneJournalAjoutes(int ANombre) const {
    return LigneJournal() + "- " + std::to_string(ANombre) + " utilisateurs ont été ajoutés";
  }
};

// The identification and authentication of ALogin with that password over the loopback to APort:
// whether it is let in.
inline bool Authentifie(int APort, const std::string& ALogin, const std::string& AMotDePasse) {
  essai::ClientBloquant client(static_cast<Word>(APort));
  client.DelaiMs = 60'000;
  const auto ident = essai::AnnoncerClient(client);
  if (!ident) return false;
  essai::ClientLogin etat;
  etat.CleIdentifiants = essai::CleIdentifiants(Utf8Decode(ALogin), Utf8Decode(AMotDePasse), u"", u"");
  const auto a = essai::Authentifier(client, *ident, etat, Utf8Decode(ALogin));
  return a && a->Resultat == LoginOk && etat.PreuveValide(a->Preuve);
}

}  // namespace e2e
