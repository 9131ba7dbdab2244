/*
 * Holds one current identity (connection identifiers, status, user) and answers from the user
 * table who that user is and whether a login and password match. The identity changes as a block,
 * through DefinirContexte, DefinirSuperviseur or Reinitialiser, and the login is derived from the
 * user's identifier instead of being saved with it. TContexteSuperviseurConnecte builds on the
 * read and set pair: it reads the context, switches to the supervisor, then sets the old values
 * back. Checking a password leaves the current identity untouched, so a caller must set it
 * separately.
 */
#include "comm/utilisateur/GestionUtilisateurConnecte.h"

#include "userbase/tables/XiUtilisateur.h"

TypeContexteUtilisateurConnecte TypeContexteUtilisateurConnecte::Lire(IGestionUtilisateurConnecte& AUtilisateur) {
  TypeContexteUtilisateurConnecte c;
  AUtilisateur.LireContexte(c.IdentConnexion, c.IdentConnexionSecondaire, c.IdentConnexionServeur, c.Statut,
                            c.GenreUtilisateur, c.IdentUtilisateur, c.IdentEtendu);
  return c;
}

void TypeContexteUtilisateurConnecte::Definir(IGestionUtilisateurConnecte& AUtilisateur) const {
  AUtilisateur.DefinirContexte(IdentConnexion, IdentConnexionSecondaire, IdentConnexionServeur, Statut, GenreUtilisateur,
                               IdentUtilisateur, IdentEtendu);
}

TContexteSuperviseurConnecte::TContexteSuperviseurConnecte() {
  // A null reference is what tells the destructor that there is nothing to restore.
  if (!EssayerObtenirIGestionUtilisateurConnecte(FUtilisateur) || !FUtilisateur) {
    FUtilisateur = nullptr;
    return;
  }
  // The read must come before the switch, which overwrites every saved field. With connection 7
  // and user 42 current, the scope runs with connection 0 and the supervisor, then 7 and 42
  // return.
  FAncien = TypeContexteUtilisateurConnecte::Lire(*FUtilisateur);
  FUtilisateur->DefinirSuperviseur();
}

TContexteSuperviseurConnecte::~TContexteSuperviseurConnecte() {
  if (FUtilisateur) FAncien.Definir(*FUtilisateur);
}

TGestionUtilisateurConnecte::TGestionUtilisateurConnecte(Ref<IAccesBaseUtilisateurs> ABase)
    : TObjetInterfacable(true), FBase(std::move(ABase)) {
  Reinitialiser();
}

// The table is asked for at each call and not kept, so a replaced table is picked up; callers must
// handle null.
TXiUtilisateur* TGestionUtilisateurConnecte::Utilisateurs() const { return FBase ? FBase->XiUtilisateur() : nullptr; }

Cardinal TGestionUtilisateurConnecte::GetNumeroUtilisateur() {
  TXiUtilisateur* table = Utilisateurs();
  return table ? table->NumeroParIdent(FIdentUtilisateur) : 0;
}

void TGestionUtilisateurConnecte::LireContexte(Cardinal& AIdentConnexion, Cardinal& AIdentConnexionSecondaire,
                                               Cardinal& AIdentConnexionServeur, TypeStatutConnexion& AStatut,
                                               Byte& AGenreUtilisateur, Cardinal& AIdentUtilisateur, Cardinal& AIdentEtendu) {
  AIdentConnexion = FIdentConnexion;
  AIdentConnexionSecondaire = FIdentConnexionSecondaire;
  AIdentConnexionServeur = FIdentConnexionServeur;
  AStatut = FStatut;
  AGenreUtilisateur = FGenreUtilisateur;
  AIdentUtilisateur = FIdentUtilisateur;
  AIdentEtendu = FIdentEtendu;
}

