#include "admin/apercubase/AffichageTableXi.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "foundation/support/String.h"
#include "store/tables/CustomXi.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

// The whole text as a number; false when it is not one.
bool EnEntier(const String& ATexte, long long& AValeur) {
  const std::string texte = Utf8Encode(Trim(ATexte));
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  AValeur = std::strtoll(texte.c_str(), &fin, 10);
  return errno == 0 && *fin == 0;
}

bool EnDouble(const String& ATexte, double& AValeur) {
  std::string texte = Utf8Encode(Trim(ATexte));
  std::replace(texte.begin(), texte.end(), ',', '.');
  if (texte.empty()) return false;
  char* fin = nullptr;
  errno = 0;
  AValeur = std::strtod(texte.c_str(), &fin);
  return errno == 0 && *fin == 0;
}

bool ChampSecret(const TInfoChamp& AChamp) {
  return AChamp.TypeInfo() == ::TypeInfo<TypeLoginChiffre>() || AChamp.TypeInfo() == ::TypeInfo<TypeMotDePasseChiffre>();
}

std::vector<String> Decoder(const std::optional<TBytes>& AOctets) {
  if (!AOctets) throw std::runtime_error("dump");
  return TDebugStream::Decoder(AOctets->data(), Integer(AOctets->size()));
}

}  // namespace

void TAffichageTableXi::Vider() {
  for (TypeLigneTable& l : FLignes) l.ReleaseMemory();
  FLignes.clear();
  FOrdre.clear();
  FColonneTri = 0;
  FInverse = false;
}

void TAffichageTableXi::Charger(const TCustomXi* ATable) {
  Vider();
  FNomsColonnes.assign(1, u"Numero");
  FChamps.assign(1, nullptr);
  FMasquees.assign(1, false);
  if (ATable == nullptr) return;
  try {
    for (const String& entree : Decoder(TDbgXi::ChaineNomsChamps(ATable))) FNomsColonnes.push_back(entree.substr(0, entree.find(u' ')));
    // The fields the dumps show, in their order.
    for (const auto& champ : ATable->GetInfosChamps().Champs()) {
      if (!TInfosChamps::Retenu(*champ, mfStd)) continue;
      FChamps.push_back(champ.get());
      FMasquees.push_back(ChampSecret(*champ));
    }
    FChamps.resize(FNomsColonnes.size(), nullptr);
    FMasquees.resize(FNomsColonnes.size(), false);
    const Integer nombre = Integer(ATable->GetNombreArticles());
    if (nombre > 0) {
      const std::vector<String> valeurs = Decoder(TDbgXi::ContenuArticles(ATable, nombre, 1));
      const size_t largeur = FNomsColonnes.size();
      FLignes.reserve(valeurs.size() / largeur);
      for (size_t debut = 0; debut + largeur <= valeurs.size(); debut += largeur) {
        std::vector<String> ligne(valeurs.begin() + std::ptrdiff_t(debut), valeurs.begin() + std::ptrdiff_t(debut + largeur));
        for (size_t c = 0; c < largeur; ++c)
          if (FMasquees[c]) ligne[c] = KValeurMasquee;
        FLignes.emplace_back();
        FLignes.back().Init(std::move(ligne));
        FLignes.back().ChampTri = Integer(FLignes.size());
      }
    }
  } catch (const std::exception&) {
    // The rows made so far stay.
  }
  ActualiserVues();
}

const TInfoChamp* TAffichageTableXi::Champ(int ACol) const {
  return ACol >= 0 && ACol < int(FChamps.size()) ? FChamps[size_t(ACol)] : nullptr;
}

TTypeSimple TAffichageTableXi::TypeSimpleColonne(int ACol) const {
  if (ACol == 0) return TTypeSimple::TypeInteger;
  const TInfoChamp* champ = Champ(ACol);
  if (champ == nullptr || ColonneMasquee(ACol)) return TTypeSimple::TypeChaine;
  return TypeSimpleDe(champ->TypeKind());
}

