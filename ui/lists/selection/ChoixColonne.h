#pragma once
// TColonne: the description of one column of a list a screen lets the user arrange: its
// identifier, its number in the list, its long and short names, its place (Rang, from 1), its
// visibility and width. TListeColonnes holds them. Main thread only.
#include <memory>
#include <string>
#include <vector>

class TColonne {
 public:
  std::u16string NomIdent;
  int Numero = 0;
  std::u16string NomLong;
  std::u16string NomCourt;
  int Rang = 0;
  bool Visible = true;
  bool Cachee = false;
  int Largeur = 0;
  int LargeurParDefaut = 0;
  bool ToujoursVisible = false;
  int OrdreEditable = 0;
};

class TListeColonnes {
 public:
  TColonne& Ajouter(int ANumero, const std::u16string& ANomLong, const std::u16string& ANomCourt, int ALargeur);
  int Count() const { return static_cast<int>(FColonnes.size()); }
  TColonne& Items(int I) const { return *FColonnes[static_cast<std::size_t>(I)]; }
  // Nil when none has that number.
  TColonne* ColonneDeNumero(int ANumero) const;

 private:
  std::vector<std::unique_ptr<TColonne>> FColonnes;
};
