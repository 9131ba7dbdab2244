/*
 * Recognises a connecting peer, checks its proof and decides what it may do, against the user
 * base's tables. An identification finds which user's key opens the peer's block and fills an
 * identity with that user's credentials and a mask. The authentication rebuilds the cipher from
 * those credentials, held in the client record, and compares the opened block with the masked
 * challenge. The login then maps the user's group, on one data server or on any, to a result and a
 * status. Each step starts by refusing a process kind or login mode the identifier does not take,
 * and the tables are fetched anew because the base may be replaced between steps.
 */
#include "comm/login/Identificateurs.h"

#include <cstring>

#include "admin/droits/DroitsFonctionnels.h"
#include "comm/chiffrement/ChiffreurClientServeur.h"
#include "comm/login/Autorisation.h"
#include "comm/login/ClesIdentification.h"
#include "comm/login/CustomCodage.h"
#include "comm/login/SuperviseurSansMotDePasse.h"
#include "foundation/support/String.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"

namespace {
// Plaintext sizes: an identification is one 16-byte block; an authentication is 32 bytes compared
// with the challenge, then 16 bytes from the peer that go into the answering proof (32 + 16 = 48).
constexpr Integer TailleIdentification = 16;
constexpr Integer TailleAuthentification = 48;

// The declared plaintext size of an envelope; -1 when its sizes do not agree.
Integer TailleClaire(const TBytes& ABloc) {
  // A size that cannot be computed becomes -1, which equals neither 16 nor 48, so the callers
  // refuse the block by their ordinary size test.
  try {
    return TChiffreurClientServeur::TailleApresDechiffrement(ABloc.data(), static_cast<Integer>(ABloc.size()));
  } catch (const Exception&) {
    return -1;
  }
}

String TexteClair(const TypeLoginChiffre& ALogin) { return ALogin.EstVide() ? String() : ALogin.GetValeur(); }
}  // namespace

Integer TIdentificateurAdministratif::Identifier(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode,
                                                 Cardinal, TypeIdentiteLogin& AIdentite) {
  if (!AccepteGenreClient(AGenre, AMode)) return 0;
  // Tested before the search, so a block of the wrong size costs no trial of the users' keys.
  if (TailleClaire(ABloc) != TailleIdentification) return 0;
  return IdentifierParLogin(ABloc, AIdentite);
}

Integer TIdentificateurAdministratif::IdentifierParLogin(const TBytes& ABloc, TypeIdentiteLogin& AIdentite) {
  TXiUtilisateur* table = Tables().Utilisateurs;
  if (table == nullptr) return 0;  // no base loaded
  // The keys kept with the users: one AES block per user, the guest never recognised.
  const std::vector<Cardinal> numeros = TClesIdentification::De(*table).Chercher(ABloc, ModeEtendu(), AIdentite.Masque);
  // Only a single match names a user. With 0 or 2 the identity keeps the values it came with, and
  // the caller must go by the count.
  if (numeros.size() == 1) RemplirIdentite(*table, numeros[0], AIdentite);
  return static_cast<Integer>(numeros.size());
}

// False means ASuite will not be called, for the same three refusals that make Identifier return
// 0. Once true is returned the answer comes through ASuite alone.
bool TIdentificateurAdministratif::IdentifierEnArrierePlan(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode,
                                                          TSuiteIdentification ASuite, bool APrioritaire) {
  if (!AccepteGenreClient(AGenre, AMode) || TailleClaire(ABloc) != TailleIdentification) return false;
  TXiUtilisateur* table = Tables().Utilisateurs;
  if (table == nullptr) return false;  // no base loaded
  TClesIdentification::De(*table).ChercherEnArrierePlan(
      ABloc, ModeEtendu(),
      [this, vivant = std::weak_ptr<bool>(FVivant), table, suite = std::move(ASuite)](const std::vector<Cardinal>& ANumeros,
                                                                                      const Byte (&AMasque)[16]) {
        // This test must stay first: the identifier may have been freed during the search, and
        // what follows uses its members.
        if (vivant.expired()) return;
        TypeIdentiteLogin identite;
        // The mask is copied whatever the count, as Identifier also passes its mask to the search
        // before knowing the result.
        std::memcpy(identite.Masque, AMasque, sizeof identite.Masque);
        // A base replaced meanwhile recognises nobody: the peer identifies again.
        if (Tables().Utilisateurs != table) {
          suite(0, identite);
          return;
        }
        // The numbers found index the table that was searched, which the test above has shown to
        // be still the current one.
        if (ANumeros.size() == 1) RemplirIdentite(*table, ANumeros[0], identite);
        suite(static_cast<Integer>(ANumeros.size()), identite);
      },
      APrioritaire);
  return true;
}