bool TAffichageTableXi::ColonneMasquee(int ACol) const {
  return ACol >= 0 && ACol < int(FMasquees.size()) && FMasquees[size_t(ACol)];
}

void TAffichageTableXi::Trier(int AColonne, bool AInverse) {
  FColonneTri = AColonne;
  FInverse = AInverse;
  ActualiserVues();
}

int TAffichageTableXi::ComparerLignes(const TypeLigneTable& A, const TypeLigneTable& B) const {
  const String a = A.GetStrChamp(FColonneTri), b = B.GetStrChamp(FColonneTri);
  int resultat = 0;
  switch (TypeSimpleColonne(FColonneTri)) {
    case TTypeSimple::TypeInteger: {
      long long x = 0, y = 0;
      if (EnEntier(a, x) && EnEntier(b, y)) resultat = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    case TTypeSimple::TypeDouble: {
      double x = 0, y = 0;
      if (EnDouble(a, x) && EnDouble(b, y)) resultat = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    default:
      resultat = AnsiCompareStr(a, b);
      resultat = resultat < 0 ? -1 : (resultat > 0 ? 1 : 0);
      break;
  }
  return FInverse ? -resultat : resultat;
}

void TAffichageTableXi::ActualiserVues() {
  FOrdre.clear();
  for (int i = 0; i < NombreLignes(); ++i)
    if (FLignes[size_t(i)].Visible) FOrdre.push_back(i);
  std::stable_sort(FOrdre.begin(), FOrdre.end(),
                   [this](int A, int B) { return ComparerLignes(FLignes[size_t(A)], FLignes[size_t(B)]) < 0; });
}

TypeLigneTable* TAffichageTableXi::LigneAuRang(int ARang) {
  return ARang >= 0 && ARang < int(FOrdre.size()) ? &FLignes[size_t(FOrdre[size_t(ARang)])] : nullptr;
}

int TAffichageTableXi::RangDeLigne(const String& ANumero) const {
  for (size_t r = 0; r < FOrdre.size(); ++r)
    if (FLignes[size_t(FOrdre[r])].GetStrChamp(0) == ANumero) return int(r);
  return -1;
}

std::vector<String> TAffichageTableXi::ListeSelection() const {
  std::vector<String> numeros;
  for (int i : FOrdre)
    if (FLignes[size_t(i)].Selectionnee) numeros.push_back(FLignes[size_t(i)].GetStrChamp(0));
  return numeros;
}

void TAffichageTableXi::BasculerSelection(int ARang) {
  if (TypeLigneTable* l = LigneAuRang(ARang)) l->Selectionnee = !l->Selectionnee;
}

void TAffichageTableXi::SelectionnerLigne(int ARang, bool AValeur) {
  if (TypeLigneTable* l = LigneAuRang(ARang)) l->Selectionnee = AValeur;
}

void TAffichageTableXi::SelectionnerTout(bool AValeur) {
  for (int i : FOrdre) FLignes[size_t(i)].Selectionnee = AValeur;
}

void TAffichageTableXi::SelectionnerPlage(int ARang) {
  if (LigneAuRang(ARang) == nullptr) return;
  int premier = -1;
  for (size_t r = 0; r < FOrdre.size() && premier < 0; ++r)
    if (FLignes[size_t(FOrdre[r])].Selectionnee) premier = int(r);
  for (TypeLigneTable& l : FLignes) l.Selectionnee = false;
  if (premier < 0) premier = ARang;
  for (int r = std::min(premier, ARang); r <= std::max(premier, ARang); ++r) SelectionnerLigne(r, true);
}

void TAffichageTableXi::ChangerVisibilite(int AIndice, bool AValeur) {
  if (AIndice < 0 || AIndice >= NombreLignes()) return;
  FLignes[size_t(AIndice)].Visible = AValeur;
  ActualiserVues();
}
