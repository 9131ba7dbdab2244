#pragma once
// TTableElargissementsColonnes: shares free pixels among named columns of a list, in proportion to
// their coefficients, each capped by its maximum: capped entries come first by increasing
// maximum / coefficient, so what a capped column cannot take goes to the columns after it.
#include <limits>
#include <string>
#include <vector>

class TQuilloStringList;

struct TypeElargissementColonne {
  std::u16string Nom;
  int Coeff = 0;
  // 0: no maximum.
  int Maximum = 0;
  double Priorite = 0;
  void Clear() { *this = TypeElargissementColonne(); }
};

class TTableElargissementsColonnes {
 public:
  // A coefficient of 0 is ignored.
  void DefinirElargissement(const std::u16string& ANomColonne, int ACoefficient, int AMaximum);
  // Widens the shown columns of the table; answers the pixels given out.
  int Elargir(TQuilloStringList& AListe, int AEspaceDisponible) const;
  int Count() const { return int(FColonnes.size()); }
  const TypeElargissementColonne& Colonne(int AIndex) const { return FColonnes.at(size_t(AIndex)); }

 private:
  std::vector<TypeElargissementColonne> FColonnes;
};