// Chooses which pair carries the user's credentials, and so the key Authentifier builds later. In
// extended mode the ordinary pair is "INV" with an empty password and the user's own goes in the
// extended pair; otherwise the user's is the ordinary pair and the extended one is empty text.
// ANumero must be an existing record, as it is dereferenced unchecked.
void TIdentificateurAdministratif::RemplirIdentite(TXiUtilisateur& AUtilisateurs, Cardinal ANumero,
                                                   TypeIdentiteLogin& AIdentite) const {
  const TypeUtilisateur& u = *AUtilisateurs.Donnees(ANumero);
  AIdentite.GenreUtilisateur = 0;
  AIdentite.IdentEtendu = 0;
  AIdentite.IdentUtilisateur = u.Ident;
  AIdentite.Identite = Format(u"%s (%s)", {AUtilisateurs.NomAffichage(ANumero), TexteClair(u.LoginUtilisateur)});
  if (ModeEtendu()) {
    AIdentite.Login = TypeLoginChiffre::DepuisTexte(u"INV");
    AIdentite.MotDePasse = TypeMotDePasseChiffre::DepuisTexte(u"");
    AIdentite.LoginEtendu = u.LoginUtilisateur;
    AIdentite.MotDePasseEtendu = u.MotDePasse;
  } else {
    AIdentite.Login = u.LoginUtilisateur;
    AIdentite.MotDePasse = u.MotDePasse;
    AIdentite.LoginEtendu = TypeLoginChiffre::DepuisTexte(u"");
    AIdentite.MotDePasseEtendu = TypeMotDePasseChiffre::DepuisTexte(u"");
  }
}

bool TIdentificateurAdministratif::Authentifier(TypeGenreProcess AGenre, const TBytes& ABloc, TypeModeDeLogin AMode,
                                                const TypeClientIP& AClient, Byte (&APreuve)[32], String& ACleSession,
                                                TBytes& ACleSessionChiffree) {
  if (!AccepteGenreClient(AGenre, AMode)) return false;
  const Integer n = static_cast<Integer>(ABloc.size());
  if (TailleClaire(ABloc) != TailleAuthentification) return false;
  bool ok = false;
  Byte clair[TailleAuthentification] = {};
  try {
    // The four credentials must be those the identification found, or the envelope does not open.
    TChiffreurClientServeur chiffreur(AClient.Login, AClient.MotDePasse, AClient.LoginEtendu, AClient.MotDePasseEtendu);
    if (chiffreur.TryDechiffrer(ABloc.data(), n, clair, TailleAuthentification)) {
      Byte bloc[32];
      std::memcpy(bloc, clair, 32);
      ok = VerifierChallengeMasque(AClient.Challenge, AClient.Masque, bloc);
    } else {
      // Clears whatever a failed opening left, so the proof below is computed from zeros and ok
      // stays false.
      std::memset(clair, 0, sizeof clair);
    }
    Byte propres[16];
    std::memcpy(propres, clair + 32, 16);
    // The answering proof masks the peer's last 16 bytes with the mask of its identification,
    // widening them to 32.
    MasquerChallenge(propres, AClient.Masque, APreuve);
    ACleSession = TCustomCodage::GetRandomString(60, false, {tcNum, tcMin, tcMaj}, {});
    // The key is enciphered as the whole fixed-size short string, so the envelope's size depends
    // on sizeof cle and not on the text.
    const TypeChaineCourte60 cle(ACleSession);
    ACleSessionChiffree.assign(TChiffreurClientServeur::TailleApresChiffrement(sizeof cle), 0);
    chiffreur.Chiffrer(&cle, sizeof cle, ACleSessionChiffree.data(), static_cast<Integer>(ACleSessionChiffree.size()));
  } catch (const Exception&) {
    return false;  // credentials that cannot be read prove nothing
  }
  // Tested only here, after the outputs are filled, since they are given whatever the answer.
  if (!ok) return false;
  // A user without password never authenticates (the supervisor is signalled until it has one).
  const TypeMotDePasseChiffre& mdp = ModeEtendu() ? AClient.MotDePasseEtendu : AClient.MotDePasse;
  // Reached only with a valid proof, so the supervisor is signalled only by a peer that knows its
  // credentials. The password tested is the one of the pair RemplirIdentite gave to the user.
  if (mdp.EstVide() || mdp.GetValeur().empty()) {
    if (EstSuperviseur(AClient.IdentUtilisateur)) SignalerSuperviseurSansMotDePasse(*Tables().Utilisateurs);
    return false;
  }
  return true;
}