void TGestionUtilisateurConnecte::DefinirContexte(Cardinal AIdentConnexion, Cardinal AIdentConnexionSecondaire,
                                                  Cardinal AIdentConnexionServeur, TypeStatutConnexion AStatut,
                                                  Byte AGenreUtilisateur, Cardinal AIdentUtilisateur, Cardinal AIdentEtendu) {
  FIdentConnexion = AIdentConnexion;
  FIdentConnexionSecondaire = AIdentConnexionSecondaire;
  FIdentConnexionServeur = AIdentConnexionServeur;
  FStatut = AStatut;
  FGenreUtilisateur = AGenreUtilisateur;
  FIdentUtilisateur = AIdentUtilisateur;
  FIdentEtendu = AIdentEtendu;
  // The login is no parameter, so it is looked up again here; a restored context thus gets the
  // login stored now, not the one it had when saved.
  DeriverLogin();
}

void TGestionUtilisateurConnecte::DeriverLogin() {
  // Cleared first, so that each early return leaves an empty login and not the previous user's.
  FLogin = TypeLoginChiffre();
  TXiUtilisateur* table = Utilisateurs();
  if (!table) return;
  TypeUtilisateur u{};
  const Cardinal n = table->NumeroParIdent(FIdentUtilisateur);
  if (n == 0 || !table->LireArticleSiExiste(n, u)) return;
  try {
    FLogin = TypeLoginChiffre::DepuisTexte(u.LoginUtilisateur.GetValeur());
  } catch (const std::exception&) {
    // A stored login that cannot be read leaves the login empty.
    FLogin = TypeLoginChiffre();
  }
}

void TGestionUtilisateurConnecte::DefinirSuperviseur() {
  FIdentConnexion = FIdentConnexionSecondaire = FIdentConnexionServeur = 0;
  FIdentEtendu = 0;
  FGenreUtilisateur = 0;
  FStatut = AutoriseModif;
  FIdentUtilisateur = 0;
  // Stays 0 without a table; it must be set before DeriverLogin, which searches by it.
  if (TXiUtilisateur* table = Utilisateurs()) FIdentUtilisateur = table->IdentParNumero(table->NumeroSuperviseur());
  DeriverLogin();
}

void TGestionUtilisateurConnecte::Reinitialiser() {
  FIdentConnexion = FIdentConnexionSecondaire = FIdentConnexionServeur = 0;
  FIdentUtilisateur = FIdentEtendu = 0;
  FGenreUtilisateur = 0;
  FStatut = NonAutorise;
  // Emptied directly, without a table lookup, since no user is left to derive from.
  FLogin = TypeLoginChiffre();
}

bool TGestionUtilisateurConnecte::EstSuperUtilisateur() {
  TXiUtilisateur* table = Utilisateurs();
  if (!table) return false;
  TypeUtilisateur u{};
  const Cardinal n = table->NumeroParIdent(FIdentUtilisateur);
  return n != 0 && table->LireArticleSiExiste(n, u) && TXiUtilisateur::EstSuperUtilisateur(u);
}

bool TGestionUtilisateurConnecte::VerifierLoginMotDePasse(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                                                          TypeResultatReponseLogin& ACode, Cardinal& ANumeroUtilisateur) {
  // Set before the lookups, so both early returns report an unknown login with number 0.
  ACode = LoginInconnu;
  ANumeroUtilisateur = 0;
  TXiUtilisateur* table = Utilisateurs();
  if (!table) return false;
  const Cardinal n = table->ChercherParLogin(ALogin);
  TypeUtilisateur u{};
  if (n == 0 || !table->LireArticleSiExiste(n, u)) return false;
  ANumeroUtilisateur = n;
  bool egal = false;
  try {
    egal = TypeMotDePasseChiffre::Comparer(u.MotDePasse, AMotDePasse) == 0;
  } catch (const std::exception&) {
    // A password that cannot be read matches nothing.
  }
  // Also reached when the comparison threw: the code is then MotDePasseIncorrect, and the number
  // still names the user found.
  if (!egal) {
    ACode = MotDePasseIncorrect;
    return false;
  }
  ACode = LoginOk;
  return true;
}
