#pragma once
// The identifiers of the login exchange, one per kind of connecting process. Each recognises the
// peer from its identification block (an envelope that only the key of its own login pair opens),
// checks the proof of its authentication block against the challenge, and decides its access.
//   TIdentificateurClientModeAdministratif  GP_Client, own login, group + requested status
//   TIdentificateurServeur                   GP_Serveur, extended login ("INV" + the user's), GA_Admin
//   TIdentificateurServeurHttp               GP_ServeurHttp, as the data server
//   TIdentificateurServiceWebSV              GP_ServiceWeb, own login, a group granting "Utiliser le Service web"
// All accept only ML_ModeAdministratif. Main thread.
#include <functional>
#include <memory>
#include <type_traits>

#include "comm/login/ResultatsLogin.h"

class TXiUtilisateur;
class TXiGroupeUtilisateurs;
class TXiAffectationUtilisateur;
class TXiServeurDonnees;

enum TypeModeDeLogin : Byte { ML_ModeAdministratif, ML_ModeEnseignant, ML_VieScolaire };

// The user-base tables the identifiers read (not owned).
struct TTablesLogin {
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiGroupeUtilisateurs* Groupes = nullptr;
  TXiAffectationUtilisateur* Affectations = nullptr;
  TXiServeurDonnees* Serveurs = nullptr;
};

// Where the identifiers find the tables at each step: the live base may be replaced by another
// (a file read in its place) while the login manager stays. From fixed tables, or from a routine.
class TSourceTablesLogin {
 public:
  TSourceTablesLogin(const TTablesLogin& ATables) : FSource([ATables] { return ATables; }) {}
  template <class F>
    requires(std::is_invocable_r_v<TTablesLogin, F> && !std::is_same_v<std::decay_t<F>, TSourceTablesLogin>)
  TSourceTablesLogin(F ASource) : FSource(std::move(ASource)) {}
  TTablesLogin operator()() const { return FSource(); }

 private:
  std::function<TTablesLogin()> FSource;
};

// What an identification finds: the user and the credentials of the key of its proof.
struct TypeIdentiteLogin {
  Byte GenreUtilisateur = 0;
  Cardinal IdentUtilisateur = 0, IdentEtendu = 0;
  String Identite = u"???";
  Byte Masque[16] = {};
  TypeLoginChiffre Login, LoginEtendu;
  TypeMotDePasseChiffre MotDePasse, MotDePasseEtendu;
};

class TIdentificateurAdministratif {
 public:
  explicit TIdentificateurAdministratif(TSourceTablesLogin ATables) : FTables(std::move(ATables)) {}
  virtual ~TIdentificateurAdministratif() = default;

  virtual bool AccepteGenreClient(TypeGenreProcess AGenre, TypeModeDeLogin AMode) const = 0;
  // The number of users whose key opens the block (0, 1, or 2 for more than one).
  virtual Integer Identifier(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode,
                             Cardinal AIdentServeurDonnees, TypeIdentiteLogin& AIdentite);
  // The same with the users' keys tried off the main thread (an application loop must run):
  // false, and nothing asked, when this identifier does not take the kind or the block; else
  // ASuite gets the count and the identity later, on the main thread (never once this identifier
  // is freed).
  using TSuiteIdentification = std::function<void(Integer ANombre, const TypeIdentiteLogin& AIdentite)>;
  // APrioritaire: the keys tried before the searches of others not begun yet.
  bool IdentifierEnArrierePlan(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode,
                               TSuiteIdentification ASuite, bool APrioritaire = false);
  // True when the block (48 bytes of plaintext) carries the masked challenge. With a block of the
  // right size, the proof, a new session key and its envelope are given whatever the answer.
  bool Authentifier(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode, const TypeClientIP& AClient,
                    Byte (&APreuve)[32], String& ACleSession, TBytes& ACleSessionChiffree);
  // True when this identifier takes the login (decided for the kind the identification was made
  // for); AResultat and AStatut then hold its decision.
  virtual bool Loguer(const TypeClientIP& AClient, TypeStatutConnexion AStatutDemande, TypeResultatReponseLogin& AResultat,
                      TypeStatutConnexion& AStatut) = 0;