// The supervisor is found by record number, but the comparison is on Ident, which is what client
// records hold. Number 0 means there is none, and then nobody matches.
bool TIdentificateurAdministratif::EstSuperviseur(Cardinal AIdentUtilisateur) const {
  const TXiUtilisateur& utilisateurs = *Tables().Utilisateurs;
  const Cardinal n = utilisateurs.NumeroSuperviseur();
  const TypeUtilisateur* u = n == 0 ? nullptr : utilisateurs.Donnees(n);
  return u != nullptr && u->Ident == AIdentUtilisateur;
}

Cardinal TIdentificateurAdministratif::GroupeSurServeur(Cardinal AIdentUtilisateur, Cardinal AIdentServeurDonnees) const {
  const TTablesLogin t = Tables();
  // The supervisor needs no assignment, and the data server is not even looked up for it.
  if (EstSuperviseur(AIdentUtilisateur)) return t.Groupes->NumeroGroupeAdministration();
  const Cardinal utilisateur = t.Utilisateurs->NumeroParIdent(AIdentUtilisateur);
  const Cardinal serveur = t.Serveurs->NumeroParIdent(AIdentServeurDonnees);
  if (utilisateur == 0 || serveur == 0) return 0;
  TypeAffectationUtilisateur a{};
  if (!t.Affectations->ChercherEtLireAffectation(utilisateur, serveur, a)) return 0;
  // An assignment to a group that has no record counts as no group, so callers can read the record
  // of a number obtained this way.
  return t.Groupes->Donnees(a.NumeroGroupeUtilisateurs) ? a.NumeroGroupeUtilisateurs : 0;
}

template <class P>
bool TIdentificateurAdministratif::GroupeQuelconque(Cardinal AIdentUtilisateur, P APredicat) const {
  if (EstSuperviseur(AIdentUtilisateur)) return true;
  const TTablesLogin t = Tables();
  const Cardinal utilisateur = t.Utilisateurs->NumeroParIdent(AIdentUtilisateur);
  if (utilisateur == 0) return false;
  for (Cardinal a : t.Affectations->ListerDeLUtilisateur(utilisateur)) {
    const TypeAffectationUtilisateur* affectation = t.Affectations->Donnees(a);
    // The group's record is checked before the predicate runs, because GroupeAdmin and
    // GroupeDroitServiceWeb dereference it unchecked.
    if (affectation != nullptr && t.Groupes->Donnees(affectation->NumeroGroupeUtilisateurs) &&
        APredicat(affectation->NumeroGroupeUtilisateurs))
      return true;
  }
  return false;
}

bool TIdentificateurAdministratif::GroupeAdmin(Cardinal ANumeroGroupe) const {
  return Tables().Groupes->Donnees(ANumeroGroupe)->Autorisations == GA_Admin;
}

bool TIdentificateurAdministratif::GroupeDroitServiceWeb(Cardinal ANumeroGroupe) const {
  // The functional right "Utiliser le Service web", read as the profile editor reads it.
  TypeDroitsFonctionnels droits{};
  LireDroitsFonctionnelsGroupe(*Tables().Groupes->Donnees(ANumeroGroupe), droits);
  return droits[IndexDroitServiceWeb];
}

