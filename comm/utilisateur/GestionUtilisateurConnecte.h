#pragma once
// TGestionUtilisateurConnecte: the identity on whose behalf the current piece of work runs (the
// network order being run for a connection, or the administrator who unlocked the window),
// published as IGestionUtilisateurConnecte. The context is one global value: nested work saves it
// with LireContexte and restores it with DefinirContexte. After every set, Login is the login of
// the user whose Ident is IdentUtilisateur, scrambled anew with comparison mode 1, or empty when
// there is no such user. The user base is reached through the given access (not owned).
// Main thread only.
#include "comm/ip/ClientIP.h"
#include "comm/login/ResultatsLogin.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/notification/AccesBaseUtilisateurs.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

struct IGestionUtilisateurConnecte : IInterface {
  DECLARE_IID(IGestionUtilisateurConnecte, "{67DCD5DF-C569-45F7-A1B5-102C96758BC6}")
  virtual Cardinal GetIdentConnexion() = 0;
  virtual Cardinal GetIdentConnexionSecondaire() = 0;
  virtual Cardinal GetIdentConnexionServeur() = 0;
  virtual Byte GetGenreUtilisateur() = 0;
  virtual TypeLoginChiffre GetLogin() = 0;
  virtual String GetNomMachine() = 0;
  virtual Cardinal GetIdentUtilisateur() = 0;
  // The article number of the user (0 when none).
  virtual Cardinal GetNumeroUtilisateur() = 0;
  virtual Cardinal GetIdentEtendu() = 0;
  // IdentEtendu when GenreUtilisateur is not 0, else IdentUtilisateur.
  virtual Cardinal GetIdentUtilisateurEffectif() = 0;
  virtual TypeStatutConnexion GetStatut() = 0;
  virtual void LireContexte(Cardinal& AIdentConnexion, Cardinal& AIdentConnexionSecondaire, Cardinal& AIdentConnexionServeur,
                            TypeStatutConnexion& AStatut, Byte& AGenreUtilisateur, Cardinal& AIdentUtilisateur,
                            Cardinal& AIdentEtendu) = 0;
  virtual void DefinirContexte(Cardinal AIdentConnexion, Cardinal AIdentConnexionSecondaire, Cardinal AIdentConnexionServeur,
                               TypeStatutConnexion AStatut, Byte AGenreUtilisateur, Cardinal AIdentUtilisateur,
                               Cardinal AIdentEtendu) = 0;
  // No connection, AutoriseModif, the built-in supervisor (0 and an empty login when none).
  virtual void DefinirSuperviseur() = 0;
  // No connection, no user, NonAutorise.
  virtual void Reinitialiser() = 0;
  virtual bool EstSuperUtilisateur() = 0;
  virtual bool EstAutorise() = 0;
  // The user of the login: none gives false, LoginInconnu and 0; a different password false,
  // MotDePasseIncorrect and the user's number; an equal one true, LoginOk and the number.
  virtual bool VerifierLoginMotDePasse(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                                       TypeResultatReponseLogin& ACode, Cardinal& ANumeroUtilisateur) = 0;
};

DECLARE_OBTENIR(IGestionUtilisateurConnecte)

// The saved context of the order runner, in the order of LireContexte.
struct TypeContexteUtilisateurConnecte {
  Cardinal IdentConnexion = 0, IdentConnexionSecondaire = 0, IdentConnexionServeur = 0;
  TypeStatutConnexion Statut = NonAutorise;
  Byte GenreUtilisateur = 0;
  Cardinal IdentUtilisateur = 0, IdentEtendu = 0;

  static TypeContexteUtilisateurConnecte Lire(IGestionUtilisateurConnecte& AUtilisateur);
  void Definir(IGestionUtilisateurConnecte& AUtilisateur) const;
  friend bool operator==(const TypeContexteUtilisateurConnecte&, const TypeContexteUtilisateurConnecte&) = default;
};

// While it lives, the calls run as the built-in supervisor with no connection (the controller
// acting for itself or for its administrator); the former context comes back at its end, also when
// the calls raise. Nothing when no connected-user context is published.
class TContexteSuperviseurConnecte {
 public:
  TContexteSuperviseurConnecte();
  ~TContexteSuperviseurConnecte();
  TContexteSuperviseurConnecte(const TContexteSuperviseurConnecte&) = delete;
  TContexteSuperviseurConnecte& operator=(const TContexteSuperviseurConnecte&) = delete;

 private:
  Ref<IGestionUtilisateurConnecte> FUtilisateur;
  TypeContexteUtilisateurConnecte FAncien;
};

class TGestionUtilisateurConnecte : public TObjetInterfacable, public IGestionUtilisateurConnecte {
  DECLARE_CLASS(TGestionUtilisateurConnecte, TObjetInterfacable)
  INTERFACES(TGestionUtilisateurConnecte, TObjetInterfacable, IGestionUtilisateurConnecte)

 public:
  explicit TGestionUtilisateurConnecte(Ref<IAccesBaseUtilisateurs> ABase);

  Cardinal GetIdentConnexion() override { return FIdentConnexion; }
  Cardinal GetIdentConnexionSecondaire() override { return FIdentConnexionSecondaire; }
  Cardinal GetIdentConnexionServeur() override { return FIdentConnexionServeur; }
  Byte GetGenreUtilisateur() override { return FGenreUtilisateur; }
  TypeLoginChiffre GetLogin() override { return FLogin; }
  String GetNomMachine() override { return String(); }
  Cardinal GetIdentUtilisateur() override { return FIdentUtilisateur; }
  Cardinal GetNumeroUtilisateur() override;
  Cardinal GetIdentEtendu() override { return FIdentEtendu; }
  Cardinal GetIdentUtilisateurEffectif() override { return FGenreUtilisateur != 0 ? FIdentEtendu : FIdentUtilisateur; }
  TypeStatutConnexion GetStatut() override { return FStatut; }
  void LireContexte(Cardinal& AIdentConnexion, Cardinal& AIdentConnexionSecondaire, Cardinal& AIdentConnexionServeur,
                    TypeStatutConnexion& AStatut, Byte& AGenreUtilisateur, Cardinal& AIdentUtilisateur,
                    Cardinal& AIdentEtendu) override;
  void DefinirContexte(Cardinal AIdentConnexion, Cardinal AIdentConnexionSecondaire, Cardinal AIdentConnexionServeur,
                       TypeStatutConnexion AStatut, Byte AGenreUtilisateur, Cardinal AIdentUtilisateur,
                       Cardinal AIdentEtendu) override;
  void DefinirSuperviseur() override;
  void Reinitialiser() override;
  bool EstSuperUtilisateur() override;
  bool EstAutorise() override { return true; }
  bool VerifierLoginMotDePasse(const TypeLoginChiffre& ALogin, const TypeMotDePasseChiffre& AMotDePasse,
                               TypeResultatReponseLogin& ACode, Cardinal& ANumeroUtilisateur) override;

 protected:
  ~TGestionUtilisateurConnecte() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TXiUtilisateur* Utilisateurs() const;
  void DeriverLogin();

  Ref<IAccesBaseUtilisateurs> FBase;
  Cardinal FIdentConnexion = 0;
  Cardinal FIdentConnexionSecondaire = 0;
  Cardinal FIdentConnexionServeur = 0;
  Byte FGenreUtilisateur = 0;
  Cardinal FIdentUtilisateur = 0;
  TypeLoginChiffre FLogin;
  Cardinal FIdentEtendu = 0;
  TypeStatutConnexion FStatut = NonAutorise;
};
