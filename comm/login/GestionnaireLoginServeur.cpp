#include "comm/login/GestionnaireLoginServeur.h"

#include <cstring>

#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/login/Autorisation.h"
#include "comm/login/OrdresLogin.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/DateTime.h"

namespace {
TGestionnaireLoginServeur* GGestionnairePublie = nullptr;

bool Direct(const TypeClientIP& AClient) { return AClient.IdentConnexion == AClient.IdentConnexionParent; }
}  // namespace

TGestionnaireLoginServeur::TGestionnaireLoginServeur(IServeurLogin& AServeur, TClassBlackListageClientServeur* ABlackListage)
    : Horloge(&Now), FServeur(AServeur), FBlackListage(ABlackListage) {}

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
  return ConclureIdentification(AIdentConnexion, AGenreClient, AModeDeLogin, somme, identite, AReponse);
}

void TGestionnaireLoginServeur::IdentifierEnArrierePlan(Integer AIdentConnexion, TypeGenreProcess AGenreClient,
                                                        const TBytes& ABloc, TypeModeDeLogin AModeDeLogin,
                                                        TSuiteIdentification ASuite) {
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) {
    ASuite(LoginInconnu, TypeReponseIdentification());
    return;
  }
  ScorerIdentificationsSansSuite(AIdentConnexion);
  // A relayed client goes by its relay's address (the one it is given is the relay's word).
  TypeClientIP relais;
  const bool parRelais = !Direct(client) && FServeur.LireClientConnecte(client.IdentConnexionParent, relais);
  const in_addr_t adresse = (parRelais ? relais : client).Adresse.sin_addr.s_addr;
  if (!DansBudget(adresse)) {
    // Beyond the budgets nothing is tried: the peer is told it is not known, and scored.
    if (Direct(client)) ScorerEvenement(client, u"Identification", true, u"Identification hors budget");
    ASuite(LoginInconnu, TypeReponseIdentification());
    return;
  }
  TIdentificationDemandee demande{AIdentConnexion, AGenreClient, ABloc, AModeDeLogin, std::move(ASuite)};
  auto& file = FParAdresse[adresse];
  const bool libre = file.empty();
  // The connection's next frames wait for the answer (they may depend on it).
  const Integer suspendue = FServeur.Suspendre(AIdentConnexion);
  demande.Suite = [this, suspendue, suite = std::move(demande.Suite)](TypeResultatReponseLogin AResultat,
                                                                      const TypeReponseIdentification& AReponse) {
    suite(AResultat, AReponse);
    FServeur.Reprendre(suspendue);
  };
  if (!libre) {
    file.push_back(std::move(demande));
    return;
  }
  file.push_back(TIdentificationDemandee{});  // the one that runs
  LancerIdentification(adresse, std::move(demande));
}

void TGestionnaireLoginServeur::LancerIdentification(in_addr_t AAdresse, TIdentificationDemandee ADemande) {
  // The counts of every identifier that takes the kind and the block are added up, as on the
  // calling thread; the identification concludes once the last one answered.
  struct TCumul {
    std::size_t Restants = 1;
    Integer Somme = 0;
    TypeIdentiteLogin Identite;
  };
  const auto cumul = std::make_shared<TCumul>();
  const auto conclure = [this, AAdresse, ADemande, cumul] {
    if (--cumul->Restants != 0) return;
    TypeReponseIdentification reponse;
    const TypeResultatReponseLogin resultat = ConclureIdentification(
        ADemande.IdentConnexion, ADemande.GenreClient, ADemande.ModeDeLogin, cumul->Somme, cumul->Identite, reponse);
    ADemande.Suite(resultat, reponse);
    IdentificationTerminee(AAdresse);
  };
  for (auto& identificateur : FIdentificateurs) {
    ++cumul->Restants;
    if (!identificateur->IdentifierEnArrierePlan(
            ADemande.GenreClient, ADemande.Bloc, ADemande.ModeDeLogin,
            [conclure, cumul, vivant = std::weak_ptr<bool>(FVivant)](Integer ANombre, const TypeIdentiteLogin& AIdentite) {
              if (vivant.expired()) return;
              cumul->Somme += ANombre;
              if (ANombre == 1) cumul->Identite = AIdentite;
              conclure();
            }))
      --cumul->Restants;
  }
  // The count of the loop itself: concludes now when no identifier took the kind or the block.
  conclure();
}

void TGestionnaireLoginServeur::IdentificationTerminee(in_addr_t AAdresse) {
  const auto it = FParAdresse.find(AAdresse);
  if (it == FParAdresse.end()) return;
  it->second.pop_front();
  // The next one of the address, if any (its connection was held meanwhile).
  while (!it->second.empty()) {
    TIdentificationDemandee suivante = std::move(it->second.front());
    it->second.front() = TIdentificationDemandee{};
    TypeClientIP client;
    if (FServeur.LireClientConnecte(suivante.IdentConnexion, client)) {
      LancerIdentification(AAdresse, std::move(suivante));
      return;
    }
    suivante.Suite(LoginInconnu, TypeReponseIdentification());
    it->second.pop_front();
  }
  FParAdresse.erase(it);
}

bool TGestionnaireLoginServeur::DansBudget(in_addr_t AAdresse) {
  const double secondes = Horloge() * 86400.0;
  const auto compter = [](TCompte& ACompte, Int64 APeriode, Cardinal AMax) {
    if (ACompte.Periode != APeriode) ACompte = TCompte{APeriode, 0};
    return ACompte.Nombre < AMax;
  };
  const Int64 seconde = static_cast<Int64>(secondes), minute = static_cast<Int64>(secondes / 60);
  if (FBudgetsAdresses.size() > 4096) std::erase_if(FBudgetsAdresses, [&](const auto& A) { return A.second.Periode != minute; });
  TCompte& parAdresse = FBudgetsAdresses[AAdresse];
  if (!compter(parAdresse, minute, IdentificationsParMinuteParAdresse) ||
      !compter(FBudgetGlobal, seconde, IdentificationsParSeconde))
    return false;
  ++parAdresse.Nombre;
  ++FBudgetGlobal.Nombre;
  return true;
}

void TGestionnaireLoginServeur::ScorerIdentificationsSansSuite(Integer AIdentConnexion) {
  for (auto it = FSansAuthentification.begin(); it != FSansAuthentification.end();) {
    TypeClientIP client;
    const bool partie = !FServeur.LireClientConnecte(it->first, client);
    if (!partie && it->first != AIdentConnexion) {
      ++it;
      continue;
    }
    ScorerEvenement(it->second, u"Identification", true, u"Identification sans authentification");
    it = FSansAuthentification.erase(it);
  }
}

TypeResultatReponseLogin TGestionnaireLoginServeur::ConclureIdentification(Integer AIdentConnexion,
                                                                           TypeGenreProcess AGenreClient,
                                                                           TypeModeDeLogin AModeDeLogin, Integer somme,
                                                                           const TypeIdentiteLogin& identite,
                                                                           TypeReponseIdentification& AReponse) {
  AReponse = TypeReponseIdentification();
  TypeClientIP client;
  if (!FServeur.LireClientConnecte(AIdentConnexion, client)) return LoginInconnu;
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
  if (Direct(client)) FSansAuthentification[AIdentConnexion] = client;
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
  FSansAuthentification.erase(AIdentConnexion);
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