// DemandeAutomatique gets the highest status of the level: AutoriseModif for the first three,
// AutoriseConsult for GA_Consult. Other requests must suit the level: GA_Modif asked for
// DemandeConsult gives AutoriseConsult, while GA_ModifRestreinte asked for DemandeModif falls
// through to NonAutorise.
TypeStatutConnexion TIdentificateurClientModeAdministratif::StatutAccorde(Byte AAutorisations,
                                                                         TypeStatutConnexion ADemande) {
  switch (AAutorisations) {
    case GA_Admin:
    case GA_Modif:
      if (ADemande == DemandeModif || ADemande == DemandeAutomatique) return AutoriseModif;
      if (ADemande == DemandeConsult) return AutoriseConsult;
      break;
    case GA_ModifRestreinte:
      if (ADemande == DemandeModifRestreinte || ADemande == DemandeAutomatique) return AutoriseModif;
      break;
    case GA_Consult:
      if (ADemande == DemandeConsult || ADemande == DemandeAutomatique) return AutoriseConsult;
      break;
  }
  return NonAutorise;
}

// False leaves AResultat and AStatut untouched, the login not being this identifier's. True means
// a decision was made, which may be a refusal.
bool TIdentificateurClientModeAdministratif::Loguer(const TypeClientIP& AClient, TypeStatutConnexion AStatutDemande,
                                                    TypeResultatReponseLogin& AResultat, TypeStatutConnexion& AStatut) {
  if (!AccepteGenreClient(AClient.GenreClientIdentifie, static_cast<TypeModeDeLogin>(AClient.ModeDeLogin))) return false;
  AStatut = NonAutorise;
  // Without a data server the requested status is ignored: an administrator gets AutoriseModif,
  // anyone else is refused.
  if (AClient.IdentServeurDonnees == 0) {
    if (GroupeQuelconque(AClient.IdentUtilisateur, [this](Cardinal g) { return GroupeAdmin(g); })) {
      AResultat = LoginOk;
      AStatut = AutoriseModif;
    } else {
      AResultat = DroitsInsuffisants;
    }
    return true;
  }
  const Cardinal groupe = GroupeSurServeur(AClient.IdentUtilisateur, AClient.IdentServeurDonnees);
  if (groupe == 0) {
    AResultat = GroupeInconnu;
    return true;
  }
  const TypeGroupeUtilisateurs& g = *Tables().Groupes->Donnees(groupe);
  // The range test must come first, since the value then indexes ConnexionAutorisee.
  if (AClient.GenreClientMetier > GCM_VIESCOLAIRE ||
      !g.ConnexionAutorisee[static_cast<TypeGenreClientMetier>(AClient.GenreClientMetier)]) {
    AResultat = GenreClientNonAutorise;
    return true;
  }
  AStatut = StatutAccorde(g.Autorisations, AStatutDemande);
  AResultat = AStatut == NonAutorise ? DemandeIncompatibleAvecGroupe : LoginOk;
  return true;
}

// Serves the derived identifiers too, which change only the kind accepted, the credential pair and
// GroupeSuffisant. The requested status is ignored: access is AutoriseModif or nothing.
bool TIdentificateurServeur::Loguer(const TypeClientIP& AClient, TypeStatutConnexion, TypeResultatReponseLogin& AResultat,
                                    TypeStatutConnexion& AStatut) {
  if (!AccepteGenreClient(AClient.GenreClientIdentifie, static_cast<TypeModeDeLogin>(AClient.ModeDeLogin))) return false;
  AStatut = NonAutorise;
  if (AClient.IdentServeurDonnees == 0) {
    AResultat = GroupeQuelconque(AClient.IdentUtilisateur, [this](Cardinal g) { return GroupeSuffisant(g); })
                    ? LoginOk
                    : DroitsInsuffisants;
  } else {
    const Cardinal groupe = GroupeSurServeur(AClient.IdentUtilisateur, AClient.IdentServeurDonnees);
    // GroupeInconnu is kept for a user with no group on this server; a group that does not suffice
    // gives DroitsInsuffisants.
    AResultat = groupe == 0 ? GroupeInconnu : GroupeSuffisant(groupe) ? LoginOk : DroitsInsuffisants;
  }
  if (AResultat == LoginOk) AStatut = AutoriseModif;
  return true;
}
