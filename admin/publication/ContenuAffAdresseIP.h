#pragma once
// TContenuAffAdresseIP: the content of a one-column selection list that shows and edits the local
// IP addresses of one data server or of one secondary server of the published user base. Every
// stored list is a sorted set of texts (no duplicates); an address is checked as IPv4, its spaces
// taken out, before it reaches the user base. A refused change leaves the stored list as it was
// and the list shows the stored list again. A disabled list, or an element that no longer exists,
// shows no row. Main thread only.
#include <vector>

#include "ui/lists/selection/ContenuSelec.h"

class TContenuAffAdresseIP : public TContenuSelec {
  DECLARE_CLASS(TContenuAffAdresseIP, TContenuSelec)

 public:
  // The column the list shows.
  static constexpr int KColonneAdresse = 0;

  // The element shown: a data server, or (ANumeroServeurDonnees 0) a secondary server.
  void SetServeurDonnees(Cardinal ANumeroServeurDonnees);
  void SetServeurSecondaire(Cardinal ANumeroServeurSecondaire);
  Cardinal NumeroServeurDonnees() const { return FNumeroServeurDonnees; }
  Cardinal NumeroServeurSecondaire() const { return FNumeroServeurSecondaire; }
  // The addresses as last read, one row each.
  const std::vector<String>& Adresses() const { return FAdresses; }

  bool Valider(TListeSelec*, const TLignesSelec&, const TLignesSelec&) override { return true; }
  // Reads the addresses again (none while the list is disabled).
  bool Remplir(TListeSelec* Liste, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) override;
  void Initialiser(TListeSelec* Liste) override;
  void GetTexteCellule(TListeSelec* Liste, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) override;
  void GetTitreColonne(TListeSelec* Liste, int Colonne, std::u16string& Texte) override;
  // The addresses of the rows, joined by ", ".
  void GetTexteSuppression(TListeSelec* Liste, const TLignesSelec& Lignes, std::u16string& Texte) override;
  // An entry over the cell; the row's address replaced, the list refreshed.
  bool EditerCellule(TListeSelec* Liste, TypeModeEditionSelec Mode, int& Ligne, int Colonne, const TRect& R) override;
  // At cValidationDebut: an entry over the creation row, the address added.
  void Creer(TListeSelec* Liste, TypeEtatValidation Etat) override;
  // The stored list becomes the addresses of the other rows.
  bool Supprimer(TListeSelec* Liste, const TLignesSelec& Lignes) override;

 protected:
  ~TContenuAffAdresseIP() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void Lire(TListeSelec* Liste);
  // The stored addresses of the element (read again); false when it no longer exists.
  bool LireStockees(std::vector<String>& AAdresses) const;
  // The service's answer.
  bool Stocker(const std::vector<String>& AAdresses) const;

  Cardinal FNumeroServeurDonnees = 0;
  Cardinal FNumeroServeurSecondaire = 0;
  std::vector<String> FAdresses;
};
