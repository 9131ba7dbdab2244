#include "comm/login/GestionnaireLoginServeur.h"

#include <cstring>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/login/Autorisation.h"
#include "comm/login/OrdresLogin.h"
#include "comm/securite/BlackListageClientServeur.h"

namespace {
TGestionnaireLoginServeur* GGestionnairePublie = nullptr;

bool Direct(const TypeClientIP& AClient) { return AClient.IdentConnexion == AClient.IdentConnexionParent; }
}  // namespace

TGestionnaireLoginServeur::TGestionnaireLoginServeur(IServeurLogin& AServeur, TClassBlackListageClientServeur* ABlackListage)
    : FServeur(AServeur), FBlackListage(ABlackListage) {}

TGestionnaireLoginServeur::~TGestionnaireLoginServeur() {
  if (GGestionnairePublie == this) GGestionnairePublie = nullptr;
}

TGestionnaireLoginServeur* TGestionnaireLoginServeur::Publie() { return GGestionnairePublie; }
void TGestionnaireLoginServeur::Publier(TGestionnaireLoginServeur* AGestionnaire) { GGestionnairePublie = AGestionnaire; }

void TGestionnaireLoginServeur::AjouterIdentificateursControleur(const TSourceTablesLogin& ATables) {
  AjouterIdentificateur(std::make_unique<TIdentificateurClientModeAdministratif>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServeur>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServeurHttp>(ATables));
  AjouterIdentificateur(std::make_unique<TIdentificateurServiceWebSV>(ATables));
}

void TGestionnaireLoginServeur::AjouterIdentificateur(std::unique_ptr<TIdentificateurAdministratif> AIdentificateur) {
  FIdentificateurs.push_back(std::move(AIdentificateur));
}

void TGestionnaireLoginServeur::ScorerEvenement(const TypeClientIP& AClient, const char16_t* ANom, bool AEchec,
                                                const char16_t* ALibelle) {
  if (FBlackListage != nullptr) FBlackListage->EnregistrerResultatEvenement(ANom, TexteAdresse(AClient.Adresse), AClient.Host, AEchec, ALibelle);
}

TypeResultatReponseLogin TGestionnaireLoginServeur::Identifier(Integer AIdentConnexion, TypeGenreProcess AGenreClient,
                                                               const TBytes& ABloc, TypeModeDeLogin AModeDeLogin,
                                                               TypeReponseIdentification& AReponse) {
  AReponse = TypeReponseIdentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
  TypeIdentiteLogin identite;
  Integer somme = 0;
  for (auto& identificateur : FIdentificateurs)
    somme += identificateur->Identifier(AGenreClient, ABloc, AModeDeLogin, client.IdentServeurDonnees, identite);
  if (somme != 1) {
    // A failed identification of a direct connection is scored; the reply stays the same.
    if (Direct(client)) ScorerEvenement(client, u"Identification", true, u"Identification");
    return LoginInconnu;
  }
  AReponse.GenreUtilisateur = identite.GenreUtilisateur;
  AReponse.IdentUtilisateur = identite.IdentUtilisateur;
  AReponse.IdentEtendu = identite.IdentEtendu;
  AReponse.ModeMotDePasse = identite.MotDePasse.FModeComparaison;
  AReponse.ModeMotDePasseEtendu = identite.MotDePasseEtendu.FModeComparaison;
  Byte challenge[16];
  TirerOctetsAleatoires(challenge, sizeof challenge);
  {
    TChiffreurClientServeur chiffreur(identite.Login, identite.MotDePasse, identite.LoginEtendu, identite.MotDePasseEtendu);
    AReponse.ChallengeChiffre.assign(TChiffreurClientServeur::TailleApresChiffrement(sizeof challenge), 0);
    chiffreur.Chiffrer(challenge, sizeof challenge, AReponse.ChallengeChiffre.data(),
                       static_cast<Integer>(AReponse.ChallengeChiffre.size()));
  }
  client.ModeDeLogin = AModeDeLogin;
  client.GenreClientIdentifie = AGenreClient;
  client.IdentUtilisateur = identite.IdentUtilisateur;
  client.IdentEtendu = identite.IdentEtendu;
  client.StrIdentiteClient = identite.Identite;
  client.GenreUtilisateur = identite.GenreUtilisateur;
  std::memcpy(client.Masque, identite.Masque, sizeof client.Masque);
  client.Login = identite.Login;
  client.MotDePasse = identite.MotDePasse;
  client.LoginEtendu = identite.LoginEtendu;
  client.MotDePasseEtendu = identite.MotDePasseEtendu;
  std::memcpy(client.Challenge, challenge, sizeof challenge);
  FServeur.ModifierClientConnecte(client, false);
  FAuthentifiees.erase(AIdentConnexion);
  if (FBlackListage != nullptr && Direct(client) && client.PointsBlackListageConnexionARecuperer)
    ScorerEvenement(client, u"Identification", false, u"Identification");
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseIdentificationClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->ResultatLogin = LoginOk;
    ordre->GenreUtilisateur = client.GenreUtilisateur;
    ordre->IdentUtilisateur = client.IdentUtilisateur;
    ordre->IdentEtendu = client.IdentEtendu;
    ordre->Identite = client.StrIdentiteClient;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  Declencher<TEvenementReponseIdentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                              client.IdentUtilisateur, client.IdentEtendu, client.Statut, LoginOk);
  return LoginOk;
}

