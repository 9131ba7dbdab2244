#include "comm/login/ClesIdentification.h"

#include <algorithm>
#include <cstring>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {
constexpr Integer TailleMasque = 16;
// The key text of the servers' identification: "INV" before the user's own login.
const TypeLoginChiffre& LoginInvite() {
  static const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(u"INV");
  return login;
}
const TypeLoginChiffre& LoginVide() {
  static const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(u"");
  return login;
}
}  // namespace

TClesIdentification::TClesIdentification(TXiUtilisateur* ATable) : THookXi(ATable), FUtilisateurs(ATable) {}

TClesIdentification& TClesIdentification::De(TXiUtilisateur& ATable) {
  for (THookXi* h : ATable.Hooks())
    if (auto* cles = dynamic_cast<TClesIdentification*>(h)) return *cles;
  return *::Creer<TClesIdentification>(&ATable);
}

void TClesIdentification::Changer(Cardinal N) {
  if (FNiveau != nullptr && !FNiveau->Tout) FNiveau->Numeros.push_back(N);
  Marquer(N);
}

void TClesIdentification::Agrandir(Cardinal N) {
  if (N < FEtats.size()) return;
  FEtats.resize(std::size_t(N) + 1, 0);
  for (auto& cles : FCles) cles.resize(std::size_t(N) + 1, TCleAES128{});
}

void TClesIdentification::Marquer(Cardinal N) {
  // Keys not derived yet will all be derived from the table as it then is (a base being loaded
  // marks nothing).
  if (FToutMarque || (!FDerives[0] && !FDerives[1])) return;
  Agrandir(N);
  if ((FEtats[N] & EtatMarque) != 0) return;
  FEtats[N] |= EtatMarque;
  FMarques.push_back(N);
}

void TClesIdentification::ToutMarquer() {
  FToutMarque = true;
  FMarques.clear();
}

void TClesIdentification::AvantVidage() {
  if (FNiveau != nullptr) FNiveau->Tout = true;
  ToutMarquer();
}

std::unique_ptr<TObject> TClesIdentification::SauverEtat() {
  auto niveau = std::make_unique<TNiveau>();
  niveau->Englobant = FNiveau;
  FNiveau = niveau.get();
  return niveau;
}

void TClesIdentification::RestaurerEtat(TObject* ASauvegarde) {
  auto* niveau = static_cast<TNiveau*>(ASauvegarde);
  FNiveau = niveau->Englobant;
  // The table holds again what it held when the level opened: the articles it changed are marked
  // (the enclosing level already knows those it changed itself).
  if (niveau->Tout) {
    ToutMarquer();
  } else {
    for (Cardinal n : niveau->Numeros) Marquer(n);
  }
}

void TClesIdentification::ValiderEtat(TObject* ASauvegarde) {
  auto* niveau = static_cast<TNiveau*>(ASauvegarde);
  FNiveau = niveau->Englobant;
  if (FNiveau == nullptr || FNiveau->Tout) return;
  if (niveau->Tout) {
    FNiveau->Tout = true;
    FNiveau->Numeros.clear();
  } else {
    FNiveau->Numeros.insert(FNiveau->Numeros.end(), niveau->Numeros.begin(), niveau->Numeros.end());
  }
}

void TClesIdentification::Deriver(Cardinal N, int AMode) {
  Agrandir(N);
  FEtats[N] &= Byte(~EtatCle[AMode]);
  FCles[AMode][N] = TCleAES128{};
  const TypeUtilisateur* u = FUtilisateurs->Donnees(N);
  if (u == nullptr) return;
  try {
    const TGUID cle = AMode == 1 ? TChiffreurClientServeur::CleLogins(LoginInvite(), u->LoginUtilisateur)
                                 : TChiffreurClientServeur::CleLogins(u->LoginUtilisateur, LoginVide());
    FCles[AMode][N] = cle.ToBytes();
    FEtats[N] |= EtatCle[AMode];
  } catch (const Exception&) {
    // A login that cannot be read opens nothing.
  }
}

void TClesIdentification::MettreAJour(int AMode) {
  if (std::exchange(FToutMarque, false)) {
    FMarques.clear();
    FEtats.clear();
    for (auto& cles : FCles) cles.clear();
    FDerives[0] = FDerives[1] = false;
  }
  for (Cardinal n : FMarques) {
    FEtats[n] &= Byte(~EtatMarque);
    for (int mode = 0; mode < 2; ++mode)
      if (FDerives[mode]) Deriver(n, mode);
  }
  FMarques.clear();
  if (FDerives[AMode]) return;
  // The arrays sized once for the whole table, not enlarged user by user.
  Cardinal plusGrand = 0;
  for (Cardinal n : FUtilisateurs->Numeros()) plusGrand = std::max(plusGrand, n);
  Agrandir(plusGrand);
  for (Cardinal n : FUtilisateurs->Numeros()) Deriver(n, AMode);
  FDerives[AMode] = true;
}

std::vector<Cardinal> TClesIdentification::Chercher(const TBytes& ABloc, bool AEtendu, Byte (&AMasque)[16]) {
  std::vector<Cardinal> trouves;
  const Integer taille = TChiffreurClientServeur::TailleApresChiffrement(TailleMasque);
  if (ABloc.size() != std::size_t(taille)) return trouves;
  const int mode = AEtendu ? 1 : 0;
  MettreAJour(mode);
  // A key opens the envelope only if the last block deciphers to a whole block of padding (16
  // bytes of 16): that block enciphered after the chaining of the one before is the last one.
  const Byte* chiffre = ABloc.data() + TChiffreurClientServeur::TailleEntete;
  Byte premier[16], dernier[16];
  for (int i = 0; i < 16; ++i) {
    premier[i] = Byte(chiffre[i] ^ 16);
    dernier[i] = chiffre[16 + i];
  }
  const Cardinal invite = FUtilisateurs->NumeroInvite();
  const std::vector<TCleAES128>& cles = FCles[mode];
  ChercherClesAES128(cles.data(), cles.size(), premier, dernier, [&](std::size_t APosition) {
    const auto n = static_cast<Cardinal>(APosition);
    if ((FEtats[n] & EtatCle[mode]) == 0) return true;
    const TypeUtilisateur* u = FUtilisateurs->Donnees(n);
    if (u == nullptr || n == invite || u->GenreUtilisateur == GU_Invite) return true;
    Byte masque[TailleMasque];
    TChiffreurClientServeur chiffreur(TGUID::FromBytes(cles[n].data()));
    if (!chiffreur.TryDechiffrer(ABloc.data(), taille, masque, TailleMasque)) return true;
    if (trouves.empty()) std::memcpy(AMasque, masque, sizeof masque);
    trouves.push_back(n);
    return trouves.size() < 2;
  });
  return trouves;
}
