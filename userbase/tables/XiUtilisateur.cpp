/*
 * Keeps the users, whose logins are stored scrambled, searchable by login, name, kind, online
 * account and CAS identifier. The login index relies on a comparison and two key builders that
 * share one comparison mode. Lookups then return numbers, copy a login or compose a display name,
 * and the readers by number accept an unknown user without raising.
 */
#include "userbase/tables/XiUtilisateur.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/tables/XiBrisquel.h"

namespace {

// Must give the same order as the keys built by CleLogin and ClesLogins, hence the shared
// ModeIndexLogin; changing the mode in one place only would make searches miss.
Integer ComparerLogins(const void*, const void* A, const void* B, Integer) {
  return TypeLoginChiffre::ComparerPourIndex(static_cast<const TypeUtilisateur*>(A)->LoginUtilisateur,
                                             static_cast<const TypeUtilisateur*>(B)->LoginUtilisateur,
                                             TXiUtilisateur_Base::ModeIndexLogin);
}

// The key of that order, kept by the index: a login is descrambled and collated once, not at each
// comparison.
void CleLogin(const void* A, std::string& ACle) {
  ValeurChiffree::CleIndex(static_cast<const TypeUtilisateur*>(A)->LoginUtilisateur.FValeurChiffree,
                           TXiUtilisateur_Base::ModeIndexLogin, ACle);
}

// The same for many logins at once (descrambled side by side): a loaded table's keys.
void ClesLogins(std::span<const void* const> AArticles, std::string* ACles) {
  // Works in lots of 64 so that the array of spans stays on the stack. With 150 articles, the lots
  // start at 0, 64 and 128 and hold 64, 64 and 22 logins.
  constexpr std::size_t TailleLot = 64;
  std::span<const Byte> logins[TailleLot];
  for (std::size_t debut = 0; debut < AArticles.size(); debut += TailleLot) {
    const std::size_t n = std::min(TailleLot, AArticles.size() - debut);
    for (std::size_t k = 0; k < n; ++k) {
      const auto& login = static_cast<const TypeUtilisateur*>(AArticles[debut + k])->LoginUtilisateur.FValeurChiffree;
      // The span points at the record's own bytes without copying them, so the records must not
      // change until ClesIndex returns.
      logins[k] = std::span<const Byte>(login.data(), login.size());
    }
    // The offset keeps positions aligned: the key of article i lands in ACles[i], which must have
    // room for every article.
    ValeurChiffree::ClesIndex(std::span(logins, n), TXiUtilisateur_Base::ModeIndexLogin, ACles + debut);
  }
}

}  // namespace

TXiUtilisateur_Base::TXiUtilisateur_Base(TXiBrisquel* AXiBrisquel) : FXiBrisquel(AXiBrisquel) {
  // Built from functions and not from the field alone, because the order is that of the clear
  // logins, not of their scrambled bytes.
  FIndexLogin = TIndexComparaison_::CreerParFonction(this, TIndexComparaison_::DeclarationIndex(true), &ComparerLogins,
                                                     nullptr, {GetInfosChamps().GetInfoChamp(u"LoginUtilisateur")},
                                                     &CleLogin, &ClesLogins);
  // Two users may share a last name or a first name, but not both.
  FIndexNomPrenom = Index({u"Nom", u"Prenom"}, true);
  FIndexGenre = Index({u"GenreUtilisateur"}, false);
  FIndexBrisquel = Index({u"NumeroBrisquel"}, false);
  FIndexIdentifiantCAS = Index({u"IdentifiantCAS"}, false);
}

void TXiUtilisateur_Base::InitialiserArticle(TypeUtilisateur& ARecord) {
  // The empty text scrambled once: a base being read starts every record from these values
  // before its stored fields replace them.
  static const TypeLoginChiffre loginVide = TypeLoginChiffre::DepuisTexte(u"");
  static const TypeMotDePasseChiffre motDePasseVide = TypeMotDePasseChiffre::DepuisTexte(u"");
  ARecord.LoginUtilisateur = loginVide;
  ARecord.MotDePasse = motDePasseVide;
  ARecord.AdminPotentiel = true;
  ARecord.Synchronise = true;
  ARecord.GenreUtilisateur = GU_Standard;
}

void TXiUtilisateur_Base::DeclarerReferencements() {
  DeclarerReferencement(u"NumeroBrisquel", FXiBrisquel, true);
}

// Searches in the index's mode, then, if ALogin carries another mode, asks ALogin to confirm the
// one candidate. The second test can only reject: a login that matches in its own mode but not in
// the index's is not found.
Cardinal TXiUtilisateur::ChercherParLogin(const TypeLoginChiffre& ALogin) {
  TypeUtilisateur cle = Cle();
  cle.LoginUtilisateur = ALogin;
  const Cardinal n = ChercherParCle(IndexLogin(), cle);
  if (n == 0 || ALogin.FModeComparaison == ModeIndexLogin) return n;
  return ALogin.MemeValeurQue(Donnees(n)->LoginUtilisateur) ? n : 0;
}

bool TXiUtilisateur::EstAdminPotentiel(Cardinal ANumero) const {
  const TypeUtilisateur* u = Donnees(ANumero);
  return u != nullptr && u->AdminPotentiel;
}

bool TXiUtilisateur::LoginDeNumero(Cardinal ANumero, TypeLoginChiffre& ALogin) const {
  if (const TypeUtilisateur* u = Donnees(ANumero)) {
    ALogin = u->LoginUtilisateur;
    return true;
  }
  // Overwrites the caller's login, so that an unknown number yields an empty one.
  ALogin.SetValeur(u"");
  return false;
}

bool TXiUtilisateur::LoginDIdent(Cardinal AIdent, TypeLoginChiffre& ALogin) {
  // Ident 0 means no user and is not looked up; article number 0 then takes the unknown path.
  return LoginDeNumero(AIdent == 0 ? 0 : NumeroParIdent(AIdent), ALogin);
}

String TXiUtilisateur::NomAffichage(Cardinal ANumero) const {
  const TypeUtilisateur* u = Donnees(ANumero);
  if (u == nullptr) return String();
  // Trim removes the space left by a missing civility or first name: an empty civility with "N"
  // and "P" gives " N P", then "N P". The last name sits in the middle and is not empty here, so
  // no double space appears inside.
  if (!u->Nom.empty()) return Trim(Format(u"%s %s %s", {u->Civilite, u->Nom, u->Prenom}));
  String login;
  // Without a last name, the user is shown by the login in clear text.
  DechiffrerTexte(u->LoginUtilisateur.FValeurChiffree, login);
  return login;
}