TypeResultatReponseLogin TGestionnaireLoginServeur::Authentifier(Integer AIdentConnexion, const TBytes& ABloc,
                                                                 TypeReponseAuthentification& AReponse) {
  AReponse = TypeReponseAuthentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return MotDePasseIncorrect;
  bool ok = false;
  for (auto& identificateur : FIdentificateurs) {
    if (identificateur->Authentifier(client.GenreClientIdentifie, ABloc, static_cast<TypeModeDeLogin>(client.ModeDeLogin), client,
                                     AReponse.Preuve, AReponse.CleSession, AReponse.CleSessionChiffree)) {
      ok = true;
      break;
    }
  }
  TypeResultatReponseLogin resultat = MotDePasseIncorrect;
  if (ok) {
    resultat = LoginOk;
    client.InfosFluxDonnees.Format[1].Genre = GFD_Cryptees;
    client.InfosFluxDonnees.Format[1].Cle = TypeChaineCourte60(AReponse.CleSession);
    FAuthentifiees.insert(AIdentConnexion);
  } else {
    ++client.NbEchecsConnexionConsecutifs;
    if (Direct(client)) ScorerEvenement(client, u"Authentification", true, u"Authentification");
  }
  FServeur.ModifierClientConnecte(client, false);
  Declencher<TEvenementReponseAuthentification>(false, client.IdentConnexion, client.GenreUtilisateur,
                                                client.IdentUtilisateur, client.IdentEtendu, client.Statut, resultat);
  if (FBlackListage != nullptr && Direct(client) && client.PointsBlackListageConnexionARecuperer) {
    ScorerEvenement(client, u"Authentification", false, u"Authetification");
    client.PointsBlackListageConnexionARecuperer = false;
    FServeur.ModifierClientConnecte(client, false);
  }
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseAuthentificationClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->ResultatLogin = resultat;
    ordre->GenreUtilisateur = client.GenreUtilisateur;
    ordre->IdentUtilisateur = client.IdentUtilisateur;
    ordre->IdentEtendu = client.IdentEtendu;
    ordre->Identite = client.StrIdentiteClient;
    ordre->CleSession = AReponse.CleSession;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  return resultat;
}

TypeResultatReponseLogin TGestionnaireLoginServeur::Loguer(Integer AIdentConnexion, TypeStatutConnexion AStatutDemande,
                                                           bool, TypeStatutConnexion& AStatutObtenu) {
  AStatutObtenu = NonAutorise;
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
  // Only a connection that authenticated since its last identification may log in (and whose
  // record still reads encrypted: a new connection never inherits a gone one's state).
  if (FAuthentifiees.count(AIdentConnexion) == 0 || client.InfosFluxDonnees.Format[1].Genre != GFD_Cryptees) {
    Declencher<TEvenementReponseLogin>(false, client.IdentConnexion, client.GenreUtilisateur, client.IdentUtilisateur,
                                       client.IdentEtendu, false, AStatutDemande, NonAutorise, ConnexionRefusee);
    return ConnexionRefusee;
  }
  client.InfosFluxDonnees.Format[0].Genre = GFD_Cryptees;
  client.InfosFluxDonnees.Format[0].Cle = client.InfosFluxDonnees.Format[1].Cle;
  FServeur.ModifierClientConnecte(client, false);
  TypeResultatReponseLogin resultat = LoginInconnu;
  bool accepte = false;
  for (auto& identificateur : FIdentificateurs) {
    if (identificateur->Loguer(client, AStatutDemande, resultat, AStatutObtenu)) {
      accepte = true;
      break;
    }
  }
  if (!accepte) AStatutObtenu = NonAutorise;
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerReponseLoginClient>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    ordre->StatutDemande = AStatutDemande;
    ordre->StatutObtenu = AStatutObtenu;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  client.GenreBaseDemandee = accepte && client.GenreClientIdentifie == GP_Relais ? GBD_BasePubliee : GBD_Nul;
  client.Statut = AStatutObtenu;
  client.StrBaseDemandee.clear();
  FServeur.ModifierClientConnecte(client, true);
  Declencher<TEvenementReponseLogin>(false, client.IdentConnexion, client.GenreUtilisateur, client.IdentUtilisateur,
                                     client.IdentEtendu, false, AStatutDemande, AStatutObtenu, resultat);
  return resultat;
}

void TGestionnaireLoginServeur::ReinitialiserLogin(TypeClientIP& AClient) {
  AClient.Login = TypeLoginChiffre();
  AClient.LoginEtendu = TypeLoginChiffre();
  AClient.MotDePasse = TypeMotDePasseChiffre();
  AClient.MotDePasseEtendu = TypeMotDePasseChiffre();
  AClient.StrIdentiteClient.clear();
  AClient.GenreClientIdentifie = GP_Inconnu;
  AClient.Statut = NonAutorise;
  AClient.EnService = false;
  AClient.GenreBaseDemandee = GBD_Nul;
  AClient.StrBaseDemandee.clear();
  for (auto& format : AClient.InfosFluxDonnees.Format) {
    format.Genre = GFD_Zippees;
    format.Cle = TypeChaineCourte60();
  }
}

void TGestionnaireLoginServeur::Deloguer(Integer AIdentConnexion) {
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return;
  FAuthentifiees.erase(AIdentConnexion);
  ReinitialiserLogin(client);
  FServeur.ModifierClientConnecte(client, true);
  if (!Direct(client)) {
    auto ordre = std::make_unique<TSignalerClientDelogue>();
    ordre->IdentConnexionClient = client.IdentConnexion;
    FServeur.EnvoyerAuParent(client.IdentConnexionParent, std::move(ordre));
  }
  Declencher<TEvenementAnnulationLogin>(false, client.IdentConnexion);
}
