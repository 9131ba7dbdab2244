#pragma once
// The random tests of the tables keep a model of what a table holds beside it; a transaction level
// of the table is a copy of the model pushed on a stack: opened, it pushes the model; committed, it
// drops the copy; cancelled, the model becomes the copy again.
#include <vector>

enum class PasNiveau { Ouvrir, Valider, Annuler };

// The level step APas on ATable and on the model AModele with its stack APile. False when there is
// no level to commit or cancel (nothing done).
template <class TTable, class TModele>
bool FairePasNiveau(TTable& ATable, PasNiveau APas, TModele& AModele, std::vector<TModele>& APile) {
  if (APas == PasNiveau::Ouvrir) {
    ATable.DebuterTransaction();
    APile.push_back(AModele);
    return true;
  }
  if (APile.empty()) return false;
  if (APas == PasNiveau::Valider) {
    ATable.ValiderTransaction();
  } else {
    ATable.AnnulerTransaction();
    AModele = APile.back();
  }
  APile.pop_back();
  return true;
}

// Which step an operation drawn in [0, 100) is, below AValider
// opens, below AAnnuler commits, the rest cancels.
inline PasNiveau PasNiveauTire(int AOp, int AValider, int AAnnuler) {
  return AOp < AValider ? PasNiveau::Ouvrir : AOp < AAnnuler ? PasNiveau::Valider : PasNiveau::Annuler;
}