 protected:
  virtual bool ModeEtendu() const { return false; }
  Integer IdentifierParLogin(const TBytes& ABloc, TypeIdentiteLogin& AIdentite);
  // The identity of the user ANumero recognised: its Ident, display text and credentials.
  void RemplirIdentite(TXiUtilisateur& AUtilisateurs, Cardinal ANumero, TypeIdentiteLogin& AIdentite) const;
  // The group of the user on the data server (the administration group for the supervisor); 0.
  Cardinal GroupeSurServeur(Cardinal AIdentUtilisateur, Cardinal AIdentServeurDonnees) const;
  // Without a data server: the supervisor, or a user with a group that APredicat accepts somewhere.
  template <class P>
  bool GroupeQuelconque(Cardinal AIdentUtilisateur, P APredicat) const;
  bool EstSuperviseur(Cardinal AIdentUtilisateur) const;
  bool GroupeAdmin(Cardinal ANumeroGroupe) const;
  bool GroupeDroitServiceWeb(Cardinal ANumeroGroupe) const;

  TTablesLogin Tables() const { return FTables(); }

 private:
  TSourceTablesLogin FTables;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
};

class TIdentificateurClientModeAdministratif : public TIdentificateurAdministratif {
 public:
  using TIdentificateurAdministratif::TIdentificateurAdministratif;
  bool AccepteGenreClient(TypeGenreProcess AGenre, TypeModeDeLogin AMode) const override {
    return AGenre == GP_Client && AMode == ML_ModeAdministratif;
  }
  bool Loguer(const TypeClientIP& AClient, TypeStatutConnexion AStatutDemande, TypeResultatReponseLogin& AResultat,
              TypeStatutConnexion& AStatut) override;
  // The status a group level grants for a request; NonAutorise when refused.
  static TypeStatutConnexion StatutAccorde(Byte AAutorisations, TypeStatutConnexion ADemande);
};

class TIdentificateurServeur : public TIdentificateurAdministratif {
 public:
  using TIdentificateurAdministratif::TIdentificateurAdministratif;
  bool AccepteGenreClient(TypeGenreProcess AGenre, TypeModeDeLogin AMode) const override {
    return AGenre == GP_Serveur && AMode == ML_ModeAdministratif;
  }
  bool Loguer(const TypeClientIP& AClient, TypeStatutConnexion AStatutDemande, TypeResultatReponseLogin& AResultat,
              TypeStatutConnexion& AStatut) override;

 protected:
  bool ModeEtendu() const override { return true; }
  // Whether the group gives this kind of process its access.
  virtual bool GroupeSuffisant(Cardinal ANumeroGroupe) const { return GroupeAdmin(ANumeroGroupe); }
};

class TIdentificateurServeurHttp : public TIdentificateurServeur {
 public:
  using TIdentificateurServeur::TIdentificateurServeur;
  bool AccepteGenreClient(TypeGenreProcess AGenre, TypeModeDeLogin AMode) const override {
    return AGenre == GP_ServeurHttp && AMode == ML_ModeAdministratif;
  }
};

class TIdentificateurServiceWebSV : public TIdentificateurServeur {
 public:
  using TIdentificateurServeur::TIdentificateurServeur;
  bool AccepteGenreClient(TypeGenreProcess AGenre, TypeModeDeLogin AMode) const override {
    return AGenre == GP_ServiceWeb && AMode == ML_ModeAdministratif;
  }

 protected:
  bool ModeEtendu() const override { return false; }
  bool GroupeSuffisant(Cardinal ANumeroGroupe) const override { return GroupeDroitServiceWeb(ANumeroGroupe); }
};
